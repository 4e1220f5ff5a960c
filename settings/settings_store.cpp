// The five profile values of section "Tibo": the window's placement and the cat's settings.
#include "settings/settings_store.h"

#include <cstdio>

namespace tibo::settings {

namespace {

// A window state as the profile's number: any 16-bit value reads back as it was written.
constexpr std::int16_t profileNumber(WindowState state) { return static_cast<std::int16_t>(state); }

// Keeps the low 16 bits of what the platform returns, so a 65535 becomes -1; callers bound or
// check the result themselves.
std::int16_t profileInt(const char* key, int defaultValue) {
  return static_cast<std::int16_t>(win::GetProfileInt(kSection, key, defaultValue));
}

// Whether the profile holds a non-empty value of `key`, not only the default read in its place.
bool profileHolds(const char* key) {
  // Room for one character and the terminator is enough: a count above 0 already proves the value
  // non-empty, and the empty default makes a missing key count 0.
  char first[2];
  return win::GetProfileString(kSection, key, "", first, sizeof first) > 0;
}

void writeNumber(const char* key, std::int16_t value) {
  // The longest text, "-32768", takes 6 characters and the terminator, 7 in all.
  char text[8];
  numberText(value, text);
  win::WriteProfileString(kSection, key, text);
}

// Both bounds are cast back to 16 bits, so they must lie within -32768 to 32767.
std::int16_t bounded(std::int16_t value, int low, int high) {
  if (value < low) return static_cast<std::int16_t>(low);
  if (value > high) return static_cast<std::int16_t>(high);
  return value;
}

}  // namespace

void numberText(std::int16_t value, char* buffer) { std::snprintf(buffer, 8, "%d", value); }

std::pair<std::int16_t, int> readNumber(const char* text, int at) {
  bool negative = text[at] == '-';
  if (negative) ++at;
  std::uint16_t value = 0;
  while (text[at] >= '0' && text[at] <= '9') {
    // The product is computed as an int, at most 655359, and then cut to 16 bits: 70000 becomes
    // 70000 - 65536 = 4464.
    value = static_cast<std::uint16_t>(value * 10 + (text[at] - '0'));
    ++at;
  }
  if (negative) value = static_cast<std::uint16_t>(-value);
  // The terminator is not stepped over, so reading again at the end of the text gives 0 and the
  // same index instead of running past it.
  if (text[at] != '\0') ++at;
  return {static_cast<std::int16_t>(value), at};
}

void loadWindowPlacement(SettingsFields& fields) {
  WindowPosition& p = fields.position;
  const std::int16_t number = profileInt("state", profileNumber(WindowState::DesktopMode));
  // 0 and numbers past the last state are the first state; other values stay as they are.
  const bool known = number != 0 && number <= profileNumber(WindowState::Maximised);
  const WindowState state = known ? static_cast<WindowState>(number) : WindowState::DesktopMode;
  fields.world.windowState = state;
  p.lastSavedState = state;

  char buffer[kPositionBuffer];
  int n = win::GetProfileString(kSection, "position", kDefaultPosition, buffer, kPositionBuffer);
  int afterThird = 0;
  int afterFourth = 0;
  if (n >= 5) {
    int at = 0;
    std::int16_t* edges[] = {&p.windowRect.left, &p.windowRect.top, &p.windowRect.right,
                             &p.windowRect.bottom};
    for (int i = 0; i < 4; ++i) {
      auto [value, next] = readNumber(buffer, at);
      *edges[i] = value;
      at = next;
      if (i == 2) afterThird = at;
    }
    afterFourth = at;
  }
  // A fourth number that moved nothing means the text ended early: after "10,20,30" both indexes
  // are 8, the place of the terminator.
  const bool readable = n >= 5 && afterFourth != afterThird;
  if (!readable) {
    p.windowRect = kDefaultRect;
    saveWindowPlacement(fields);
  }
  p.loadedRect = p.windowRect;
  // `readable` is tested first, because the save above may just have written the default, which
  // would otherwise pass for the user's position.
  p.chosenBy = readable && profileHolds("position") ? win::ChosenBy::User : win::ChosenBy::Program;
}

void saveWindowPlacement(SettingsFields& fields) {
  WindowPosition& p = fields.position;
  const WindowState state = fields.world.windowState;
  // The state is written on each change, before the return below that keeps the position of any
  // state but Normal out of the profile.
  if (state != p.lastSavedState) {
    p.lastSavedState = state;
    writeNumber("state", profileNumber(state));
  }
  if (state != WindowState::Normal) return;
  clampSettings(fields);
  if (p.windowRect == p.loadedRect || p.windowRect == p.placedRect) return;
  // Four numbers of up to 6 characters, three commas and the terminator need 28 of these 32 bytes.
  char text[4 * 7 + 4];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", p.windowRect.left, p.windowRect.top,
                p.windowRect.right, p.windowRect.bottom);
  win::WriteProfileString(kSection, "position", text);
  p.loadedRect = p.windowRect;
  p.placedRect.reset();  // the window has been elsewhere: coming back there is saved too
}

// Call it after the window is created and before the next save; otherwise a place that differs
// from loadedRect is written as if the user had moved the window there.
void windowPlaced(SettingsFields& fields) {
  fields.position.placedRect = fields.position.windowRect;
}

void loadSettings(SettingsFields& fields) {
  fields.world.spleen = profileInt("spleen", 10);
  fields.world.egoism = profileInt("egoism", 10);
  fields.blackCat = profileInt("black", 0);
  clampSettings(fields);
}

void saveSettings(SettingsFields& fields) {
  // Bounding comes first and changes the caller's fields too: 40000 typed as spleen arrives as
  // -25536 and is kept and written as 0.
  clampSettings(fields);
  writeNumber("black", fields.blackCat);
  writeNumber("spleen", fields.world.spleen);
  writeNumber("egoism", fields.world.egoism);
}

// Works on the live fields, windowRect included, whichever function calls it; blackCat is left
// alone.
void clampSettings(SettingsFields& fields) {
  World& w = fields.world;
  win::RECT& r = fields.position.windowRect;
  w.spleen = bounded(w.spleen, 0, 100);
  w.egoism = bounded(w.egoism, 1, 100);
  r.left = bounded(r.left, -200, win::GetSystemMetrics(win::SM_CXSCREEN));
  r.top = bounded(r.top, -200, win::GetSystemMetrics(win::SM_CYSCREEN));
  r.right = bounded(r.right, 20, 3000);
  r.bottom = bounded(r.bottom, 20, 3000);
}

}  // namespace tibo::settings
