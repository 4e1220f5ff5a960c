// A simulated world with one small program that owns a plain window and hooks the desktop, for
// drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "assets/frames.h"
#include "assets/program_resources.h"
#include "engine/random.h"
#include "engine/world.h"
#include "platform/core/gdi.h"
#include "platform/core/gdi_state.h"
#include "platform/sim/simulation.h"
#include "platform/win.h"
#include "render/compositor.h"
#include "render/graphics.h"
#include "render/renderer.h"
#include "render/save_under.h"

namespace tibo::render::testing {

using namespace tibo::win;

inline sim::SimulationOptions defaultOptions() { return {}; }

// The program under test runs as task 1; the test drives it with onTask().
class RenderFixture : public ::testing::Test {
 protected:
  explicit RenderFixture(sim::SimulationOptions options = defaultOptions()) : sim(options) {}

  void SetUp() override {
    sim.start("render-test", resources,
              [this](HINSTANCE self, HINSTANCE, const char*, int) { return programMain(self); });
  }

  void onTask(const std::function<void()>& action) { ASSERT_TRUE(sim.runOnTask(1, action)); }

  void setUpGraphics() {
    onTask([this] { graphicsSetUp(renderer, random, window, instance); });
  }

  // The cat lives in the test window, or on the desktop in DesktopMode.
  void liveInWindow() {
    onTask([this] {
      RECT client;
      GetClientRect(window, &client);
      cat.playArea = client;
      cat.windowState = WindowState::Normal;
    });
  }
  void liveOnDesktop() {
    onTask([this] {
      RECT client;
      GetClientRect(GetDesktopWindow(), &client);
      cat.playArea = client;
      cat.windowState = WindowState::DesktopMode;
    });
  }

  HWND drawingWindow() const {
    return cat.windowState == WindowState::DesktopMode ? GetDesktopWindow() : window;
  }

  // One draw request, as a tick makes it.
  void draw(Point pos, FrameId frame) {
    onTask([this, pos, frame] {
      HWND target = drawingWindow();
      HDC dc = GetDC(target);
      drawCat(renderer, cat, target, dc, pos, frame);
      ReleaseDC(target, dc);
    });
  }

  // Replaces the random background colour by a known one.
  void useBackground(COLORREF colour) {
    onTask([this, colour] {
      HBRUSH brush = CreateSolidBrush(colour);
      SelectObject(renderer.graphics.workSurface, brush);
      DeleteObject(renderer.graphics.backgroundBrush);
      renderer.graphics.backgroundBrush = brush;
    });
  }

  POINT clientOrigin() {
    POINT origin{0, 0};
    onTask([&] { ClientToScreen(window, &origin); });
    return origin;
  }

  GdiCounts counts() {
    return sim.call([this] { return gdiCounts(sim.system()); });
  }

  sim::Simulation sim;
  ResourceTable resources = assets::programResources();
  World cat;
  RandomSource random;
  Renderer renderer;
  HINSTANCE instance = 0;
  HWND window = 0;
  FARPROC previousDesktopProc = 0;
  FARPROC desktopHook = 0;

 private:
  static LRESULT testWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(w, message, wParam, lParam);
  }

  // Clears the save-under's validity on every erase of the desktop, as the program's hook does.
  static LRESULT desktopProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<RenderFixture*>(GetInstanceRecord());
    if (message == WM_ERASEBKGND && self->cat.windowState == WindowState::DesktopMode)
      desktopErased(self->renderer);
    return CallWindowProc(self->previousDesktopProc, w, message, wParam, lParam);
  }

  int programMain(HINSTANCE inst) {
    instance = inst;
    SetInstanceRecord(inst, this);
    WNDCLASS wc{};
    wc.lpfnWndProc = testWindowProc;
    wc.hInstance = inst;
    wc.lpszClassName = "RenderTest";
    RegisterClass(&wc);
    window = CreateWindow("RenderTest", "render test", WS_OVERLAPPEDWINDOW, 40, 40, 300, 240, 0, 0,
                          inst, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    HWND desktop = GetDesktopWindow();
    previousDesktopProc = static_cast<FARPROC>(GetWindowLong(desktop, GWL_WNDPROC));
    desktopHook = MakeProcInstance(desktopProc, inst);
    SetWindowLong(desktop, GWL_WNDPROC, static_cast<std::int32_t>(desktopHook));
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    SetWindowLong(desktop, GWL_WNDPROC, static_cast<std::int32_t>(previousDesktopProc));
    return 0;
  }
};

// What a frame shows at sprite pixel (u, v): 1 body, 2 line, 0 nothing.
inline int spritePixel(FrameId frame, int u, int v) {
  const auto& bits = assets::kFrameBits[frame];
  auto bit = [&](int row) { return (bits[row * 4 + u / 8] >> (7 - u % 8)) & 1; };
  if (bit(32 + v) == 0) return 2;
  return bit(v) ? 1 : 0;
}

}  // namespace tibo::render::testing
