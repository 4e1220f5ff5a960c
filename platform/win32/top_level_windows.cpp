// The program's top-level windows as real windows: their procedure, placement, input and paint.
#include "platform/win32/top_level_windows.h"

#include <algorithm>

#include "platform/win32/monitors.h"

namespace tibo::win32 {

namespace {

struct Creation {
  TopLevelWindows* windows;
  TopLevel* record;
};

LRESULT CALLBACK windowProcedure(HWND native, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation =
        static_cast<const Creation*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    creation->record->native = native;
    SetWindowLongPtrW(native, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->windows));
  }
  auto* windows = reinterpret_cast<TopLevelWindows*>(GetWindowLongPtrW(native, GWLP_USERDATA));
  TopLevel* window = windows ? windows->findNative(native) : nullptr;
  if (!window) return DefWindowProcW(native, message, wParam, lParam);
  return windows->handle(*window, message, wParam, lParam);
}

// A mouse message's position, as the core packs it: x in the low word, y in the high one.
win::LPARAM pointParam(LPARAM lParam) {
  return static_cast<win::LPARAM>(static_cast<std::uint32_t>(lParam & 0xFFFFFFFF));
}

// The size the window asks for, or Windows' choice where it asks for none.
int sizeOrDefault(int size) { return size > 0 && size < 0x4000 ? size : CW_USEDEFAULT; }

bool isStandardCommand(UINT id) { return id >= 0xF000; }

// How far a window's client area is from its top edge: its title bar and frame.
int titleStrip(DWORD style, DWORD extended) {
  ::RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, extended);
  return std::max(1, static_cast<int>(-frame.top));
}

}  // namespace

TopLevelWindows::TopLevelWindows(HINSTANCE instance, win::BackendHost& host,
                                 const win::ProgramIdentity& program, NativeIcons& icons,
                                 unsigned long& reports, std::function<void()> screenChanged)
    : instance_(instance),
      host_(host),
      program_(program),
      className_(wideFromLatin1(program.className.empty() ? "Tibo" : program.className)),
      icons_(icons),
      reports_(reports),
      screenChanged_(std::move(screenChanged)) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &windowProcedure;
  windowClass.hInstance = instance_;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = className_.c_str();
  registered_ = RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

TopLevelWindows::~TopLevelWindows() { destroyAll(); }

TopLevel* TopLevelWindows::find(win::HWND handle) const {
  for (const auto& window : windows_)
    if (window->handle == handle && handle != 0) return window.get();
  return nullptr;
}

TopLevel* TopLevelWindows::findNative(HWND native) const {
  for (const auto& window : windows_)
    if (window->native == native && native != nullptr) return window.get();
  return nullptr;
}

bool TopLevelWindows::create(win::NativeWindow& asked) {
  if (!registered_) return false;
  auto record = std::make_unique<TopLevel>();
  record->handle = asked.handle;
  record->dialog = asked.isDialog;
  record->programIcon = host_.taskIcon(program_.iconName);
  // The window comes out when the core shows it; the low word holds only the core's own bits.
  // A dialog frame without a caption is a thin border: under Wine with a window manager, a
  // window of Windows' own dialog frame shows nothing of its client area.
  DWORD style = (asked.style & ~(WS_CHILD | WS_VISIBLE)) & 0xFFFF0000u;
  if ((style & WS_CAPTION) == WS_DLGFRAME) style = (style & ~WS_DLGFRAME) | WS_BORDER;
  const DWORD extended = 0;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  int width = sizeOrDefault(asked.requested.width());
  int height = sizeOrDefault(asked.requested.height());
  if (asked.isDialog) {
    ::RECT outer = nativeRect(asked.requested);
    AdjustWindowRectEx(&outer, style, FALSE, extended);
    x = outer.left;
    y = outer.top;
    width = outer.right - outer.left;
    height = outer.bottom - outer.top;
  } else if (asked.requested.left != kCoreDefaultPlace) {
    x = asked.requested.left;
    y = asked.requested.top;
  }
  if (width == CW_USEDEFAULT) height = CW_USEDEFAULT;
  // A place saved on a monitor that is not there now comes up on one that is.
  if (!asked.isDialog && x != CW_USEDEFAULT && width != CW_USEDEFAULT) {
    const win::RECT reachable = win::reachablePlacement(
        clampedRect(x, y, x + width, y + height), titleStrip(style, extended), monitorAreas());
    x = reachable.left;
    y = reachable.top;
  }
  const TopLevel* owner = find(asked.owner);
  TopLevel* made = record.get();
  windows_.push_back(std::move(record));
  Creation creation{this, made};
  const HWND native = CreateWindowExW(
      extended, className_.c_str(), wideFromLatin1(asked.title).c_str(), style, x, y, width, height,
      owner ? owner->native : nullptr, nullptr, instance_, &creation);
  if (!native) {
    std::erase_if(windows_, [made](const auto& w) { return w.get() == made; });
    return false;
  }
  ::RECT outer{}, client{};
  GetWindowRect(native, &outer);
  GetClientRect(native, &client);
  MapWindowPoints(native, nullptr, reinterpret_cast<POINT*>(&client), 2);
  asked.windowRect = coreRect(outer);
  asked.clientRect = coreRect(client);
  made->lastShownClient = asked.clientRect;
  made->pixels.resize(client.right - client.left, client.bottom - client.top);
  showIcon(*made, nullptr);
  return true;
}

