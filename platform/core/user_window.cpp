// Top-level windows: creation, placement, destruction, default handling, geometry, titles and
// system menus.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/controls.h"
#include "platform/core/gdi.h"
#include "platform/core/user_state.h"

namespace tibo::win {

namespace {

// Keeps a record for each window and turns calls on it into changes of that record, messages to
// its procedure and requests to the backend. A top-level window is made natively first and then
// recorded; a child exists only as a record, with clientRect in screen coordinates, so it has to
// be shifted when its parent moves. Placement changes come in through placementChanged, which
// updates the record before it sends WM_MOVE and WM_SIZE. A message handler may destroy windows,
// so after sending one the code goes by handle and looks the record up again instead of trusting
// an earlier pointer.
RECT requestedRect(int x, int y, int width, int height) {
  if (width == CW_USEDEFAULT || width < 0) width = 0;  // the backend chooses a size
  if (height == CW_USEDEFAULT || height < 0) height = 0;
  // One defaulted coordinate defaults both: x = 40 with y = CW_USEDEFAULT asks for a default
  // position, not for column 40.
  if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) x = y = CW_USEDEFAULT;
  return clampedRect(x, y, x + width, y + height);
}

// The entries a system menu starts with and returns to on a revert. The separator has id 0, which
// trackSystemMenu takes as nothing chosen.
std::vector<MenuItem> standardSystemMenu() {
  return {{SC_RESTORE, "Restore", false},   {SC_MOVE, "Move", false},
          {SC_SIZE, "Size", false},         {SC_MINIMIZE, "Minimize", false},
          {SC_MAXIMIZE, "Maximize", false}, {0, "", true},
          {SC_CLOSE, "Close", false}};
}

// The system menu's entries as they apply to a window of `sizeType`: Restore on a normal window,
// Maximize on a maximised one and Minimize on a minimised one are greyed.
std::vector<MenuItem> systemMenuFor(std::vector<MenuItem> items, int sizeType) {
  // The items came in by value, so the greying falls on a copy and the stored menu stays as the
  // program built it.
  for (MenuItem& item : items) {
    // Assigned either way, so an entry greyed for an earlier state is freed again: for SIZEICONIC
    // only Minimize comes out grey.
    item.grayed = (item.id == SC_RESTORE && sizeType == SIZENORMAL) ||
                  (item.id == SC_MAXIMIZE && sizeType == SIZEFULLSCREEN) ||
                  (item.id == SC_MINIMIZE && sizeType == SIZEICONIC);
  }
  return items;
}

// The system menu as it applies to the window now; without Move and Size where the window
// manager's frame does those.
std::vector<MenuItem> systemMenuNow(System& system, const WindowRecord& record) {
  auto menu = system.user().menus.find(record.systemMenu);
  if (menu == system.user().menus.end()) return {};
  std::vector<MenuItem> items = systemMenuFor(menu->second.items, record.sizeType);
  if (system.backend().abilities().framesMoveAndSize)
    std::erase_if(items, [](const MenuItem& item) {
      // Separators are kept whatever their id, so the line before Close stays when Move and Size
      // go.
      return !item.separator && (item.id == SC_MOVE || item.id == SC_SIZE);
    });
  return items;
}

// The backend hears what the system menu holds now.
void showSystemMenu(System& system, const WindowRecord& record) {
  // The whole list is rebuilt and sent on each call, so callers change the record or the stored
  // items first and call this afterwards.
  system.backend().setMenu(record.handle, systemMenuNow(system, record));
}

// The system menu as a popup at `at` (screen coordinates, asked for by the mouse); the entry
// chosen comes as the window's WM_SYSCOMMAND, as its other commands do.
void trackSystemMenu(System& system, HWND window, POINT at) {
  const WindowRecord* record = findWindow(system, window);
  if (!record || record->systemMenu == 0) return;
  const UINT chosen = trackPopupMenu(window, systemMenuNow(system, *record), at);
  // The window may have gone while the popup was up, so it is checked again. Posting leaves the
  // command to the message queue rather than running it inside this call.
  if (chosen != 0 && IsWindow(window)) PostMessage(window, WM_SYSCOMMAND, chosen, 0);
}

// Position is ignored, so a pure move is not taken for a resize: 0,0-10,10 and 5,5-15,15 compare
// equal.
bool sameSize(const RECT& a, const RECT& b) {
  return a.width() == b.width() && a.height() == b.height();
}

void invalidateAll(HWND window) { InvalidateRect(window, nullptr, TRUE); }

// The windows that a window owns (its dialogs) go before it.
void destroyOwned(System& system, HWND owner) {
  // Handles are gathered first because DestroyWindow erases from the map walked here, which would
  // break the iteration.
  std::vector<HWND> owned;
  for (const auto& [handle, record] : system.user().windows)
    if (record.owner == owner) owned.push_back(handle);
  for (const HWND handle : owned) DestroyWindow(handle);
}

// Children hear of their end after their parent.
void destroyChildren(System& system, HWND parent) {
  for (const HWND child : childrenOf(system, parent)) {
    // A sibling's WM_DESTROY handler can have removed this child or begun its end, so each is
    // looked up afresh.
    WindowRecord* record = findWindow(system, child);
    if (!record || record->destroying) continue;
    // Set before the message, so that a DestroyWindow call from the handler is turned away by
    // endWindow. The record itself stays until endWindow calls forgetWindow.
    record->destroying = true;
    SendMessage(child, WM_DESTROY, 0, 0);
    destroyChildren(system, child);
  }
}

// A window's end as its program hears of it: the windows it owns go first, then it and its
// children get WM_DESTROY, and its record goes. False for no window, one already going, or the
// desktop.
bool endWindow(System& system, HWND window) {
  WindowRecord* record = findWindow(system, window);
  if (!record || record->destroying || window == system.user().desktop) return false;
  // Marked before anything is sent: a handler that destroys this same window again gets false from
  // here instead of a second WM_DESTROY.
  record->destroying = true;
  destroyOwned(system, window);
  SendMessage(window, WM_DESTROY, 0, 0);
  destroyChildren(system, window);
  // Last, because it erases the records of the whole subtree, and the handlers above may still ask
  // for titles, geometry or children.
  forgetWindow(system, window);
  return true;
}

}  // namespace

