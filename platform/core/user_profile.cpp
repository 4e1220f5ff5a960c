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

// The one line that tells the user the settings are not kept, and why.
std::string notSavedNotice(const System& system, const std::string& reason) {
  const Task* task = currentTask();
  const std::string program = task && !task->program.empty() ? task->program : programName();
  return program + ": settings are not saved: " + printable(system.profilePath()) + ": " + reason;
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
  std::string reason;
  const bool written = ProfileFile(system->profilePath()).writeString(section, key, text, &reason);
  // The user would not know why nothing they set is kept; one line a run says so.
  if (!reason.empty()) system->tellOnce("settings not saved", notSavedNotice(*system, reason));
  return written ? TRUE : FALSE;
}

}  // namespace tibo::win
