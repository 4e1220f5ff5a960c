// The modal message box: a managed dialog window with the text in the core font and an OK button.
#include "platform/x11/message_box.h"

#include <algorithm>

#include "platform/win.h"
#include "platform/x11/manager_hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace tibo::x11 {

namespace {
// Works out where the text and the button go before creating the window, so that it is created at
// its final size. The window is then shown, and a loop handles its events until one answers it,
// while events of other windows go back to the caller. One layout serves both the drawing and the
// hit test, so they agree on where the button is. Whether the button is held down is state of the
// loop, passed to each repaint.
constexpr int kMargin = 16;
constexpr int kButtonWidth = 72;
constexpr int kButtonPadY = 6;
constexpr int kMinWidth = 160;

// _MOTIF_WM_HINTS: which functions and decorations the window manager offers.
constexpr long kMotifFunctions = 1;
constexpr long kMotifDecorations = 2;
// Bits of the functions field; the three after them belong to the decorations field and are
// numbered separately.
constexpr long kMotifMove = 4;
constexpr long kMotifClose = 32;
constexpr long kMotifBorder = 2;
constexpr long kMotifTitle = 8;
constexpr long kMotifMenu = 16;

struct BoxColours {
  unsigned long face, text, light, shadow;
};

// Repaints everything from the background up, so it can be called at any time without knowing what
// was on the window before. A pressed button has its light and shadow edges swapped and its label
// moved one pixel right and down.
void drawBox(Display* display, Window window, GC gc, const CoreFont& font,
             const MessageBoxLayout& layout, const BoxColours& colours, bool pressed) {
  XSetForeground(display, gc, colours.face);
  XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(layout.width),
                 static_cast<unsigned>(layout.height));
  XSetForeground(display, gc, colours.text);
  int baseline = layout.textTop + font.ascent();
  for (const std::string& line : layout.lines) {
    font.draw(window, gc, kMargin, baseline, line);
    baseline += font.lineHeight();
  }
  const int l = layout.buttonLeft;
  const int t = layout.buttonTop;
  const int r = l + layout.buttonWidth - 1;
  const int b = t + layout.buttonHeight - 1;
  // X outlines cover one pixel more than the width and height given, so this one lies just outside
  // the button: for a button over x 44 to 115 its sides are at 43 and 116.
  XDrawRectangle(display, window, gc, l - 1, t - 1, static_cast<unsigned>(layout.buttonWidth + 1),
                 static_cast<unsigned>(layout.buttonHeight + 1));
  XSetForeground(display, gc, pressed ? colours.shadow : colours.light);
  XDrawLine(display, window, gc, l, t, r, t);
  XDrawLine(display, window, gc, l, t, l, b);
  XSetForeground(display, gc, pressed ? colours.light : colours.shadow);
  XDrawLine(display, window, gc, r, t, r, b);
  XDrawLine(display, window, gc, l, b, r, b);
  XSetForeground(display, gc, colours.text);
  const int shift = pressed ? 1 : 0;
  font.draw(window, gc, l + (layout.buttonWidth - font.width("OK")) / 2 + shift,
            t + kButtonPadY + font.ascent() + shift, "OK");
  XFlush(display);
}

Window makeBoxWindow(const Connection& connection, const win::ProgramIdentity& program,
                     Window owner, const MessageBoxLayout& layout, const std::string& caption,
                     unsigned long face) {
  Display* display = connection.display();
  const Atoms& atoms = connection.atoms();
  // Centred, but a box larger than the screen starts at 0 instead of a negative place, which keeps
  // its top-left corner visible.
  const int x = std::max(0, (connection.width() - layout.width) / 2);
  const int y = std::max(0, (connection.height() - layout.height) / 2);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = face;
  // The structure events are needed as well as the input: the loop sets the focus on MapNotify and
  // ends on DestroyNotify.
  attributes.event_mask =
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  Window window =
      XCreateWindow(display, connection.root(), x, y, static_cast<unsigned>(layout.width),
                    static_cast<unsigned>(layout.height), 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWBackPixel | CWEventMask, &attributes);

  const AskedPlace place{.x = x,
                         .y = y,
                         .width = layout.width,
                         .height = layout.height,
                         .position = true,
                         .fixedSize = true};
  // The hints and properties are set while the window is still unmapped, because a window manager
  // reads them when it is asked to map it.
  tellWindowManager(connection, window, place, program, &caption);
  connection.setUtf8(window, atoms.netWmName, caption);
  const long type = static_cast<long>(atoms.netWmWindowTypeDialog);
  connection.setLongs(window, atoms.netWmWindowType, XA_ATOM, &type, 1);
  // A title bar that moves and closes the box, without the buttons to minimise or maximise it.
  const long motif[5] = {kMotifFunctions | kMotifDecorations, kMotifMove | kMotifClose,
                         kMotifBorder | kMotifTitle | kMotifMenu, 0, 0};
  connection.setLongs(window, atoms.motifWmHints, atoms.motifWmHints, motif, 5);
  if (owner != None) XSetTransientForHint(display, window, owner);
  return window;
}
}  // namespace