// Climbs the parent links; the bound of 64 steps ends the walk even if the links formed a loop. An
// unknown handle comes back unchanged, so a caller that needs a record must look the result up.
HWND topLevelOf(System& system, HWND window) {
  for (int depth = 0; depth < 64; ++depth) {
    const WindowRecord* record = findWindow(system, window);
    if (!record || record->parent == 0) return window;
    window = record->parent;
  }
  return window;
}

// A window counts as its own descendant, since the comparison comes before the climb. Owners are
// not followed, so a dialog is no descendant of the window that owns it.
bool isDescendant(System& system, HWND window, HWND ancestor) {
  for (int depth = 0; depth < 64 && window != 0; ++depth) {
    if (window == ancestor) return true;
    const WindowRecord* record = findWindow(system, window);
    window = record ? record->parent : 0;
  }
  return false;
}

// One hidden ancestor hides everything below it: a shown button in a hidden panel gives false.
bool shownWithAncestors(System& system, const WindowRecord& window) {
  const WindowRecord* at = &window;
  for (int depth = 0; depth < 64 && at; ++depth) {
    if (!at->visible) return false;
    if (at->parent == 0) return true;
    at = findWindow(system, at->parent);
  }
  // Reached when an ancestor has no record or the chain is longer than 64; both count as hidden.
  return false;
}

// One disabled ancestor disables the whole subtree. An unknown handle gives false, but handle 0
// gives true, as the loop is not entered.
bool enabledWithAncestors(System& system, HWND window) {
  for (int depth = 0; depth < 64 && window != 0; ++depth) {
    const WindowRecord* record = findWindow(system, window);
    if (!record) return false;
    if (record->disabled) return false;
    window = record->parent;
  }
  return true;
}

// Direct children only, in the order they were created. Handles are returned, not record pointers,
// so callers may destroy windows while walking the list. Parent 0 gives an empty list; without
// that test every top-level window would match.
std::vector<HWND> childrenOf(System& system, HWND parent) {
  std::vector<const WindowRecord*> found;
  for (const auto& [handle, record] : system.user().windows)
    if (record.parent == parent && parent != 0) found.push_back(&record);
  std::sort(found.begin(), found.end(),
            [](const WindowRecord* a, const WindowRecord* b) { return a->sequence < b->sequence; });
  std::vector<HWND> handles;
  for (const WindowRecord* record : found) handles.push_back(record->handle);
  return handles;
}

