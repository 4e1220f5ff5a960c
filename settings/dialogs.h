// The Options and About dialogs' procedures, opened from the main window's menu.
#pragma once

#include "platform/win.h"

namespace tibo::settings {

inline constexpr const char* kOptionsTemplate = "TIBO_OPTIONEN";
inline constexpr const char* kAboutTemplate = "TIBO_ABOUT";
inline constexpr int kSpleenField = 200;
inline constexpr int kEgoismField = 201;
inline constexpr int kBlackBox = 202;

win::BOOL TIBOOPTIONPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                         win::LPARAM lParam);
win::BOOL TIBOABOUTPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                        win::LPARAM lParam);

}  // namespace tibo::settings
