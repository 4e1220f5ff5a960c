// The colours the window system draws its own parts in: dialogs and their controls, the popup
// menu and the message box, and the frames round top-level windows (the simulated system's).
#pragma once

#include "platform/core/backend.h"

namespace tibo::win {

// Text, and the lines round windows and buttons.
constexpr Pixel kWindowText = 0x000000;
constexpr Pixel kDialogFace = 0xFFFFFF;
constexpr Pixel kButtonFace = 0xC0C0C0;
constexpr Pixel kButtonShadow = 0x808080;
constexpr Pixel kButtonLight = 0xFFFFFF;
constexpr Pixel kSelection = 0x000080;
constexpr Pixel kSelectedText = 0xFFFFFF;

// The face of the popup menu and of the message box; a greyed entry's text and the separators.
constexpr Pixel kMenuFace = 0xD4D0C8;
constexpr Pixel kGrayedText = kButtonShadow;

// A window's frame and its caption's boxes; its caption, active and not.
constexpr Pixel kFrameFace = kButtonFace;
constexpr Pixel kActiveCaption = kSelection;
constexpr Pixel kInactiveCaption = 0xFFFFFF;

}  // namespace tibo::win