// The core forgets the window first: Windows' WM_DESTROY then finds no record to report.
void TopLevelWindows::destroy(win::HWND handle) {
  auto found = std::find_if(windows_.begin(), windows_.end(),
                            [handle](const auto& w) { return w->handle == handle; });
  if (found == windows_.end()) return;
  std::unique_ptr<TopLevel> window = std::move(*found);
  windows_.erase(found);
  DestroyWindow(window->native);
}

void TopLevelWindows::destroyAll() {
  while (!windows_.empty()) destroy(windows_.back()->handle);
}

void TopLevelWindows::show(win::HWND handle, int command) {
  if (TopLevel* window = find(handle)) {
    ShowWindow(window->native, command);
    if (TopLevel* still = find(handle)) report(*still);
  }
}

void TopLevelWindows::setTitle(win::HWND handle, const std::string& title) {
  if (TopLevel* window = find(handle))
    SetWindowTextW(window->native, wideFromLatin1(title).c_str());
}

// The entries the program added to the system menu go into Windows' own as well, after its
// standard ones; the right button opens all of them.
void TopLevelWindows::setMenu(win::HWND handle, const std::vector<win::MenuItem>& items) {
  TopLevel* window = find(handle);
  if (!window) return;
  window->menu = items;
  GetSystemMenu(window->native, TRUE);
  HMENU system = GetSystemMenu(window->native, FALSE);
  if (!system) return;
  auto last = std::find_if(items.rbegin(), items.rend(),
                           [](const win::MenuItem& item) { return isStandardCommand(item.id); });
  for (auto item = last.base(); item != items.end(); ++item) {
    if (item->separator)
      AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    else
      AppendMenuW(system, MF_STRING, item->id, wideFromLatin1(item->text).c_str());
  }
}

void TopLevelWindows::setCursor(win::HWND handle, HCURSOR cursor) {
  TopLevel* window = find(handle);
  if (!window) return;
  window->cursor = cursor;
  POINT at{};
  GetCursorPos(&at);
  if (WindowFromPoint(at) == window->native) SetCursor(cursor);
}

void TopLevelWindows::enable(win::HWND handle, bool enabled) {
  TopLevel* window = find(handle);
  if (!window) return;
  window->disabled = !enabled;
  EnableWindow(window->native, enabled ? TRUE : FALSE);
}

void TopLevelWindows::showIcon(TopLevel& window, const win::IconResource* icon) {
  const win::IconResource* wanted = icon ? icon : window.programIcon;
  if (!wanted || wanted == window.shownIcon) return;
  HICON native = icons_.icon(wanted);
  if (!native) return;
  window.shownIcon = wanted;
  SendMessageW(window.native, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(native));
  SendMessageW(window.native, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(native));
}

void TopLevelWindows::invalidate(TopLevel& window, const win::RECT& area) {
  const ::RECT r = nativeRect(area);
  InvalidateRect(window.native, &r, FALSE);
}

