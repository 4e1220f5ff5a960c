// What makes an X window one of the program's dialogs: transient for its owner, a dialog with a
// thin frame, modal.
#pragma once

#include "platform/x11/connection.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

// Before the first map: WM_TRANSIENT_FOR the owner, _NET_WM_WINDOW_TYPE_DIALOG,
// _NET_WM_STATE_MODAL, and Motif hints for a border without a title bar, which the window
// manager may close (the dialog's cancel) but not move or resize. The pointer's moves with a
// button held are asked for too: a drag selects text in an edit field.
void markAsDialog(const Connection& connection, Window dialog, Window owner);

// The keyboard focus to a window that has just been mapped, or back to the owner of a dialog
// that goes; nothing when the window is not viewable.
void giveFocus(const Connection& connection, Window window);

}  // namespace tibo::x11
