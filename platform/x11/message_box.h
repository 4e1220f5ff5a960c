// A small modal message box: the caption as its title, the text, and an OK button.
#pragma once

#include <functional>
#include <string>

#include "platform/core/backend.h"
#include "platform/x11/connection.h"
#include "platform/x11/core_font.h"
#include "platform/x11/pixel_format.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

// Where the parts of a message box sit, in its window's coordinates.
struct MessageBoxLayout {
  std::vector<std::string> lines;
  int width = 0;
  int height = 0;
  int textTop = 0;  // baseline of the first line is textTop + ascent
  int buttonLeft = 0;
  int buttonTop = 0;
  int buttonWidth = 0;
  int buttonHeight = 0;

  bool onButton(int x, int y) const;
};

MessageBoxLayout layoutMessageBox(const std::string& text,
                                  const std::function<int(const std::string&)>& textWidth,
                                  int lineHeight);

// Shows the box and waits until it is answered: Enter, Escape, space, a click on OK or the
// window manager's close all answer OK. `nextEvent` waits for the display's next event; when
// it gives none instead (the program is asked to stop) the box goes as if answered. Events for
// other windows go to `otherEvent` meanwhile. `owner` (or None) is the window the box stands in
// front of; the box is filed under `program`.
int runMessageBox(const Connection& connection, const win::ProgramIdentity& program,
                  const CoreFont& font, const PixelFormat& format, Window owner,
                  const std::string& text, const std::string& caption,
                  const std::function<bool(XEvent&)>& nextEvent,
                  const std::function<void(XEvent&)>& otherEvent);

}  // namespace tibo::x11
