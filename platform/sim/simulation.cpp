// A simulation: one window system, its screen and clock, the tasks running on it and the
// scripted user.
#include "platform/sim/simulation.h"

#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/core/scale_factor.h"
#include "platform/core/user_state.h"

namespace tibo::sim {

namespace {

// The simulation of each system, for procedures that only have the system.
std::mutex simulationsLock;
// The table is built on first use. This function takes no lock itself, so callers hold
// simulationsLock for as long as they use the returned reference.
std::map<const win::System*, Simulation*>& simulations() {
  static std::map<const win::System*, Simulation*> table;
  return table;
}

// Gives null for a system that no living simulation has registered. The lock covers the lookup
// only, not the use of the result.
Simulation* simulationOf(const win::System* system) {
  std::lock_guard<std::mutex> hold(simulationsLock);
  auto it = simulations().find(system);
  return it == simulations().end() ? nullptr : it->second;
}

// The procedure another program puts in front of the desktop's (replace-desktop-proc).
win::LRESULT foreignDesktopProcedure(HWND window, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam) {
  // A window procedure is handed no context of its own, so the simulation is found through the
  // system that is current on the calling thread. With none registered the message is answered
  // with 0.
  Simulation* simulation = simulationOf(win::currentSystem());
  return simulation ? simulation->foreignDesktopMessage(window, message, wParam, lParam) : 0;
}

POINT pointAt(int x, int y) { return POINT{wrap16(x), wrap16(y)}; }

// Packs x into the low word and y into the high one. The casts keep the low 16 bits, so a negative
// coordinate travels as its two's complement: (-1, 5) becomes 0x0005FFFF.
win::LPARAM pointParam(int x, int y) {
  return win::MAKELPARAM(static_cast<win::WORD>(x), static_cast<win::WORD>(y));
}

}  // namespace

// ---- Where the backend reports ----

template <typename Report>
auto SimulationHost::onSystem(Report report) {
  // A report from a task's own thread finds the system already current and keeps its task; only a
  // caller from outside gets a scope, without a task. The scope lasts until the report has
  // returned its result. Before serve() has been called the report runs without one.
  std::optional<win::TaskScope> scope;
  if (system_ && win::currentSystem() != system_) scope.emplace(*system_, nullptr);
  return report();
}

void SimulationHost::placementChanged(HWND window, const win::Placement& placement) {
  onSystem([&] { current_.placementChanged(window, placement); });
}
void SimulationHost::exposed(HWND window, const RECT& area) {
  onSystem([&] { current_.exposed(window, area); });
}
void SimulationHost::windowGone(HWND window) {
  onSystem([&] { current_.windowGone(window); });
}
void SimulationHost::firstShown(HWND window) {
  onSystem([&] { current_.firstShown(window); });
}
void SimulationHost::post(HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  onSystem([&] { current_.post(window, message, wParam, lParam); });
}
HWND SimulationHost::desktopWindow() {
  return onSystem([&] { return current_.desktopWindow(); });
}
const win::IconResource* SimulationHost::taskIcon(const std::string& name) {
  return onSystem([&] { return current_.taskIcon(name); });
}
win::HINSTANCE SimulationHost::newForeignInstance() {
  return onSystem([&] { return current_.newForeignInstance(); });
}
void SimulationHost::releaseForeignInstance(win::HINSTANCE instance) {
  onSystem([&] { current_.releaseForeignInstance(instance); });
}
void SimulationHost::numberHandlesFrom(win::HANDLE first) {
  onSystem([&] { current_.numberHandlesFrom(first); });
}

// Members are built in the order the header declares them, and each initialiser uses only those
// before it, so reordering the declarations would break this. The later ones read options_, the
// member, because the parameter has been moved from.
Simulation::Simulation(SimulationOptions options)
    : options_(std::move(options)),
      scaledHost_(host_),
      backend_(options_, scaledHost_),
      scaled_(backend_, scaledHost_, options_.scale),
      system_(scaled_, options_.profilePath),
      runner_(system_, backend_) {
  // The host and the backend are built before the system and the runner they need, so these two
  // calls close the circle once everything exists.
  host_.serve(system_);
  backend_.attach(runner_);
  std::lock_guard<std::mutex> hold(simulationsLock);
  simulations()[&system_] = this;
}

Simulation::~Simulation() {
  // The other program goes first, so that the tasks find the desktop as they left it.
  takeForeignDesktopProcAway();
  // Joins the threads while the system and the backend still exist, since the tasks use both. The
  // lock is taken only afterwards: a task that looked itself up in the table while ending would
  // otherwise wait for a lock held by the thread that is joining it.
  runner_.stopAll();
  std::lock_guard<std::mutex> hold(simulationsLock);
  simulations().erase(&system_);
}

// ---- Tasks ----

int Simulation::start(const std::string& program, const win::ResourceTable& resources,
                      win::TaskMain main) {
  // Remembered before the spawn, because the next line moves main away. Only the address of the
  // resources is kept.
  lastProgram_ = ProgramToStart{program, &resources, main};
  const int ordinal = runner_.spawn(program, resources, std::move(main));
  settle();
  return ordinal;
}

int Simulation::startAgain() {
  if (!lastProgram_) return 0;
  // A copy, because start() assigns lastProgram_ while it still reads the program's name through a
  // reference.
  const ProgramToStart program = *lastProgram_;
  return start(program.program, *program.resources, program.main);
}

bool Simulation::running(int ordinal) const {
  const SimTask* task = runner_.byOrdinal(ordinal);
  return task && task->state != TaskState::Finished;
}

// Empty both for an ordinal that no task has and for a task that has not ended yet.
std::optional<int> Simulation::exitCode(int ordinal) const {
  const SimTask* task = runner_.byOrdinal(ordinal);
  if (!task || task->state != TaskState::Finished) return std::nullopt;
  return task->exitCode;
}

win::HINSTANCE Simulation::instance(int ordinal) const {
  const SimTask* task = runner_.byOrdinal(ordinal);
  return task && task->state != TaskState::Finished ? task->instance : 0;
}

bool Simulation::runOnTask(int ordinal, std::function<void()> action) {
  // The runner only queues the action; settling is what gives the task its turn to run it. Callers
  // can therefore pass a lambda that refers to their local variables and read the results after
  // the call.
  if (!runner_.post(ordinal, std::move(action))) return false;
  settle();
  return true;
}

// ---- Clock ----

bool Simulation::paintDesktopIfNeeded() {
  win::TaskScope scope(system_, nullptr);
  const HWND desktop = system_.user().desktop;
  const win::WindowRecord* record = win::findWindow(system_, desktop);
  if (!record || !record->hasUpdate) return false;
  win::UpdateWindow(desktop);
  // A desktop procedure that does not paint must not stop the simulation.
  win::ValidateRect(desktop, nullptr);
  // Reporting work done sends runUntil back to the tasks first, as the painting may have given
  // them messages.
  return true;
}

bool Simulation::runDueEvent() {
  if (pending_.empty() || pending_.begin()->first > now()) return false;
  // Copied, because erasing the entry destroys the original. Only one event runs per call, so the
  // tasks get to handle its consequences before the next one, even when both have the same time.
  const ScriptEvent event = pending_.begin()->second;
  pending_.erase(pending_.begin());
  execute(event);
  return true;
}

// Each pass tries ready tasks, then the desktop's painting, then one due event, and starts over as
// soon as one of them did something. The clock moves only when all three have nothing left to do
// at the present time.
void Simulation::runUntil(DWORD time) {
  if (win::currentTask() != nullptr) return;  // never from inside a task: it has the turn
  for (;;) {
    DWORD horizon = time;
    // Tasks may move the clock on by themselves up to the horizon, so it stops just short of the
    // next event: with a run to 1000 and an event at 500 it is 499. At time 0 nothing is
    // subtracted, as the unsigned value would wrap round to the largest one.
    if (!pending_.empty())
      horizon = std::min(horizon, pending_.begin()->first - (pending_.begin()->first > 0 ? 1 : 0));
    runner_.setHorizon(horizon);
    if (runner_.runReady()) continue;
    if (paintDesktopIfNeeded()) continue;
    if (runDueEvent()) continue;
    DWORD next = runner_.nextDeadline();
    if (!pending_.empty()) next = std::min(next, pending_.begin()->first);
    // Nothing more happens within this run, so the clock goes straight to its end. When settling,
    // the end is the present time and the clock stays where it is.
    if (next == win::kNoDeadline || next > time) {
      if (time > now()) backend_.setNow(time);
      return;
    }
    // A waiting task's deadline may already lie behind the clock, which must not go back.
    backend_.setNow(std::max(next, now()));
  }
}

// ---- The user ----

HWND Simulation::find(const WindowRef& ref) {
  // A handle takes precedence over the ordinal and the title, and gives 0 once its window is gone.
  if (ref.handle) return win::findWindow(system_, ref.handle) ? ref.handle : 0;
  const win::HINSTANCE owner = ref.ordinal ? instance(ref.ordinal) : 0;
  // A task that has ended has instance 0, which must not be compared with the windows' owners
  // below.
  if (ref.ordinal && owner == 0) return 0;
  const win::WindowRecord* best = nullptr;
  for (const auto& [handle, record] : system_.user().windows) {
    if (handle == system_.user().desktop) continue;
    if (ref.ordinal ? record.task != owner : record.title != ref.title) continue;
    // Several windows can match; the one with the lowest sequence wins, whatever order the map
    // holds them in.
    if (!best || record.sequence < best->sequence) best = &record;
  }
  return best ? best->handle : 0;
}

std::string Simulation::title(HWND window) const {
  const SimWindow* w = backend_.window(window);
  return w ? w->title : std::string();
}

// The window's record names its owner by instance, so the ordinals are tried from 1 upwards until
// one has that instance. An unknown window gives 0.
int Simulation::ownerOrdinal(HWND window) {
  const win::WindowRecord* record = win::findWindow(system_, window);
  if (!record) return 0;
  for (int ordinal = 1; ordinal <= runner_.count(); ++ordinal)
    if (instance(ordinal) == record->task) return ordinal;
  return 0;
}

bool Simulation::sendCommand(const WindowRef& ref, win::WPARAM command) {
  const HWND window = find(ref);
  if (!window) return false;
  // As the window system's own menu does: the command arrives through the task's queue. A
  // disabled window (the owner of a modal dialog) takes no commands from the user.
  win::TaskScope scope(system_, nullptr);
  if (!win::IsWindowEnabled(window)) return false;
  return win::PostMessage(window, win::WM_SYSCOMMAND, command, 0) == win::TRUE;
}

// ---- What the user does, without settling ----

POINT Simulation::onScreen(POINT at) const {
  // The product is limited after scaling, since a valid program coordinate can outgrow 16 bits:
  // 20000 at scale 2 is 40000, above the signed limit of 32767.
  return POINT{clamp16(at.x * scaled_.scale()), clamp16(at.y * scaled_.scale())};
}

win::LPARAM Simulation::clientParam(const SimWindow& window, POINT there) const {
  // The client origin is taken off in screen pixels, before dividing. Rounding down matters left
  // of and above the client area: at scale 2 an offset of -1 gives -1, where plain division would
  // give 0 and place the point inside.
  return pointParam(win::floorDiv(there.x - window.clientRect.left, scaled_.scale()),
                    win::floorDiv(there.y - window.clientRect.top, scaled_.scale()));
}

void Simulation::clickAt(POINT program) {
  const POINT at = onScreen(program);
  // The pointer moves even if the click then meets no window or a disabled one.
  backend_.setPointer(at);
  const HWND holder = backend_.inputHolder();
  // A window that holds the input gets the click wherever it lands, so the client point below may
  // lie outside it.
  const HWND window = holder ? holder : backend_.windowAt(at);
  if (!window) return;
  win::TaskScope scope(system_, nullptr);
  if (!win::IsWindowEnabled(window)) return;  // the owner of a modal dialog
  backend_.activate(window);
  const win::LPARAM where = clientParam(*backend_.window(window), at);
  win::PostMessage(window, win::WM_LBUTTONDOWN, 0, where);
  win::PostMessage(window, win::WM_LBUTTONUP, 0, where);
}

bool Simulation::pressKey(const std::string& name) {
  const auto chord = keyChord(name);
  if (!chord) return false;
  win::TaskScope scope(system_, nullptr);
  const HWND window = backend_.inputHolder() ? backend_.inputHolder() : backend_.activeWindow();
  // Still true: the name was valid, and the key is merely lost, as false is kept for unknown
  // names.
  if (!window || !win::IsWindowEnabled(window)) return true;
  const auto press = [window](win::WPARAM key, bool down) {
    win::PostMessage(window, down ? win::WM_KEYDOWN : win::WM_KEYUP, key, 1);
  };
  // The modifiers enclose the key, so "shift+LEFT" posts shift down, LEFT down, LEFT up, shift up.
  // A task that tracks the shift state from these messages sees it held for both LEFT messages.
  if (chord->control) press(win::VK_CONTROL, true);
  if (chord->shift) press(win::VK_SHIFT, true);
  press(static_cast<win::WPARAM>(chord->key), true);
  press(static_cast<win::WPARAM>(chord->key), false);
  if (chord->shift) press(win::VK_SHIFT, false);
  if (chord->control) press(win::VK_CONTROL, false);
  return true;
}

void Simulation::typeText(const std::string& text) {
  win::TaskScope scope(system_, nullptr);
  const HWND window = backend_.inputHolder() ? backend_.inputHolder() : backend_.activeWindow();
  if (!window || !win::IsWindowEnabled(window)) return;
  for (const char c : text) {
    // The character functions are undefined for negative values, which a plain char above 127 can
    // have.
    const auto character = static_cast<unsigned char>(c);
    // The key's code where it has one; the character rides along as a real keyboard's does.
    const auto upperCase = static_cast<unsigned char>(std::toupper(character));
    const win::WPARAM key =
        std::isalnum(character) ? static_cast<win::WPARAM>(upperCase) : win::WPARAM{0};
    // The low word is the repeat count, 1, and the character sits from bit 16 up. So 'a' is sent
    // as key 0x41 with 0x00610001, 'A' as the same key with 0x00410001, and a comma as key 0 with
    // 0x002C0001.
    const win::LPARAM withCharacter = 1 | (static_cast<win::LPARAM>(character) << 16);
    win::PostMessage(window, win::WM_KEYDOWN, key, withCharacter);
    win::PostMessage(window, win::WM_KEYUP, key, withCharacter);
  }
}

void Simulation::dragBetween(POINT programFrom, POINT programTo) {
  const POINT from = onScreen(programFrom), to = onScreen(programTo);
  // The window under the starting point gets the whole gesture, and both points are expressed in
  // its client coordinates, even if the drag ends outside it.
  const HWND window = backend_.windowAt(from);
  backend_.setPointer(to);
  win::TaskScope scope(system_, nullptr);
  if (!window || !win::IsWindowEnabled(window)) return;
  backend_.activate(window);
  const SimWindow* w = backend_.window(window);
  const win::LPARAM start = clientParam(*w, from);
  const win::LPARAM end = clientParam(*w, to);
  win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, start);
  win::PostMessage(window, win::WM_MOUSEMOVE, win::MK_LBUTTON, end);
  // The button is no longer held when it comes up, so this message carries no MK_LBUTTON, unlike
  // the two before it.
  win::PostMessage(window, win::WM_LBUTTONUP, 0, end);
}

