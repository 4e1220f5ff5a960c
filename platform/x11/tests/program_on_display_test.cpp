// The X11 backend under the platform core: a small program's window, moves, sizes, close, desktop.
//
// On openbox the window gets WM_MOVE and WM_SIZE with the right size types, its close button
// ends the program, and others' repaints of the desktop reach the desktop's procedure.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>

#include "platform/core/system.h"
#include "platform/core/system_host.h"
#include "platform/x11/tests/x11_test_support.h"

namespace tibo::x11 {
namespace {

using win::HINSTANCE;

// What the test program saw, and the client that plays the user. The window procedure is a
// plain function, so it finds them here.
struct Session {
  OtherClient* user = nullptr;
  X11Backend* backend = nullptr;
  std::vector<std::pair<UINT, WPARAM>> messages;  // WM_MOVE, WM_SIZE, WM_SYSCOMMAND, WM_DESTROY
  RECT iconicClient;
  POINT iconicOrigin;
  int step = 0;
  int stepStarted = -1;
  std::chrono::steady_clock::time_point stepSince;
  win::FARPROC desktopProcedure = 0;
  int desktopErases = 0;
};
Session* run = nullptr;

void closeFromTitleBar(HWND window) {
  XEvent close{};
  const Window id = run->backend->nativeWindow(window);
  close.xclient.type = ClientMessage;
  close.xclient.window = id;
  close.xclient.message_type = run->user->atom("WM_PROTOCOLS");
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(run->user->atom("WM_DELETE_WINDOW"));
  XSendEvent(run->user->display(), id, False, NoEventMask, &close);
  XSync(run->user->display(), False);
}

// Whether the window has had the message at least `times` times.
bool seen(UINT message, WPARAM wParam, int times = 1) {
  return std::count(run->messages.begin(), run->messages.end(), std::make_pair(message, wParam)) >=
         times;
}

// The user's session, one step at a time: each waits for what the one before brought about.
struct Step {
  const char* awaited;
  bool (*ready)();
  void (*act)(HWND window);
};
const Step kSteps[] = {
    {"the window shown", [] { return seen(win::WM_SIZE, win::SIZENORMAL); },
     [](HWND window) {
       XMoveWindow(run->user->display(), run->backend->nativeWindow(window), 150, 110);
       // Another program's window comes and goes over the bare desktop.
       const Window theirs = run->user->mappedWindow(400, 300, 100, 80);
       XDestroyWindow(run->user->display(), theirs);
       XSync(run->user->display(), False);
     }},
    {"the move's WM_MOVE", [] { return seen(win::WM_MOVE, 0, 2); },
     [](HWND window) {
       win::ShowWindow(window, win::SW_MINIMIZE);
       win::GetClientRect(window, &run->iconicClient);
       run->iconicOrigin = POINT{0, 0};
       win::ClientToScreen(window, &run->iconicOrigin);
     }},
    {"the iconified window's WM_SIZE", [] { return seen(win::WM_SIZE, win::SIZEICONIC); },
     [](HWND window) { win::ShowWindow(window, win::SW_RESTORE); }},
    {"the restored window's WM_SIZE and the desktop's erase",
     [] { return seen(win::WM_SIZE, win::SIZENORMAL, 2) && run->desktopErases > 0; },
     [](HWND window) { closeFromTitleBar(window); }},
};

// At each timer tick: the next step, once what it waits for has come. One that waits in vain
// fails the test and closes the window.
void nextStep(HWND window) {
  if (run->step >= static_cast<int>(std::size(kSteps))) return;
  const Step& step = kSteps[run->step];
  const auto now = std::chrono::steady_clock::now();
  if (run->step != run->stepStarted) {
    run->stepStarted = run->step;
    run->stepSince = now;
  }
  if (step.ready()) {
    ++run->step;
    step.act(window);
  } else if (now - run->stepSince > std::chrono::milliseconds(kWaitMs)) {
    ADD_FAILURE() << "waited " << kWaitMs << " ms in vain for " << step.awaited;
    run->step = static_cast<int>(std::size(kSteps));
    win::DestroyWindow(window);
  }
}

win::LRESULT testProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case win::WM_MOVE:
    case win::WM_SIZE:
    case win::WM_SYSCOMMAND:
      run->messages.emplace_back(message, wParam);
      break;
    case win::WM_TIMER:
      nextStep(window);
      return 0;
    case win::WM_DESTROY:
      run->messages.emplace_back(message, wParam);
      win::KillTimer(window, 1);
      win::PostQuitMessage(7);
      return 0;
    default:
      break;
  }
  return win::DefWindowProc(window, message, wParam, lParam);
}

