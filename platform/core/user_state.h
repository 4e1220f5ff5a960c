// The window state of one window system: classes, windows, message queues, timers, procedures.
#pragma once

#include "platform/core/system.h"

namespace tibo::win {

struct UserState {};

// A task ended: its windows are destroyed, its timers killed, its procedure instances freed.
void userTaskEnded(System& system, Task& task);

}  // namespace tibo::win
