// A simulation: one window system, its screen and clock, the tasks running on it and the
// scripted user.
//
// Everything of a simulation lives in its Simulation object. Tasks are threads, of which
// exactly one runs at a time: a task runs until it waits in GetMessage or ends;
// when every task waits, the simulation runs the script events that are due and then
// moves its clock on to the next deadline. The same tasks and the same script
// give the same run, message for message and pixel for pixel.
//
// Call the Simulation from one thread (the test's), never from inside a task.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/scaled_backend.h"
#include "platform/core/scaled_host.h"
#include "platform/core/system.h"
#include "platform/core/system_host.h"
#include "platform/sim/screen.h"
#include "platform/sim/script.h"
#include "platform/sim/sim_backend.h"
#include "platform/sim/task_runner.h"

namespace tibo::sim {

// The window system's options, and the profile behind it.
struct SimulationOptions : SimOptions {
  std::string profilePath;  // the INI file behind the profile calls; empty: none (defaults only)
};

// Where the simulated backend reports: the system below, made the calling thread's current one
// for a report that comes from outside its tasks (a user moving a window, driven by a script).
class SimulationHost final : public win::BackendHost {
 public:
  void serve(win::System& system) { system_ = &system; }

  void placementChanged(HWND window, const win::Placement& placement) override;
  void exposed(HWND window, const RECT& area) override;
  void windowGone(HWND window) override;
  void firstShown(HWND window) override;
  void post(HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) override;
  HWND desktopWindow() override;
  const win::IconResource* taskIcon(const std::string& name) override;
  win::HINSTANCE newForeignInstance() override;
  void releaseForeignInstance(win::HINSTANCE instance) override;
  void numberHandlesFrom(win::HANDLE first) override;

 private:
  template <typename Report>
  auto onSystem(Report report);

  win::System* system_ = nullptr;
  win::SystemHost current_;
};

class Simulation {
 public:
  explicit Simulation(SimulationOptions options = {});
  ~Simulation();  // asks the tasks to end (every GetMessage returns FALSE) and joins them
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  win::System& system() { return system_; }
  SimBackend& backend() { return backend_; }
  Screen& screen() { return backend_.screen(); }

  // ---- Tasks ----
  // Starts an instance of `program` and runs the simulation (without moving the clock) until every
  // task waits; returns its ordinal (1 for the first task of the simulation, and so on). The
  // resources must outlive the simulation.
  int start(const std::string& program, const win::ResourceTable& resources, win::TaskMain main);
  // Another instance of the program started last (the script's `start`); 0 if none was.
  int startAgain();
  bool running(int ordinal) const;
  std::optional<int> exitCode(int ordinal) const;  // once the task has ended
  win::HINSTANCE instance(int ordinal) const;      // 0 once it has ended
  int taskCount() const { return runner_.count(); }
  // Runs `action` on the task's thread, as a message that it handles, then settles; false if
  // the task is not running.
  bool runOnTask(int ordinal, std::function<void()> action);
  // Runs `query` on the caller's thread with this simulation's system current (no task): for
  // looking at windows and drawing, not for making windows.
  template <typename Query>
  auto call(Query query) {
    win::TaskScope scope(system_, nullptr);
    return query();
  }

  // ---- Clock ----
  DWORD now() { return backend_.now(); }
  void runFor(DWORD milliseconds) { runUntil(now() + milliseconds); }
  void runUntil(DWORD time);
  void settle() { runUntil(now()); }  // runs what is due now, without moving the clock

  // ---- The user (each acts now, then settles) ----
  // Points are in the program's pixels (the screen's, divided by the scale), so that a script
  // does the same at every scale.
  void pointer(int x, int y);
  void path(int x1, int y1, int x2, int y2, DWORD duration);
  void click(int x, int y);
  bool key(const std::string& name);   // false for an unknown key name; "shift+LEFT" holds shift
  void type(const std::string& text);  // each character typed in the active window
  void drag(int x1, int y1, int x2, int y2);   // the left button from one point to the other
  void setClipboard(const std::string& text);  // what a paste finds
  bool minimise(const WindowRef& window);
  bool restore(const WindowRef& window);
  bool maximise(const WindowRef& window);
  bool move(const WindowRef& window, int x, int y);
  bool close(const WindowRef& window);
  bool activate(const WindowRef& window);
  bool menu(const WindowRef& window, int id);
  void repaintDesktop(const RECT& area);
  void replaceDesktopProc();
  void restoreDesktopProc();
  void answerMessageBoxes(int answer);
  bool screenshot(const std::string& path) const;

