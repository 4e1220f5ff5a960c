// The popup system menu: an override-redirect window with the program's entries in the core font.
#include "platform/x11/popup_menu.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace tibo::x11 {

namespace {
// Shows a menu in one X window that is created at the first opening and then reused. open lays out
// the entries, maps the window and grabs pointer and keyboard; from then on handle takes the
// events, moves the highlight and returns a command once an entry is chosen. Hit testing, keyboard
// steps and drawing all work from layout_, and an entry is known by its index there, with -1 for
// none. Painting waits for the Expose event, so open itself draws nothing.
constexpr int kBorder = 2;
constexpr int kTextPadX = 12;
constexpr int kTextPadY = 3;
constexpr int kSeparatorHeight = 7;
constexpr int kMinWidth = 80;
}  // namespace

// Rows touch, and the bottom edge of one belongs to the next. Both side borders count as outside.
int MenuLayout::choosableAt(int x, int y) const {
  if (x < kBorder || x >= width - kBorder) return -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    if (y >= entry.top && y < entry.top + entry.height)
      return entry.item.separator || entry.item.grayed ? -1 : static_cast<int>(i);
  }
  return -1;
}

// With a line height of 13, texts 50 and 90 wide and a separator between them, the tops are 2, 21
// and 28, the height is 49 and the width 90 + 24 + 4 = 118. A list of nothing but separators gives
// no entries, which open checks for.
MenuLayout layoutMenu(const std::vector<MenuItem>& items,
                      const std::function<int(const std::string&)>& textWidth, int lineHeight) {
  auto first = items.begin();
  auto last = items.end();
  while (first != last && first->separator) ++first;
  while (last != first && (last - 1)->separator) --last;

  MenuLayout layout;
  int y = kBorder;
  int widest = 0;
  for (auto it = first; it != last; ++it) {
    const int height = it->separator ? kSeparatorHeight : lineHeight + 2 * kTextPadY;
    layout.entries.push_back({*it, y, height});
    y += height;
    if (!it->separator) widest = std::max(widest, textWidth(it->text));
  }
  layout.width = std::max(kMinWidth, widest + 2 * kTextPadX + 2 * kBorder);
  layout.height = y + kBorder;
  return layout;
}

PopupMenu::PopupMenu(const Connection& connection, const CoreFont& font, const PixelFormat& format)
    : connection_(connection), display_(connection.display()), font_(font) {
  face_ = format.encode(0xD4D0C8);
  text_ = format.encode(0x000000);
  selectedFace_ = format.encode(0x000080);
  selectedText_ = format.encode(0xFFFFFF);
  shadow_ = format.encode(0x808080);
}

// The display must still be open here. Both handles stay unset if no menu with entries was ever
// opened.
PopupMenu::~PopupMenu() {
  if (gc_) XFreeGC(display_, gc_);
  if (window_ != None) XDestroyWindow(display_, window_);
}

