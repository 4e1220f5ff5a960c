// Sending the requests Xlib has buffered without reading what the server sent meanwhile.
//
// XFlush also reads the connection, which costs reads that find nothing when the wait loop is
// about to poll anyway: the loop sends with this and reads when poll says there is something.
#pragma once

#include <X11/Xlib.h>

namespace tibo::x11 {

void sendRequests(Display* display);

}  // namespace tibo::x11
