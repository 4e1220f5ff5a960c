// The mouse shape over the desktop: a layered window with the cursor's picture at the pointer.
#include "platform/win32/desktop_cursor.h"

namespace tibo::win32 {

namespace {
constexpr wchar_t kCursorClass[] = L"TiboDesktopCursor";

// The hook is called on the thread that set it, which has one desktop cursor.
thread_local DesktopCursor* hooked = nullptr;

LRESULT CALLBACK cursorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProcW(window, message, wParam, lParam);
}

// A plane's bit at (x, y): 4 bytes a row, the leftmost pixel in the top bit.
bool bit(const std::uint8_t* plane, int x, int y) {
  return (plane[y * 4 + x / 8] >> (7 - x % 8)) & 1;
}

// One of the program's windows that show their own cursor (its click-through ones do not).
bool ours(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() &&
         (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT) == 0;
}
}  // namespace

DesktopCursor::DesktopCursor(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &cursorProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kCursorClass;
  RegisterClassExW(&windowClass);
  window_ = CreateWindowExW(
      WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
      kCursorClass, L"Tibo", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
}

DesktopCursor::~DesktopCursor() {
  show(nullptr);
  if (window_) DestroyWindow(window_);
}

// Black and white as drawn; the pixels that invert the screen show black, clear ones nothing.
void DesktopCursor::show(const win::CursorResource* cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (!cursor || !window_ || cursor->width > 32 ||
      !picture_.resize(cursor->width, cursor->height)) {
    if (hook_) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    hooked = nullptr;
    if (window_ && shown_) ShowWindow(window_, SW_HIDE);
    shown_ = false;
    cursor_ = nullptr;
    return;
  }
  std::uint32_t* to = picture_.pixels();
  for (int y = 0; y < cursor->height; ++y)
    for (int x = 0; x < cursor->width; ++x) {
      const bool keep = bit(cursor->andPlane, x, y);
      const bool flip = bit(cursor->xorPlane, x, y);
      *to++ = keep && !flip ? 0u : (!keep && flip ? 0xFFFFFFFFu : 0xFF000000u);
    }
  GdiFlush();
  POINT origin{0, 0};
  SIZE size{cursor->width, cursor->height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(window_, nullptr, nullptr, &size, picture_.dc(), &origin, 0, &blend,
                      ULW_ALPHA);
  hooked = this;
  if (!hook_) hook_ = SetWindowsHookExW(WH_MOUSE_LL, &mouseHook, GetModuleHandleW(nullptr), 0);
  POINT at{};
  GetCursorPos(&at);
  follow(at);
}

void DesktopCursor::follow(POINT at) {
  if (!cursor_ || !window_) return;
  const bool over = !ours(WindowFromPoint(at));
  if (over)
    SetWindowPos(window_, HWND_TOPMOST, at.x - cursor_->hotX, at.y - cursor_->hotY, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | (shown_ ? 0 : SWP_SHOWWINDOW));
  else if (shown_)
    ShowWindow(window_, SW_HIDE);
  shown_ = over;
}

LRESULT CALLBACK DesktopCursor::mouseHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == WM_MOUSEMOVE && hooked)
    hooked->follow(reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)->pt);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace tibo::win32