// Both lookups are needed: the first turns away handles of another kind, the second a Window
// handle without a record, such as the one GetActiveWindow gives for another program's window. The
// pointer holds only until the record is erased.
WindowRecord* findWindow(System& system, HWND window) {
  if (!system.handles().is(window, HandleKind::Window)) return nullptr;
  auto it = system.user().windows.find(window);
  return it == system.user().windows.end() ? nullptr : &it->second;
}

// Turns the screen rectangle into one that starts at 0,0: a clientRect of 100,50-420,290 gives
// 0,0-320,240.
RECT clientArea(const WindowRecord& window) {
  return RECT{0, 0, clamp16(window.clientRect.width()), clamp16(window.clientRect.height())};
}

// Removes what is kept about a window and its children, and sends them no WM_DESTROY; endWindow
// has done that beforehand.
void forgetWindow(System& system, HWND window) {
  WindowRecord* record = findWindow(system, window);
  if (!record) return;
  for (const HWND child : childrenOf(system, window)) forgetWindow(system, child);
  // The recursion erased from the same map, so the record is looked up again before its fields are
  // used.
  record = findWindow(system, window);
  if (!record) return;
  inputWindowGone(system, window);
  system.user().dialogs.erase(window);
  killTimersOf(system, window);
  auto queue = system.user().queues.find(record->task);
  // Messages still queued for the handle are dropped, or the task's loop would fetch them for a
  // window that no longer exists.
  if (queue != system.user().queues.end())
    std::erase_if(queue->second.posted, [window](const MSG& m) { return m.hwnd == window; });
  if (record->systemMenu) {
    system.user().menus.erase(record->systemMenu);
    system.handles().release(record->systemMenu);
  }
  // Every use of the record comes before this. The handle is released after it, so it cannot be
  // given out again while a record is still filed under it.
  system.user().windows.erase(window);
  system.handles().release(window);
}

