// Messages and timers: sending, the posted queue of each task, GetMessage's order, and the bounded
// timer pool.
#include <algorithm>
#include <utility>

#include "platform/core/user_state.h"

namespace tibo::win {

namespace {

// Produces the messages a task's loop runs on. GetMessage looks in a fixed order: posted messages,
// the quit flag, windows to paint, due timers, and then waits in the backend until the next
// expiry. Only posted messages are stored; paint and timer messages are made when asked for, from
// the window records and the timer list in UserState. A timer can also rest, letting expiries pass
// unseen until a message comes or the pointer moves, and much of the timer arithmetic serves that.
struct Filter {
  HWND window;
  UINT first;
  UINT last;
  bool accepts(HWND hwnd, UINT message) const {
    // The window must match exactly; messages for its children do not pass.
    if (window != 0 && hwnd != window) return false;
    return (first == 0 && last == 0) || (message >= first && message <= last);
  }
};

MSG makeMessage(System& system, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg;
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = system.backend().now();
  msg.pt = pointerPosition(system);
  return msg;
}

bool takePosted(System& system, const Task& task, const Filter& filter, MSG* msg) {
  auto queue = system.user().queues.find(task.instance);
  if (queue == system.user().queues.end()) return false;
  auto& posted = queue->second.posted;
  auto it = std::find_if(posted.begin(), posted.end(), [&filter](const MSG& m) {
    // A posted WM_QUIT passes every filter, so a loop that asks for a narrow range can still end.
    return m.message == WM_QUIT || filter.accepts(m.hwnd, m.message);
  });
  if (it == posted.end()) return false;
  *msg = *it;
  posted.erase(it);
  return true;
}

// Picks the oldest window that needs painting. Its update is left in place, so the same window is
// found again until BeginPaint or ValidateRect clears it.
const WindowRecord* windowToPaint(System& system, const Task& task, const Filter* filter) {
  const WindowRecord* best = nullptr;
  for (const auto& [handle, record] : system.user().windows) {
    if (record.task != task.instance || !record.hasUpdate || !shownWithAncestors(system, record))
      continue;
    if (filter && !filter->accepts(handle, WM_PAINT)) continue;
    if (!best || record.sequence < best->sequence) best = &record;
  }
  return best;
}

// The earliest expiry wins, and the older timer on a tie. The result points into the timer vector,
// so it must not be kept across a SetTimer or KillTimer.
Timer* dueTimer(System& system, const Task& task, DWORD now, const Filter* filter) {
  Timer* best = nullptr;
  for (Timer& timer : system.user().timers) {
    if (timer.task != task.instance || timer.due > now) continue;
    if (filter && !filter->accepts(timer.window, WM_TIMER)) continue;
    if (!best || timer.due < best->due ||
        (timer.due == best->due && timer.sequence < best->sequence))
      best = &timer;
  }
  return best;
}

// When the timer expires next if its rest was broken at `time`: at its first expiry after it.
// (What breaks a rest at the moment an expiry is due comes after that expiry, as it would come
// after its tick.)
DWORD dueAfterRest(const Timer& timer, DWORD time) {
  if (time < timer.restFrom) return timer.restFrom;
  // With restFrom 1000, interval 100 and a rest until 1500, a break at 1230 gives 230 / 100 + 1 =
  // 3 and so 1300. The minimum below keeps the result from passing the rest's end.
  const DWORD passed = (time - timer.restFrom) / timer.interval + 1;
  return std::min(timer.due, timer.restFrom + passed * timer.interval);
}

void endRest(Timer& timer, DWORD due) {
  timer.resting = false;
  // In that example due is 1300, so 3 expiries passed unseen: 1000, 1100 and 1200. A break before
  // restFrom gives 0.
  timer.unseen = static_cast<UINT>((due - timer.restFrom) / timer.interval);
  timer.due = due;
}

// A rest lasts while the pointer rests.
bool restBroken(System& system, const Timer& timer) {
  return timer.resting && !system.backend().pointerRests(timer.due);
}

// A message for the task ends its timers' rests, and so does a pointer that no longer rests: on
// the beat from when it moved.
void endRests(System& system, const Task& task, DWORD now, bool messageCame) {
  for (Timer& timer : system.user().timers)
    if (timer.task == task.instance && timer.resting && (messageCame || restBroken(system, timer)))
      endRest(timer, dueAfterRest(timer, messageCame ? now : system.backend().pointerMovedAt()));
}

// A timer whose rest the pointer broke expires at its next expiry, not at the rest's end.
DWORD nextExpiry(System& system, const Task& task, const Filter* filter) {
  // Only computes; the rest itself is ended by endRests. That lets userTaskDeadline ask without
  // changing a timer.
  DWORD next = kNoDeadline;
  for (const Timer& timer : system.user().timers)
    if (timer.task == task.instance && (!filter || filter->accepts(timer.window, WM_TIMER)))
      next = std::min(next, restBroken(system, timer)
                                ? dueAfterRest(timer, system.backend().pointerMovedAt())
                                : timer.due);
  return next;
}

Timer* findTimer(System& system, HWND window, UINT id) {
  const HINSTANCE caller = currentTask() ? currentTask()->instance : 0;
  auto& timers = system.user().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) {
    // Timers without a window are told apart by task, since two tasks may use the same id.
    return t.window == window && t.id == id && (window != 0 || t.task == caller);
  });
  return it == timers.end() ? nullptr : &*it;
}

