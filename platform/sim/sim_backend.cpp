// The simulated window system: top-level windows with frames, z-order, activation, icons, the
// pointer, the clock and the timer pool.
#include "platform/sim/sim_backend.h"

#include <algorithm>

#include "platform/core/system_colours.h"
#include "platform/core/task.h"

namespace tibo::sim {

namespace {

// Equal areas alone could belong to different places, and an empty difference alone would also
// pass when `a` is a smaller part of `b`. The two tests together mean that the regions cover the
// same pixels.
bool sameRegion(const Region& a, const Region& b) {
  return a.area() == b.area() && difference(a, b).empty();
}

// Gives a shared empty region for a handle that is not in the map, as with a window hidden before
// or after a change, so layouts can be compared without special cases. The reference lasts no
// longer than the map it was taken from.
const Region& regionOf(const std::map<HWND, Region>& map, HWND handle) {
  static const Region kNone;
  auto it = map.find(handle);
  return it == map.end() ? kNone : it->second;
}

}  // namespace

// A scale below 1 counts as 1. `scale_` is declared ahead of `screen_` and so is ready when the
// screen is built from it.
SimBackend::SimBackend(const SimOptions& options, win::BackendHost& host)
    : scale_(std::max(options.scale, 1)),
      screen_(options.screenWidth, options.screenHeight, options.display, scale_),
      reports_(host),
      calendarStart_(options.calendarStart),
      timerLimit_(options.timerLimit),
      pointerWatch_(options.pointerWatch) {
  // Other programs are tasks of the same system.
  offer(win::Abilities{.globalPointer = options.globalPointer, .othersWindows = false});
  // With no windows yet, the layout is all desktop. Left empty, it would make the first change of
  // layout report the whole uncovered desktop as newly exposed.
  layout_ = computeLayout();
}

void SimBackend::attach(TaskHost& host) { host_ = &host; }

SimWindow* SimBackend::find(HWND handle) {
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : &it->second;
}

const SimWindow* SimBackend::window(HWND handle) const {
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : &it->second;
}

// Walks from the top down, so the first hit is the window in front. Frames count as part of a
// window, and a minimised window is hit at its icon, which is then its `windowRect`.
HWND SimBackend::windowAt(POINT at) const {
  for (HWND handle : zOrder_) {
    if (windows_.at(handle).windowRect.contains(at)) return handle;
  }
  return 0;
}

Region SimBackend::visibleClient(HWND handle) const { return regionOf(layout_.client, handle); }

// ---- The clock and the pointer ----

void SimBackend::setPointer(POINT at) {
  // A jump is a path of no duration: cursorPos takes that as already finished and gives
  // `pointerTo_` without dividing by the duration.
  pointerFrom_ = pointerTo_ = at;
  pointerStart_ = now_;
  pointerDuration_ = 0;
  pointerSeenTwice_ = false;
}

void SimBackend::setPointerPath(POINT from, POINT to, DWORD duration) {
  pointerFrom_ = from;
  pointerTo_ = to;
  pointerStart_ = now_;
  pointerDuration_ = duration;
  pointerSeenTwice_ = false;
}

// Works out the position from the clock at each call, with no stepping in between. From x = 100 to
// 200 in 400 ms, 100 ms after the start gives 100 + 100 * 100 / 400 = 125. Each call also updates
// what pointerRests goes by.
POINT SimBackend::cursorPos() {
  const DWORD elapsed = now_ - pointerStart_;
  const auto along = [&](int from, int to) {
    // The product is taken in 64 bits, since a distance times a long elapsed time can exceed an
    // int. The lambda runs only while the path is unfinished, so the duration is not zero here.
    return wrap16(from + static_cast<int>(static_cast<long long>(to - from) * elapsed /
                                          static_cast<long long>(pointerDuration_)));
  };
  const bool pathDone = pointerDuration_ == 0 || elapsed >= pointerDuration_;
  const POINT at =
      pathDone ? pointerTo_
               : POINT{along(pointerFrom_.x, pointerTo_.x), along(pointerFrom_.y, pointerTo_.y)};
  // Two equal readings in the middle of a slow path do not count as rest; the path must be over as
  // well.
  pointerSeenTwice_ = pathDone && at == pointerSeen_;
  pointerSeen_ = at;
  return at;
}

// As a display's pointer watch does: at rest once the same place was seen twice, until the
// pointer is next set.
bool SimBackend::pointerRests(DWORD /*until*/) {
  // The flag changes only when cursorPos is called or the pointer is set, so the clock moving on
  // does not by itself bring the pointer to rest.
  return pointerWatch_ && pointerSeenTwice_ &&
         (pointerDuration_ == 0 || now_ - pointerStart_ >= pointerDuration_);
}

// ---- Geometry of windows ----

SimBackend::Insets SimBackend::insetsFor(DWORD style) const {
  int border = 0;
  if (style & (win::WS_THICKFRAME | win::WS_DLGFRAME))
    border = kBorder * scale_;
  else if (style & win::WS_BORDER)
    border = scale_;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain
  // border has just one of them. A captioned window at scale 1 gets insets of 4 left, 22 top, 4
  // right and 4 bottom.
  const bool caption = (style & win::WS_CAPTION) == win::WS_CAPTION;
  return Insets{border, border + (caption ? kCaption * scale_ : 0), border, border};
}

// A window too small for its frame gets an empty client area at the inset corner, not one with its
// right edge before its left.
RECT SimBackend::clientOf(const RECT& outer, DWORD style) const {
  const Insets in = insetsFor(style);
  return wrappedRect(outer.left + in.left, outer.top + in.top,
                     std::max(outer.left + in.left, outer.right - in.right),
                     std::max(outer.top + in.top, outer.bottom - in.bottom));
}

// Takes the lowest number that no window holds, so slots given up by restored, hidden or destroyed
// windows are filled again first. The search ends because at most one slot per window is taken.
int SimBackend::freeIconSlot() const {
  for (int slot = 0;; ++slot) {
    const bool taken = std::any_of(windows_.begin(), windows_.end(),
                                   [slot](const auto& w) { return w.second.iconSlot == slot; });
    if (!taken) return slot;
  }
}

RECT SimBackend::iconRect(int slot) const {
  const int slotWidth = kIconSlotWidth * scale_, size = win::kIconSize * scale_;
  const int gap = kIconBottomGap * scale_;
  // At least one icon stands in a row even on a screen narrower than a slot. A 640-pixel screen at
  // scale 1 has 10 per row, so slot 12 is column 2 of row 1, and rows are counted up from the
  // bottom.
  const int perRow = std::max(1, screen_.width() / slotWidth);
  const int column = slot % perRow, row = slot / perRow;
  const int left = column * slotWidth + (slotWidth - size) / 2;
  const int top = screen_.height() - (row + 1) * (size + gap) + gap / 2;
  return wrappedRect(left, top, left + size, top + size);
}

// Goes through the shown windows from the top down, cutting from each the rectangles of those
// already passed. Every handle in `zOrder_` must therefore have its entry in `windows_`, or `at`
// throws.
SimBackend::Layout SimBackend::computeLayout() const {
  Layout layout;
  std::vector<RECT> above;
  for (HWND handle : zOrder_) {
    const SimWindow& w = windows_.at(handle);
    Region whole = Region(w.windowRect).intersected(screen_.bounds());
    for (const RECT& r : above) whole.subtract(r);
    // Taken from `whole` before that region is moved away in the next statement.
    layout.client[handle] = whole.intersected(w.clientRect);
    layout.whole[handle] = std::move(whole);
    above.push_back(w.windowRect);
  }
  layout.desktop = Region(screen_.bounds());
  for (const RECT& r : above) layout.desktop.subtract(r);
  return layout;
}

// Paints only the visible part outside the client area, so a window's own pixels are left alone.
// Later fills go over earlier ones: face, caption, boxes, separating line, and the outer edges
// last.
void SimBackend::drawFrame(const SimWindow& w, const Region& visible) {
  Region frame = visible;
  frame.subtract(w.clientRect);
  if (frame.empty()) return;
  const RECT& o = w.windowRect;
  const int line = scale_;
  screen_.paintOwn(frame, win::kFrameFace);
  const Insets in = insetsFor(w.style);
  // Without a caption the top inset equals the left one, so a larger top inset means there is a
  // caption to draw.
  if (in.top > in.left) {
    const RECT caption =
        wrappedRect(o.left + in.left, o.top + in.left, o.right - in.right, w.clientRect.top - line);
    screen_.paintOwn(frame.intersected(caption),
                     w.handle == active_ ? win::kActiveCaption : win::kInactiveCaption);
    // The caption's boxes are square: one at the left and two at the right with a line between
    // them. At scale 1 the caption is 17 high, its 18 less the separating line, so the right pair
    // takes 35 pixels.
    const int box = caption.height();
    screen_.paintOwn(frame.intersected(wrappedRect(caption.left, caption.top, caption.left + box,
                                                   caption.bottom)),
                     win::kFrameFace);
    screen_.paintOwn(frame.intersected(wrappedRect(caption.right - 2 * box - line, caption.top,
                                                   caption.right, caption.bottom)),
                     win::kFrameFace);
    screen_.paintOwn(frame.intersected(wrappedRect(caption.left, caption.bottom, caption.right,
                                                   caption.bottom + line)),
                     win::kWindowText);
  }
  for (const RECT& edge : {wrappedRect(o.left, o.top, o.right, o.top + line),
                           wrappedRect(o.left, o.bottom - line, o.right, o.bottom),
                           wrappedRect(o.left, o.top, o.left + line, o.bottom),
                           wrappedRect(o.right - line, o.top, o.right, o.bottom)})
    screen_.paintOwn(frame.intersected(edge), win::kWindowText);
}

// Callers copy `layout_` into `before` and change the windows and z-order first; this compares the
// two states. `previousActive` is the active window from before the change.
void SimBackend::applyLayout(const Layout& before, HWND changed, bool changedClientInvalid,
                             HWND previousActive) {
  // Replaced before anything is reported, because painting done in answer to a report is clipped
  // by `layout_`.
  layout_ = computeLayout();
  for (HWND handle : zOrder_) {
    const SimWindow& w = windows_.at(handle);
    // An icon has no frame: its client area is its whole rectangle.
    if (w.sizeType == win::SIZEICONIC) continue;
    // True just for a window that gained or lost activation, whose caption colour changes even if
    // its visible part does not.
    const bool activation = (handle == active_) != (handle == previousActive);
    const Region& now = regionOf(layout_.whole, handle);
    if (activation || !sameRegion(regionOf(before.whole, handle), now)) drawFrame(w, now);
  }

  // What is still to be painted is collected first: the desktop's repaint runs window procedures.
  std::vector<std::pair<HWND, RECT>> invalid;
  for (HWND handle : zOrder_) {
    const SimWindow& w = windows_.at(handle);
    // A client area that moved or changed size is invalid as a whole, since what stood there
    // before belongs to another position.
    if (handle == changed && changedClientInvalid) {
      invalid.emplace_back(handle, wrappedRect(0, 0, w.clientRect.width(), w.clientRect.height()));
      continue;
    }
    // Only what shows now and did not show before needs painting. The bounding rectangle is passed
    // on, in client coordinates: with the client area at (104, 122), an uncovered (150, 150, 200,
    // 200) becomes (46, 28, 96, 78).
    const Region uncovered =
        difference(regionOf(layout_.client, handle), regionOf(before.client, handle));
    if (!uncovered.empty())
      invalid.emplace_back(handle,
                           uncovered.bounds().offset(-w.clientRect.left, -w.clientRect.top));
  }
  const Region desktopUncovered = difference(layout_.desktop, before.desktop);
  if (!desktopUncovered.empty())
    reports_.exposed(reports_.desktopWindow(), desktopUncovered.bounds());
  for (const auto& [handle, area] : invalid) reports_.exposed(handle, area);
}

void SimBackend::bringToTop(HWND handle) {
  std::erase(zOrder_, handle);
  zOrder_.insert(zOrder_.begin(), handle);
}

// Picks the topmost shown window that is neither `leaving` nor an icon, or 0 if there is none. The
// z-order is left as it is, so icons may still stand above the new active window.
void SimBackend::activateNext(HWND leaving) {
  active_ = 0;
  for (HWND handle : zOrder_)
    if (handle != leaving && windows_.at(handle).sizeType != win::SIZEICONIC) {
      active_ = handle;
      return;
    }
}

// Every change between restored, minimised and maximised, and every first showing, comes through
// here. The old layout, active window, client area and visibility are saved before anything is
// altered, as applyLayout needs both sides of the change.
void SimBackend::place(SimWindow& w, int sizeType, bool activateIt) {
  const Layout before = layout_;
  const HWND previousActive = active_;
  const HWND handle = w.handle;
  const RECT oldClient = w.clientRect;
  const bool wasVisible = w.visible;
  // Leaving the minimised state gives up the icon's slot for other windows.
  if (sizeType != win::SIZEICONIC) w.iconSlot = -1;
  switch (sizeType) {
    case win::SIZENORMAL:
      w.windowRect = w.normalRect;
      w.clientRect = clientOf(w.normalRect, w.style);
      break;
    case win::SIZEICONIC:
      // An icon already on the desktop stays where it is (it may have been dragged).
      if (w.sizeType != win::SIZEICONIC || w.iconSlot < 0 || !wasVisible) {
        if (w.iconSlot < 0) w.iconSlot = freeIconSlot();
        w.windowRect = w.clientRect = iconRect(w.iconSlot);
      }
      break;
    case win::SIZEFULLSCREEN: {
      const Insets in = insetsFor(w.style);
      // The borders hang outside the screen while the caption stays on it. At 640 by 480 with a
      // captioned frame at scale 1, the window is (-4, -4, 644, 484) and its client area (0, 18,
      // 640, 480). `normalRect` is kept for a later restore.
      w.windowRect = wrappedRect(-in.left, -in.bottom, screen_.width() + in.right,
                                 screen_.height() + in.bottom);
      w.clientRect = clientOf(w.windowRect, w.style);
      break;
    }
  }
  w.sizeType = sizeType;
  w.visible = true;
  // A hidden window is not in the z-order, so it must be put there before the layout is computed,
  // even when it is not to be activated.
  if (!wasVisible) zOrder_.insert(zOrder_.begin(), handle);
  if (activateIt) {
    bringToTop(handle);
    active_ = handle;
  } else if (active_ == handle) {
    // Minimising without activation hands activation on, but the icon keeps its place in the
    // z-order.
    activateNext(handle);
  }
  const bool clientChanged = !wasVisible || !(oldClient == w.clientRect);
  // Copied before applyLayout, which can run window procedures; `w` is not used after that call.
  const win::Placement placement{w.windowRect, w.clientRect, sizeType};
  applyLayout(before, handle, clientChanged, previousActive);
  reports_.placementChanged(handle, placement);
}

// ---- What a user does ----

void SimBackend::moveWindow(HWND handle, int x, int y) {
  SimWindow* w = find(handle);
  if (!w || !w->visible || w->sizeType == win::SIZEFULLSCREEN) return;
  const Layout before = layout_;
  const int dx = x - w->windowRect.left, dy = y - w->windowRect.top;
  if (dx == 0 && dy == 0) return;
  w->windowRect = w->windowRect.offset(dx, dy);
  w->clientRect = w->clientRect.offset(dx, dy);
  // Dragging an icon leaves `normalRect` alone, so restoring the window brings it back to where it
  // stood before it was minimised.
  if (w->sizeType == win::SIZENORMAL) w->normalRect = w->windowRect;
  const win::Placement placement{w->windowRect, w->clientRect, w->sizeType};
  applyLayout(before, handle, true, active_);
  reports_.placementChanged(handle, placement);
}

void SimBackend::activate(HWND handle) {
  SimWindow* w = find(handle);
  if (!w || !w->visible) return;
  const Layout before = layout_;
  const HWND previousActive = active_;
  bringToTop(handle);
  active_ = handle;
  // No window is passed as changed: nothing has moved, so only the parts that were covered until
  // now are invalidated.
  applyLayout(before, 0, false, previousActive);
}

// ---- Backend: windows ----

bool SimBackend::createWindow(win::NativeWindow& native) {
  if (refuseWindows_) return false;
  int width = native.requested.right - native.requested.left;
  int height = native.requested.bottom - native.requested.top;
  // Size is settled from the requested rectangle before a default position replaces `x` and `y`. A
  // width or height of zero or less becomes half the screen's.
  if (width <= 0) width = screen_.width() / 2;
  if (height <= 0) height = screen_.height() / 2;
  int x = native.requested.left, y = native.requested.top;
  if (x == win::CW_USEDEFAULT || y == win::CW_USEDEFAULT) {
    // Cascaded, as the window system placed windows that left it the choice.
    const int step = defaultPlacements_++ % 8;
    x = y = (16 + step * (kCaption + kBorder)) * scale_;
  }
  SimWindow w;
  w.handle = native.handle;
  w.className = native.className;
  w.title = native.title;
  w.style = native.style;
  w.owner = native.owner;
  w.placedBy = native.placedBy;
  w.normalRect = w.windowRect = wrappedRect(x, y, x + width, y + height);
  if (native.isDialog || native.isPopup) {  // the frame goes round the client area asked for
    const Insets in = insetsFor(w.style);
    // For 200 by 100 at (100, 100) with a captioned frame at scale 1, the window becomes (96, 78,
    // 304, 204), and clientOf leads back to exactly (100, 100, 300, 200).
    w.normalRect = w.windowRect =
        wrappedRect(x - in.left, y - in.top, x + width + in.right, y + height + in.bottom);
  }
  w.clientRect = clientOf(w.windowRect, w.style);
  if (native.isMessageBox) {  // recorded, and answered as the script says
    messageBoxes_.push_back(
        MessageBoxRecord{native.owner, native.text, native.title, now_, messageBoxAnswer_});
    // The answer is fixed at creation; a later setMessageBoxAnswer affects only boxes created
    // after it.
    w.scriptedAnswer = messageBoxAnswer_;
  }
  native.windowRect = w.windowRect;
  native.clientRect = w.clientRect;
  windows_[native.handle] = std::move(w);
  return true;
}

void SimBackend::destroyWindow(HWND handle) {
  if (!find(handle)) return;
  const Layout before = layout_;
  const HWND previousActive = active_;
  // The handle leaves the z-order together with its `windows_` entry, since computeLayout looks up
  // every handle it finds there.
  std::erase(zOrder_, handle);
  windows_.erase(handle);
  if (active_ == handle) activateNext(handle);
  applyLayout(before, 0, false, previousActive);
}

void SimBackend::showWindow(HWND handle, int command) {
  SimWindow* w = find(handle);
  if (!w) return;
  // Posts the scripted answer as the command of the button chosen, then clears it so that showing
  // the box again does not answer twice. Hiding a box that has not been shown leaves the answer
  // waiting.
  if (w->scriptedAnswer != 0 && command != win::SW_HIDE) {
    reports_.post(handle, win::WM_COMMAND, static_cast<win::WPARAM>(w->scriptedAnswer), 0);
    w->scriptedAnswer = 0;
  }
  switch (command) {
    case win::SW_HIDE: {
      if (!w->visible) return;
      const Layout before = layout_;
      const HWND previousActive = active_;
      w->visible = false;
      // Frees the icon's place; a window shown minimised later is given a slot anew.
      w->iconSlot = -1;
      std::erase(zOrder_, handle);
      if (active_ == handle) activateNext(handle);
      applyLayout(before, 0, false, previousActive);
      return;
    }
    case win::SW_SHOWMINIMIZED:
      place(*w, win::SIZEICONIC, true);
      return;
    case win::SW_MINIMIZE:
      place(*w, win::SIZEICONIC, false);
      return;
    case win::SW_SHOWMAXIMIZED:
      place(*w, win::SIZEFULLSCREEN, true);
      return;
    case win::SW_SHOWNORMAL:
    case win::SW_RESTORE:
      place(*w, win::SIZENORMAL, true);
      return;
    default:
      // Other show commands keep the window's present size state but still show it, raise it and
      // activate it.
      place(*w, w->sizeType, true);
      return;
  }
}

void SimBackend::setTitle(HWND handle, const std::string& title) {
  if (SimWindow* w = find(handle)) w->title = title;
}

void SimBackend::setMenu(HWND handle, const std::vector<win::MenuItem>& items) {
  if (SimWindow* w = find(handle)) w->systemMenu = items;
}

void SimBackend::setCursor(HWND handle, const win::CursorResource* cursor) {
  if (reports_.isDesktop(handle))
    desktopCursor_ = cursor;
  else if (SimWindow* w = find(handle))
    w->cursor = cursor;
}

// The latest instance of the same program still running.
win::HINSTANCE SimBackend::previousInstance(win::Task& task) {
  if (host_) host_->taskStarted(task);
  // The search runs before this task is added, so a program never finds itself, and backwards, so
  // the latest start wins. The first instance gets 0.
  const auto earlier = std::find_if(instances_.rbegin(), instances_.rend(),
                                    [&](const Instance& i) { return i.program == task.program; });
  const win::HINSTANCE previous = earlier == instances_.rend() ? 0 : earlier->handle;
  instances_.push_back(Instance{task.program, task.instance});
  return previous;
}

void SimBackend::instanceEnded(win::Task& task) {
  std::erase_if(instances_, [&](const Instance& i) { return i.handle == task.instance; });
}

// With no scheduler attached, waiting just moves the clock on to the deadline, never back. Without
// a deadline it returns at once and the clock stands still.
void SimBackend::wait(win::Task& task, DWORD deadline) {
  if (host_)
    host_->wait(task, deadline);
  else if (deadline != win::kNoDeadline && deadline > now_)
    now_ = deadline;
}

// One count serves all tasks. Each success must be matched by one releaseTimer, or the pool runs
// short for every program in the simulation.
bool SimBackend::acquireTimer() {
  if (timersInUse_ >= timerLimit_) return false;
  ++timersInUse_;
  return true;
}

void SimBackend::releaseTimer() {
  if (timersInUse_ > 0) --timersInUse_;
}

// ---- Backend: pixels ----

// The desktop's window covers the whole screen; a window's pixels land in its client area where
// it shows.
SimBackend::DrawTarget SimBackend::drawTargetOf(HWND target) const {
  // Drawing on the desktop's window is not clipped by the windows above it, unlike paintDesktop,
  // which keeps to the uncovered desktop.
  if (reports_.isDesktop(target)) return DrawTarget{POINT{}, Region(screen_.bounds())};
  // A hidden or unknown window has an empty clip, so its origin does not matter.
  const SimWindow* w = window(target);
  return DrawTarget{w ? POINT{w->clientRect.left, w->clientRect.top} : POINT{},
                    visibleClient(target)};
}

void SimBackend::writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) {
  const DrawTarget to = drawTargetOf(target);
  screen_.write(target, area, to.origin, to.clip, pixels, stride);
}

void SimBackend::readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) {
  const DrawTarget from = drawTargetOf(target);
  screen_.read(target, area, from.origin, from.clip, pixels, stride);
}

void SimBackend::fillPixels(HWND target, const RECT& area, Pixel colour) {
  const DrawTarget to = drawTargetOf(target);
  screen_.fill(target, area, to.origin, to.clip, colour);
}

void SimBackend::drawIcon(HWND target, int x, int y, const win::IconResource& icon) {
  const DrawTarget to = drawTargetOf(target);
  screen_.drawIcon(target, x, y, to.origin, to.clip, icon);
}

void SimBackend::paintDesktop(const RECT& area) {
  screen_.paintDesktop(layout_.desktop.intersected(area));
}

}  // namespace tibo::sim
