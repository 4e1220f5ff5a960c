// Tells whether the pointer may have moved since it was last asked for, so that a pointer at
// rest is not asked for at every tick.
//
// Motion comes as XInput 2 raw motion selected on the root, which reaches this client whatever
// window the pointer is over and whatever grab another client holds. A pointer moved without
// any (another client's warp) is found by a slow look every second or two; once one is found, the
// pointer is asked for at every tick until it rests. While it moves it is asked for at every
// tick anyway, so raw motion is not selected then: a fast mouse does not wake the program for
// each of its reports.
#pragma once

#include "platform/win.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class PointerWatch {
 public:
  PointerWatch(Display* display, Window root);
  PointerWatch(const PointerWatch&) = delete;
  PointerWatch& operator=(const PointerWatch&) = delete;

  // Without XInput 2.1 the pointer may always have moved.
  bool available() const { return opcode_ != 0; }
  // Takes `event` when it is raw motion: the pointer may have moved.
  bool take(const XEvent& event);
  // Takes the raw motion already read from the connection and queued, leaving every other
  // event queued.
  void takeQueued();
  // Whether the pointer may be elsewhere at `time` than the last answer said; the slow look
  // comes sooner when `imageGoesOut` (a question then goes to the server with it).
  bool mayHaveMoved(win::DWORD time, bool imageGoesOut = false) const;
  // Whether the pointer is at rest (only the slow look asks for it) rather than moving.
  bool atRest() const { return available() && selected_ && !moved_; }
  // A question about the pointer goes out at `time`: motion the server saw before it is in its
  // answer.
  void asked(win::DWORD time);
  // Its answer came; `same` when it is the position the one before gave.
  void answered(bool same);

 private:
  void select(bool on);

  Display* display_;
  Window root_;
  int opcode_ = 0;          // XInput's major opcode; 0 without XInput 2.1
  bool selected_ = false;   // raw motion is selected: the pointer was at rest
  bool moved_ = true;       // motion since the last question; nothing asked yet
  win::DWORD askedAt_ = 0;  // when the last question went out
};

}  // namespace tibo::x11