// Window 0 is ignored, so a scripted move whose window was not found does nothing. The move is
// only queued here; it happens when the task next gets the turn.
void Simulation::moveOnItsTask(HWND window, int x, int y) {
  // The window's procedure hears of the move on its own task's thread.
  if (window)
    runner_.post(ownerOrdinal(window), [this, window, at = onScreen(pointAt(x, y))] {
      backend_.moveWindow(window, at.x, at.y);
    });
}

void Simulation::activateWindow(HWND window) {
  win::TaskScope scope(system_, nullptr);
  backend_.activate(window);
}

void Simulation::repaintArea(const RECT& area) {
  win::TaskScope scope(system_, nullptr);
  // The area is in the program's pixels, as it goes through the system and not to the backend. The
  // update that follows paints at once instead of leaving it to the run loop.
  win::InvalidateRect(win::GetDesktopWindow(), &area, win::TRUE);
  win::UpdateWindow(win::GetDesktopWindow());
}

void Simulation::putForeignDesktopProc() {
  // A second replacement would save the foreign procedure as its own predecessor, and passing a
  // message on would then never end.
  if (foreignProc_) return;
  win::TaskScope scope(system_, nullptr);
  foreignProc_ = win::MakeProcInstance(foreignDesktopProcedure, 0);
  foreignPrevious_ = static_cast<win::FARPROC>(win::SetWindowLong(
      win::GetDesktopWindow(), win::GWL_WNDPROC, static_cast<std::int32_t>(foreignProc_)));
}

