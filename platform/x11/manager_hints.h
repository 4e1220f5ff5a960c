// What a top-level window of the program tells the window manager before it is first shown:
// where it asks to be, that it takes the keyboard, whose it is, and that it closes by a message.
#pragma once

#include <string>

#include "platform/core/backend.h"
#include "platform/x11/connection.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

// The place a new window asks for (WM_NORMAL_HINTS).
struct AskedPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool position = false;     // x and y are asked for
  bool size = false;         // width and height are asked for as such, not only as a minimum
  bool usersChoice = false;  // the user chose them (US...), not the program (P...)
  bool fixedSize = false;    // the window cannot be resized
  bool frameCorner = false;  // (x, y) is the frame's top-left corner (north-west gravity)
  // (x, y) is the client area's own corner and the frame goes round it (static gravity): no need
  // to know the frame beforehand.
  bool clientCorner = false;
};

// Sets the place, the input and state hints (shown normally), the class hint from `program`,
// `title` as the window's and its icon's names when given, and the WM_DELETE_WINDOW protocol.
void tellWindowManager(const Connection& connection, Window window, const AskedPlace& place,
                       const win::ProgramIdentity& program, const std::string* title = nullptr);

// The class hint alone, for the program's windows the window manager does not manage.
void setProgramClass(Display* display, Window window, const win::ProgramIdentity& program);

}  // namespace tibo::x11
