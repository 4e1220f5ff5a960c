// The user profile calls, over the system's INI file.
#include <string>

#include "platform/core/profile_file.h"
#include "platform/core/program_name.h"
#include "platform/core/system.h"

namespace tibo::win {

namespace {
// The profile's path as one line of text: control characters become '?'.
std::string printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

std::string tooLargeNotice(const System& system) {
  const Task* task = currentTask();
  const std::string program = task && !task->program.empty() ? task->program : programName();
  return program + ": settings are not saved: the profile \"" + printable(system.profilePath()) +
         "\" would be larger than " + std::to_string(ProfileFile::kMaxFileSize >> 20) + " MiB";
}
}  // namespace

UINT GetProfileInt(const char* section, const char* key, int defaultValue) {
  System* system = currentSystem();
  if (!system || !section || !key) return static_cast<UINT>(defaultValue);
  const ProfileFile profile(system->profilePath());
  return static_cast<UINT>(profile.getInt(section, key, static_cast<std::int16_t>(defaultValue)));
}

int GetProfileString(const char* section, const char* key, const char* defaultText, char* buffer,
                     int size) {
  System* system = currentSystem();
  const char* fallback = defaultText ? defaultText : "";
  if (!system || !section || !key) {
    if (!buffer || size < 1) return 0;
    return ProfileFile("").getString("", "", fallback, buffer, size);
  }
  return ProfileFile(system->profilePath()).getString(section, key, fallback, buffer, size);
}

BOOL WriteProfileString(const char* section, const char* key, const char* text) {
  System* system = currentSystem();
  if (!system || !section || !key || !text) return FALSE;
  ProfileFile::Refusal why = ProfileFile::Refusal::None;
  const bool written = ProfileFile(system->profilePath()).writeString(section, key, text, &why);
  // The user would not know why nothing they set is kept; the line says so once a run.
  if (why == ProfileFile::Refusal::TooLarge) system->tellOnce(tooLargeNotice(*system));
  return written ? TRUE : FALSE;
}

}  // namespace tibo::win
