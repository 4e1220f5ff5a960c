// The core's types by the plain names the X11 backend's parts use, and an X window's id.
#pragma once

#include "platform/core/backend.h"

namespace tibo::x11 {

using win::DWORD;
using win::HINSTANCE;
using win::HWND;
using win::LPARAM;
using win::Pixel;
using win::POINT;
using win::RECT;
using win::Task;
using win::UINT;
using win::WPARAM;

// An X window's id (X's Window).
using WindowId = unsigned long;

}  // namespace tibo::x11
