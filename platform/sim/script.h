// Scripted input for a simulated world: timed pointer moves, clicks, keys and window operations,
// and their text form.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win.h"

namespace tibo::sim {

// A top-level window named by its title, by the ordinal of the instance that
// owns it (1 for the first task started in the world; its first window), or by its handle.
struct WindowRef {
  std::string title;
  int ordinal = 0;
  win::HWND handle = 0;

  static WindowRef titled(std::string title) { return WindowRef{std::move(title), 0, 0}; }
  static WindowRef instance(int ordinal) { return WindowRef{{}, ordinal, 0}; }
  static WindowRef of(win::HWND handle) { return WindowRef{{}, 0, handle}; }
  friend bool operator==(const WindowRef&, const WindowRef&) = default;
};

enum class Command {
  Pointer,    // pointer X Y
  Path,       // path X1 Y1 X2 Y2 DURATION: a straight line from now on
  Click,      // click X Y: the pointer goes there, the window under it is activated and clicked
  Key,        // key NAME: pressed and released in the active window (shift+NAME, ctrl+NAME)
  Type,       // type TEXT: each character typed in the active window
  Drag,       // drag X1 Y1 X2 Y2: the left button pressed at one point and released at the other
  Clipboard,  // clipboard TEXT: what the user has copied
  Minimise,   // minimise WINDOW (WM_SYSCOMMAND SC_MINIMIZE)
  Restore,    // restore WINDOW (SC_RESTORE)
  Maximise,   // maximise WINDOW (SC_MAXIMIZE)
  Move,       // move WINDOW X Y: the window's outer top-left corner to (X, Y)
  Close,      // close WINDOW (SC_CLOSE)
  Activate,   // activate WINDOW
  Menu,       // menu WINDOW ID (WM_SYSCOMMAND ID)
  RepaintDesktop,      // repaint-desktop L T R B
  ReplaceDesktopProc,  // another program puts its procedure in front of the desktop's
  RestoreDesktopProc,  // and later puts the one it found back
  Start,               // another instance of the program started last
  MessageBoxAnswer,    // messagebox-answer N: what message boxes return from now on
  Screenshot,          // screenshot PATH
};

struct ScriptEvent {
  win::DWORD time = 0;
  Command command = Command::Pointer;
  WindowRef window;
  int x = 0, y = 0;    // pointer, click, move; first point of a path; left, top of a repaint
  int x2 = 0, y2 = 0;  // second point of a path; right, bottom of a repaint
  win::DWORD duration = 0;
  int number = 0;    // menu id, message box answer
  std::string text;  // key name, typed text, clipboard text, screenshot path
  int line = 0;      // where it stood in a script text
};

struct Script {
  std::vector<ScriptEvent> events;
};

// One command a line, optionally after `at T` (milliseconds of the world's
// clock; a line without it happens at the time of the line before), blank
// lines and `# comments` ignored. A window is a number (instance ordinal) or a
// title, in double quotes when it holds blanks. False with "line N: what" in
// `error` at the first line that is not understood.
bool parseScript(std::string_view text, Script* script, std::string* error);

// The virtual-key code of a key name (A-Z, 0-9, RETURN, ENTER, ESCAPE, TAB, SPACE, BACK, LEFT, UP,
// RIGHT, DOWN, HOME, END, DELETE, INSERT, F1-F12; case does not matter).
std::optional<win::UINT> virtualKey(std::string_view name);

// A key name with optional modifiers held round it: "shift+LEFT", "ctrl+V", "shift+ctrl+HOME".
struct KeyChord {
  win::UINT key = 0;
  bool shift = false;
  bool control = false;
};
std::optional<KeyChord> keyChord(std::string_view name);

}  // namespace tibo::sim