// The right and bottom bounds are excluded: a button at 44 that is 72 wide takes x from 44 to 115.
bool MessageBoxLayout::onButton(int x, int y) const {
  return x >= buttonLeft && x < buttonLeft + buttonWidth && y >= buttonTop &&
         y < buttonTop + buttonHeight;
}

MessageBoxLayout layoutMessageBox(const std::string& text,
                                  const std::function<int(const std::string&)>& textWidth,
                                  int lineHeight) {
  MessageBoxLayout layout;
  layout.lines = splitLines(text);
  int widest = 0;
  for (const std::string& line : layout.lines) widest = std::max(widest, textWidth(line));
  layout.width = std::max(kMinWidth, widest + 2 * kMargin);
  layout.textTop = kMargin;
  layout.buttonWidth = kButtonWidth;
  layout.buttonHeight = lineHeight + 2 * kButtonPadY;
  layout.buttonLeft = (layout.width - kButtonWidth) / 2;
  layout.buttonTop = layout.textTop + static_cast<int>(layout.lines.size()) * lineHeight + kMargin;
  layout.height = layout.buttonTop + layout.buttonHeight + kMargin;
  return layout;
}

// Each way out of the loop leads to the same clean-up and the same IDOK, so a caller cannot tell
// an answer from a wait that was cut short.
int runMessageBox(const Connection& connection, const win::ProgramIdentity& program,
                  const CoreFont& font, const PixelFormat& format, Window owner,
                  const std::string& text, const std::string& caption,
                  const std::function<bool(XEvent&)>& nextEvent,
                  const std::function<void(XEvent&)>& otherEvent) {
  Display* display = connection.display();
  const MessageBoxLayout layout = layoutMessageBox(
      text, [&font](const std::string& line) { return font.width(line); }, font.lineHeight());
  const BoxColours colours{format.encode(0xD4D0C8), format.encode(0x000000),
                           format.encode(0xFFFFFF), format.encode(0x808080)};
  const Window window = makeBoxWindow(connection, program, owner, layout, caption, colours.face);
  GC gc = XCreateGC(display, window, 0, nullptr);
  font.use(gc);
  XMapRaised(display, window);

  bool answered = false;
  bool pressed = false;
  while (!answered) {
    XEvent event;
    if (!nextEvent(event)) break;
    if (event.xany.window != window) {
      otherEvent(event);
      continue;
    }
    switch (event.type) {
      case Expose:
        // The count is how many Expose events still follow; drawing at the last one is enough
        // because the whole box is repainted.
        if (event.xexpose.count == 0) drawBox(display, window, gc, font, layout, colours, pressed);
        break;
      case MapNotify:
        // Done here and not right after the map request, since focusing a window that is not yet
        // viewable is an X error.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        break;
      case KeyPress: {
        // Index 0 is the key's symbol without modifiers, so Shift or Caps Lock makes no
        // difference.
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        answered = key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
        break;
      }
      case ButtonPress:
        // A press only arms the button; the answer waits for the release.
        pressed =
            event.xbutton.button == Button1 && layout.onButton(event.xbutton.x, event.xbutton.y);
        if (pressed) drawBox(display, window, gc, font, layout, colours, pressed);
        break;
      case ButtonRelease:
        // X keeps sending the pointer's events here while the button is held, so a release outside
        // the window arrives too. It cancels the press, and the button is drawn raised again.
        answered = pressed && layout.onButton(event.xbutton.x, event.xbutton.y);
        if (pressed && !answered) drawBox(display, window, gc, font, layout, colours, false);
        pressed = false;
        break;
      case ClientMessage:
        answered = static_cast<Atom>(event.xclient.data.l[0]) == connection.atoms().wmDeleteWindow;
        break;
      case DestroyNotify:
        answered = true;
        break;
      default:
        break;
    }
  }
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  // Sends the destruction out now, so the box does not linger on screen until the caller's next
  // request.
  XFlush(display);
  return win::IDOK;
}

}  // namespace tibo::x11
