// What the server tells of the program's top-level windows: each kind of event by a table, and
// the placements they change, reported once per burst.
#include "platform/x11/dialog_window.h"
#include "platform/x11/input.h"
#include "platform/x11/top_level_windows.h"
#include "platform/x11/window_frame.h"

#include <X11/Xutil.h>

namespace tibo::x11 {

TopLevel* TopLevelWindows::find(HWND window) const {
  if (window == 0) return nullptr;
  for (const auto& w : windows_)
    if (w->handle == window) return w.get();
  return nullptr;
}

TopLevel* TopLevelWindows::find(Window id) const {
  if (id == None) return nullptr;
  for (const auto& w : windows_)
    if (w->id == id) return w.get();
  return nullptr;
}

std::vector<HWND> TopLevelWindows::handles() const {
  std::vector<HWND> all;
  for (const auto& window : windows_) all.push_back(window->handle);
  return all;
}

// What each kind of event on one of the program's top-level windows does.
const std::array<TopLevelWindows::Handler, LASTEvent> TopLevelWindows::kEvents = [] {
  std::array<Handler, LASTEvent> table{};
  table[Expose] = &TopLevelWindows::exposed;
  table[ConfigureNotify] = &TopLevelWindows::configured;
  table[ReparentNotify] = &TopLevelWindows::reparented;
  table[MapNotify] = &TopLevelWindows::mapped;
  table[UnmapNotify] = &TopLevelWindows::unmapped;
  table[PropertyNotify] = &TopLevelWindows::propertyChanged;
  table[ClientMessage] = &TopLevelWindows::message;
  table[ButtonPress] = table[ButtonRelease] = &TopLevelWindows::deliverButton;
  table[KeyPress] = table[KeyRelease] = &TopLevelWindows::deliverKey;
  table[MotionNotify] = &TopLevelWindows::deliverMotion;
  table[DestroyNotify] = &TopLevelWindows::destroyed;
  return table;
}();

bool TopLevelWindows::dispatch(const XEvent& event) {
  if (ownIconPressed(event)) return true;
  TopLevel* window = find(event.xany.window);
  if (!window) return frameChanged(event);
  if (event.type >= 0 && event.type < LASTEvent)
    if (const Handler handler = kEvents[static_cast<std::size_t>(event.type)])
      (this->*handler)(*window, event);
  return true;
}

void TopLevelWindows::exposed(TopLevel& window, const XEvent& event) {
  const XExposeEvent& e = event.xexpose;
  ++reports_;
  host_.exposed(window.handle, clampedRect(e.x, e.y, e.x + e.width, e.y + e.height));
}

void TopLevelWindows::configured(TopLevel& window, const XEvent& event) {
  window.width = event.xconfigure.width;
  window.height = event.xconfigure.height;
  window.configuredSerial = event.xconfigure.serial;
  // A synthetic event gives the position in root coordinates; a real one, of a reparented
  // window, gives it within the frame, which may have moved too (a move and a resize in one
  // step): the position is then translated when the placement is read.
  window.toldPosition = event.xconfigure.send_event;
  if (window.toldPosition)
    window.told = clampedRect(event.xconfigure.x, event.xconfigure.y,
                              event.xconfigure.x + event.xconfigure.width,
                              event.xconfigure.y + event.xconfigure.height);
  window.dirty = true;
}

// The frame's own changes are followed too: a window manager that sizes the frame after the
// window tells the window nothing of it.
void TopLevelWindows::reparented(TopLevel& window, const XEvent& event) {
  window.reparented = event.xreparent.parent != connection_.root();
  window.toldPosition = false;
  const Window frame = window.reparented ? outermostOf(connection_.display(), window.id) : None;
  if (frame != window.frame && frame != window.id && frame != None)
    XSelectInput(connection_.display(), frame, StructureNotifyMask);
  window.frame = frame;
  window.dirty = true;
}

bool TopLevelWindows::frameChanged(const XEvent& event) {
  bool ours = false;
  for (const auto& window : windows_) {
    if (window->frame != event.xany.window) continue;
    window->dirty = true;
    ours = true;
  }
  return ours;
}

void TopLevelWindows::mapped(TopLevel& window, const XEvent& /*event*/) {
  if (window.dialog) giveFocus(connection_, window.id);
  window.dirty = true;
}

void TopLevelWindows::unmapped(TopLevel& window, const XEvent& /*event*/) { window.dirty = true; }

void TopLevelWindows::propertyChanged(TopLevel& window, const XEvent& event) {
  const Atoms& atoms = connection_.atoms();
  const Atom changed = event.xproperty.atom;
  if (changed == atoms.wmState || changed == atoms.netWmState || changed == atoms.netFrameExtents)
    window.dirty = true;
}

// The window manager's close button: the program decides what closing means.
void TopLevelWindows::message(TopLevel& window, const XEvent& event) {
  const Atoms& atoms = connection_.atoms();
  if (event.xclient.message_type == atoms.wmProtocols && !window.disabled &&
      static_cast<Atom>(event.xclient.data.l[0]) == atoms.wmDeleteWindow) {
    ++reports_;
    host_.post(window.handle, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  }
}

void TopLevelWindows::deliverMotion(TopLevel& window, const XEvent& event) {
  if (window.disabled) return;
  ++reports_;
  host_.post(window.handle, win::WM_MOUSEMOVE, mouseKeyState(event.xmotion.state),
             pointParam(event.xmotion.x, event.xmotion.y));
}

// Destroyed by someone else: the core forgets the window too.
void TopLevelWindows::destroyed(TopLevel& window, const XEvent& /*event*/) {
  const HWND handle = window.handle;
  if (held_ == window.id) held_ = None;  // the server ended the grab with the window
  std::erase_if(windows_, [&window](const auto& w) { return w.get() == &window; });
  ++reports_;
  host_.windowGone(handle);
}

// The right button asks for the system menu, when the window has one (its release belongs to the
// menu too); other presses and releases of the left and right buttons go to the window as mouse
// messages.
void TopLevelWindows::deliverButton(TopLevel& window, const XEvent& event) {
  const XButtonEvent& button = event.xbutton;
  if (window.disabled) return;  // no menu and no clicks while its dialog is open
  const bool press = button.type == ButtonPress;
  if (button.button == Button3 && window.hasMenu) {
    if (!press) return;
    ++reports_;
    host_.post(window.handle, win::WM_SYSCOMMAND, win::SC_MOUSEMENU,
               pointParam(button.x_root, button.y_root));
    return;
  }
  UINT message = 0;
  if (button.button == Button1) message = press ? win::WM_LBUTTONDOWN : win::WM_LBUTTONUP;
  if (button.button == Button3) message = press ? win::WM_RBUTTONDOWN : win::WM_RBUTTONUP;
  if (message == 0) return;
  ++reports_;
  host_.post(window.handle, message, mouseKeyState(button.state), pointParam(button.x, button.y));
}

// A key goes to the window as WM_KEYDOWN/WM_KEYUP with its virtual-key code; a press carries the
// character that the key makes with the modifiers held (bits 16-23), for TranslateMessage.
void TopLevelWindows::deliverKey(TopLevel& window, const XEvent& event) {
  if (window.disabled) return;
  XKeyEvent key = event.xkey;
  const std::optional<UINT> code = virtualKeyFor(XLookupKeysym(&key, 0));
  char text[8] = {};
  KeySym symbol = NoSymbol;
  const int length =
      key.type == KeyPress ? XLookupString(&key, text, sizeof text, &symbol, nullptr) : 0;
  const auto character = length == 1 ? static_cast<unsigned char>(text[0]) : 0;
  if (!code && character == 0) return;
  ++reports_;
  const win::LPARAM withCharacter = 1 | (static_cast<win::LPARAM>(character) << 16);
  host_.post(window.handle, key.type == KeyPress ? win::WM_KEYDOWN : win::WM_KEYUP,
             static_cast<WPARAM>(code.value_or(0)), withCharacter);
}

// Placement events come in bursts (a drag, a maximise): the window's state is read once per
// burst and reported when it has changed.
void TopLevelWindows::refreshPlacements() {
  std::vector<HWND> dirty;
  for (const auto& window : windows_)
    if (window->dirty) dirty.push_back(window->handle);
  for (HWND handle : dirty) {
    TopLevel* window = find(handle);  // an earlier report may have destroyed it
    if (!window) continue;
    window->dirty = false;
    if (!readPlacement(*window) || fitFrame(*window)) continue;
    // An icon of our own is where the window's icon is, and where the cat leaves from.
    const bool ownIcon = window->ownIcon && window->ownIcon->shown();
    const std::optional<Placement> now =
        placementFor(window->seen, ownIcon ? window->ownIcon->place() : window->lastShownClient);
    if (!now || now == window->reported) continue;
    if (now->sizeType != win::SIZEICONIC) window->lastShownClient = now->clientRect;
    const bool leftIcon = window->reported && window->reported->sizeType == win::SIZEICONIC &&
                          now->sizeType != win::SIZEICONIC;
    const bool first = !window->reported;
    window->reported = now;
    if (leftIcon) setIcon(*window, window->programIcon);
    ++reports_;
    host_.placementChanged(handle, *now);
    if (first) host_.firstShown(handle);
  }
}

}  // namespace tibo::x11
