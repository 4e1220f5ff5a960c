// Which window the user works in, and where another program's active window is.
#include "platform/x11/active_window.h"

#include "platform/x11/window_frame.h"

namespace tibo::x11 {

// Keeps two cached answers, the active client and the followed window's outer rectangle, and asks
// the X server again only after an event has marked one stale. Root property changes reset the
// first through rootPropertyChanged; events of the window given to follow reset the second through
// followedEvent, and the next followedRect call measures it afresh.
Window ActiveWindowWatch::activeClient() {
  const Atoms& atoms = connection_.atoms();
  if (activeKnown_) return active_;
  Window active = None;
  if (connection_.windowProperty(connection_.root(), atoms.netActiveWindow, &active) ||
      connection_.windowManagerSupports(atoms.netActiveWindow)) {
    // A window manager that keeps the property and has taken it away: no window is active.
    active_ = active;
    activeKnown_ = true;  // kept until the root's property changes
    return active_;
  }
  // The focus answer is not cached, because a focus change need not touch the root properties that
  // clear activeKnown_.
  Window focus = None;
  int revert = 0;
  XGetInputFocus(connection_.display(), &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == connection_.root()) return None;
  return outermostOf(connection_.display(), focus);
}

void ActiveWindowWatch::rootPropertyChanged(Atom property) {
  const Atoms& atoms = connection_.atoms();
  if (property == atoms.netActiveWindow || property == atoms.netSupported) activeKnown_ = false;
}

void ActiveWindowWatch::follow(Window id) {
  // Returning early keeps the measured rectangle when the same window is named again.
  if (id == followed_.id) return;
  Display* display = connection_.display();
  if (followed_.id != None) XSelectInput(display, followed_.id, NoEventMask);
  followed_ = Followed{};
  followed_.id = id;
  if (id != None) XSelectInput(display, id, StructureNotifyMask | PropertyChangeMask);
}

void ActiveWindowWatch::followedEvent(const XEvent& event) {
  switch (event.type) {
    case DestroyNotify:
      // No XSelectInput here, unlike in follow: the id no longer names a window.
      followed_ = Followed{};
      break;
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
      followed_.known = false;
      break;
    case PropertyNotify:
      if (event.xproperty.atom == connection_.atoms().netFrameExtents) followed_.known = false;
      break;
    default:
      break;
  }
}

bool ActiveWindowWatch::followedRect(RECT* outer) {
  if (followed_.id == None || !outer) return false;
  if (!followed_.known) {
    Display* display = connection_.display();
    Window root = None, child = None;
    int x = 0, y = 0, rootX = 0, rootY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, followed_.id, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display, followed_.id, connection_.root(), 0, 0, &rootX, &rootY,
                               &child)) {
      // Must come before follow(None), which clears followed_.id.
      vanished_ = followed_.id;  // it has gone between two calls
      follow(None);
      return false;
    }
    // x and y are relative to the parent, often a frame, so the root position is used: rootX 104
    // with width 300 gives left 104, right 404.
    const RECT client = clampedRect(rootX, rootY, rootX + static_cast<int>(width),
                                    rootY + static_cast<int>(height));
    followed_.outer = withFrame(client, frameAround(connection_, followed_.id, client));
    followed_.known = true;
  }
  *outer = followed_.outer;
  return true;
}

}  // namespace tibo::x11
