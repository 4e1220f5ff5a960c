// The real window system: the platform core's backend over Xlib, on a live X display.
//
// The desktop window is a window of the program's own over every other (DesktopLayer), or,
// on a server without the SHAPE extension, the root window drawn with IncludeInferiors, so the
// cat goes over every window. Top-level windows are managed X windows whose
// placement follows the window manager, and the message loop waits on the X
// connection with the next timer's deadline.
#pragma once

// The core's headers come first: X defines None, a name they use.
#include "platform/core/backend.h"
#include "platform/core/system.h"
// Then X and the backend's parts.
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/core_font.h"
#include "platform/x11/core_link.h"
#include "platform/x11/cursors.h"
#include "platform/x11/desktop_layer.h"
#include "platform/x11/display_registry.h"
#include "platform/x11/icons.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/placement.h"
#include "platform/x11/pointer_query.h"
#include "platform/x11/pointer_watch.h"
#include "platform/x11/popup_menu.h"
#include "platform/x11/screen_read_ahead.h"
#include "platform/x11/screen_transfer.h"
#include "platform/x11/tick_hold.h"

namespace tibo::x11 {

using win::DWORD;
using win::Pixel;
using win::POINT;
using win::Task;

// Where what the program draws on the desktop goes.
enum class DesktopDrawing {
  OwnWindow,  // the program's own window over the others, where the server can show one
  OnRoot,     // straight on the root window, over every window
};

class X11Backend final : public win::Backend {
 public:
  // Opens `displayName` (nullptr: $DISPLAY); nullptr when the display cannot be opened.
  static std::unique_ptr<X11Backend> open(const char* displayName, CoreLink& link,
                                          DesktopDrawing drawing = DesktopDrawing::OwnWindow);
  ~X11Backend() override;
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  // ---- Instances ----
  HINSTANCE previousInstance(Task& task) override;
  void instanceEnded(Task& task) override;
  void publishInstanceData(Task& task, const void* data, int count) override;
  int readInstanceData(HINSTANCE other, void* data, int count) override;

  // ---- Screen ----
  int screenWidth() override { return connection_->width(); }
  int screenHeight() override { return connection_->height(); }
  int colourCount() override { return format_.colourCount(); }
  Pixel nearestColour(Pixel wanted) override { return format_.nearest(wanted); }

