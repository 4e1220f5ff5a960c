// The start and end of one instance: first or later, the desktop hook, the message loop and the
// unhook rule.
#include "host/winmain.h"

#include "host/desktop_hook.h"
#include "host/instance.h"
#include "host/main_window.h"

namespace tibo::host {

namespace {

constexpr int kLaterInstanceSize = 240;

// The record is handed over as the SettingsHolder it is, so that the dialogs can find it too.
Instance* recordOf(void* record) {
  return static_cast<Instance*>(static_cast<settings::SettingsHolder*>(record));
}

void startFirstInstance(Instance& self) {
  settings::loadWindowPlacement(self.settings);
  const win::RECT& r = self.position.windowRect;
  self.width = r.width();
  self.height = r.height();
}

// The class belongs to the first instance. A later instance that runs in a
// process of its own (one process per instance on X11) does not see it there,
// and registers the same class for its own windows.
void startLaterInstance(Instance& self, win::HINSTANCE previous) {
  win::WNDCLASS existing;
  if (!win::GetClassInfo(previous, kClassName, &existing)) registerMainClass(self.instanceHandle);
  std::int16_t previousOrdinal = 0;
  win::GetInstanceData(previous, &previousOrdinal, sizeof previousOrdinal);
  self.instanceOrdinal = static_cast<std::int16_t>(previousOrdinal + 1);
  self.position.windowRect.left = win::CW_USEDEFAULT;
  self.position.windowRect.top = win::CW_USEDEFAULT;
  self.width = kLaterInstanceSize;
  self.height = kLaterInstanceSize;
}

int showCommandFor(WindowState state) {
  switch (state) {
    case WindowState::Normal:
      return win::SW_SHOWNORMAL;
    case WindowState::Maximised:
      return win::SW_SHOWMAXIMIZED;
    default:
      return win::SW_SHOWMINIMIZED;
  }
}

win::HWND createMainWindow(Instance& self) {
  return win::CreateWindow(kClassName, "Tibo", win::WS_OVERLAPPEDWINDOW,
                           self.position.windowRect.left, self.position.windowRect.top, self.width,
                           self.height, 0, 0, self.instanceHandle, nullptr, self.position.chosenBy);
}

int runMessageLoop() {
  win::MSG msg;
  while (win::GetMessage(&msg, 0, 0, 0)) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  return msg.wParam;
}

}  // namespace

Instance& currentInstance() { return *recordOf(win::GetInstanceRecord()); }

int WinMain(win::HINSTANCE instance, win::HINSTANCE previous, const char*, int) {
  Instance self;
  win::SetInstanceRecord(instance, static_cast<settings::SettingsHolder*>(&self));
  self.desktopWindow = win::GetDesktopWindow();
  self.instanceHandle = instance;
  if (previous == 0) {
    self.instanceOrdinal = 1;
    if (!registerAndHook(self, instance)) return 0;
    startFirstInstance(self);
  } else {
    startLaterInstance(self, previous);
  }
  win::SetInstanceData(instance, &self.instanceOrdinal, sizeof self.instanceOrdinal);

  for (;;) {
    win::HWND window = createMainWindow(self);
    if (window == 0) {
      if (self.isFirst()) unhookDesktop(self);
      return 0;
    }
    win::ShowWindow(window, showCommandFor(self.world.windowState));
    win::UpdateWindow(window);
    int exitCode = runMessageLoop();
    if (win::IsWindow(window)) win::DestroyWindow(window);
    if (!self.isFirst()) return exitCode;
    if (desktopStillHooked(self)) {
      unhookDesktop(self);
      return exitCode;
    }
    win::MessageBox(0, "Desktop has changed!\nYou cannot kill me now!", "Tibo says", win::MB_OK);
  }
}

}  // namespace tibo::host