namespace {

// A child window has no native window: it is drawn into its top-level window's client area.
HWND createChild(System& system, WindowClass& windowClass, const char* title, DWORD style, int x,
                 int y, int width, int height, HWND parent, int id, HINSTANCE instance) {
  WindowRecord* parentRecord = findWindow(system, parent);
  // The desktop is refused as a parent, and so is a handle without a record, because the child's
  // task and position are taken from the parent.
  if (!parentRecord || parent == system.user().desktop) return 0;
  const HWND handle = system.handles().allocate(HandleKind::Window);
  if (handle == 0) return 0;
  UserState& user = system.user();
  WindowRecord& record = user.windows[handle];
  record.handle = handle;
  record.sequence = user.nextSequence++;
  record.windowClass = &windowClass;
  record.title = title ? title : "";
  // WS_VISIBLE is held back and applied through ShowWindow at the end, so WM_CREATE is handled
  // while the window is still hidden.
  record.style = style & ~WS_VISIBLE;
  record.instance = instance;
  // A child belongs to its parent's task, whichever task makes the call; forgetWindow uses this to
  // find the queue.
  record.task = parentRecord->task;
  record.proc = windowClass.proc;
  record.parent = parent;
  record.id = id;
  // Relative to the parent's client area. A negative size counts as 0, so x = 10 with width = -5
  // gives left and right both 10.
  record.childRect = clampedRect(x, y, x + std::max(0, width), y + std::max(0, height));
  const RECT& child = record.childRect;
  const POINT origin{parentRecord->clientRect.left, parentRecord->clientRect.top};
  // The same rectangle on the screen: a child at 10,20 in a parent whose client area starts at
  // 200,100 begins at 210,120.
  record.clientRect = clampedRect(child.left + origin.x, child.top + origin.y,
                                  child.right + origin.x, child.bottom + origin.y);
  record.windowRect = record.clientRect;
  // With no native window there is no first placement to wait for, so the child counts as placed
  // at once.
  record.placed = true;
  // A procedure that answers -1 refuses the creation; DestroyWindow then takes the record away
  // again, with WM_DESTROY sent on the way.
  if (SendMessage(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return 0;
  }
  // The handler may have destroyed the window and still answered something other than -1.
  if (!findWindow(system, handle)) return 0;
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

// Children follow their parent's client area.
void moveChildren(System& system, HWND parent, int dx, int dy) {
  for (const HWND child : childrenOf(system, parent)) {
    WindowRecord* record = findWindow(system, child);
    // Only the screen rectangles shift; childRect stays, being relative to the parent. No message
    // is sent in this loop, so the handles just listed still have their records.
    OffsetRect(&record->clientRect, dx, dy);
    OffsetRect(&record->windowRect, dx, dy);
    moveChildren(system, child, dx, dy);
  }
}

}  // namespace

// Allocates the handle, has the backend make the native window under it, files the record, then
// sends WM_CREATE and shows the window if asked. Any failure gives 0. With WS_CHILD the backend is
// left out and menu serves as the child's id.
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, const void* param,
                  ChosenBy placedBy) {
  System* system = currentSystem();
  WindowClass* windowClass = system ? findWindowClass(*system, className) : nullptr;
  // The desktop's class makes no second desktop.
  if (!windowClass || windowClass->name == "#32769") return 0;
  if (style & WS_CHILD)
    return createChild(*system, *windowClass, title, style, x, y, width, height, parent, menu,
                       instance);
  const HWND handle = system->handles().allocate(HandleKind::Window);
  if (handle == 0) return 0;

  NativeWindow native;
  native.handle = handle;
  native.className = windowClass->name;
  native.title = title ? title : "";
  native.style = style & ~WS_VISIBLE;
  native.requested = requestedRect(x, y, width, height);
  native.placedBy = placedBy;
  // Without WS_CHILD, parent means the owner, which destroyOwned and GetParent use later. The
  // desktop or an unknown handle counts as no owner.
  native.owner = findWindow(*system, parent) && parent != system->user().desktop ? parent : 0;
  // A dialog's template gives its client area; the frame goes round it.
  native.isDialog = windowClass->name == kDialogClass;
  native.isPopup = windowClass->name == kMenuClass;
  native.isMessageBox = windowClass->name == kMessageBoxClass;
  // Here param is read as a zero-terminated string, and for this class alone.
  if (native.isMessageBox && param) native.text = static_cast<const char*>(param);
  native.isDialog = native.isDialog || native.isMessageBox;
  // No record exists yet, so a refusal needs only the handle released. The record below takes its
  // rectangles from native after this call.
  if (!system->backend().createWindow(native)) {
    system->handles().release(handle);
    return 0;
  }

  UserState& user = system->user();
  WindowRecord& record = user.windows[handle];
  record.handle = handle;
  record.sequence = user.nextSequence++;
  record.windowClass = windowClass;
  record.title = native.title;
  record.style = style & ~WS_VISIBLE;
  record.instance = instance;
  record.task = currentTask() ? currentTask()->instance : 0;
  record.proc = windowClass->proc;
  record.owner = native.owner;
  // Unlike for a child, placed is not set here: the first placementChanged sets it and sends
  // WM_MOVE and WM_SIZE even if the rectangles are the same.
  record.windowRect = native.windowRect;
  record.clientRect = native.clientRect;
  system->backend().setCursor(handle, cursorResource(*system, windowClass->cursor));

  if (SendMessage(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return 0;
  }
  if (!findWindow(*system, handle)) return 0;
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

// A child gives its parent, a top-level window its owner, so for a dialog this is the window it
// was opened for.
HWND GetParent(HWND window) {
  System* system = currentSystem();
  const WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record) return 0;
  return record->parent != 0 ? record->parent : record->owner;
}

// The result tells whether the window was visible before, not whether the call worked. A child
// only changes its flag and invalidates; a top-level window also goes to the backend.
BOOL ShowWindow(HWND window, int command) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record || window == system->user().desktop) return FALSE;
  const bool wasVisible = record->visible;
  // Every command but SW_HIDE counts as visible, so a minimised window still has this flag set.
  record->visible = command != SW_HIDE;
  if (record->visible && !wasVisible) invalidateAll(window);
  if (record->parent != 0) {
    // What a hidden child covered is the parent's to paint again.
    if (wasVisible && !record->visible) InvalidateRect(record->parent, &record->childRect, TRUE);
    return wasVisible ? TRUE : FALSE;
  }
  system->backend().showWindow(window, command);
  // A backend that reports nothing still gives the first show its WM_MOVE and WM_SIZE.
  record = findWindow(*system, window);
  // The record's own rectangles are handed back, so nothing differs, but placed is still false and
  // that alone makes placementChanged send both messages. If the backend has already reported a
  // placement, this is skipped.
  if (record && record->visible && !record->placed)
    placementChanged(window, Placement{record->windowRect, record->clientRect, record->sizeType});
  return wasVisible ? TRUE : FALSE;
}

