// The popup menu: a window of the window system's own that shows a menu's entries, follows the
// pointer and the arrow keys, and gives back the entry chosen.
#include <algorithm>

#include "platform/core/control_canvas.h"
#include "platform/core/controls.h"
#include "platform/core/menu_layout.h"

namespace tibo::win {

namespace {

struct MenuData : ControlData {
  MenuLayout layout;
  int highlighted = -1;
  bool open = true;
  UINT chosen = 0;
};

MenuData* dataOf(HWND menu) { return controlData<MenuData>(menu); }

void paintMenu(HWND menu) {
  const MenuData* data = dataOf(menu);
  ControlCanvas canvas(menu, menuTextFont);
  if (!data) return;
  const MenuLayout& layout = data->layout;
  canvas.fill(wrappedRect(0, 0, layout.width, layout.height), kMenuFace);
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const MenuLayout::Entry& entry = layout.entries[i];
    if (entry.item.separator) {
      const int y = entry.top + entry.height / 2;
      canvas.fill(wrappedRect(kMenuBorder + 2, y, layout.width - kMenuBorder - 2, y + 1),
                  kGrayedText);
      continue;
    }
    const bool selected = static_cast<int>(i) == data->highlighted;
    if (selected)
      canvas.fill(
          wrappedRect(kMenuBorder, entry.top, layout.width - kMenuBorder, entry.top + entry.height),
          kSelection);
    const Pixel ink = entry.item.grayed ? kGrayedText : selected ? kSelectedText : kWindowText;
    canvas.text(kMenuBorder + kMenuTextPadX, entry.top + kMenuTextPadY, entry.item.text, ink,
                wrappedRect(0, 0, layout.width, layout.height));
  }
}

void highlight(HWND menu, MenuData& data, int entry) {
  if (entry == data.highlighted) return;
  data.highlighted = entry;
  InvalidateRect(menu, nullptr, FALSE);
}

void close(MenuData& data, UINT chosen) {
  data.open = false;
  data.chosen = chosen;
}

void choose(MenuData& data, int entry) {
  if (entry >= 0) close(data, data.layout.entries[static_cast<std::size_t>(entry)].item.id);
}

// The pointer, the keys, and a close request (the end of the session): the menu closes on a
// choice, on Escape and on a press outside it. The release of the press that opened it leaves
// it open, unless it lands on an entry.
LRESULT onInput(HWND menu, MenuData& data, UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT at = MAKEPOINT(lParam);
  const MenuLayout& layout = data.layout;
  switch (message) {
    case WM_MOUSEMOVE:
      highlight(menu, data, layout.choosableAt(at.x, at.y));
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (at.x < 0 || at.y < 0 || at.x >= layout.width || at.y >= layout.height) close(data, 0);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      choose(data, layout.choosableAt(at.x, at.y));
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) close(data, 0);
      if (wParam == VK_DOWN) highlight(menu, data, layout.nextChoosable(data.highlighted, 1));
      if (wParam == VK_UP) highlight(menu, data, layout.nextChoosable(data.highlighted, -1));
      if (wParam == VK_RETURN) choose(data, data.highlighted);
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) close(data, 0);
      break;
    default:
      return DefWindowProc(menu, message, wParam, lParam);
  }
  return 0;
}

// The menu at (x, y) of the screen, kept on it whole.
HWND openMenu(System& system, HWND owner, MenuLayout layout, POINT at) {
  const int left =
      std::clamp<int>(at.x, 0, std::max(0, system.backend().screenWidth() - layout.width - 2));
  const int top =
      std::clamp<int>(at.y, 0, std::max(0, system.backend().screenHeight() - layout.height - 2));
  const HWND menu = CreateWindow(kMenuClass, "", WS_POPUP | WS_BORDER, left, top, layout.width,
                                 layout.height, owner, 0, 0, nullptr);
  if (MenuData* data = dataOf(menu)) data->layout = std::move(layout);
  return menu;
}

}  // namespace

LRESULT menuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ownWindowProcedure<MenuData, paintMenu, onInput>(window, message, wParam, lParam);
}

UINT trackPopupMenu(HWND owner, const std::vector<MenuItem>& items, POINT at) {
  System* system = currentSystem();
  if (!system) return 0;
  const TextFont& font = menuTextFont(*system);
  MenuLayout layout = layoutMenu(
      items, [&font](const std::string& text) { return static_cast<int>(font.width(text)); },
      font.height());
  if (layout.entries.empty()) return 0;
  const HWND menu = openMenu(*system, owner, std::move(layout), at);
  if (menu == 0) return 0;
  system->backend().holdInput(menu, true);  // from the moment it shows
  ShowWindow(menu, SW_SHOW);
  runOwnLoop([&] {
    const MenuData* data = dataOf(menu);
    return data && data->open && IsWindow(owner);
  });
  const MenuData* data = dataOf(menu);
  const UINT chosen = data && !data->open && IsWindow(owner) ? data->chosen : 0;
  system->backend().holdInput(menu, false);
  DestroyWindow(menu);
  return chosen;
}

}  // namespace tibo::win
