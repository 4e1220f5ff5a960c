// The X11 backend's inside: the parts it is made of and what ties them together (private to the
// backend's sources; the program sees x11_backend.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/x11/active_window.h"
#include "platform/x11/connection.h"
#include "platform/x11/core_font.h"
#include "platform/x11/cursors.h"
#include "platform/x11/desktop_cursor.h"
#include "platform/x11/desktop_layer.h"
#include "platform/x11/desktop_scale.h"
#include "platform/x11/display_registry.h"
#include "platform/x11/drawing_connection.h"
#include "platform/x11/event_wait.h"
#include "platform/x11/icons.h"
#include "platform/x11/monotonic_clock.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/placement.h"
#include "platform/x11/program_instances.h"
#include "platform/x11/screen_transfer.h"
#include "platform/x11/surfaces.h"
#include "platform/x11/tick/tick_pipeline.h"
#include "platform/x11/top_level.h"
#include "platform/x11/top_level_windows.h"
#include "platform/x11/wayland_pointer.h"
#include "platform/x11/x11_backend.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

static_assert(std::is_same_v<WindowId, Window>);

class DisplayBackend final : public X11Backend {
 public:
  DisplayBackend(std::unique_ptr<Connection> connection, win::BackendHost& host,
                 const win::ProgramIdentity& program, DesktopDrawing drawing,
                 TickPipelineUse pipeline);
  ~DisplayBackend() override;
  DisplayBackend(const DisplayBackend&) = delete;
  DisplayBackend& operator=(const DisplayBackend&) = delete;

  // ---- Instances ----
  HINSTANCE previousInstance(Task& /*task*/) override { return instances_.join(); }
  void instanceEnded(Task& /*task*/) override { instances_.ended(); }
  void publishInstanceData(Task& /*task*/, const void* data, int count) override {
    instances_.publish(data, count);
  }
  int readInstanceData(HINSTANCE other, void* data, int count) override {
    return instances_.read(other, data, count);
  }

  // ---- Screen ----
  int screenWidth() override { return connection_->width(); }
  int screenHeight() override { return connection_->height(); }
  int desktopScale() override;
  int colourCount() override { return format_.colourCount(); }
  Pixel nearestColour(Pixel wanted) override { return format_.nearest(wanted); }

  // ---- Pixels ----
  void writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) override {
    surfaces_.writePixels(target, area, pixels, stride);
  }
  void readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) override {
    surfaces_.readPixels(target, area, pixels, stride);
  }
  void fillPixels(HWND target, const RECT& area, Pixel colour) override {
    surfaces_.fillPixels(target, area, colour);
  }
  void drawIcon(HWND target, int x, int y, const win::IconResource& icon) override {
    surfaces_.drawIcon(target, x, y, icon);
  }
  void paintDesktop(const RECT& area) override { surfaces_.paintDesktop(area); }

  // ---- Windows ----
  bool createWindow(win::NativeWindow& window) override { return windows_.create(window); }
  void destroyWindow(HWND window) override { windows_.destroy(window); }
  void showWindow(HWND window, int command) override;
  void setTitle(HWND window, const std::string& title) override {
    windows_.setTitle(window, title);
  }
  void setMenu(HWND window, const std::vector<win::MenuItem>& items) override {
    windows_.setMenu(window, items);
  }
  void holdInput(HWND popup, bool held) override { windows_.holdInput(popup, held); }
  win::BitmapFont menuFont() override { return font_.bitmaps(connection_->root()); }
  void setCursor(HWND window, const win::CursorResource* cursor) override;
  void enableWindow(HWND window, bool enabled) override {
    if (TopLevel* w = find(window)) w->disabled = !enabled;
  }
  std::string clipboardText() override;
  HWND activeWindow() override;
  bool foreignActiveWindow(RECT* outer) override;
  POINT cursorPos() override;
  // Under a compositor's source, XInput's raw motion does not see the pointer move over others'
  // windows: the pointer is looked at every tick.
  bool pointerRests(DWORD until) override {
    return !sessionPointer_.fromCompositor() && tick_ && tick_->pointerRests(until);
  }
  DWORD pointerMovedAt() override { return tick_ ? tick_->pointerMovedAt(now()) : now(); }

  // ---- Time ----
  DWORD now() override { return monotonicMilliseconds(); }
  void wait(Task& task, DWORD deadline) override;
  bool acquireTimer() override { return timers_.acquire(); }
  void releaseTimer() override { timers_.release(); }

  // ---- For the program's tools and tests ----
  Display* display() const override { return connection_->display(); }
  WindowId nativeWindow(HWND window) const override;
  bool usesSharedMemory() const override { return transfer_.usesSharedMemory(); }
  unsigned long long pixelsSent() const override { return transfer_.pixelsPut(); }
  WindowId desktopLayerWindow() const override { return layer_ ? layer_->window() : None; }
  bool tickPipelineRuns() const override { return tick_ != nullptr; }
  void processPendingEvents() override;

 private:
  TopLevel* find(HWND window) const { return windows_.find(window); }

  // Events.
  void dispatch(XEvent& event);
  void dispatchRoot(const XEvent& event);
  bool restacked(const XEvent& event) const;
  using Readiness = EventWait::Readiness;
  Readiness waitForEvents(int timeoutMs);
  void sendBeforeSleep(DWORD time, DWORD deadline);
  std::optional<int> sleepFor(DWORD time, DWORD deadline);
  void sendDrawing();
  bool dispatchQueued(int mode);
  bool closeOnStopSignal();
  // Runs the event loop until `done(placement)` holds for the window and the window manager
  // has gone quiet, or it has had long enough.
  template <typename Done>
  void runUntilPlaced(HWND window, Done done);

  std::unique_ptr<Connection> connection_;
  win::BackendHost& host_;
  const win::ProgramIdentity program_;
  PixelFormat format_;
  bool layered_;  // the desktop is drawn in a window of its own, not on the root
  // What makes a tick cheap; nullptr: the backend runs plain.
  std::unique_ptr<TickPipeline> tick_;
  DrawingConnection drawing_;      // the pipeline's, or the program's connection
  WaylandPointer sessionPointer_;  // in a Wayland session, the compositor's pointer
  ScreenTransfer transfer_;
  IconPictures icons_;
  CursorCache cursors_;
  DesktopCursor desktopCursor_;
  CoreFont font_;
  Window self_;  // hidden window: owns this process's selections and instance data
  TimerPool timers_;
  ProgramInstances instances_;
  ActiveWindowWatch active_;
  unsigned long reportsToCore_ = 0;  // reports made to the core, which end a wait
  TopLevelWindows windows_;
  std::unique_ptr<DesktopLayer> layer_;  // nullptr: the desktop is drawn on the root
  Surfaces surfaces_;
  POINT lastPointer_{};  // without the pipeline: where the pointer was last seen
  EventWait sleep_;      // made last: from then on Ctrl+C closes the windows
};

}  // namespace tibo::x11