void PopupMenu::open(win::HWND owner, const std::vector<MenuItem>& items, int x, int y, Time time) {
  // An open menu is closed even when the new one turns out to be empty.
  if (open_) close();
  layout_ = layoutMenu(
      items, [this](const std::string& text) { return font_.width(text); }, font_.lineHeight());
  if (layout_.entries.empty()) return;

  if (window_ == None) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixel = face_;
    attributes.border_pixel = text_;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | LeaveWindowMask;
    // The 1 by 1 size is provisional, as X refuses a zero size; the real one is set below at each
    // opening.
    window_ = XCreateWindow(
        display_, connection_.root(), 0, 0, 1, 1, 1, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    const Atom type = connection_.atoms().netWmWindowTypePopupMenu;
    XChangeProperty(display_, window_, connection_.atoms().netWmWindowType, XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    font_.use(gc_);
  }
  // The 2 is the window's one-pixel X border on both sides: on an 800-pixel screen a menu 118 wide
  // starts at 680 at most. A menu larger than the screen starts at 0.
  const int left = std::clamp(x, 0, std::max(0, connection_.width() - layout_.width - 2));
  const int top = std::clamp(y, 0, std::max(0, connection_.height() - layout_.height - 2));
  XMoveResizeWindow(display_, window_, left, top, static_cast<unsigned>(layout_.width),
                    static_cast<unsigned>(layout_.height));
  // Mapping has to come before the grabs, which fail on a window that is not viewable.
  // Override-redirect lets the server map it at once, without the window manager.
  XMapRaised(display_, window_);
  XGrabPointer(display_, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
               GrabModeAsync, GrabModeAsync, None, None, time);
  XGrabKeyboard(display_, window_, False, GrabModeAsync, GrabModeAsync, time);
  open_ = true;
  owner_ = owner;
  highlighted_ = -1;
  openedAt_ = time;
}

void PopupMenu::close() {
  if (!open_) return;
  // CurrentTime, because X ignores an ungrab stamped earlier than the grab.
  XUngrabPointer(display_, CurrentTime);
  XUngrabKeyboard(display_, CurrentTime);
  XUnmapWindow(display_, window_);
  // Sends the ungrabs now; left in Xlib's buffer, they would keep the pointer and keyboard held
  // while the program goes on.
  XFlush(display_);
  open_ = false;
  owner_ = 0;
}

std::optional<win::UINT> PopupMenu::handle(const XEvent& event) {
  if (!open_) return std::nullopt;
  switch (event.type) {
    case Expose:
      // A count above 0 means more Expose events follow, and draw repaints the whole menu anyway.
      if (event.xexpose.count == 0) draw();
      break;
    case MotionNotify:
      highlight(layout_.choosableAt(event.xmotion.x, event.xmotion.y));
      break;
    case ButtonPress:
      // The grab reports clicks elsewhere on the screen relative to the menu's window, so they
      // arrive with coordinates below 0 or past its size.
      if (event.xbutton.x < 0 || event.xbutton.y < 0 || event.xbutton.x >= layout_.width ||
          event.xbutton.y >= layout_.height)
        close();
      break;
    case ButtonRelease: {
      // The release of the press that opened the menu leaves it open, unless it lands on an entry.
      const int entry = layout_.choosableAt(event.xbutton.x, event.xbutton.y);
      if (entry >= 0) return choose(entry);
      break;
    }
    case KeyPress: {
      // Index 0 is the key's unshifted symbol, so Shift makes no difference.
      const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
      if (key == XK_Escape) close();
      if (key == XK_Down) highlight(nextChoosable(highlighted_, 1));
      if (key == XK_Up) highlight(nextChoosable(highlighted_, -1));
      if ((key == XK_Return || key == XK_KP_Enter) && highlighted_ >= 0)
        return choose(highlighted_);
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

// close resets owner_ to 0, so a caller that needs the owner of the chosen command must read it
// before calling handle.
std::optional<win::UINT> PopupMenu::choose(int entry) {
  const win::UINT id = layout_.entries[static_cast<std::size_t>(entry)].item.id;
  close();
  return id;
}

int PopupMenu::nextChoosable(int from, int step) const {
  const int count = static_cast<int>(layout_.entries.size());
  // With nothing highlighted, the start lies just outside the list: Down tries entry 0 first and
  // Up tries count - 1.
  int at = from < 0 ? (step > 0 ? -1 : count) : from;
  for (int tries = 0; tries < count; ++tries) {
    // Adding count keeps the remainder from going negative: in a list of 5, Up from 0 gives (0 - 1
    // + 5) % 5 = 4. After count tries `from` itself has been tried too, so a sole choosable entry
    // stays highlighted.
    at = (at + step + count) % count;
    const MenuItem& item = layout_.entries[static_cast<std::size_t>(at)].item;
    if (!item.separator && !item.grayed) return at;
  }
  return -1;
}

void PopupMenu::highlight(int entry) {
  // Spares a full redraw for pointer moves within one entry.
  if (entry == highlighted_) return;
  highlighted_ = entry;
  draw();
}

void PopupMenu::draw() {
  XSetForeground(display_, gc_, face_);
  XFillRectangle(display_, window_, gc_, 0, 0, static_cast<unsigned>(layout_.width),
                 static_cast<unsigned>(layout_.height));
  for (std::size_t i = 0; i < layout_.entries.size(); ++i) {
    const MenuLayout::Entry& entry = layout_.entries[i];
    if (entry.item.separator) {
      const int y = entry.top + entry.height / 2;
      XSetForeground(display_, gc_, shadow_);
      // Both ends are drawn, so the line stops 4 pixels short of either edge: from 4 to 113 in a
      // menu 118 wide.
      XDrawLine(display_, window_, gc_, kBorder + 2, y, layout_.width - kBorder - 3, y);
      continue;
    }
    const bool selected = static_cast<int>(i) == highlighted_;
    if (selected) {
      XSetForeground(display_, gc_, selectedFace_);
      XFillRectangle(display_, window_, gc_, kBorder, entry.top,
                     static_cast<unsigned>(layout_.width - 2 * kBorder),
                     static_cast<unsigned>(entry.height));
    }
    // Grey is tested first, though highlight is never given a greyed entry.
    XSetForeground(display_, gc_, entry.item.grayed ? shadow_ : selected ? selectedText_ : text_);
    // The core font is drawn from its baseline, hence the ascent added to the text's top.
    font_.draw(window_, gc_, kBorder + kTextPadX, entry.top + kTextPadY + font_.ascent(),
               entry.item.text);
  }
  XFlush(display_);
}

}  // namespace tibo::x11
