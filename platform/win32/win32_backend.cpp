// The win32 backend: set-up, pixels, the event loop, time, instances, the pointer, the active
// window, the clipboard and the message box.
#include "platform/win32/win32_backend.h"

#include "platform/core/scale_factor.h"
#include "platform/win32/desktop_cursor.h"
#include "platform/win32/desktop_layer.h"
#include "platform/win32/event_wait.h"
#include "platform/win32/icons.h"
#include "platform/win32/monitors.h"
#include "platform/win32/native.h"
#include "platform/win32/program_instances.h"
#include "platform/win32/top_level_windows.h"

#include <dwmapi.h>

namespace tibo::win32 {

namespace {

// Answers the platform core's backend calls with Windows objects, mostly by handing each call to
// the part that owns the matter. Drawing goes to layer_ when the target is the desktop, and
// otherwise to the pixel store of the top-level window found for the core's handle, whose changed
// area is then invalidated for a later paint. Messages are pumped in wait(), and what the windows
// report to the core raises reports_, which is how wait() knows to return. The object is usable
// only once ready() holds, which open() checks.
class WindowsBackend final : public Win32Backend {
 public:
  // The callback given to windows_ uses layer_, which is constructed after it, so it must not run
  // until construction is over.
  WindowsBackend(win::BackendHost& host, const win::ProgramIdentity& program)
      : host_(host),
        program_(program),
        instance_(GetModuleHandleW(nullptr)),
        windows_(instance_, host, program_, icons_, reports_,
                 [this] {
                   const SIZE desktop = desktopExtent();
                   layer_.resizeScreen(desktop.cx, desktop.cy);
                 }),
        layer_(instance_, desktopExtent().cx, desktopExtent().cy),
        desktopCursor_(instance_),
        instances_(host, program_.className) {
    offer(win::Abilities{.globalPointer = true, .othersWindows = true});
  }
  // The windows go first, while every member is alive: members die in reverse order, so layer_ is
  // gone before windows_, and a screen change handled that late would reach a dead layer through
  // the callback.
  ~WindowsBackend() override {
    windows_.destroyAll();
    instances_.ended();
  }

  bool ready() const { return windows_.registered() && layer_.made() && instances_.ready(); }

  // ---- Instances ----
  win::HINSTANCE previousInstance(win::Task&) override { return instances_.join(); }
  // The destructor calls ended() again, so ended() has to bear a second call.
  void instanceEnded(win::Task&) override { instances_.ended(); }
  void publishInstanceData(win::Task&, const void* data, int count) override {
    instances_.publish(data, count);
  }
  int readInstanceData(win::HINSTANCE other, void* data, int count) override {
    return instances_.read(other, data, count);
  }

  // ---- Screen ----
  // What the monitors cover together, from the primary monitor's corner.
  int screenWidth() override { return desktopExtent().cx; }
  int screenHeight() override { return desktopExtent().cy; }
  // The screen's resolution, which the manifest's per-monitor awareness lets the program see
  // unscaled: 96 dpi is 1, 192 dpi 2.
  int desktopScale() override {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return win::scaleForDpi(dpi);
  }

  // ---- Pixels ----
  void writePixels(win::HWND target, const win::RECT& area, const Pixel* pixels,
                   int stride) override {
    // The desktop is no entry in windows_, so it is tested first; a target that is neither the
    // desktop nor a known window is ignored.
    if (host_.isDesktop(target)) return layer_.write(area, pixels, stride);
    if (TopLevel* window = windows_.find(target)) {
      window->pixels.write(area, pixels, stride);
      windows_.invalidate(*window, window->pixels.clip(area));
    }
  }
  void readPixels(win::HWND target, const win::RECT& area, Pixel* pixels, int stride) override {
    if (host_.isDesktop(target)) return layer_.read(area, pixels, stride);
    if (TopLevel* window = windows_.find(target)) return window->pixels.read(area, pixels, stride);
    // A target without pixels here is left to the base class, which settles what the caller's
    // buffer gets.
    Backend::readPixels(target, area, pixels, stride);
  }
  void fillPixels(win::HWND target, const win::RECT& area, Pixel colour) override {
    if (host_.isDesktop(target)) return layer_.fill(area, colour);
    if (TopLevel* window = windows_.find(target)) {
      window->pixels.fill(area, colour);
      windows_.invalidate(*window, window->pixels.clip(area));
    }
  }
  // An iconic window shows its icon as its icon, and on its taskbar button.
  void drawIcon(win::HWND target, int x, int y, const win::IconResource& icon) override {
    if (host_.isDesktop(target)) return layer_.drawIcon(x, y, icon);
    TopLevel* window = windows_.find(target);
    if (!window) return;
    // Returns before the pixels are touched: an iconic window has no client area on show to draw
    // in.
    if (IsIconic(window->native)) return windows_.showIcon(*window, &icon);
    window->pixels.drawIcon(x, y, icon);
    windows_.invalidate(*window, clampedRect(x, y, x + icon.width, y + icon.height));
  }
  void paintDesktop(const win::RECT& area) override { layer_.erase(area); }

