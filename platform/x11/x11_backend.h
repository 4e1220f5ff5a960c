// The real window system: the platform core's backend on a live X display.
//
// The desktop window is a window of the program's own over every other, or, on a server
// without the SHAPE extension, the root window drawn over every window, so the cat goes over
// every window. Top-level windows are managed X windows whose placement follows the window
// manager, and the message loop waits on the X connection with the next timer's deadline.
//
// This header is all the program sees of the backend: X itself stays inside its sources.
#pragma once

#include <memory>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/backend_host.h"
#include "platform/x11/backend_types.h"

struct _XDisplay;  // the display connection, for tools and tests that speak X themselves

namespace tibo::x11 {

// Where what the program draws on the desktop goes.
enum class DesktopDrawing {
  OwnWindow,  // the program's own window over the others, where the server can show one
  OnRoot,     // straight on the root window, over every window
};

// Whether the backend uses its tick pipeline, which makes a tick cheaper and changes nothing of
// what shows; Plain runs the backend alone on its one connection, as it does where the pipeline
// cannot be set up.
enum class TickPipelineUse { Used, Plain };
// Plain where the environment variable TIBO_X11_PLAIN is set and not "0" (for tests and
// tools/measure).
TickPipelineUse tickPipelineUseFromEnvironment();

// The display name Xlib would try for `name` (nullptr: $DISPLAY); empty when none is set.
std::string displayNameFor(const char* name);

class X11Backend : public win::Backend {
 public:
  // Opens `displayName` (nullptr: $DISPLAY); nullptr when the display cannot be opened. The
  // backend reports to `host`; its windows carry the names and the icon `program` gives.
  static std::unique_ptr<X11Backend> open(
      const char* displayName, win::BackendHost& host, const win::ProgramIdentity& program,
      DesktopDrawing drawing = DesktopDrawing::OwnWindow,
      TickPipelineUse pipeline = tickPipelineUseFromEnvironment());

  // ---- For the program's tools and tests ----
  virtual _XDisplay* display() const = 0;
  virtual WindowId nativeWindow(HWND window) const = 0;
  virtual bool usesSharedMemory() const = 0;
  // How many pixels have gone to the server as images (windows, the desktop's, icons).
  virtual unsigned long long pixelsSent() const = 0;
  // The window that shows the desktop drawing; 0 when it goes on the root.
  virtual WindowId desktopLayerWindow() const = 0;
  // Whether the tick pipeline runs (asked for and set up).
  virtual bool tickPipelineRuns() const = 0;
  // Handles every event the server has sent so far, without waiting.
  virtual void processPendingEvents() = 0;
};

}  // namespace tibo::x11
