// The answers to the requests of every tick, taken through the connection's xcb side.
//
// Xlib keeps a list of every request it sends and, each time it reads the connection, polls
// the socket once more for each of them until it knows them done. The few requests of a tick
// (the image out, the hold, the pointer question, the screen copy asked ahead) go around that
// list, so a tick reads the socket once or twice instead of once per request.
#pragma once

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace tibo::x11 {

inline xcb_connection_t* xcbOf(Display* display) { return XGetXCBConnection(display); }

// Whether the answer to request `sequence` has come (an error counts; `*reply` is then
// nullptr), taking it into `*reply` to be freed by the caller. Reads what the socket holds when
// it has not come yet.
bool takeReply(xcb_connection_t* connection, unsigned sequence, void** reply);

// Whether the server has done request `sequence`, one without an answer or whose answer has
// been taken: known once anything sent after it has been answered. Reads what the socket
// holds when it cannot tell yet.
bool requestDone(xcb_connection_t* connection, unsigned sequence);

}  // namespace tibo::x11
