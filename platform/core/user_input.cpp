// Input: the keyboard focus, disabled windows, the mouse capture, the key state, and where input
// messages go.
#include <algorithm>

#include "platform/core/user_state.h"

namespace tibo::win {

namespace {

// Decides which window an input message ends up at and keeps the state that decision rests on.
// routeInput takes a message from a queue: a key goes to the focus, a mouse message to the capture
// or the deepest child under the pointer, and the result tells whether that window may have it.
// Focus, capture and the Shift and Control flags live in the shared UserState, which the public
// calls read and change. Key state follows messages as they are taken, not the keyboard itself.
bool isKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
}

bool isMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP; }

void followKeyState(UserState& user, const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return;
  const bool down = msg.message == WM_KEYDOWN;
  if (msg.wParam == VK_SHIFT) user.shiftDown = down;
  if (msg.wParam == VK_CONTROL) user.controlDown = down;
}

// Each coordinate is cut to 16 bits, so a negative one survives as its two's complement: x = -5 is
// packed as 0xFFFB.
LPARAM paramOf(POINT point) {
  return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

// The deepest shown child of `window` under `point` (its client coordinates), or the window.
HWND childAt(System& system, HWND window, POINT* point) {
  // Each round goes one level down and moves the point into that child's coordinates. The bound
  // ends the walk even if the nesting is very deep. Disabled children are hit too, so that
  // routeInput can refuse the message instead of passing it to what lies behind.
  for (int depth = 0; depth < 64; ++depth) {
    HWND hit = 0;
    for (const HWND child : childrenOf(system, window)) {
      const WindowRecord* record = findWindow(system, child);
      if (record && record->visible && PtInRect(&record->childRect, *point)) {
        hit = child;
        break;
      }
    }
    if (hit == 0) return window;
    const WindowRecord* record = findWindow(system, hit);
    point->x = static_cast<std::int16_t>(point->x - record->childRect.left);
    point->y = static_cast<std::int16_t>(point->y - record->childRect.top);
    window = hit;
  }
  return window;
}

// A point in `from`'s client coordinates taken to `to`'s.
POINT between(System& system, HWND from, HWND to, POINT point) {
  const WindowRecord* a = findWindow(system, from);
  const WindowRecord* b = findWindow(system, to);
  if (!a || !b) return point;
  // Goes by way of the screen: x = 10 in a client area starting at 100 is -20 in one starting at
  // 130.
  return POINT{static_cast<std::int16_t>(point.x + a->clientRect.left - b->clientRect.left),
               static_cast<std::int16_t>(point.y + a->clientRect.top - b->clientRect.top)};
}

}  // namespace

bool routeInput(System& system, MSG* msg) {
  UserState& user = system.user();
  if (isKeyMessage(msg->message)) {
    // Followed before the enabled test below, so a key dropped for a disabled window still updates
    // the state.
    followKeyState(user, *msg);
    if (user.focus != 0 && user.focus != msg->hwnd && isDescendant(system, user.focus, msg->hwnd))
      msg->hwnd = user.focus;
  } else if (isMouseMessage(msg->message)) {
    const POINT at = MAKEPOINT(msg->lParam);
    // The capture only draws mouse messages within its own top-level window; those for another one
    // are placed by the pointer.
    if (user.capture != 0 && topLevelOf(system, user.capture) == topLevelOf(system, msg->hwnd)) {
      msg->lParam = paramOf(between(system, msg->hwnd, user.capture, at));
      msg->hwnd = user.capture;
    } else {
      POINT inChild = at;
      msg->hwnd = childAt(system, msg->hwnd, &inChild);
      msg->lParam = paramOf(inChild);
    }
  } else {
    return true;
  }
  return enabledWithAncestors(system, msg->hwnd);
}

void inputWindowGone(System& system, HWND window) {
  UserState& user = system.user();
  if (user.focus == window) user.focus = 0;
  if (user.capture == window) user.capture = 0;
}

HWND SetFocus(HWND window) {
  System* system = currentSystem();
  if (!system) return 0;
  UserState& user = system->user();
  if (window != 0 && !findWindow(*system, window)) return 0;
  const HWND previous = user.focus;
  if (previous == window) return previous;
  // Set before any message goes out, so that a handler calling GetFocus already sees the new
  // window.
  user.focus = window;
  if (findWindow(*system, previous)) SendMessage(previous, WM_KILLFOCUS, window, 0);
  // The window that lost the focus may have given it elsewhere meanwhile.
  if (user.focus == window && window != 0) SendMessage(window, WM_SETFOCUS, previous, 0);
  return previous;
}

HWND GetFocus() {
  System* system = currentSystem();
  return system ? system->user().focus : 0;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record || window == system->user().desktop) return FALSE;
  const bool wasDisabled = record->disabled;
  record->disabled = enable == FALSE;
  // The result is the earlier state, TRUE for a window that was disabled; no change means no
  // message.
  if (wasDisabled == record->disabled) return wasDisabled ? TRUE : FALSE;
  if (record->disabled && isDescendant(*system, system->user().focus, window)) SetFocus(0);
  if (record->parent == 0) system->backend().enableWindow(window, !record->disabled);
  SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  System* system = currentSystem();
  const WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  // Looks at the window's own flag only, whereas routeInput also asks its ancestors.
  return record && !record->disabled ? TRUE : FALSE;
}

HWND SetCapture(HWND window) {
  System* system = currentSystem();
  if (!system || !findWindow(*system, window)) return 0;
  const HWND previous = system->user().capture;
  system->user().capture = window;
  return previous;
}

void ReleaseCapture() {
  if (System* system = currentSystem()) system->user().capture = 0;
}

std::int16_t GetKeyState(int key) {
  System* system = currentSystem();
  if (!system) return 0;
  const UserState& user = system->user();
  const bool down = (key == VK_SHIFT && user.shiftDown) || (key == VK_CONTROL && user.controlDown);
  // The high bit makes the value negative, which is what TranslateMessage tests for.
  return down ? static_cast<std::int16_t>(0x8000) : std::int16_t{0};
}

}  // namespace tibo::win