// Compares the new placement with the record, stores it, then tells the program. The comparisons
// must come before the fields are overwritten and the messages after, so that a handler calling
// GetClientRect gets the new size.
void placementChanged(HWND window, const Placement& placement) {
  const auto& [windowRect, clientRect, sizeType] = placement;
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record) return;
  const bool first = !record->placed;
  const bool moved = first || clientRect.left != record->clientRect.left ||
                     clientRect.top != record->clientRect.top;
  // A client area going from 10,30-110,130 to 10,30-210,130 is resized but not moved, so only
  // WM_SIZE follows.
  const bool resized = !sameSize(clientRect, record->clientRect);
  const bool sized = first || resized || sizeType != record->sizeType;
  // Must run while the record still holds the old position: a left edge going from 100 to 130
  // shifts the children by 30, but once clientRect is stored the difference would be 0.
  moveChildren(*system, window, clientRect.left - record->clientRect.left,
               clientRect.top - record->clientRect.top);
  const int sizeTypeBefore = record->sizeType;
  record->windowRect = windowRect;
  record->clientRect = clientRect;
  record->sizeType = sizeType;
  record->placed = true;
  // After the new type is stored, because the greying is worked out from record->sizeType.
  if (sizeType != sizeTypeBefore) showSystemMenu(*system, *record);
  if (record->hasUpdate) {
    // A shrunken window keeps only the part of its pending update that still lies inside; if none
    // is left, the flag goes too.
    record->update = record->update.intersected(clientArea(*record));
    record->hasUpdate = !record->update.empty();
  }
  const UINT classStyle = record->windowClass ? record->windowClass->style : 0;
  // A window back from its icon shows again whole, whatever its class asks for on a resize. A
  // window shown before its first placement came (a tiling window manager sizes it as it maps
  // it) was invalidated at the size it was made: the rest of it is new.
  const bool fromIcon = sizeTypeBefore == SIZEICONIC && sizeType != SIZEICONIC;
  const bool redraw = first ? resized && record->visible
                            : fromIcon || (sized && (classStyle & (CS_HREDRAW | CS_VREDRAW)));
  if (redraw) invalidateAll(window);
  // Packed as 16-bit words, so a left edge of -5 travels as 0xFFFB and the receiver has to read it
  // as signed.
  const LPARAM origin =
      MAKELPARAM(static_cast<WORD>(clientRect.left), static_cast<WORD>(clientRect.top));
  const LPARAM size =
      MAKELPARAM(static_cast<WORD>(clientRect.width()), static_cast<WORD>(clientRect.height()));
  if (moved) SendMessage(window, WM_MOVE, 0, origin);
  // The WM_MOVE handler may have destroyed the window, hence the second lookup.
  if (sized && findWindow(*system, window))
    SendMessage(window, WM_SIZE, static_cast<WPARAM>(sizeType), size);
}

// Stores the new screen size in the desktop's record first, then sends WM_MOVE with each window's
// recorded position, so handlers that ask about the desktop get the new size.
void screenChanged() {
  System* system = currentSystem();
  if (!system) return;
  UserState& user = system->user();
  if (WindowRecord* desktop = findWindow(*system, user.desktop)) {
    desktop->windowRect =
        wrappedRect(0, 0, system->backend().screenWidth(), system->backend().screenHeight());
    desktop->clientRect = desktop->windowRect;
  }
  // Gathered first, because a WM_MOVE handler may create or destroy windows while the map is
  // walked. Windows not yet placed are left out; their first placement brings them a WM_MOVE.
  std::vector<HWND> topLevels;
  for (const auto& [handle, record] : user.windows)
    if (record.parent == 0 && handle != user.desktop && record.placed) topLevels.push_back(handle);
  for (HWND window : topLevels) {
    const WindowRecord* record = findWindow(*system, window);  // an earlier one may have gone
    if (!record) continue;
    SendMessage(window, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(record->clientRect.left),
                           static_cast<WORD>(record->clientRect.top)));
  }
}

void exposed(HWND window, const RECT& area) {
  System* system = currentSystem();
  if (!system || !findWindow(*system, window)) return;
  InvalidateRect(window, &area, TRUE);
  // The desktop is painted at once; other windows wait for their WM_PAINT.
  if (window == system->user().desktop) UpdateWindow(window);
}

