// The user profile calls, over the system's INI file.
#include "platform/core/profile_file.h"
#include "platform/core/system.h"

namespace tibo::win {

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
  return ProfileFile(system->profilePath()).writeString(section, key, text) ? TRUE : FALSE;
}

}  // namespace tibo::win