void Simulation::takeForeignDesktopProcAway() {
  if (!foreignProc_) return;
  win::TaskScope scope(system_, nullptr);
  // The old procedure goes back before the instance is freed, so that the desktop never points at
  // a freed one. Clearing both fields afterwards allows another replacement; the recorded messages
  // are kept.
  win::SetWindowLong(win::GetDesktopWindow(), win::GWL_WNDPROC,
                     static_cast<std::int32_t>(foreignPrevious_));
  win::FreeProcInstance(foreignProc_);
  foreignProc_ = 0;
  foreignPrevious_ = 0;
}

void Simulation::spawnLastProgram() {
  // Only spawns, as this runs from a script event inside runUntil, whose next pass gives the new
  // task its turn. The main function is copied, so the program can be started again.
  if (lastProgram_)
    runner_.spawn(lastProgram_->program, *lastProgram_->resources, lastProgram_->main);
}

win::LRESULT Simulation::foreignDesktopMessage(HWND window, win::UINT message, win::WPARAM wParam,
                                               win::LPARAM lParam) {
  // Recorded before it is passed on, so a message that the old procedure causes in turn is listed
  // after the one that caused it.
  foreignMessages_.push_back(message);
  return win::CallWindowProc(foreignPrevious_, window, message, wParam, lParam);
}

