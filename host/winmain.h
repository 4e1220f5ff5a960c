// The program's entry point, the same for the X11 build and the simulated one.
#pragma once

#include "platform/win.h"

namespace tibo::host {

int WinMain(win::HINSTANCE instance, win::HINSTANCE previous, const char* commandLine,
            int showCommand);

}  // namespace tibo::host
