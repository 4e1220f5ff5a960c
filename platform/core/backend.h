// What the platform core needs from a real or simulated window system; every call has a harmless
// default.
//
// The core keeps windows, messages, timers, device contexts and all memory
// surfaces itself. A backend supplies the screen (moving rectangles of pixels
// to and from it), native top-level windows and their placement, the pointer,
// the clock and the waiting for events. Backends report what happens to their
// windows through the BackendHost they were given (backend_host.h), from inside
// wait() or from inside the call that caused it (showWindow, for instance).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/win.h"

namespace tibo::win {

// One pixel of the screen and of colour surfaces: 0x00RRGGBB.
using Pixel = std::uint32_t;

constexpr Pixel pixelFromColorref(COLORREF c) {
  return (static_cast<Pixel>(GetRValue(c)) << 16) | (static_cast<Pixel>(GetGValue(c)) << 8) |
         GetBValue(c);
}
constexpr COLORREF colorrefFromPixel(Pixel p) {
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// An icon's size, and an iconified window's: it shows as its icon.
constexpr int kIconSize = 32;

// Where a top-level window is, as a backend reports it to the core: WM_MOVE and WM_SIZE follow
// from it.
struct Placement {
  RECT windowRect;            // frame included, screen coordinates
  RECT clientRect;            // screen coordinates
  int sizeType = SIZENORMAL;  // SIZENORMAL, SIZEICONIC or SIZEFULLSCREEN
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct MenuItem {
  UINT id = 0;
  std::string text;  // empty for a separator
  bool separator = false;
  bool grayed = false;  // shown, but cannot be chosen: it does not apply to the window now
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// A top-level window as the core asks a backend to make it.
struct NativeWindow {
  HWND handle = 0;
  std::string className;
  std::string title;
  DWORD style = 0;
  RECT requested;  // screen rectangle asked for; CW_USEDEFAULT in left/top: the backend chooses
  ChosenBy placedBy = ChosenBy::User;  // whose choice `requested` is
  // A dialog: the requested rectangle is its client area, the frame goes round it, and it
  // stands in front of its owner.
  bool isDialog = false;
  // A popup (the window system's own menu): no frame and not managed, over every other window,
  // with a one-pixel black border round the requested rectangle, its client area.
  bool isPopup = false;
  HWND owner = 0;  // the window a dialog or a popup belongs to, or 0
  // A message box (a dialog the core draws): its text, which a backend may record.
  bool isMessageBox = false;
  std::string text;
  RECT
      windowRect;  // set by the backend: the outer rectangle, frame included, in screen coordinates
  RECT clientRect;  // set by the backend: the client area in screen coordinates
};

struct Task;  // task.h

constexpr DWORD kNoDeadline = 0xFFFFFFFF;

// Who the program is to the window system, as the program names itself.
struct ProgramIdentity {
  std::string instanceName;  // the name its windows are filed under
  std::string className;     // the class of programs they belong to
  std::string iconName;      // the icon resource its windows show
};

// What a backend can do beyond the least every backend offers; the core acts on each.
struct Abilities {
  // The pointer is known anywhere on the screen; without, only over the program's own shown
  // windows, and the program sees it where it was last seen there (GetCursorPos).
  bool globalPointer = false;
  // Other programs' windows are seen: the active one's rectangle (GetActiveWindow).
  bool othersWindows = false;
  // The window manager's own frame moves and sizes the windows: the system menu leaves out
  // Move and Size.
  bool framesMoveAndSize = false;
};

// A bitmap font that a window system shows its own menus in: each character's advance and its
// ink, as points from the pen at the top of the line.
struct BitmapFont {
  int ascent = 0;  // from the top of the line to the baseline
  int height = 0;  // from one line's top to the next's; 0: no font
  struct Glyph {
    int advance = 0;
    std::vector<POINT> ink;
  };
  std::array<Glyph, 256> glyphs;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // What this backend can do, known once it is set up.
  const Abilities& abilities() const { return abilities_; }

  // ---- Instances ----
  // Called as a task starts: the handle of an earlier running instance of the same program, or 0.
  virtual HINSTANCE previousInstance(Task& /*task*/) { return 0; }
  virtual void instanceEnded(Task& /*task*/) {}
  // Instance data of instances that the core does not hold itself (another process).
  virtual void publishInstanceData(Task& /*task*/, const void* /*data*/, int /*count*/) {}
  virtual int readInstanceData(HINSTANCE /*other*/, void* /*data*/, int /*count*/) { return 0; }

  // ---- Screen ----
  virtual int screenWidth() { return 640; }
  virtual int screenHeight() { return 480; }
  // How many pixels of the screen, each way, one of the program's pixels shows as: more than 1
  // where the program is shown enlarged on a dense screen (scaled_backend.h).
  virtual int pixelScale() { return 1; }
  // The scale the desktop asks its programs for (a whole number, 1 where it asks for none).
  virtual int desktopScale() { return 1; }
  // Colours the display reports (NUMCOLORS); true-colour displays report 32767.
  virtual int colourCount() { return 32767; }
  virtual Pixel nearestColour(Pixel wanted) { return wanted; }

  // ---- Pixels ----
  // Areas are in `target`'s client coordinates (the desktop window's are screen
  // coordinates). The backend clips to what the target may touch: a window's
  // visible client area; for the desktop, the whole screen over every window.
  // Pixels of `area` outside that are skipped on writing and read as black.
  // Pixels are 0x00RRGGBB both ways; a read never sets the top byte.
  virtual void writePixels(HWND /*target*/, const RECT& /*area*/, const Pixel* /*pixels*/,
                           int /*stride*/) {}
  virtual void readPixels(HWND target, const RECT& area, Pixel* pixels, int stride);
  virtual void fillPixels(HWND /*target*/, const RECT& /*area*/, Pixel /*colour*/) {}
  // Pixels drawn at the screen's own density: `area` is in the program's pixels as above, and
  // `pixels` holds pixelScale() times as many each way, shown as they are (crisp text).
  virtual void writeFinePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) {
    writePixels(target, area, pixels, stride);
  }
  virtual void drawIcon(HWND /*target*/, int /*x*/, int /*y*/, const IconResource& /*icon*/) {}
  // The desktop's own background in `area` (screen coordinates), clipped by the top-level windows.
  virtual void paintDesktop(const RECT& /*area*/) {}

  // ---- Windows ----
  virtual bool createWindow(NativeWindow& window);
  virtual void destroyWindow(HWND /*window*/) {}
  // Carries out a ShowWindow command; placement changes are reported through
  // the core's placementChanged(), as the window system makes them.
  virtual void showWindow(HWND /*window*/, int /*command*/) {}
  virtual void setTitle(HWND /*window*/, const std::string& /*title*/) {}
  // The window's system menu as it applies now; the core shows it as a popup of its own (a
  // backend learns here whether the window has one).
  virtual void setMenu(HWND /*window*/, const std::vector<MenuItem>& /*items*/) {}
  // While a popup is open, all the pointer's and the keyboard's input goes to it, wherever the
  // pointer is (positions in its client coordinates).
  virtual void holdInput(HWND /*popup*/, bool /*held*/) {}
  // The font the window system's own menus are drawn in; none (height 0): the dialogs' font.
  virtual BitmapFont menuFont() { return {}; }
  // The pointer shape over `window` (over the whole desktop for the desktop
  // window); nullptr is the standard arrow.
  virtual void setCursor(HWND /*window*/, const CursorResource* /*cursor*/) {}
  // A disabled window takes no input from the user (the owner of a modal dialog).
  virtual void enableWindow(HWND /*window*/, bool /*enabled*/) {}
  virtual HWND activeWindow() { return 0; }
  // The active window belongs to another program (activeWindow() gave 0 while a window is
  // active): its outer rectangle, frame included, in screen coordinates. Only with
  // othersWindows among the abilities.
  virtual bool foreignActiveWindow(RECT* /*outer*/) { return false; }
  virtual POINT cursorPos() { return {}; }
  // Whether the pointer rests and need not be looked at before `until`: a wait then ends as soon
  // as it moves. A backend that cannot tell says no.
  virtual bool pointerRests(DWORD /*until*/) { return false; }
  // When the pointer that no longer rests began to move (now, where that is not known).
  virtual DWORD pointerMovedAt() { return now(); }
  // The text the user last copied (the clipboard), Latin-1; empty when there is none.
  virtual std::string clipboardText() { return {}; }
  // A message box of the window system's own, shown until answered: its answer, or 0 (the
  // default) where the backend has none and the core shows its own.
  virtual int nativeMessageBox(HWND /*owner*/, const std::string& /*text*/,
                               const std::string& /*caption*/, UINT /*type*/) {
    return 0;
  }

  // ---- Time ----
  virtual DWORD now() { return 0; }
  // Seconds since 1970; a simulated world keeps a calendar of its own.
  virtual DWORD calendarSeconds();
  // Blocks the calling task until an event has been delivered to the core or
  // the clock has reached `deadline` (kNoDeadline: no deadline).
  virtual void wait(Task& /*task*/, DWORD /*deadline*/) {}
  // Timers are a bounded resource of the window system.
  virtual bool acquireTimer() { return true; }
  virtual void releaseTimer() {}

 protected:
  void offer(const Abilities& abilities) { abilities_ = abilities; }

 private:
  Abilities abilities_;
};

}  // namespace tibo::win
