// The first instance's procedure in front of the desktop window's: it notices every desktop
// repaint.
#pragma once

#include "host/instance.h"
#include "platform/win.h"

namespace tibo::host {

// Registers the class "Tibo" and puts TIBODESKTOPPROC in front of the desktop's procedure.
bool registerAndHook(Instance& self, win::HINSTANCE instance);

win::LRESULT TIBODESKTOPPROC(win::HWND window, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam);

// True while the desktop's procedure is still this instance's hook.
bool desktopStillHooked(const Instance& self);

// Gives the desktop back its previous procedure when the hook is still in front,
// and frees the hook, so no call can reach an instance that has ended.
void unhookDesktop(Instance& self);

}  // namespace tibo::host