// ---- The user (each acts now, then settles) ----

void Simulation::pointer(int x, int y) {
  backend_.setPointer(onScreen(pointAt(x, y)));
  settle();
}

void Simulation::path(int x1, int y1, int x2, int y2, DWORD duration) {
  backend_.setPointerPath(onScreen(pointAt(x1, y1)), onScreen(pointAt(x2, y2)), duration);
  settle();
}

void Simulation::click(int x, int y) {
  clickAt(pointAt(x, y));
  settle();
}

bool Simulation::key(const std::string& name) {
  if (!pressKey(name)) return false;
  settle();
  return true;
}

void Simulation::type(const std::string& text) {
  typeText(text);
  settle();
}

void Simulation::drag(int x1, int y1, int x2, int y2) {
  dragBetween(pointAt(x1, y1), pointAt(x2, y2));
  settle();
}

void Simulation::setClipboard(const std::string& text) { backend_.setClipboard(text); }

bool Simulation::minimise(const WindowRef& window) {
  return commandSettled(window, win::SC_MINIMIZE);
}

bool Simulation::restore(const WindowRef& window) {
  return commandSettled(window, win::SC_RESTORE);
}

bool Simulation::maximise(const WindowRef& window) {
  return commandSettled(window, win::SC_MAXIMIZE);
}

