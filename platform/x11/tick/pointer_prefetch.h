// The pointer asked for ahead of need, so that reading it seldom waits for the X server.
//
// The question goes out at the end of a tick and its answer is taken at the next one. On the
// second connection to the same display (SecondConnection's), which the event loop does not
// wait on, the answer waits until the tick takes it and does not wake the program between two
// ticks. On the main connection (its answer then wakes the program, and tells that the requests
// before it are done; also without a second connection), it goes through the connection's xcb
// side, so that Xlib's reads do not poll for it.
#pragma once

#include <optional>

#include "platform/win.h"
#include "platform/x11/tick/xcb_replies.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

// A pointer position on the root window, in screen pixels.
struct RootPoint {
  int x = 0;
  int y = 0;
};

class PointerPrefetch {
 public:
  // `second`: the second connection, or nullptr when there is none.
  PointerPrefetch(Display* display, Window root, xcb_connection_t* second);
  ~PointerPrefetch();
  PointerPrefetch(const PointerPrefetch&) = delete;
  PointerPrefetch& operator=(const PointerPrefetch&) = delete;

  // Where a question goes: on the second connection, or after the requests of `display`
  // (whose answers wake the event loop, and which it answers after them).
  enum class Route { SecondConnection, MainConnection };

  // Sends a question unless one is already out; `now` is the time in milliseconds. One on the
  // second connection goes out with `sendOnSecond`, or when its answer is looked for.
  void prefetch(win::DWORD now, Route route = Route::SecondConnection);
  void sendOnSecond();
  // The answer to the question sent ahead, when it was sent at most `maxAgeMs` before `now`
  // (an older one is dropped). Waits for the server only if it has not answered yet.
  std::optional<RootPoint> takeAnswer(win::DWORD now, win::DWORD maxAgeMs);
  // Asks now and waits for the answer.
  std::optional<RootPoint> askNow();
  // Whether a question is out whose answer has not been taken.
  bool out() const { return out_; }
  // Whether the question out will wake the event loop with its answer: it went with the
  // requests of `display`.
  bool answerWakes() const { return out_ && asked_ == connection_; }
  // Whether the answer to the question out has come (or the server refused it); looks at
  // what the socket holds when it has not come yet.
  bool answered();

 private:
  void keep(xcb_query_pointer_reply_t* reply);

  Display* display_;
  xcb_connection_t* connection_;
  xcb_connection_t* second_;  // nullptr when the display refused a second one
  Window root_;
  bool out_ = false;                   // a question whose answer is still to be taken
  xcb_connection_t* asked_ = nullptr;  // the connection it went on
  unsigned sequence_ = 0;              // its request number there
  win::DWORD sentAt_ = 0;
  bool answered_ = false;
  bool unsent_ = false;              // asked on the second connection, not yet sent
  std::optional<RootPoint> answer_;  // nothing when the server refused it
};

}  // namespace tibo::x11
