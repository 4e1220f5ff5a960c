// The X11 backend's link to the platform core of the calling thread's task.
#include "platform/x11/core_link.h"

#include <cstring>

#include "platform/core/system.h"

namespace tibo::x11 {

// The win:: qualifier is needed here, as in exposed() and firstShown(): the bare name would find
// this member and call itself without end.
void SystemLink::placementChanged(HWND window, const RECT& windowRect, const RECT& clientRect,
                                  int sizeType) {
  win::placementChanged(window, windowRect, clientRect, sizeType);
}

void SystemLink::exposed(HWND window, const RECT& area) { win::exposed(window, area); }

void SystemLink::windowGone(HWND window) { win::nativeWindowGone(window); }

void SystemLink::firstShown(HWND window) { win::firstShown(window); }

void SystemLink::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  win::PostMessage(window, message, wParam, lParam);
}

// A thread with no current system gets 0, without asking the core.
HWND SystemLink::desktopWindow() { return win::currentSystem() ? win::GetDesktopWindow() : 0; }

const win::IconResource* SystemLink::programIcon() {
  win::Task* task = win::currentTask();
  if (!task || !task->resources) return nullptr;
  // The first match wins, and unnamed icons are skipped because strcmp cannot take null. The
  // result points into the task's resources, so the caller does not own it.
  for (const win::IconResource& icon : task->resources->icons)
    if (icon.name && std::strcmp(icon.name, "TIBO_ICON") == 0) return &icon;
  return nullptr;
}

HINSTANCE SystemLink::newForeignInstance() {
  win::System* system = win::currentSystem();
  return system ? system->handles().allocate(win::HandleKind::Instance) : 0;
}

void SystemLink::releaseForeignInstance(HINSTANCE instance) {
  win::System* system = win::currentSystem();
  // Only a value that the handle table holds as an Instance is released, so a handle of another
  // kind is left alone.
  if (system && system->handles().is(instance, win::HandleKind::Instance))
    system->handles().release(instance);
}

void SystemLink::numberHandlesFrom(win::HANDLE first) {
  if (win::System* system = win::currentSystem()) system->handles().continueFrom(first);
}

}  // namespace tibo::x11
