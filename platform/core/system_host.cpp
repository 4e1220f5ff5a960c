// The backend host of the calling thread's system and task.
#include "platform/core/system_host.h"

#include "platform/core/system.h"

namespace tibo::win {

// Reports from a backend become calls to the core's free functions, and its requests are answered
// from the calling thread's current system and task. The win:: prefix matters where a member has
// the same name as the function: without it the member would call itself. With no current system,
// handle requests change nothing and those that return a handle give 0.
void SystemHost::placementChanged(HWND window, const Placement& placement) {
  win::placementChanged(window, placement);
}

void SystemHost::exposed(HWND window, const RECT& area) { win::exposed(window, area); }

void SystemHost::windowGone(HWND window) { nativeWindowGone(window); }

void SystemHost::firstShown(HWND window) { win::firstShown(window); }

void SystemHost::screenChanged() { win::screenChanged(); }

void SystemHost::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessage(window, message, wParam, lParam);
}

HWND SystemHost::desktopWindow() { return currentSystem() ? GetDesktopWindow() : 0; }

const IconResource* SystemHost::taskIcon(const std::string& name) {
  Task* task = currentTask();
  if (!task || !task->resources) return nullptr;
  // An entry without a name is passed over before any comparison. The first match wins, and the
  // result points at the table's own entry.
  for (const IconResource& icon : task->resources->icons)
    if (icon.name && name == icon.name) return &icon;
  return nullptr;
}

HINSTANCE SystemHost::newForeignInstance() {
  System* system = currentSystem();
  return system ? system->handles().allocate(HandleKind::Instance) : 0;
}

void SystemHost::releaseForeignInstance(HINSTANCE instance) {
  System* system = currentSystem();
  // A value that the table does not hold as an instance is ignored.
  if (system && system->handles().is(instance, HandleKind::Instance))
    system->handles().release(instance);
}

void SystemHost::numberHandlesFrom(HANDLE first) {
  if (System* system = currentSystem()) system->handles().continueFrom(first);
}

}  // namespace tibo::win