  // ---- Windows ----
  bool createWindow(win::NativeWindow& window) override { return windows_.create(window); }
  void destroyWindow(win::HWND window) override { windows_.destroy(window); }
  void showWindow(win::HWND window, int command) override { windows_.show(window, command); }
  void setTitle(win::HWND window, const std::string& title) override {
    windows_.setTitle(window, title);
  }
  void setMenu(win::HWND window, const std::vector<win::MenuItem>& items) override {
    windows_.setMenu(window, items);
  }
  void setCursor(win::HWND window, const win::CursorResource* cursor) override {
    if (host_.isDesktop(window)) return desktopCursor_.show(cursor);
    windows_.setCursor(window, icons_.cursor(cursor));
  }
  void enableWindow(win::HWND window, bool enabled) override { windows_.enable(window, enabled); }
  win::HWND activeWindow() override {
    const TopLevel* ours = windows_.findNative(GetForegroundWindow());
    return ours ? ours->handle : 0;
  }
  bool foreignActiveWindow(win::RECT* outer) override;
  win::POINT cursorPos() override {
    // The origin stands in when Windows refuses the position. Points left of or above the primary
    // monitor are negative and stay so in 16 bits: -1920 remains -1920.
    POINT at{};
    if (!GetCursorPos(&at)) return {};
    return win::POINT{static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y)};
  }
  std::string clipboardText() override;
  // The system's own box: what users of this system know, read by its accessibility tools.
  int nativeMessageBox(win::HWND owner, const std::string& text, const std::string& caption,
                       win::UINT type) override {
    const TopLevel* window = windows_.find(owner);
    // Blocks until the user answers, running its own message loop: our windows still get their
    // messages, but wait() does not turn meanwhile. An unknown owner gives a box without one.
    return MessageBoxW(window ? window->native : nullptr, wideFromLatin1(text).c_str(),
                       wideFromLatin1(caption).c_str(), type | MB_SETFOREGROUND);
  }

  // ---- Time ----
  win::DWORD now() override { return sleep_.now(); }
  void wait(win::Task& task, win::DWORD deadline) override;
  bool acquireTimer() override { return instances_.acquireTimer(); }
  void releaseTimer() override { instances_.releaseTimer(); }

  // ---- For the program's tests ----
  void* nativeWindow(win::HWND window) const override {
    const TopLevel* found = windows_.find(window);
    return found ? found->native : nullptr;
  }
  void* desktopLayerWindow() const override { return layer_.window(); }
  win::RECT desktopLayerPlaced() const override { return layer_.placed(); }

 private:
  win::BackendHost& host_;
  const win::ProgramIdentity program_;
  HINSTANCE instance_;
  NativeIcons icons_;
  unsigned long reports_ = 0;  // reports made to the core
  // Holds references to icons_ and reports_, so both must stay declared above it.
  TopLevelWindows windows_;
  DesktopLayer layer_;
  DesktopCursor desktopCursor_;
  ProgramInstances instances_;
  EventWait sleep_;
};

// Each turn shows what was drawn on the desktop, then handles every message in the queue;
// it ends once something was reported to the core, or at the deadline.
void WindowsBackend::wait(win::Task&, win::DWORD deadline) {
  // Only reports made from here on end the wait. The test is for a difference, not for more, so
  // the counter may wrap.
  const unsigned long before = reports_;
  for (;;) {
    layer_.present();
    POINT pointer{};
    // Asked on each turn, because moves over other programs' windows send this thread no messages.
    if (GetCursorPos(&pointer)) desktopCursor_.follow(pointer);
    MSG message{};
    // The queue is emptied before reports_ is looked at, so one wait may return with several
    // reports made.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;  // the core ends the program, not Windows
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Comes before the deadline test, so even a deadline already past gets one full turn of
    // drawing and messages.
    if (reports_ != before) return;
    // kNoDeadline is a marker, not a time, and must not reach the subtraction below.
    if (deadline == win::kNoDeadline) {
      sleep_.until(-1);
      continue;
    }
    // The signed difference stays right when the clock wraps: deadline 0x10 with now 0xFFFFFFF0
    // gives 32, while deadline 100 with now 130 gives -30 and returns. It holds for spans under
    // 2^31.
    const int left = static_cast<int>(static_cast<std::int32_t>(deadline - now()));
    if (left <= 0) return;
    sleep_.until(left);
  }
}

// The frame as it shows: DWM's extended frame bounds, without the invisible resize borders
// that GetWindowRect counts.
bool WindowsBackend::foreignActiveWindow(win::RECT* outer) {
  const HWND active = GetForegroundWindow();
  // The desktop and the shell's window can be in the foreground without the user working in any
  // program's window, and an iconic one has no useful place on screen.
  if (!active || windows_.findNative(active) || active == layer_.window() ||
      active == GetDesktopWindow() || active == GetShellWindow() || IsIconic(active))
    return false;
  ::RECT frame{};
  // The window may close between these calls; then both fail and `outer` is left as it was.
  if (DwmGetWindowAttribute(active, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame) != S_OK &&
      !GetWindowRect(active, &frame))
    return false;
  if (outer) *outer = coreRect(frame);
  return true;
}

// Latin-1, as the core holds text: other characters become '?'.
std::string WindowsBackend::clipboardText() {
  std::string text;
  // Opening fails while another program holds the clipboard open; the caller then gets empty text,
  // as when there is none.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return text;
  // The handle stays the clipboard's: it is locked and unlocked here, but must not be freed.
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The block may be larger than its text, or lack the closing zero, so the loop stops at
      // whichever comes first.
      const SIZE_T size = GlobalSize(data) / sizeof(wchar_t);
      for (SIZE_T i = 0; i < size && wide[i] != 0; ++i)
        text.push_back(wide[i] < 256 ? static_cast<char>(wide[i]) : '?');
      GlobalUnlock(data);
    }
  }
  // Reached on every path after a successful open; without it other programs could not open the
  // clipboard.
  CloseClipboard();
  return text;
}

}  // namespace

std::unique_ptr<Win32Backend> Win32Backend::open(win::BackendHost& host,
                                                 const win::ProgramIdentity& program) {
  auto backend = std::make_unique<WindowsBackend>(host, program);
  // Parts that fail to set up are found only here, after construction; returning destroys the
  // backend, and its destructor undoes what was made.
  if (!backend->ready()) return nullptr;
  return backend;
}

}  // namespace tibo::win32
