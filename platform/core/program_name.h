// The name this program was started as, which its messages on standard error begin with.
#pragma once

#include <cerrno>

namespace tibo::win {

// As Unix tools name themselves in their messages: the last part of the command that ran it.
inline const char* programName() { return program_invocation_short_name; }

}  // namespace tibo::win
