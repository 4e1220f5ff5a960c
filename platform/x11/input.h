// Keyboard and mouse input on X windows, as the program's window procedures receive it.
#pragma once

#include <optional>

#include "platform/win.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

// The virtual-key code of an X key symbol (letters as capitals, digits, editing and arrow
// keys, F1 to F12), or nothing for keys the program has no code for.
std::optional<win::UINT> virtualKeyFor(KeySym key);

// The mouse-message key-state flags (MK_LBUTTON, MK_SHIFT, ...) of an X modifier mask.
win::WPARAM mouseKeyState(unsigned state);

// A client-area point as the lParam of a mouse message.
win::LPARAM pointParam(int x, int y);

}  // namespace tibo::x11