// The native window is already gone, so the backend is not asked to destroy it. If DestroyWindow
// began this, the record has gone as well and nothing happens.
void nativeWindowGone(HWND window) {
  if (System* system = currentSystem()) endWindow(*system, window);
}

// FALSE for an unknown window, the desktop or one already being destroyed. WM_DESTROY is handled
// while the native window still exists; the backend removes it last.
BOOL DestroyWindow(HWND window) {
  System* system = currentSystem();
  const WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record) return FALSE;
  // Copied out now, since endWindow erases the record.
  const HWND parent = record->parent;
  const RECT childRect = record->childRect;
  if (!endWindow(*system, window)) return FALSE;
  if (parent != 0) {
    // childRect is already in the parent's client coordinates, so it serves as it is for
    // repainting what the child covered.
    InvalidateRect(parent, &childRect, TRUE);
    return TRUE;
  }
  system->backend().destroyWindow(window);  // what the window covered is exposed
  return TRUE;
}

BOOL IsWindow(HWND window) {
  System* system = currentSystem();
  return system && findWindow(*system, window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  return record && record->sizeType == SIZEICONIC ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  return record && record->sizeType == SIZEFULLSCREEN ? TRUE : FALSE;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record) return 0;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off because Windows reserves them for its own use: 0xF063 is
      // handled as 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
          ShowWindow(window, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(window, SW_SHOWMAXIMIZED);
          break;
        case SC_RESTORE:
          ShowWindow(window, SW_RESTORE);
          break;
        case SC_CLOSE:
          // Sent as WM_CLOSE instead of destroying directly, so a procedure that handles WM_CLOSE
          // can keep the window open.
          SendMessage(window, WM_CLOSE, 0, 0);
          break;
        case SC_MOUSEMENU:
          trackSystemMenu(*system, window, MAKEPOINT(lParam));
          break;
        default:
          break;
      }
      return 0;
    case WM_ERASEBKGND: {
      const HBRUSH brush = record->windowClass ? record->windowClass->background : 0;
      Pixel colour = 0;
      // Without a usable brush nothing is filled, and 0 says that the background was not erased.
      if (brush == 0 || !brushPixel(*system, brush, &colour)) return 0;
      const RECT area = record->eraseArea;
      FillRect(static_cast<HDC>(wParam), &area, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Nothing is drawn, but the pair validates the update area; without it WM_PAINT would keep
      // coming.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return 0;
  }
}

void SetWindowText(HWND window, const char* text) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  // The desktop keeps its title whatever is asked.
  if (!record || window == system->user().desktop) return;
  record->title = text ? text : "";
  if (record->parent != 0) {
    // A control hears that its text changed (the text is already in place) and shows it.
    SendMessage(window, WM_SETTEXT, 0, 0);
    InvalidateRect(window, nullptr, TRUE);
    return;
  }
  system->backend().setTitle(window, record->title);
}

// Copies at most size - 1 characters and returns their count without the closing zero: the title
// "Notes" with size 4 gives "Not" and 3.
int GetWindowText(HWND window, char* buffer, int size) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!buffer || size <= 0) return 0;
  // Before the record is tested, so an unknown window leaves an empty string in the buffer.
  buffer[0] = '\0';
  if (!record) return 0;
  const int count = std::min(size - 1, static_cast<int>(record->title.size()));
  std::memcpy(buffer, record->title.data(), static_cast<std::size_t>(count));
  buffer[count] = '\0';
  return count;
}

void GetClientRect(HWND window, RECT* rect) {
  if (!rect) return;
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  *rect = record ? clientArea(*record) : RECT{};
}

void GetWindowRect(HWND window, RECT* rect) {
  if (!rect) return;
  System* system = currentSystem();
  // Tested first because this handle has no record. Since foreignActive can be 0 when no such
  // handle has been made, window 0 must be kept from matching it.
  if (system && window != 0 && window == system->user().foreignActive) {
    if (!system->backend().foreignActiveWindow(rect)) *rect = RECT{};
    return;
  }
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  *rect = record ? record->windowRect : RECT{};
}

// With a client area at 200,100 the point 5,7 becomes 205,107. For an unknown window the point is
// left as it was.
void ClientToScreen(HWND window, POINT* point) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record || !point) return;
  point->x = clamp16(point->x + record->clientRect.left);
  point->y = clamp16(point->y + record->clientRect.top);
}

