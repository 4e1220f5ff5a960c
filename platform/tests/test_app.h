// A small windowed program for the window-system tests: one top-level window whose procedure
// records what it sees.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/sim/simulation.h"
#include "platform/win.h"

namespace tibo::testing {

using namespace tibo::win;

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
};

// One instance's record: the procedure finds it through GetInstanceRecord.
struct TestApp {
  std::string className = "TestApp";
  std::string title = "Test";
  int x = 100, y = 80, width = 200, height = 150;
  int show = SW_SHOWNORMAL;
  HBRUSH background = 0;  // class brush
  DWORD quitCode = 7;     // WM_DESTROY posts the quit with it
  HWND window = 0;
  HINSTANCE instance = 0;
  std::vector<Seen> seen;
  // A handler may answer a message itself; nullopt goes on to DefWindowProc.
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> onMessage;
  std::function<void()> beforeLoop;

  std::vector<UINT> messages() const {
    std::vector<UINT> out;
    for (const Seen& s : seen) out.push_back(s.message);
    return out;
  }
  std::vector<Seen> only(UINT message) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.message == message) out.push_back(s);
    return out;
  }
};

inline LRESULT testAppProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* app = static_cast<TestApp*>(GetInstanceRecord());
  if (app) {
    app->seen.push_back(Seen{window, message, wParam, lParam, GetCurrentTime()});
    if (app->onMessage)
      if (auto answer = app->onMessage(window, message, wParam, lParam)) return *answer;
    if (message == WM_DESTROY) PostQuitMessage(static_cast<int>(app->quitCode));
  }
  return DefWindowProc(window, message, wParam, lParam);
}

inline int runTestApp(TestApp& app, HINSTANCE instance, HINSTANCE previous) {
  SetInstanceRecord(instance, &app);
  app.instance = instance;
  WNDCLASS wc;
  if (previous == 0 || !GetClassInfo(previous, app.className.c_str(), &wc)) {
    WNDCLASS mine;
    mine.style = CS_HREDRAW | CS_VREDRAW;
    mine.lpfnWndProc = testAppProc;
    mine.hInstance = instance;
    mine.hbrBackground = app.background;
    mine.lpszClassName = app.className.c_str();
    if (!RegisterClass(&mine)) return -1;
  }
  app.window = CreateWindow(app.className.c_str(), app.title.c_str(), WS_OVERLAPPEDWINDOW, app.x,
                            app.y, app.width, app.height, 0, 0, instance, nullptr);
  if (!app.window) return -2;
  ShowWindow(app.window, app.show);
  UpdateWindow(app.window);
  if (app.beforeLoop) app.beforeLoop();
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return msg.wParam;
}

inline const ResourceTable& noResources() {
  static const ResourceTable table{};
  return table;
}

// Starts `app` as an instance of "testapp" in `world`; returns its ordinal.
inline int startApp(sim::Simulation& world, TestApp& app, const std::string& program = "testapp") {
  return world.start(program, noResources(),
                     [&app](HINSTANCE instance, HINSTANCE previous, const char*, int) {
                       return runTestApp(app, instance, previous);
                     });
}

// Paints `area` red through the desktop's DC, over whatever the screen shows there.
inline void scribbleOnDesktop(sim::Simulation& world, RECT area) {
  world.call([area] {
    const HDC dc = GetDC(GetDesktopWindow());
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &area, red);
    ReleaseDC(GetDesktopWindow(), dc);
    DeleteObject(red);
  });
}

}  // namespace tibo::testing