  // ---- Scripts ----
  void schedule(const ScriptEvent& event);  // runs when the clock reaches event.time
  void play(const Script& script);
  bool playText(const std::string& text, std::string* error);  // parse errors: "line N: ..."
  bool playFile(const std::string& path, std::string* error);
  int pendingEvents() const { return static_cast<int>(pending_.size()); }
  // Screenshots the script asked for, with whether each was written.
  const std::vector<std::pair<std::string, bool>>& screenshots() const { return screenshots_; }

  // ---- Looking ----
  HWND find(const WindowRef& window);  // 0 if no such window
  std::string title(HWND window) const;
  Pixel screenPixel(int x, int y) const { return backend_.screen().pixel(x, y); }
  Pixel desktopPixel(int x, int y) const { return backend_.screen().desktopPixel(x, y); }
  const std::vector<AccessRecord>& accessLog() const { return backend_.screen().log(); }
  void clearAccessLog() { backend_.screen().clearLog(); }
  void logAccesses(bool on) { backend_.screen().setLogging(on); }  // totals are kept either way
  const std::vector<MessageBoxRecord>& messageBoxes() const { return backend_.messageBoxes(); }
  // The messages that the replacement desktop procedure (replaceDesktopProc) has seen.
  const std::vector<win::UINT>& foreignDesktopMessages() const { return foreignMessages_; }
  bool desktopProcReplaced() const { return foreignProc_ != 0; }

  // Called by the replacement desktop procedure: records and passes the message on.
  win::LRESULT foreignDesktopMessage(HWND window, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam);

 private:
  struct ProgramToStart {
    std::string program;
    const win::ResourceTable* resources = nullptr;
    win::TaskMain main;
  };

  // A script command's handler: reads the event's fields and acts.
  struct ScriptHandler {
    Command command;
    void (*run)(Simulation& simulation, const ScriptEvent& event);
  };
  static const ScriptHandler kScriptHandlers[];

  void execute(const ScriptEvent& event);
  // What the user does, without settling; the public calls settle after it, a script's
  // events settle together.
  void clickAt(POINT at);
  bool pressKey(const std::string& name);  // false for an unknown key name
  void typeText(const std::string& text);
  void dragBetween(POINT from, POINT to);
  void moveOnItsTask(HWND window, int x, int y);
  // Where a point of the program's shows on the screen, and the window's client point there.
  POINT onScreen(POINT at) const;
  win::LPARAM clientParam(const SimWindow& window, POINT onScreen) const;
  void activateWindow(HWND window);
  void repaintArea(const RECT& area);
  void putForeignDesktopProc();
  void takeForeignDesktopProcAway();
  void spawnLastProgram();
  bool sendCommand(const WindowRef& window, win::WPARAM command);
  bool commandSettled(const WindowRef& window, win::WPARAM command);
  int ownerOrdinal(HWND window);
  bool runDueEvent();
  bool paintDesktopIfNeeded();

  SimulationOptions options_;
  SimulationHost host_;         // where the backend reports: the system below
  win::ScaledHost scaledHost_;  // the reports in the program's pixels
  SimBackend backend_;
  win::ScaledBackend scaled_;  // what the program sees of backend_
  win::System system_;
  TaskRunner runner_;
  std::multimap<DWORD, ScriptEvent> pending_;
  std::optional<ProgramToStart> lastProgram_;
  win::FARPROC foreignProc_ = 0;
  win::FARPROC foreignPrevious_ = 0;
  std::vector<win::UINT> foreignMessages_;
  std::vector<std::pair<std::string, bool>> screenshots_;
};

}  // namespace tibo::sim
