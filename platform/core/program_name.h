// The name this program was started as, which its messages on standard error begin with.
#pragma once

#include "platform/os/os.h"

namespace tibo::win {

// As the system's tools name themselves in their messages: the last part of the command that ran
// it.
inline const char* programName() { return os::programName(); }

}  // namespace tibo::win
