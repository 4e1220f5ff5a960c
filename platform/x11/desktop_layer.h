// The cat's own window over the desktop: shows exactly what the program drew on the desktop.
//
// What the program draws on the desktop is kept here, in memory, and shown in an
// override-redirect window above the other windows, shaped to the drawn pixels and with an
// empty input shape, so every click goes to what lies under it. Reads of the desktop come
// from this memory, never from the screen. A pixel the program has not drawn (or has erased)
// reads as `kUndrawn`, and writing `kUndrawn` leaves a pixel undrawn: the sprite compositor
// stamps its frames over what it read, so everything round the cat stays undrawn. The X
// server destroys the window when the program ends, however it ends. Where a compositing
// manager runs, the window has an alpha channel instead of a bounding shape (opaque on the drawn
// pixels, clear elsewhere): the manager shows the desktop through the clear pixels, needs no
// shadow (one of its rectangle would show round the cat), and spends far less on a window whose
// pixels change than on one whose shape changes.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/win.h"
#include "platform/x11/screen_transfer.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace tibo::x11 {

class DesktopLayer {
 public:
  // Where nothing is drawn: a colour the program's desktop drawing never uses.
  static constexpr Pixel kUndrawn = 0xFF00FF;

  // Whether the server can show one: SHAPE for the drawn pixels, XFixes 2 for the input shape.
  static bool available(Display* display);

  // The window is filed under `program`.
  DesktopLayer(Display* display, int screen, ScreenTransfer& transfer,
               const win::ProgramIdentity& program);
  ~DesktopLayer();
  DesktopLayer(const DesktopLayer&) = delete;
  DesktopLayer& operator=(const DesktopLayer&) = delete;

  // Areas are in screen coordinates, already clipped to the screen.
  void write(const win::RECT& area, const Pixel* pixels, int stride);
  // Writes only the bounding box of the pixels of `area` that differ from what it holds: what
  // the program writes on the desktop is mostly the cat's old and new place, and what changes
  // there is the cat.
  void writeChanges(const win::RECT& area, const Pixel* pixels, int stride);
  void fill(const win::RECT& area, Pixel colour);
  void erase(const win::RECT& area);
  void read(const win::RECT& area, Pixel* pixels, int stride) const;

  // Sends what changed since the last call to the server; the event loop calls it before it
  // waits, so that the erase and the redraw of one tick show as one change. The drawing goes
  // into a pixmap that is the window's background: the server repaints the window from it
  // whenever it is uncovered, so the window has no events to wake the program.
  void present();

  // Another window may have come over the cat's: the next present puts the cat's window back
  // above the managed windows. It is not raised to the top, nor at every change: menus and
  // other unmanaged windows opened after it stay over it.
  void othersRestacked() { restackDue_ = true; }

  // The window keeps to the drawn pixels' box, for a compositor that gives it every click in its
  // rectangle whatever its input shape (KWin under XWayland): only clicks on the cat are lost.
  void keepToTheDrawing() { tight_ = true; }

  // Tells `told` the window now and each one made to take its place: for a compositor that must
  // be told that the pointer passes through it.
  void tellWindows(std::function<void(Window)> told);

  // The window showing the drawing now: another one, with or without an alpha channel, may
  // take its place when it shows again after a compositing manager came or went.
  Window window() const { return window_; }
  // Where the window is, in screen coordinates; empty while nothing is drawn.
  win::RECT placed() const { return mapped_ ? placed_ : win::RECT{}; }

 private:
  // The connection the drawing goes out on; the window is made and named on the program's.
  xcb_connection_t* drawing() const { return transfer_.link().connection(); }
  void makeWindow();
  void dropWindow();
  bool compositorRuns() const;
  void cover(const win::RECT& area);
  void touched(const win::RECT& area);
  win::RECT drawnBounds() const;
  win::RECT changedWithin(const win::RECT& area, const Pixel* pixels, int stride) const;
  // A row of an area as the memory holds it: the area's columns [heldFrom, heldTo) are held,
  // from `held` on; the others are undrawn.
  struct RowParts {
    const Pixel* held;
    int heldFrom, heldTo;
  };
  RowParts rowParts(int y, const win::RECT& area, const win::RECT& held) const;
  static int firstChange(const Pixel* now, const RowParts& parts, int width);
  static int lastChange(const Pixel* now, const RowParts& parts, int width);
  void cropTo(const win::RECT& bounds);
  void sendShape(const win::RECT& origin);
  void sendPixels(const win::RECT& area, const win::RECT& origin);
  void holdPicture(int width, int height);
  win::RECT around(const win::RECT& drawn) const;
  void keepAboveManaged();
  Pixel* row(int y) { return pixels_.data() + (y - bounds_.top) * width() + -bounds_.left; }
  const Pixel* row(int y) const {
    return pixels_.data() + (y - bounds_.top) * width() + -bounds_.left;
  }
  int width() const { return bounds_.width(); }

  Display* display_;
  ScreenTransfer& transfer_;
  const win::ProgramIdentity program_;  // what its window is filed under
  win::RECT screen_;
  int depth_;
  xcb_window_t root_;
  // The 32-bit true-colour visual with alpha, where the server has one and the pixels can carry
  // it, with its colormap; and the selection a compositing manager of this screen owns.
  Visual* alphaVisual_ = nullptr;
  Colormap alphaColormap_ = None;
  Atom compositorSelection_ = None;
  bool alpha_ = false;  // whether the window is of that visual
  Window window_ = None;
  Pixmap picture_ = None;  // the window's background, at least as large as the window
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  xcb_gcontext_t gc_ = 0;  // on the drawing's connection, as the pixmap
  // The drawn pixels, `kUndrawn` where nothing is, over `bounds_` (screen coordinates).
  win::RECT bounds_{};
  std::vector<Pixel> pixels_;
  std::vector<Pixel> spare_;
  // Changed since the last present, and the window's place on the screen.
  win::RECT changed_{};
  win::RECT placed_{};
  bool mapped_ = false;
  bool tight_ = false;  // the window is the drawing's box, not a larger one round it
  bool restackDue_ = false;
  std::function<void(Window)> told_;  // of each window made
  std::vector<XRectangle> shape_;
  std::vector<XRectangle> sentShape_;  // the window's bounding shape now, as last sent
};

}  // namespace tibo::x11
