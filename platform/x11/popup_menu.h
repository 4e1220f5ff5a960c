// The window's system menu as a small popup: the program's entries, opened by the right button.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/x11/connection.h"
#include "platform/x11/core_font.h"
#include "platform/x11/pixel_format.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

using win::MenuItem;

// Where each entry of a menu sits, in the menu window's coordinates.
struct MenuLayout {
  struct Entry {
    MenuItem item;
    int top = 0;
    int height = 0;
  };
  std::vector<Entry> entries;
  int width = 0;
  int height = 0;

  // The entry under (x, y), or -1 (outside, a separator or a greyed entry).
  int choosableAt(int x, int y) const;
};

// Separators at the very start or end are dropped: the entries of the window manager's own
// menu, which they would divide from the program's, live in the title bar here.
MenuLayout layoutMenu(const std::vector<MenuItem>& items,
                      const std::function<int(const std::string&)>& textWidth, int lineHeight);

class PopupMenu {
 public:
  PopupMenu(const Connection& connection, const CoreFont& font, const PixelFormat& format);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  bool isOpen() const { return open_; }
  win::HWND owner() const { return owner_; }
  Window window() const { return window_; }

  // Opens the menu with its top-left corner near (x, y) of the root, grabbing the pointer
  // and the keyboard; does nothing for an empty menu.
  void open(win::HWND owner, const std::vector<MenuItem>& items, int x, int y, Time time);
  void close();

  // An event for the menu's window: redraws, follows the pointer, and returns the command
  // chosen, if one was. The menu closes on a choice, on Escape and on a click outside.
  std::optional<win::UINT> handle(const XEvent& event);

 private:
  void draw();
  void highlight(int entry);
  int nextChoosable(int from, int step) const;
  std::optional<win::UINT> choose(int entry);

  const Connection& connection_;
  Display* display_;
  const CoreFont& font_;
  Window window_ = None;
  GC gc_ = nullptr;
  unsigned long face_, text_, selectedFace_, selectedText_, shadow_;
  bool open_ = false;
  win::HWND owner_ = 0;
  MenuLayout layout_;
  int highlighted_ = -1;
  Time openedAt_ = 0;
};

}  // namespace tibo::x11