// The reverse of ClientToScreen, as long as neither result had to be clamped.
void ScreenToClient(HWND window, POINT* point) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record || !point) return;
  point->x = clamp16(point->x - record->clientRect.left);
  point->y = clamp16(point->y - record->clientRect.top);
}

HWND GetActiveWindow() {
  System* system = currentSystem();
  if (!system) return 0;
  Backend& backend = system->backend();
  const HWND active = backend.activeWindow();
  if (findWindow(*system, active)) return active;
  RECT outer;
  if (!backend.abilities().othersWindows || !backend.foreignActiveWindow(&outer)) return 0;
  HWND& foreign = system->user().foreignActive;
  // One handle, allocated at first need, stands for whichever foreign window is active, so the
  // same handle later need not mean the same window. A failed allocation leaves 0 and is tried
  // again on the next call.
  if (foreign == 0) foreign = system->handles().allocate(HandleKind::Window);
  return foreign;
}

HWND GetDesktopWindow() {
  System* system = currentSystem();
  return system ? system->user().desktop : 0;
}

int GetSystemMetrics(int index) {
  System* system = currentSystem();
  if (!system) return 0;
  switch (index) {
    case SM_CXSCREEN:
      return system->backend().screenWidth();
    case SM_CYSCREEN:
      return system->backend().screenHeight();
    case SM_CXICON:
    case SM_CYICON:
      return kIconSize;
    default:
      return 0;
  }
}

// Where the window system knows the pointer anywhere, it is where it is. Where it knows it only
// over the program's own windows, it is where it was last seen over one that is shown (the
// desktop's window, the whole screen to the core, is not one the window system shows there):
// the program is not told of a point it cannot know, nor of one gone stale out of sight.
POINT pointerPosition(System& system) {
  Backend& backend = system.backend();
  const POINT at = backend.cursorPos();
  if (backend.abilities().globalPointer) return at;
  UserState& user = system.user();
  // Any match will do, since the same point is stored whichever window holds it; so the order of
  // the map does not matter. windowRect takes in the frame, so a pointer on the title bar counts.
  for (const auto& [handle, record] : user.windows)
    if (handle != user.desktop && record.parent == 0 && record.visible &&
        record.sizeType != SIZEICONIC && record.windowRect.contains(at.x, at.y))
      return user.pointerSeen = at;
  return user.pointerSeen;
}

void GetCursorPos(POINT* point) {
  System* system = currentSystem();
  if (point) *point = system ? pointerPosition(*system) : POINT{};
}

DWORD GetCurrentTime() {
  System* system = currentSystem();
  return system ? system->backend().now() : 0;
}

// The menu is made on the first request and its handle kept until forgetWindow releases it. A
// revert puts the standard entries back under the same handle, dropping what ChangeMenu appended.
HMENU GetSystemMenu(HWND window, BOOL revert) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record || window == system->user().desktop) return 0;
  if (record->systemMenu == 0) {
    const HMENU menu = system->handles().allocate(HandleKind::Menu);
    if (menu == 0) return 0;
    record->systemMenu = menu;
    system->user().menus[menu] = Menu{window, standardSystemMenu()};
    revert = TRUE;  // tell the backend the standard entries
  } else if (revert) {
    system->user().menus[record->systemMenu].items = standardSystemMenu();
  }
  if (revert) showSystemMenu(*system, *record);
  return record->systemMenu;
}

// Only appending is done; flags without MF_APPEND give FALSE. A separator gets id 0 and no text,
// whatever the caller passed.
BOOL ChangeMenu(HMENU menu, UINT, const char* text, UINT id, UINT flags) {
  System* system = currentSystem();
  if (!system || !(flags & MF_APPEND)) return FALSE;
  auto it = system->user().menus.find(menu);
  if (it == system->user().menus.end()) return FALSE;
  const bool separator = (flags & MF_SEPARATOR) != 0;
  it->second.items.push_back(
      MenuItem{separator ? static_cast<UINT>(0) : id, separator || !text ? "" : text, separator});
  // The menu holds its window's handle, which is how an appended entry reaches the backend.
  if (const WindowRecord* record = findWindow(*system, it->second.window))
    showSystemMenu(*system, *record);
  return TRUE;
}

}  // namespace tibo::win
