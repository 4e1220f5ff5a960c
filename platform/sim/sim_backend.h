// The simulated window system: top-level windows with frames, z-order, activation, icons, the
// pointer, the clock and the timer pool.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/backend_host.h"
#include "platform/sim/region.h"
#include "platform/sim/screen.h"

namespace tibo::sim {

using win::DWORD;
using win::HWND;
using win::POINT;
using win::RECT;

// Where tasks wait: the simulation's scheduler, which hands the running turn between tasks.
class TaskHost {
 public:
  virtual ~TaskHost() = default;
  virtual void taskStarted(win::Task& task) = 0;
  virtual void wait(win::Task& task, DWORD deadline) = 0;
};

// A top-level window as the simulated window system keeps it.
struct SimWindow {
  HWND handle = 0;
  std::string className;
  std::string title;
  DWORD style = 0;
  bool visible = false;
  int sizeType = win::SIZENORMAL;                // restored, minimised (iconic) or maximised
  RECT normalRect;                               // the outer rectangle when restored
  win::ChosenBy placedBy = win::ChosenBy::User;  // whose choice the placement asked for was
  RECT windowRect;                               // outer rectangle now, screen coordinates
  RECT clientRect;                               // client area now, screen coordinates
  int iconSlot = -1;  // while minimised: the place of its icon along the bottom of the screen
  const win::CursorResource* cursor = nullptr;
  std::vector<win::MenuItem> systemMenu;
  HWND owner = 0;          // a dialog's owner
  int scriptedAnswer = 0;  // a message box's answer, given as it first shows; 0 once given
};

struct MessageBoxRecord {
  HWND owner = 0;
  std::string text;
  std::string caption;
  DWORD time = 0;
  int answer = 0;
};

struct SimOptions {
  int screenWidth = 640;
  int screenHeight = 480;
  Display display = Display::trueColour();
  int timerLimit = 16;              // timers in the whole simulation at once
  DWORD calendarStart = 631152000;  // 1990-01-01 00:00:00, seconds since 1970
  bool pointerWatch = true;         // tells when the pointer rests, as a display's raw motion does
  bool globalPointer = true;        // the pointer is known anywhere, not only over the windows
  // The desktop's scale: frames, icons and background drawn that many times larger. The program
  // sees the screen that many times smaller (win::ScaledBackend, as Simulation sets it up).
  int scale = 1;
};

class SimBackend : public win::Backend {
 public:
  // Frame of a sizeable window and height of a caption, in pixels at scale 1 (at scale S, S
  // times as many).
  static constexpr int kBorder = 4;
  static constexpr int kCaption = 18;
  static constexpr int kIconSlotWidth = 64;  // icons stand left to right in slots this wide
  static constexpr int kIconBottomGap = 16;  // room under an icon for its title

  // The backend reports what happens to its windows to `host`.
  SimBackend(const SimOptions& options, win::BackendHost& host);

  // Connects the backend to the scheduler of its tasks.
  void attach(TaskHost& host);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  int scale() const { return scale_; }

  // ---- The clock and the pointer ----
  void setNow(DWORD time) { now_ = time; }
  void setPointer(POINT at);
  // The pointer moves in a straight line from `from` to `to` in `duration` ms from now.
  void setPointerPath(POINT from, POINT to, DWORD duration);

  // ---- What a user does (call with the system current, on the thread of the window's task) ----
  void moveWindow(HWND window, int x, int y);
  void activate(HWND window);

  // ---- What tests look at ----
  const SimWindow* window(HWND handle) const;
  std::vector<HWND> zOrder() const { return zOrder_; }  // top first, shown windows only
  HWND windowAt(POINT at) const;  // the shown top-level window under a screen point, or 0
  const win::CursorResource* desktopCursor() const { return desktopCursor_; }
  const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
  void setMessageBoxAnswer(int answer) { messageBoxAnswer_ = answer; }
  int timersInUse() const { return timersInUse_; }
  int timerLimit() const { return timerLimit_; }
  // While refused, no window can be created (used while the simulation shuts down).
  void refuseNewWindows(bool refuse) { refuseWindows_ = refuse; }
  // The visible part of a window's client area (screen coordinates).
  Region visibleClient(HWND window) const;

