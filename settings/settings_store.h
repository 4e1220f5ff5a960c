// The five profile values of section "Tibo": the window's placement and the cat's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "engine/world.h"
#include "platform/win.h"

namespace tibo::settings {

inline constexpr const char* kSection = "Tibo";
inline constexpr win::RECT kDefaultRect{10, 100, 250, 350};
inline constexpr const char* kDefaultPosition = "10,100,250,350";
inline constexpr int kPositionBuffer = 40;

// What the store remembers of the window's position besides the World's windowState.
struct WindowPosition {
  // The state last read from or written to the profile; it may hold a value no state has.
  WindowState lastSavedState = WindowState::Normal;
  win::RECT windowRect;  // the main window's rectangle in screen coordinates
  win::RECT loadedRect;  // the position last read from or written to the profile
  // Where the window system put the window when it was created: where it could be reached,
  // which need not be where the profile said. Not the user's choice, so not saved while the
  // window stays there; forgotten once another place is saved.
  std::optional<win::RECT> placedRect;
  // Whose choice windowRect is when the window is created: the user's when it came from the
  // profile, the program's when it is the default.
  win::ChosenBy chosenBy = win::ChosenBy::Program;
};

// The settings of one instance: the World holds spleen, egoism and windowState,
// the compositor blackCat.
struct SettingsFields {
  World& world;
  std::int16_t& blackCat;
  WindowPosition& position;
};

// Also sets `position.chosenBy`: the user's where the profile held a position that reads as one.
void loadWindowPlacement(SettingsFields& fields);
void saveWindowPlacement(SettingsFields& fields);
// The window has just been created at `position.windowRect`.
void windowPlaced(SettingsFields& fields);
void loadSettings(SettingsFields& fields);
void saveSettings(SettingsFields& fields);
void clampSettings(SettingsFields& fields);

// One number of the position text from `at`: an optional '-', digits in 16-bit
// arithmetic, then one separator character of any kind. Returns the value and
// where the next number starts.
std::pair<std::int16_t, int> readNumber(const char* text, int at);

// The decimal text of a signed 16-bit value, into a buffer of at least 7 characters.
void numberText(std::int16_t value, char* buffer);

}  // namespace tibo::settings