bool Simulation::close(const WindowRef& window) { return commandSettled(window, win::SC_CLOSE); }

// The id is posted as WM_SYSCOMMAND, just like the minimise and close commands, not as WM_COMMAND.
bool Simulation::menu(const WindowRef& window, int id) {
  return commandSettled(window, static_cast<win::WPARAM>(id));
}

bool Simulation::commandSettled(const WindowRef& window, win::WPARAM command) {
  // The result tells whether the command was posted, not what the task made of it. Settling
  // follows in either case.
  const bool sent = sendCommand(window, command);
  settle();
  return sent;
}

bool Simulation::move(const WindowRef& window, int x, int y) {
  const HWND handle = find(window);
  if (!handle) return false;
  moveOnItsTask(handle, x, y);
  settle();
  return true;
}

bool Simulation::activate(const WindowRef& window) {
  const HWND handle = find(window);
  if (!handle) return false;
  activateWindow(handle);
  settle();
  return true;
}

void Simulation::repaintDesktop(const RECT& area) {
  repaintArea(area);
  settle();
}

void Simulation::replaceDesktopProc() {
  putForeignDesktopProc();
  settle();
}

void Simulation::restoreDesktopProc() {
  takeForeignDesktopProcAway();
  settle();
}

void Simulation::answerMessageBoxes(int answer) { backend_.setMessageBoxAnswer(answer); }

bool Simulation::screenshot(const std::string& path) const {
  // The picture has the screen's own pixels, so its size grows with the scale, unlike the points
  // the user calls take.
  return backend_.screen().savePng(path);
}

// ---- Scripts ----