// ---- Placement ----

// After the monitors change, a window left off every one is moved onto the nearest.
void TopLevelWindows::keepReachable() {
  const std::vector<win::MonitorArea> monitors = monitorAreas();
  for (const auto& window : windows_) {
    const HWND native = window->native;
    if (window->dialog || !IsWindowVisible(native) || IsIconic(native) || IsZoomed(native))
      continue;
    ::RECT outer{};
    if (!GetWindowRect(native, &outer)) continue;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(native, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(native, GWL_EXSTYLE));
    const win::RECT reachable =
        win::reachablePlacement(coreRect(outer), titleStrip(style, extended), monitors);
    if (reachable.left != outer.left || reachable.top != outer.top)
      SetWindowPos(native, nullptr, reachable.left, reachable.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

std::optional<win::Placement> TopLevelWindows::placementOf(const TopLevel& window) const {
  if (!IsWindowVisible(window.native)) return std::nullopt;
  if (IsIconic(window.native)) {
    const win::RECT& c = window.lastShownClient;
    const win::RECT icon =
        clampedRect(c.left, c.top, c.left + win::kIconSize, c.top + win::kIconSize);
    return win::Placement{icon, icon, SIZEICONIC};
  }
  ::RECT outer{}, client{};
  GetWindowRect(window.native, &outer);
  GetClientRect(window.native, &client);
  MapWindowPoints(window.native, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return win::Placement{coreRect(outer), coreRect(client),
                        IsZoomed(window.native) ? SIZEFULLSCREEN : SIZENORMAL};
}

// Reported when it changed; the pixels take the new size first, and a window that comes out
// of its icon or changes size is painted again whole.
void TopLevelWindows::report(TopLevel& window) {
  const std::optional<win::Placement> now = placementOf(window);
  if (!now || now == window.reported) return;
  const bool first = !window.reported;
  const bool leftIcon =
      window.reported && window.reported->sizeType == SIZEICONIC && now->sizeType != SIZEICONIC;
  const bool resized = !window.reported ||
                       window.reported->clientRect.width() != now->clientRect.width() ||
                       window.reported->clientRect.height() != now->clientRect.height();
  if (now->sizeType != SIZEICONIC) {
    window.lastShownClient = now->clientRect;
    window.pixels.resize(now->clientRect.width(), now->clientRect.height());
  }
  window.reported = now;
  if (leftIcon) showIcon(window, nullptr);
  const win::HWND handle = window.handle;
  ++reports_;
  host_.placementChanged(handle, *now);
  if (first) host_.firstShown(handle);
  if ((first || leftIcon || resized) && now->sizeType != SIZEICONIC && find(handle))
    host_.exposed(handle, clampedRect(0, 0, now->clientRect.width(), now->clientRect.height()));
}

// ---- Messages ----

void TopLevelWindows::post(TopLevel& window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++reports_;
  host_.post(window.handle, static_cast<win::UINT>(message), static_cast<win::WPARAM>(wParam),
             static_cast<win::LPARAM>(lParam));
}

void TopLevelWindows::paint(TopLevel& window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window.native, &paint);
  if (dc && window.pixels.dc()) {
    const ::RECT& r = paint.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, window.pixels.dc(), r.left, r.top,
           SRCCOPY);
  }
  EndPaint(window.native, &paint);
}

// The right button's menu: the window's system menu, its entries greyed as the state wants.
bool TopLevelWindows::openMenu(TopLevel& window, POINT at) {
  if (window.menu.empty()) return false;
  HMENU popup = CreatePopupMenu();
  if (!popup) return false;
  const bool iconic = IsIconic(window.native), zoomed = IsZoomed(window.native);
  for (const win::MenuItem& item : window.menu) {
    if (item.separator) {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT command = item.id & 0xFFF0;
    const bool greyed = (command == SC_RESTORE && !iconic && !zoomed) ||
                        (command == SC_MINIMIZE && iconic) || (command == SC_MAXIMIZE && zoomed) ||
                        ((command == SC_MOVE || command == SC_SIZE) && (iconic || zoomed));
    AppendMenuW(popup, MF_STRING | (greyed ? MF_GRAYED : 0), item.id,
                wideFromLatin1(item.text).c_str());
  }
  ClientToScreen(window.native, &at);
  SetForegroundWindow(window.native);
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                                       at.y, 0, window.native, nullptr));
  DestroyMenu(popup);
  if (chosen != 0) {
    const win::HWND handle = window.handle;
    // Moving and sizing are Windows' own loops; the rest is the program's to carry out.
    if ((chosen & 0xFFF0) == SC_MOVE || (chosen & 0xFFF0) == SC_SIZE) {
      if (TopLevel* still = find(handle)) PostMessageW(still->native, WM_SYSCOMMAND, chosen, 0);
    } else if (TopLevel* still = find(handle)) {
      post(*still, WM_SYSCOMMAND, chosen, 0);
    }
  }
  return true;
}

// Minimise, maximise, restore, close and the program's own entries are the program's to carry
// out, as on X; moving, sizing and the keyboard's menu stay Windows' own.
bool TopLevelWindows::systemCommand(TopLevel& window, WPARAM command) {
  const WPARAM kind = command & 0xFFF0;
  const bool programs = kind == SC_MINIMIZE || kind == SC_MAXIMIZE || kind == SC_RESTORE ||
                        kind == SC_CLOSE || !isStandardCommand(static_cast<UINT>(command));
  if (!programs) return false;
  if (!window.disabled) post(window, WM_SYSCOMMAND, isStandardCommand(command) ? kind : command, 0);
  return true;
}

// A key press carries the character it makes (bits 16-23), as the core's TranslateMessage wants
// it: Windows' own TranslateMessage has put it in the queue as WM_CHAR already.
void TopLevelWindows::key(TopLevel& window, UINT message, WPARAM wParam, LPARAM) {
  if (window.disabled) return;
  win::LPARAM character = 0;
  MSG next{};
  if (message == WM_KEYDOWN &&
      PeekMessageW(&next, window.native, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD) &&
      next.wParam < 256)
    character = static_cast<win::LPARAM>(next.wParam);
  post(window, message, wParam, 1 | (character << 16));
}

LRESULT TopLevelWindows::handle(TopLevel& window, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND native = window.native;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the pixels cover the whole client area
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_PRINTCLIENT:  // PrintWindow, thumbnails, screen readers: the pixels as they are kept
      if (window.pixels.dc())
        BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, window.pixels.width(), window.pixels.height(),
               window.pixels.dc(), 0, 0, SRCCOPY);
      return 0;
    case WM_WINDOWPOSCHANGED:
    case WM_SIZE: {
      const LRESULT result = DefWindowProcW(native, message, wParam, lParam);
      report(window);
      return result;
    }
    case WM_CLOSE:
      if (!window.disabled) post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      if (systemCommand(window, wParam)) return 0;
      break;
    case WM_RBUTTONDOWN:
      if (window.disabled) return 0;
      if (openMenu(window,
                   POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}))
        return 0;
      post(window, message, wParam & 0xFFFF, pointParam(lParam));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (!window.disabled) post(window, message, wParam & 0xFFFF, pointParam(lParam));
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      key(window, message, wParam, lParam);
      return 0;
    case WM_CHAR:
      return 0;  // carried by its key's press
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(window.cursor ? window.cursor
                                : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
        return TRUE;
      }
      break;
    case WM_DISPLAYCHANGE:
      // Every top-level window hears it: the first tells the core.
      if (window.native == windows_.front()->native) {
        keepReachable();
        if (screenChanged_) screenChanged_();
        ++reports_;
        host_.screenChanged();
      }
      break;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const ::RECT*>(lParam);
      SetWindowPos(native, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY: {
      // Destroyed by someone else: the core forgets the window too.
      const win::HWND handle = window.handle;
      std::unique_ptr<TopLevel> gone;
      auto found = std::find_if(windows_.begin(), windows_.end(),
                                [&window](const auto& w) { return w.get() == &window; });
      if (found != windows_.end()) {
        gone = std::move(*found);
        windows_.erase(found);
        ++reports_;
        host_.windowGone(handle);
      }
      return DefWindowProcW(native, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcW(native, message, wParam, lParam);
}

}  // namespace tibo::win32