win::LRESULT desktopHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == win::WM_ERASEBKGND) ++run->desktopErases;
  return win::CallWindowProc(run->desktopProcedure, window, message, wParam, lParam);
}

int testWinMain(HINSTANCE instance, HINSTANCE, const char*, int) {
  const HWND desktop = win::GetDesktopWindow();
  run->desktopProcedure = static_cast<win::FARPROC>(win::GetWindowLong(desktop, win::GWL_WNDPROC));
  const win::FARPROC hook = win::MakeProcInstance(desktopHook, instance);
  win::SetWindowLong(desktop, win::GWL_WNDPROC, static_cast<std::int32_t>(hook));

  win::WNDCLASS wc;
  wc.lpfnWndProc = testProcedure;
  wc.hInstance = instance;
  wc.lpszClassName = "TiboTest";
  if (!win::RegisterClass(&wc)) return 1;
  const HWND window = win::CreateWindow("TiboTest", "Tibo", win::WS_OVERLAPPEDWINDOW, 60, 70, 240,
                                        240, 0, 0, instance, nullptr);
  if (!window) return 2;
  win::ShowWindow(window, win::SW_SHOWNORMAL);
  if (!win::SetTimer(window, 1, 300, 0)) return 3;
  win::MSG msg;
  while (win::GetMessage(&msg, 0, 0, 0)) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  win::SetWindowLong(desktop, win::GWL_WNDPROC, static_cast<std::int32_t>(run->desktopProcedure));
  win::FreeProcInstance(hook);
  return msg.wParam;
}

TEST(ProgramOnDisplay, AProgramsWindowFollowsTheWindowManagerUntilItsCloseButton) {
  win::SystemHost link;
  // On the root, others' repaints of the desktop are the desktop's own erases.
  std::unique_ptr<X11Backend> backend =
      X11Backend::open(nullptr, link, kTestProgram, DesktopDrawing::OnRoot);
  ASSERT_TRUE(backend);
  OtherClient user;
  Session seen;
  seen.user = &user;
  seen.backend = backend.get();
  run = &seen;
  const std::string profile =
      (std::filesystem::temp_directory_path() / "tibo_program_on_display_test.ini").string();
  win::System system(*backend, profile);
  const win::ResourceTable resources{};

  EXPECT_EQ(system.runTask("tibo-test", resources, testWinMain), 7);
  run = nullptr;

  // Shown, moved, iconified, restored, closed: the icon keeps the client area's top-left
  // corner, so iconifying and restoring send WM_SIZE alone.
  using Seen = std::pair<UINT, WPARAM>;
  const std::vector<Seen> expected{
      {win::WM_MOVE, 0},
      {win::WM_SIZE, win::SIZENORMAL},  // shown
      {win::WM_MOVE, 0},                // moved
      {win::WM_SIZE, win::SIZEICONIC},  // iconified
      {win::WM_SIZE, win::SIZENORMAL},  // restored
      {win::WM_SYSCOMMAND, win::SC_CLOSE},
      {win::WM_DESTROY, 0},  // the close button
  };
  EXPECT_EQ(seen.messages, expected);

  // While iconified the client area was the 32 by 32 icon where the moved window had been.
  EXPECT_EQ(seen.iconicClient, (RECT{0, 0, 32, 32}));
  EXPECT_EQ(seen.iconicOrigin, (POINT{151, 130}));  // inside openbox's frame at (150, 110)

  // The desktop repainted where the other program's window had been, through its procedure.
  EXPECT_GT(seen.desktopErases, 0);
}

}  // namespace
}  // namespace tibo::x11