  // ---- Pixels ----
  void writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) override;
  void readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) override;
  void fillPixels(HWND target, const RECT& area, Pixel colour) override;
  void drawIcon(HWND target, int x, int y, const win::IconResource& icon) override;
  void paintDesktop(const RECT& area) override;

  // ---- Windows ----
  bool createWindow(win::NativeWindow& window) override;
  void destroyWindow(HWND window) override;
  void showWindow(HWND window, int command) override;
  void setTitle(HWND window, const std::string& title) override;
  void setMenu(HWND window, const std::vector<win::MenuItem>& items) override;
  void setCursor(HWND window, const win::CursorResource* cursor) override;
  void enableWindow(HWND window, bool enabled) override;
  std::string clipboardText() override;
  HWND activeWindow() override;
  bool foreignActiveWindow(RECT* outer) override;
  POINT cursorPos() override;
  int messageBox(HWND owner, const std::string& text, const std::string& caption,
                 UINT type) override;

  // ---- Time ----
  DWORD now() override;
  void wait(Task& task, DWORD deadline) override;
  bool acquireTimer() override { return timers_.acquire(); }
  void releaseTimer() override { timers_.release(); }

  // ---- For the program's tools and tests ----
  Display* display() const { return connection_->display(); }
  Window nativeWindow(HWND window) const;
  bool usesSharedMemory() const { return transfer_.usesSharedMemory(); }
  // How many pixels have gone to the server as images (windows, the desktop's, icons).
  unsigned long long pixelsSent() const { return transfer_.pixelsPut(); }
  // The window that shows the desktop drawing; None when it goes on the root.
  Window desktopLayerWindow() const { return layer_ ? layer_->window() : None; }
  const PopupMenu& popupMenu() const { return menu_; }
  // Handles every event the server has sent so far, without waiting.
  void processPendingEvents();

 private:
  struct TopLevel;
  struct ForeignActive {
    Window id = None;
    bool known = false;  // `outer` is up to date
    RECT outer;
  };

  X11Backend(std::unique_ptr<Connection> connection, CoreLink& link, DesktopDrawing drawing);

  TopLevel* find(HWND window) const;
  TopLevel* find(Window id) const;
  bool isDesktop(HWND window);

  // Events.
  void dispatch(XEvent& event);
  void dispatchRoot(const XEvent& event);
  bool restacked(const XEvent& event) const;
  void dispatchTopLevel(TopLevel& window, const XEvent& event);
  void dispatchForeign(const XEvent& event);
  void deliverButton(const TopLevel& window, const XButtonEvent& button);
  void deliverKey(const TopLevel& window, XKeyEvent& key);
  void refreshPlacements();
  void readPlacement(TopLevel& window);
  bool fitFrame(TopLevel& window);
  FrameExtents frameOf(Window id, const RECT& client) const;
  FrameExtents askFrameExtents(Window id);
  struct Readiness {
    bool connection = false;  // the X connection has something to read
    bool stopSignal = false;  // the stop-signal pipe does
    bool any() const { return connection || stopSignal; }
  };
  Readiness waitForEvents(int timeoutMs);
  Readiness pollConnection(int timeoutMs);
  bool holdUntilTick(DWORD time, DWORD deadline);
  bool pointerWanted(DWORD time, DWORD deadline);
  bool answersToCome();
  bool answersStillHeld();
  bool dispatchQueued(int mode);
  bool closeOnStopSignal();
  bool nextModalEvent(XEvent& event);
  template <typename Done>
  void settle(HWND window, Done done);

  // Placement requests.
  void minimise(TopLevel& window, bool managed);
  void iconifyOurselves(TopLevel& window);
  void showOwnIcon(TopLevel& window, bool shown);
  bool ownIconPressed(const XEvent& event);
  void maximise(TopLevel& window, bool managed);
  void restore(TopLevel& window, bool managed, bool keepMaximised);
  void mapAs(TopLevel& window, int initialState);
  void keepPlaceOnRemap(TopLevel& window);
  void requestMaximised(TopLevel& window, bool on);

  // Window properties.
  void setIcon(TopLevel& window, const win::IconResource* icon);
  void setWindowTitle(Window id, const std::string& title);

  // Pixels.
  struct Clip {
    Drawable drawable = None;
    GC gc = nullptr;
    RECT visible;  // in the target's client coordinates
  };
  std::optional<Clip> clipFor(HWND target, const RECT& area, bool forReading);
  void writeOnLayer(const RECT& area, const Pixel* pixels, int stride);
  void drawIconOnLayer(int x, int y, const win::IconResource& icon);
  void drewOnRoot(const RECT& area);
  void wipeRootDrawing();

  Window activeClient();
  void followForeign(Window id);

  std::unique_ptr<Connection> connection_;
  CoreLink& link_;
  PixelFormat format_;
  ScreenTransfer transfer_;
  IconPictures icons_;
  CursorCache cursors_;
  std::vector<int> pointers_;   // master pointer devices, for the desktop's cursor
  bool rootCursorSet_ = false;  // the desktop shows a cursor of ours, to be taken off at the end
  CoreFont font_;
  PopupMenu menu_;
  Window self_;  // hidden window: owns this process's selections and instance data
  TimerPool timers_;
  InstanceRegistry instances_;
  GC rootGc_;
  GC windowGc_;
  GC iconGc_;
  std::vector<std::unique_ptr<TopLevel>> windows_;
  std::unordered_map<HINSTANCE, Window> foreignInstances_;
  bool activeKnown_ = false;
  Window active_ = None;
  ForeignActive foreign_;
  // An active window that had gone when it was looked at: the window manager may go on naming
  // it, and it is not asked about again.
  Window vanished_ = None;
  PointerQuery pointerQuery_;
  PointerWatch pointerWatch_;
  TickHold hold_;
  ScreenReadAhead readAhead_;
  std::unique_ptr<DesktopLayer> layer_;  // nullptr: the desktop is drawn on the root
  RECT rootDrawn_{};                     // drawn on the root since the desktop last repainted
  std::vector<Pixel> shown_;             // what the desktop's window shows where a write goes
  POINT lastPointer_;
  bool pointerKnown_ = false;
  DWORD pointerTime_ = 0;
  unsigned long delivered_ = 0;              // reports made to the core
  bool questionHeld_ = false;                // the pointer question out was sent with a hold
  unsigned long long pixelsAtLastTurn_ = 0;  // the pixels sent when the wait last looked
};

}  // namespace tibo::x11