// The character a key gives, or 0 (no shift state: letters come out in lower case).
WPARAM characterOf(WPARAM key) {
  if (key >= 'A' && key <= 'Z') return static_cast<WPARAM>(key - 'A' + 'a');
  if (key >= '0' && key <= '9') return key;
  switch (key) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
      return key;
    default:
      return 0;
  }
}

}  // namespace

bool userTaskReady(System& system, const Task& task, DWORD now) {
  // Checks the same sources as GetMessage but takes nothing, so it can be asked repeatedly.
  if (task.quitPosted) return true;
  auto queue = system.user().queues.find(task.instance);
  if (queue != system.user().queues.end() && !queue->second.posted.empty()) return true;
  return windowToPaint(system, task, nullptr) || dueTimer(system, task, now, nullptr);
}

DWORD userTaskDeadline(System& system, const Task& task) {
  return nextExpiry(system, task, nullptr);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record) return 0;
  // Runs the procedure at once, past the queue, and returns its result.
  return callProcedure(*system, record->proc, window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  System* system = currentSystem();
  if (!system) return FALSE;
  HINSTANCE owner = 0;
  if (window == 0) {
    owner = currentTask() ? currentTask()->instance : 0;
  } else if (const WindowRecord* record = findWindow(*system, window)) {
    owner = record->task;
  }
  // Windows that belong to the system have task 0 and no queue, so posting to them fails.
  if (owner == 0) return FALSE;
  system->user().queues[owner].posted.push_back(
      makeMessage(*system, window, message, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  if (Task* task = currentTask()) {
    // Only a flag: GetMessage makes the WM_QUIT once no posted message passes its filter. A second
    // call before that replaces the exit code.
    task->quitPosted = true;
    task->exitCode = exitCode;
  }
}

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
  System* system = currentSystem();
  Task* task = currentTask();
  if (!system || !task || !msg) {
    // An unusable call looks like a quit, so that a message loop ends instead of spinning.
    if (msg) *msg = MSG{0, WM_QUIT, 0, 0, 0, {}};
    return FALSE;
  }
  const Filter filter{window, first, last};
  for (;;) {
    const DWORD now = system->backend().now();
    if (takePosted(*system, *task, filter, msg)) {
      // Done before routing, so even input that is then dropped for a disabled window ends the
      // rests.
      endRests(*system, *task, now, true);
      if (msg->message == WM_QUIT) return FALSE;
      if (!routeInput(*system, msg)) continue;  // input for a disabled window
      return TRUE;
    }
    if (task->quitPosted) {
      // Cleared here so that the quit is delivered once; the filter plays no part.
      task->quitPosted = false;
      *msg = makeMessage(*system, 0, WM_QUIT, static_cast<WPARAM>(task->exitCode), 0);
      return FALSE;
    }
    if (const WindowRecord* record = windowToPaint(*system, *task, &filter)) {
      endRests(*system, *task, now, true);
      *msg = makeMessage(*system, record->handle, WM_PAINT, 0, 0);
      return TRUE;
    }
    if (Timer* timer = dueTimer(*system, *task, now, &filter)) {
      *msg = makeMessage(*system, timer->window, WM_TIMER, timer->id,
                         static_cast<LPARAM>(timer->callback));
      // Must come before due moves on, because the unseen count is taken from the distance between
      // restFrom and due.
      if (timer->resting) endRest(*timer, timer->due);  // slept through to its end
      // One expiry is pending at a time: a late timer does not queue up missed ones.
      timer->due += timer->interval;
      // With due 1000, interval 100 and now 1350, the step gives 1100, which is past, so the next
      // expiry is 1450.
      if (timer->due <= now) timer->due = now + timer->interval;
      timer->expired = true;
      return TRUE;
    }
    // The wait may end before an expiry, so nothing is assumed afterwards: rests broken by the
    // pointer are ended and the sources are searched again from the top.
    system->backend().wait(*task, nextExpiry(*system, *task, &filter));
    endRests(*system, *task, system->backend().now(), false);
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  // Bits 16 to 23 of lParam may carry the character itself, which then wins over the key code:
  // 0x00E90001 gives 0xE9.
  const auto given = static_cast<WPARAM>((static_cast<DWORD>(msg->lParam) >> 16) & 0xFF);
  WPARAM character = given != 0 ? given : characterOf(msg->wParam);
  // With Control held a letter gives its control character (Ctrl+V: 0x16), as keyboards do.
  if (given == 0 && GetKeyState(VK_CONTROL) < 0 && msg->wParam >= 'A' && msg->wParam <= 'Z')
    character = static_cast<WPARAM>(msg->wParam - 'A' + 1);
  System* system = currentSystem();
  const WindowRecord* record = system ? findWindow(*system, msg->hwnd) : nullptr;
  if (character == 0 || !record || record->task == 0) return FALSE;
  // Ahead of the queue, as the character of a key comes before the input that follows it.
  system->user().queues[record->task].posted.push_front(
      makeMessage(*system, msg->hwnd, WM_CHAR, character, msg->lParam));
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  System* system = currentSystem();
  if (!system || !msg) return 0;
  // For a timer with a callback, lParam holds the procedure's id; the callback gets the current
  // time in its place.
  if (msg->message == WM_TIMER && msg->lParam != 0)
    return callProcedure(*system, static_cast<FARPROC>(msg->lParam), msg->hwnd, WM_TIMER,
                         msg->wParam, static_cast<LPARAM>(system->backend().now()));
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT SetTimer(HWND window, UINT id, UINT milliseconds, FARPROC callback) {
  System* system = currentSystem();
  if (!system) return 0;
  UserState& user = system->user();
  HINSTANCE owner = 0;
  if (window != 0) {
    const WindowRecord* record = findWindow(*system, window);
    if (!record) return 0;
    owner = record->task;
  } else {
    owner = currentTask() ? currentTask()->instance : 0;
    // Without a window an id of 0 asks for a fresh one, which the caller needs for KillTimer.
    if (id == 0) id = user.nextTaskTimerId++;
  }
  if (owner == 0) return 0;
  // Never 0, because the rest arithmetic divides by the interval.
  const UINT interval = std::max<UINT>(milliseconds, 1);
  const DWORD due = system->backend().now() + interval;
  auto existing = std::find_if(user.timers.begin(), user.timers.end(), [&](const Timer& t) {
    return t.window == window && t.id == id && t.task == owner;
  });
  // Setting a timer again restarts it in its own slot, so no second one is taken from the
  // backend's pool.
  if (existing != user.timers.end()) {
    existing->interval = interval;
    existing->due = due;
    existing->callback = callback;
    existing->expired = false;
    return id;
  }
  // The pool is bounded: 0 tells the caller there was no timer left. Each one acquired here is
  // given back by a releaseTimer when it goes.
  if (!system->backend().acquireTimer()) return 0;
  user.timers.push_back(Timer{window, id, interval, due, callback, owner, user.nextSequence++});
  return id;
}

void firstShown(HWND window) {
  System* system = currentSystem();
  if (!system || window == 0) return;
  const DWORD now = system->backend().now();
  // Timers of this window that have not expired yet become due at once; those that have keep their
  // beat.
  for (Timer& timer : system->user().timers)
    if (timer.window == window && !timer.expired) timer.due = now;
}

BOOL KillTimer(HWND window, UINT id) {
  System* system = currentSystem();
  Timer* timer = system ? findTimer(*system, window, id) : nullptr;
  if (!timer) return FALSE;
  auto& timers = system->user().timers;
  // The pointer's distance from the start of the vector is its index; the timer is gone after
  // this.
  timers.erase(timers.begin() + (timer - timers.data()));
  system->backend().releaseTimer();
  return TRUE;
}

UINT RestTimer(HWND window, UINT id, UINT periods) {
  System* system = currentSystem();
  Timer* timer = system ? findTimer(*system, window, id) : nullptr;
  if (!timer) return 0;
  // Zero periods asks for the count: a running rest is ended first, and reading sets the count
  // back to 0, so asking again gives 0.
  if (periods == 0) {
    if (timer->resting) endRest(*timer, dueAfterRest(*timer, system->backend().now()));
    return std::exchange(timer->unseen, UINT{0});
  }
  if (timer->resting) return 0;
  // The next expiry is the first to pass unseen; the rest ends no later than the backend can
  // leave the pointer unasked.
  const DWORD first = timer->due;
  UINT allowed = periods;
  // With the next expiry at 1000, interval 100 and 5 periods, a backend that agrees only up to
  // 1300 leaves 3: the expiries at 1000, 1100 and 1200 pass unseen and the one at 1300 is
  // delivered.
  while (allowed > 0 && !system->backend().pointerRests(first + allowed * timer->interval))
    --allowed;
  if (allowed == 0) return 0;
  timer->resting = true;
  timer->restFrom = first;
  timer->unseen = 0;
  timer->due = first + allowed * timer->interval;
  return allowed;
}

void killTimersOf(System& system, HWND window) {
  auto& timers = system.user().timers;
  // Gives back one backend timer for each entry erased, so the pool's count stays in step with the
  // list.
  const auto gone = std::erase_if(timers, [window](const Timer& t) { return t.window == window; });
  for (std::size_t i = 0; i < gone; ++i) system.backend().releaseTimer();
}

}  // namespace tibo::win