// What each script command does, from the event's fields.
const Simulation::ScriptHandler Simulation::kScriptHandlers[] = {
    {Command::Pointer,
     [](Simulation& w, const ScriptEvent& e) {
       w.backend_.setPointer(w.onScreen(pointAt(e.x, e.y)));
     }},
    {Command::Path,
     [](Simulation& w, const ScriptEvent& e) {
       w.backend_.setPointerPath(w.onScreen(pointAt(e.x, e.y)), w.onScreen(pointAt(e.x2, e.y2)),
                                 e.duration);
     }},
    {Command::Click, [](Simulation& w, const ScriptEvent& e) { w.clickAt(pointAt(e.x, e.y)); }},
    {Command::Key, [](Simulation& w, const ScriptEvent& e) { w.pressKey(e.text); }},
    {Command::Type, [](Simulation& w, const ScriptEvent& e) { w.typeText(e.text); }},
    {Command::Drag,
     [](Simulation& w, const ScriptEvent& e) {
       w.dragBetween(pointAt(e.x, e.y), pointAt(e.x2, e.y2));
     }},
    {Command::Clipboard,
     [](Simulation& w, const ScriptEvent& e) { w.backend_.setClipboard(e.text); }},
    {Command::Minimise,
     [](Simulation& w, const ScriptEvent& e) { w.sendCommand(e.window, win::SC_MINIMIZE); }},
    {Command::Restore,
     [](Simulation& w, const ScriptEvent& e) { w.sendCommand(e.window, win::SC_RESTORE); }},
    {Command::Maximise,
     [](Simulation& w, const ScriptEvent& e) { w.sendCommand(e.window, win::SC_MAXIMIZE); }},
    {Command::Move,
     [](Simulation& w, const ScriptEvent& e) { w.moveOnItsTask(w.find(e.window), e.x, e.y); }},
    {Command::Close,
     [](Simulation& w, const ScriptEvent& e) { w.sendCommand(e.window, win::SC_CLOSE); }},
    {Command::Activate,
     [](Simulation& w, const ScriptEvent& e) { w.activateWindow(w.find(e.window)); }},
    {Command::Menu,
     [](Simulation& w, const ScriptEvent& e) {
       w.sendCommand(e.window, static_cast<win::WPARAM>(e.number));
     }},
    {Command::RepaintDesktop,
     [](Simulation& w, const ScriptEvent& e) { w.repaintArea(wrappedRect(e.x, e.y, e.x2, e.y2)); }},
    {Command::ReplaceDesktopProc,
     [](Simulation& w, const ScriptEvent&) { w.putForeignDesktopProc(); }},
    {Command::RestoreDesktopProc,
     [](Simulation& w, const ScriptEvent&) { w.takeForeignDesktopProcAway(); }},
    {Command::Start, [](Simulation& w, const ScriptEvent&) { w.spawnLastProgram(); }},
    {Command::MessageBoxAnswer,
     [](Simulation& w, const ScriptEvent& e) { w.backend_.setMessageBoxAnswer(e.number); }},
    {Command::Screenshot,
     [](Simulation& w, const ScriptEvent& e) {
       // Events run only once the ready tasks and the desktop's painting are done, so the picture
       // shows the results of earlier events. A failed write is recorded and does not stop the
       // script.
       w.screenshots_.emplace_back(e.text, w.screenshot(e.text));
     }},
};

void Simulation::execute(const ScriptEvent& event) {
  // The first entry for the command runs; a command without one does nothing. A new command
  // therefore needs its line in the table above.
  for (const ScriptHandler& handler : kScriptHandlers)
    if (handler.command == event.command) return handler.run(*this, event);
}

// Ordered by time, and events of the same time stay in the order they were scheduled. One whose
// time has already passed runs the next time the simulation runs.
void Simulation::schedule(const ScriptEvent& event) { pending_.emplace(event.time, event); }

void Simulation::play(const Script& script) {
  // Event times are compared with the simulation's clock, not counted from this call: played at
  // 5000, an event for 1000 is due at once. Nothing runs until the clock is next run or settled.
  for (const ScriptEvent& event : script.events) schedule(event);
}

bool Simulation::playText(const std::string& text, std::string* error) {
  Script script;
  // The whole text is parsed before anything is scheduled, so a script with an error leaves no
  // events behind.
  if (!parseScript(text, &script, error)) return false;
  play(script);
  return true;
}

bool Simulation::playFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The caller may pass null if it does not want the reason.
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return playText(text.str(), error);
}

}  // namespace tibo::sim
