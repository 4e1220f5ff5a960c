// The pointer asked for ahead of need, so that reading it seldom waits for the X server.
//
// The question goes out with the last requests of a tick, in the same write, and its answer is
// taken whenever the connection has been read. When the pointer is next wanted the answer is
// there and nothing waits. The question goes through the connection's xcb side, so that
// Xlib's reads do not poll for it.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "platform/win.h"
#include "platform/x11/quiet_requests.h"

namespace tibo::x11 {

// A pointer position on the root window, in screen pixels.
struct RootPoint {
  int x = 0;
  int y = 0;
};

class PointerQuery {
 public:
  PointerQuery(Display* display, Window root);
  ~PointerQuery();
  PointerQuery(const PointerQuery&) = delete;
  PointerQuery& operator=(const PointerQuery&) = delete;

  // Sends a question unless one is already out; `now` is the time in milliseconds.
  void sendAhead(win::DWORD now);
  // The answer to the question sent ahead, when it was sent at most `maxAgeMs` before `now`
  // (an older one is dropped). Waits for the server only if it has not answered yet.
  std::optional<RootPoint> takeAnswer(win::DWORD now, win::DWORD maxAgeMs);
  // Asks now and waits for the answer.
  std::optional<RootPoint> askNow();
  // Whether a question is out whose answer has not been taken.
  bool out() const { return out_; }
  // Whether the answer to the question out has come (or the server refused it); looks at
  // what the socket holds when it has not come yet.
  bool answered();

 private:
  void keep(xcb_query_pointer_reply_t* reply);

  Display* display_;
  xcb_connection_t* connection_;
  Window root_;
  bool out_ = false;       // a question whose answer is still to be taken
  unsigned sequence_ = 0;  // its request number
  win::DWORD sentAt_ = 0;
  bool answered_ = false;
  std::optional<RootPoint> answer_;  // nothing when the server refused it
};

}  // namespace tibo::x11
