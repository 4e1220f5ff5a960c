// What the window code needs from the graphics code: window device contexts, icons, cursors,
// brushes.
#pragma once

#include "platform/core/backend.h"
#include "platform/core/system.h"

namespace tibo::win {

// A device context that draws into `target`'s client area (the desktop's: the
// whole screen) through the backend, limited to `clip` (client coordinates;
// nullptr: the whole client area). GetDC and BeginPaint hand these out.
HDC createWindowDc(System& system, HWND target, const RECT* clip);
void releaseWindowDc(System& system, HDC dc);
HWND windowOfDc(System& system, HDC dc);  // 0 for a memory DC or a bad handle

// The picture behind a cursor handle; nullptr for the standard arrow or a bad handle.
const CursorResource* cursorResource(System& system, HCURSOR cursor);
const IconResource* iconResource(System& system, HICON icon);
bool brushPixel(System& system, HBRUSH brush, Pixel* colour);

}  // namespace tibo::win
