// The graphics objects of one window system: bitmaps, brushes, device contexts, icons, cursors.
#pragma once

#include "platform/core/system.h"

namespace tibo::win {

struct GdiState {};

// A task ended: the icons and cursors loaded from its resources go with it.
void gdiTaskEnded(System& system, Task& task);

}  // namespace tibo::win
