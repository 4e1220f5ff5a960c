// What the tests read back from the X server: screen pixels, window properties, the cursor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Xlib's types without its macros (None, Status, ...) that clash with GoogleTest.
typedef struct _XDisplay Display;
typedef unsigned long XID;

namespace tibo::e2e {

using WindowId = XID;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom outside
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  Box grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
  bool operator==(const Box&) const = default;
};
std::string describe(const Box& box);

// Pixels of a part of the screen as 0xRRGGBB, with their place on the screen.
struct Picture {
  Box area;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {  // screen coordinates, inside `area`
    return pixels[static_cast<std::size_t>((y - area.top) * area.width() + (x - area.left))];
  }
  // The colour most pixels have.
  std::uint32_t commonest() const;
};

// The smallest box around the cat's pixels: white or black, unlike `background`, outside every
// box of `outside`. nullopt when fewer than a handful are found.
std::optional<Box> catBox(const Picture& picture, std::uint32_t background,
                          const std::vector<Box>& outside = {});

// The smallest box round the pixels of `picture` that are not clear (alpha not 0); nullopt when
// all are.
std::optional<Box> shownBox(const Picture& picture);

// Pixels that differ between two pictures of the same area, outside every box of `outside`.
int differingPixels(const Picture& before, const Picture& after, const std::vector<Box>& outside);

// The smallest box round those pixels; empty when there are none.
Box differingArea(const Picture& before, const Picture& after, const std::vector<Box>& outside);

bool writePng(const Picture& picture, const std::filesystem::path& path);

struct PointerImage {
  int width = 0, height = 0, xHot = 0, yHot = 0;
  std::vector<unsigned long> pixels;  // ARGB
  bool operator==(const PointerImage&) const = default;
};

// A client connection of the tests' own to the session's display.
class DesktopProbe {
 public:
  explicit DesktopProbe(const std::string& displayName);
  ~DesktopProbe();
  DesktopProbe(const DesktopProbe&) = delete;
  DesktopProbe& operator=(const DesktopProbe&) = delete;

  bool connected() const { return display_ != nullptr; }
  Box screen() const;
  Picture grab(const Box& area);
  Picture grabScreen() { return grab(screen()); }

  // The managed top-level windows (_NET_CLIENT_LIST), and the one with `title` and `pid`.
  std::vector<WindowId> clients();
  std::optional<WindowId> clientTitled(const std::string& title, long pid);
  // The same found without a window manager's help: the top-level windows and their children.
  std::optional<WindowId> windowTitled(const std::string& title, long pid);
  // A viewable window transient for `owner` (a dialog), found without a window manager's help.
  std::optional<WindowId> viewableDialogOf(WindowId owner);
  std::string text(WindowId window, const char* property);  // STRING or UTF8_STRING
  std::vector<long> cardinals(WindowId window, const char* property);
  // Whether the window manager announces `hint` in _NET_SUPPORTED.
  bool managerSupports(const char* hint);
  std::vector<std::string> wmClass(WindowId window);
  bool hasProtocol(WindowId window, const char* protocol);
  // The depths of WM_HINTS' icon pixmap and icon mask; 0 for one that is not there.
  std::pair<int, int> iconPixmapDepths(WindowId window);
  // WM_STATE: 1 normal, 3 iconic, 0 withdrawn or absent.
  int wmState(WindowId window);
  unsigned long atom(const char* name);
  WindowId transientFor(WindowId window);  // 0 when it is not transient
  WindowId focus();                        // the window holding the keyboard focus
  bool viewable(WindowId window);
  // The client area, and the rectangle with the window manager's frame, in screen pixels.
  Box clientRect(WindowId window);
  Box outerRect(WindowId window);
  // Frames of every viewable managed window, and a window manager's icons where it keeps no
  // list of its windows: where desktop pixels are not the desktop's.
  std::vector<Box> viewableFrames();

  // The cursor the pointer shows now (XFixes); 0 by 0 when the server gives none or an error.
  PointerImage cursor();
  // Where the pointer is, in screen pixels.
  Box pointerAt();
  // Takes every cursor off the root (for the window and each pointer device, which the window
  // manager may have set): the server's default cursor shows over the desktop.
  void clearRootCursor();
  // A tiled two-colour pattern as the root's background, so a misplaced pixel shows.
  void paintDesktopPattern();
  // Whether the screen shows that pattern round the windows on it (a window manager's panel,
  // for one): a compositing manager shows a new background a little after it is set.
  bool showsDesktopPattern();
  // Where the viewable windows on the root are, borders included, but for any over the whole
  // screen.
  std::vector<Box> windowsOnTheDesktop();
  // A window of the tests' own, one colour all over, that counts the button presses it gets;
  // unmanaged (override-redirect) or managed. Waits until it is viewable; 0 if it never is.
  WindowId openWindow(const Box& at, std::uint32_t colour, bool unmanaged);
  // Closes a window of the tests' own, as its program would.
  void destroyWindow(WindowId window);
  // Button presses that window has received so far.
  int buttonPresses(WindowId window);
  // The ConfigureNotify events that `window` gets in the next `ms`: each a change of its place
  // or size, or a window manager's word on it.
  int configureEventsWithin(WindowId window, int ms);
  // Where the viewable top-level windows of tibo's class are that no window manager holds.
  std::vector<Box> tiboWindows();
  // The same windows themselves, and whether one has a bounding shape (SHAPE).
  std::vector<WindowId> tiboWindowIds();
  bool boundingShaped(WindowId window);
  // Whether a compositing manager owns _NET_WM_CM_S0.
  bool compositorRuns();
  // The one of them that shows the cat out on the desktop (its type is a drag icon's).
  std::optional<WindowId> desktopCatWindow();
  // What a window itself holds, as 0xAARRGGBB at its place on the screen: the alpha channel of
  // a 32-bit window, opaque for any other. Empty when the window is gone.
  Picture grabWindow(WindowId window);
  // Where the mapped windows on the desktop are that are neither a managed window's frame nor
  // tibo's (the window manager's menus, for one).
  std::vector<Box> unmanagedWindows();
  // Whether a popup menu (_NET_WM_WINDOW_TYPE_POPUP_MENU) is on the screen.
  bool popupMenuShown();
  // Where it is, inside its border.
  std::optional<Box> popupMenu();
  // Owns the selections <prefix>0 .. <prefix><count - 1> until the probe goes.
  void ownSelections(const std::string& prefix, int count);
  // Asks the window manager to close `window`, as its title bar's close button does.
  void closeWindow(WindowId window);
  void sync();

 private:
  // Whether the window is of tibo's class.
  bool isTibos(WindowId window);

  Display* display_ = nullptr;
  std::vector<std::pair<WindowId, int>> presses_;
};

}  // namespace tibo::e2e
