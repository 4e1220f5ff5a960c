// The pointer asked for ahead of need, so that reading it seldom waits for the X server.
//
// The question goes out with the last requests of a tick, in the same write, and Xlib hands its
// answer over whenever it reads the connection (the answer wakes the wait loop, outside the
// tick). When the pointer is next wanted the answer is there and nothing waits. The position is
// then as old as that question, at most about one tick.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>

#include "platform/win.h"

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
  // Whether the answer to the question out has come (or the server refused it).
  bool answered() const;

  struct Question;  // the question out, with Xlib's handler for its answer

 private:
  Display* display_;
  Window root_;
  std::unique_ptr<Question> question_;  // the last question sent
  bool out_ = false;                    // whether its answer is still to be taken
};

}  // namespace tibo::x11
