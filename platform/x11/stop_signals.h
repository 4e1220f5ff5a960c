// Termination signals (Ctrl+C, kill, a closed terminal) turned into a request to close the windows.
//
// A signal handler can only write to a pipe; the event loop watches the pipe
// beside the X connection and closes the program's windows the ordinary way,
// so a cat out on the desktop gives the arrow back. A second signal ends the
// process at once.
#pragma once

namespace tibo::x11 {

// The read end of the signal pipe, installing the handlers on the first call; -1 without one.
int stopSignalFd();
// Whether a signal has come since the last call (drains the pipe).
bool takeStopRequest();

}  // namespace tibo::x11
