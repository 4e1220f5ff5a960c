// Which window the user works in: the one the window manager calls active, and, when it is
// another program's, where it is.
#pragma once

#include "platform/x11/connection.h"
#include "platform/x11/placement.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class ActiveWindowWatch {
 public:
  explicit ActiveWindowWatch(const Connection& connection) : connection_(connection) {}

  // The client window the window manager calls active, or else the top-level holding the focus.
  Window activeClient();
  // The root's `property` changed: what is active may have changed with it.
  void rootPropertyChanged(Atom property);

  // From now on `id` (None: none) is another program's active window, watched for changes.
  void follow(Window id);
  // Whether `id` is the followed window, or one that had gone when it was looked at: the window
  // manager may go on naming such a window, and it is not asked about again.
  bool follows(Window id) const { return followed_.id != None && id == followed_.id; }
  bool vanished(Window id) const { return id == vanished_; }
  // An event of the followed window.
  void followedEvent(const XEvent& event);
  // The followed window's outer rectangle, frame included; false when there is none.
  bool followedRect(RECT* outer);

 private:
  struct Followed {
    Window id = None;
    bool known = false;  // `outer` is up to date
    RECT outer;
  };

  const Connection& connection_;
  bool activeKnown_ = false;
  Window active_ = None;
  Followed followed_;
  Window vanished_ = None;
};

}  // namespace tibo::x11
