// The main window's procedure: where the timer, moves, size changes, paint and the system menu
// reach the cat.
#pragma once

#include "host/instance.h"
#include "platform/win.h"

namespace tibo::host {

inline constexpr const char* kClassName = "Tibo";
inline constexpr win::UINT kTimerId = 1;
inline constexpr win::UINT kTickInterval = 120;  // milliseconds
inline constexpr win::WPARAM kOptionsCommand = 16;
inline constexpr win::WPARAM kAboutCommand = 32;

win::LRESULT TIBOWNDPROC(win::HWND window, win::UINT message, win::WPARAM wParam,
                         win::LPARAM lParam);

// The class "Tibo": no icon and no background brush, the mouse cursor over its windows.
bool registerMainClass(win::HINSTANCE instance);

// playArea and centre from the window's client area, windowRect from its rectangle.
void refreshGeometry(Instance& self, win::HWND window);
// The window state that a size change of this type leads to, with its pointer shape.
void applySizeChange(Instance& self, win::HWND window, win::WPARAM sizeType);
// The handling that WM_MOVE and WM_SIZE share.
void geometryChanged(Instance& self, win::HWND window, win::UINT message);

}  // namespace tibo::host