  // ---- Backend ----
  win::HINSTANCE previousInstance(win::Task& task) override;
  void instanceEnded(win::Task& task) override;
  int screenWidth() override { return screen_.width(); }
  int screenHeight() override { return screen_.height(); }
  int colourCount() override { return screen_.display().colours; }
  Pixel nearestColour(Pixel wanted) override { return screen_.display().show(wanted); }
  void writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) override;
  void readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) override;
  void fillPixels(HWND target, const RECT& area, Pixel colour) override;
  void drawIcon(HWND target, int x, int y, const win::IconResource& icon) override;
  void paintDesktop(const RECT& area) override;
  bool createWindow(win::NativeWindow& window) override;
  void destroyWindow(HWND window) override;
  void showWindow(HWND window, int command) override;
  void setTitle(HWND window, const std::string& title) override;
  void setMenu(HWND window, const std::vector<win::MenuItem>& items) override;
  void setCursor(HWND window, const win::CursorResource* cursor) override;
  HWND activeWindow() override { return active_; }
  void holdInput(HWND popup, bool held) override {
    if (held)
      inputHolder_ = popup;
    else if (inputHolder_ == popup)
      inputHolder_ = 0;
  }
  // The popup that has all the user's input (an open menu), or 0.
  HWND inputHolder() const { return window(inputHolder_) ? inputHolder_ : 0; }
  POINT cursorPos() override;
  bool pointerRests(DWORD until) override;
  DWORD pointerMovedAt() override { return pointerStart_; }
  std::string clipboardText() override { return clipboard_; }
  void setClipboard(std::string text) { clipboard_ = std::move(text); }
  DWORD now() override { return now_; }
  DWORD calendarSeconds() override { return calendarStart_ + now_ / 1000; }
  void wait(win::Task& task, DWORD deadline) override;
  bool acquireTimer() override;
  void releaseTimer() override;

 private:
  // What of each window, and of the desktop, shows on the screen.
  struct Layout {
    Region desktop;
    std::map<HWND, Region> whole;   // window rectangles, frames included
    std::map<HWND, Region> client;  // client areas
  };
  struct Insets {
    int left, top, right, bottom;
  };

  // A running instance of a program, as the window system knows it.
  struct Instance {
    std::string program;
    win::HINSTANCE handle;
  };

  // Where a drawing call on a window lands: its client area's origin on the screen, and the part
  // of the screen it may touch.
  struct DrawTarget {
    POINT origin;
    Region clip;
  };
  DrawTarget drawTargetOf(HWND target) const;

  SimWindow* find(HWND handle);
  Layout computeLayout() const;
  // After a change of placement, visibility or z-order: draws the frames that
  // changed, repaints the uncovered desktop at once and invalidates the newly
  // uncovered parts of other windows (all of `changed` when its client area changed).
  void applyLayout(const Layout& before, HWND changed, bool changedClientInvalid,
                   HWND previousActive);
  void drawFrame(const SimWindow& window, const Region& visible);
  void place(SimWindow& window, int sizeType, bool activateIt);
  void bringToTop(HWND window);
  void activateNext(HWND leaving);
  int freeIconSlot() const;
  RECT iconRect(int slot) const;
  Insets insetsFor(DWORD style) const;
  RECT clientOf(const RECT& outer, DWORD style) const;

  int scale_;
  Screen screen_;
  win::BackendHost& reports_;
  TaskHost* host_ = nullptr;
  std::map<HWND, SimWindow> windows_;
  std::vector<HWND> zOrder_;
  Layout layout_;
  HWND active_ = 0;
  HWND inputHolder_ = 0;
  DWORD now_ = 0;
  DWORD calendarStart_;
  POINT pointerFrom_;
  POINT pointerTo_;
  DWORD pointerStart_ = 0;
  DWORD pointerDuration_ = 0;
  POINT pointerSeen_;              // what cursorPos last gave
  bool pointerSeenTwice_ = false;  // it gave the same twice since the pointer was last set
  const win::CursorResource* desktopCursor_ = nullptr;
  std::vector<MessageBoxRecord> messageBoxes_;
  int messageBoxAnswer_ = win::IDOK;
  int timerLimit_;
  bool pointerWatch_;
  int timersInUse_ = 0;
  int defaultPlacements_ = 0;
  bool refuseWindows_ = false;
  std::string clipboard_;
  std::vector<Instance> instances_;  // in the order they started
};

}  // namespace tibo::sim
