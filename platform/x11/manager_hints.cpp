// What a top-level window of the program tells the window manager before it is first shown.
#include "platform/x11/manager_hints.h"

#include <X11/Xutil.h>

namespace tibo::x11 {

namespace {
// Turns an asked-for place, the program's identity and an optional title into the properties a
// window manager reads from the window. tellWindowManager fills the Xlib hint structures as
// locals, sizeFlags decides which size fields count, and one XSetWMProperties call hands them
// over. Both public functions take the class hint from classHintOf, so managed and unmanaged
// windows are filed alike.
long sizeFlags(const AskedPlace& place) {
  long flags = 0;
  if (place.size) flags |= place.usersChoice ? USSize : PSize;
  if (place.position) flags |= place.usersChoice ? USPosition : PPosition;
  if (place.fixedSize) flags |= PMinSize | PMaxSize;
  if (place.frameCorner || place.clientCorner) flags |= PWinGravity;
  return flags;
}

// The result borrows the strings of `program`, which must outlive it. The casts are there because
// Xlib's fields are not const.
XClassHint classHintOf(const win::ProgramIdentity& program) {
  return XClassHint{const_cast<char*>(program.instanceName.c_str()),
                    const_cast<char*>(program.className.c_str())};
}
}  // namespace

void tellWindowManager(const Connection& connection, Window window, const AskedPlace& place,
                       const win::ProgramIdentity& program, const std::string* title) {
  Display* display = connection.display();
  XSizeHints size{};
  size.flags = sizeFlags(place);
  size.x = place.x;
  size.y = place.y;
  size.width = place.width;
  size.height = place.height;
  if (place.fixedSize) {
    size.min_width = size.max_width = place.width;
    size.min_height = size.max_height = place.height;
  }
  // Counts when sizeFlags has set PWinGravity, which either corner does; clientCorner wins if both
  // are set.
  size.win_gravity = place.clientCorner ? StaticGravity : NorthWestGravity;
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XClassHint classHint = classHintOf(program);
  XTextProperty name{};
  char* text = title ? const_cast<char*>(title->c_str()) : nullptr;
  const bool named = title && XStringListToTextProperty(&text, 1, &name);
  XSetWMProperties(display, window, named ? &name : nullptr, named ? &name : nullptr, nullptr, 0,
                   &size, &hints, &classHint);
  if (named) XFree(name.value);
  // Without this protocol a window manager may close the window by cutting the program's
  // connection.
  Atom protocols[] = {connection.atoms().wmDeleteWindow};
  XSetWMProtocols(display, window, protocols, 1);
}

void setProgramClass(Display* display, Window window, const win::ProgramIdentity& program) {
  XClassHint hint = classHintOf(program);
  XSetClassHint(display, window, &hint);
}

}  // namespace tibo::x11
