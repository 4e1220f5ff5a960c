// What makes an X window one of the program's dialogs: transient for its owner, a dialog with a
// thin frame, modal.
#include "platform/x11/dialog_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace tibo::x11 {

namespace {
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kMotifFunctions = 1;
constexpr long kMotifDecorations = 2;
constexpr long kMotifFunctionClose = 32;
constexpr long kMotifDecorationBorder = 2;

}  // namespace

void markAsDialog(const Connection& connection, Window dialog, Window owner) {
  Display* display = connection.display();
  const Atoms& atoms = connection.atoms();
  if (owner != None) XSetTransientForHint(display, dialog, owner);
  const long type = static_cast<long>(atoms.netWmWindowTypeDialog);
  connection.setLongs(dialog, atoms.netWmWindowType, XA_ATOM, &type, 1);
  const long modal = static_cast<long>(connection.intern("_NET_WM_STATE_MODAL"));
  connection.setLongs(dialog, atoms.netWmState, XA_ATOM, &modal, 1);
  const long motif[5] = {kMotifFunctions | kMotifDecorations, kMotifFunctionClose,
                         kMotifDecorationBorder, 0, 0};
  connection.setLongs(dialog, atoms.motifWmHints, atoms.motifWmHints, motif, 5);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, dialog, &attributes))
    XSelectInput(display, dialog, attributes.your_event_mask | ButtonMotionMask);
}

void giveFocus(const Connection& connection, Window window) {
  XWindowAttributes attributes{};
  if (window == None || !XGetWindowAttributes(connection.display(), window, &attributes) ||
      attributes.map_state != IsViewable)
    return;
  XSetInputFocus(connection.display(), window, RevertToParent, CurrentTime);
}

}  // namespace tibo::x11
