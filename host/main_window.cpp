// The main window's procedure: where the timer, moves, size changes, paint and the system menu
// reach the cat.
#include "host/main_window.h"

#include <cstdio>

#include "engine/tick.h"
#include "host/timer_rest.h"
#include "render/compositor.h"
#include "render/graphics.h"
#include "render/save_under.h"
#include "settings/dialogs.h"

namespace tibo::host {

namespace {

using Handler = win::LRESULT (*)(Instance&, win::HWND, win::WPARAM, win::LPARAM);

// The cursor belongs to the window class, not to this program, so it stays until someone sets it
// again. That is why applySizeChange and onDestroy put the arrow back.
void setDesktopCursor(Instance& self, win::HCURSOR cursor) {
  win::SetClassWord(self.desktopWindow, win::GCW_HCURSOR, cursor);
}

void addMenuEntries(win::HWND window) {
  win::HMENU menu = win::GetSystemMenu(window, win::FALSE);
  win::ChangeMenu(menu, 0, nullptr, 0, win::MF_APPEND | win::MF_SEPARATOR);
  win::ChangeMenu(menu, 0, "options ..", kOptionsCommand, win::MF_APPEND);
  win::ChangeMenu(menu, 0, "about Tibo ..", kAboutCommand, win::MF_APPEND);
}

void setTitle(const Instance& self, win::HWND window) {
  // Sixteen bytes are enough: "Tibo ", at most five digits of a positive 16-bit ordinal and the
  // final zero take 11. Ordinal 2 gives "Tibo 2", while the first instance keeps the plain name.
  char title[16] = "Tibo";
  if (self.instanceOrdinal > 1) std::snprintf(title, sizeof title, "Tibo %d", self.instanceOrdinal);
  win::SetWindowText(window, title);
}

win::LRESULT onCreate(Instance& self, win::HWND window, win::WPARAM, win::LPARAM) {
  self.windowReleased = false;
  settings::loadSettings(self.settings);
  render::graphicsSetUp(self.renderer, self.random, window, self.instanceHandle);
  // Fills position.windowRect, on which settings is built, before windowPlaced runs.
  refreshGeometry(self, window);
  settings::windowPlaced(self.settings);
  addMenuEntries(window);
  setTitle(self, window);
  // SetTimer returns 0 when it can give no timer. WM_DESTROY is posted rather than sent, so
  // creation finishes first and onDestroy then runs from the message loop and ends the program.
  if (win::SetTimer(window, kTimerId, kTickInterval, 0) == 0) {
    win::MessageBox(window, "You have enough Tibos now!", "Tibo says", win::MB_OK);
    win::PostMessage(window, win::WM_DESTROY, 0, 0);
  }
  return 0;
}

// Runs once per window: the WM_DESTROY that the missing timer posts is followed
// by the real one when the window is finally destroyed.
win::LRESULT onDestroy(Instance& self, win::HWND window, win::WPARAM, win::LPARAM) {
  if (self.windowReleased) return 0;
  self.windowReleased = true;
  // Only the first instance can enter DesktopMode, so only it has a desktop cursor to put back.
  if (self.isFirst()) {
    settings::saveWindowPlacement(self.settings);
    setDesktopCursor(self, win::LoadCursor(0, win::IDC_ARROW));
  }
  // The timer stops before the renderer is torn down, so no new tick is raised that would draw
  // with it.
  win::KillTimer(window, kTimerId);
  render::graphicsTearDown(self.renderer);
  win::PostQuitMessage(0);
  return 0;
}

win::LRESULT onMove(Instance& self, win::HWND window, win::WPARAM, win::LPARAM) {
  geometryChanged(self, window, win::WM_MOVE);
  return 0;
}

win::LRESULT onSize(Instance& self, win::HWND window, win::WPARAM sizeType, win::LPARAM) {
  // Has to come before applySizeChange, which overwrites windowState; afterwards nothing would
  // tell that the cat had been on the desktop. drawnPos is used because it is where the cat was
  // last drawn, which catPos need not be.
  if (self.world.windowState == WindowState::DesktopMode)
    render::releaseSaveUnder(self.renderer, self.world, self.world.drawnPos);
  applySizeChange(self, window, sizeType);
  geometryChanged(self, window, win::WM_SIZE);
  return 0;
}

win::LRESULT onPaint(Instance& self, win::HWND window, win::WPARAM, win::LPARAM) {
  win::PAINTSTRUCT paint;
  win::BeginPaint(window, &paint);
  // The class has no background brush, so the system leaves erasing to this handler and says so in
  // fErase. In DesktopMode the background is left out.
  if (paint.fErase && self.world.windowState != WindowState::DesktopMode)
    render::paintBackground(self.renderer, paint.hdc, paint.rcPaint);
  render::paintIcon(self.renderer, self.world, paint.hdc);
  win::EndPaint(window, &paint);
  return 0;
}

win::LRESULT onClose(Instance&, win::HWND window, win::WPARAM, win::LPARAM) {
  win::DestroyWindow(window);
  return 0;
}

// One dialog at a time: a command that comes while one is open does nothing.
void runDialog(Instance& self, win::HWND window, const char* name, win::DLGPROC procedure) {
  if (self.dialogOpen) return;
  self.dialogOpen = true;
  // DialogBox returns only when the dialog ends, and its own message loop keeps delivering ticks
  // and commands to TIBOWNDPROC meanwhile. The procedure instance must therefore live until after
  // that call, and dialogOpen must be set before it.
  const win::FARPROC proc = win::MakeProcInstance(procedure, self.instanceHandle);
  win::DialogBox(self.instanceHandle, name, window, proc);
  win::FreeProcInstance(proc);
  self.dialogOpen = false;
}

win::LRESULT onSysCommand(Instance& self, win::HWND window, win::WPARAM wParam,
                          win::LPARAM lParam) {
  // The system uses the low four bits of a system command itself, so they are masked off before
  // comparing. Own ids must be multiples of 16: 16 and 32 survive the mask, but 17 would arrive as
  // 16 and open Options. DefWindowProc gets the unmasked value.
  const win::WPARAM command = wParam & 0xFFF0;
  if (command == kOptionsCommand) {
    runDialog(self, window, settings::kOptionsTemplate, settings::TIBOOPTIONPROC);
    return 0;
  }
  if (command == kAboutCommand) {
    runDialog(self, window, settings::kAboutTemplate, settings::TIBOABOUTPROC);
    return 0;
  }
  return win::DefWindowProc(window, win::WM_SYSCOMMAND, wParam, lParam);
}

win::LRESULT onTimer(Instance& self, win::HWND window, win::WPARAM id, win::LPARAM) {
  // Another timer's message stops that timer and returns before endRest, so it neither ends a rest
  // nor moves the cat.
  if (id != kTimerId) {
    win::KillTimer(window, id);
    return 0;
  }
  // TIBOWNDPROC leaves WM_TIMER out of its own endRest call, so it is made here. Ticks slept
  // through come before this one, and only after this one is a new rest considered.
  endRest(self, window);
  tick(self.world, self.random, self.surroundings, window);
  restAfterTick(self, window);
  return 0;
}

struct Route {
  win::UINT message;
  Handler handler;
};

// Messages without a row go to DefWindowProc. A handler's result is final, so one that wants the
// default handling as well must call it itself, as onSysCommand does.
constexpr Route kRoutes[] = {
    {win::WM_CREATE, onCreate},
    {win::WM_DESTROY, onDestroy},
    {win::WM_MOVE, onMove},
    {win::WM_SIZE, onSize},
    {win::WM_PAINT, onPaint},
    {win::WM_CLOSE, onClose},
    {win::WM_SYSCOMMAND, onSysCommand},
    {win::WM_TIMER, onTimer},
};

}  // namespace

win::LRESULT TIBOWNDPROC(win::HWND window, win::UINT message, win::WPARAM wParam,
                         win::LPARAM lParam) {
  Instance& self = currentInstance();
  // What comes between ticks may change the cat: the ticks the timer slept through go first.
  if (message != win::WM_TIMER) endRest(self, window);
  for (const Route& route : kRoutes)
    if (route.message == message) return route.handler(self, window, wParam, lParam);
  return win::DefWindowProc(window, message, wParam, lParam);
}

bool registerMainClass(win::HINSTANCE instance) {
  win::WNDCLASS wc{};
  // A change of width or height invalidates the whole client area, not just the newly exposed
  // strip. With hIcon left at zero the window gets WM_PAINT while it is an icon, which lets
  // onPaint draw it.
  wc.style = win::CS_VREDRAW | win::CS_HREDRAW;
  wc.lpfnWndProc = TIBOWNDPROC;
  wc.hInstance = instance;
  wc.hCursor = win::LoadCursor(instance, "TIBO_CUR");
  wc.lpszClassName = kClassName;
  return win::RegisterClass(&wc) != 0;
}

// Also called with the desktop window, and then playArea, centre and windowRect all describe the
// desktop. A client area of 300 by 200 gives the centre (150, 100).
void refreshGeometry(Instance& self, win::HWND window) {
  win::RECT client;
  win::GetClientRect(window, &client);
  self.world.playArea = client;
  self.world.centre = {wrap16((client.left + client.right) / 2),
                       wrap16((client.top + client.bottom) / 2)};
  win::GetWindowRect(window, &self.position.windowRect);
}

void applySizeChange(Instance& self, win::HWND window, win::WPARAM sizeType) {
  // windowState still holds the old state here, so this undoes the cat cursor on leaving the
  // desktop. If the window becomes an icon again, the case below sets that cursor once more.
  if (self.world.windowState == WindowState::DesktopMode)
    setDesktopCursor(self, win::LoadCursor(0, win::IDC_ARROW));
  switch (sizeType) {
    case win::SIZENORMAL:
      self.world.windowState = WindowState::Normal;
      break;
    case win::SIZEICONIC:
      // Minimising the first instance sends its cat out onto the desktop; for later instances it
      // is an ordinary minimised window.
      if (self.isFirst()) {
        self.world.windowState = WindowState::DesktopMode;
        setDesktopCursor(self, win::LoadCursor(self.instanceHandle, "TIBO_CUR"));
        win::InvalidateRect(window, nullptr, win::TRUE);
      } else {
        self.world.windowState = WindowState::Minimised;
      }
      break;
    case win::SIZEFULLSCREEN:
      self.world.windowState = WindowState::Maximised;
      break;
    default:
      break;
  }
}

void geometryChanged(Instance& self, win::HWND window, win::UINT message) {
  refreshGeometry(self, window);
  // Saves while windowRect is still this window's own; the DesktopMode branch below replaces it
  // with the desktop's.
  if (message == win::WM_SIZE && self.isFirst()) settings::saveWindowPlacement(self.settings);
  if (self.world.windowState == WindowState::DesktopMode) {
    // Takes the icon's top-left corner through screen coordinates into the desktop's, so the cat
    // starts where the icon stands. With the desktop's origin at (0, 0), an icon at screen
    // position (40, 440) gives catPos (40, 440).
    win::POINT icon{0, 0};
    win::ClientToScreen(window, &icon);
    win::ScreenToClient(self.desktopWindow, &icon);
    refreshGeometry(self, self.desktopWindow);
    self.world.catPos = {icon.x, icon.y};
  }
  // Comes last because it needs the final playArea and catPos: a smaller window or an icon near
  // the edge can leave the cat outside.
  clampCat(self.world);
}

}  // namespace tibo::host
