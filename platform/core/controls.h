// The controls that dialogs are made of and the popup menu: their window classes and procedures.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/user_state.h"

namespace tibo::win {

inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kDialogClass = "#32770";
inline constexpr const char* kMenuClass = "#32768";
inline constexpr const char* kMessageBoxClass = "#MessageBox";

// The dialog asks an edit field to select all its text: the focus came to it by the keyboard.
inline constexpr UINT kEditSelectAll = WM_USER + 0x100;

// What a control is to its dialog and which keys it wants (its answer to WM_GETDLGCODE); 0 for
// no window.
UINT dialogCode(HWND control);
inline bool isPushButton(UINT code) {
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The focus to a control of a dialog by the keyboard (Tab, or as the dialog opens): an edit
// field's text is then selected.
void focusByKeyboard(HWND control);
// The default mark follows the focus among the dialog's push buttons and goes back to the
// template's default button when the focus leaves them.
void moveDefaultMark(System& system, HWND dialog);

LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT menuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT messageBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows `items` as a popup menu at `at` (screen coordinates) for `owner` until the user chooses
// an entry (its id) or closes it (0).
UINT trackPopupMenu(HWND owner, const std::vector<MenuItem>& items, POINT at);

// Delivers every message of the task (the owner's timer included) while `open()` holds; a quit
// request ends it and is passed on to the loop outside.
void runOwnLoop(const std::function<bool()>& open);

// What a control, the popup menu or the message box keeps in its window record, as its own kind;
// null for no such window or one of another kind.
template <typename Data>
Data* controlData(HWND window) {
  const WindowRecord* record = findWindow(*currentSystem(), window);
  return record ? dynamic_cast<Data*>(record->control.get()) : nullptr;
}

// The procedure of the popup menu and of the message box: its Data made at WM_CREATE, `paint`
// covering the whole window, and the other messages to `onInput` while the Data is there.
template <typename Data, void (*paint)(HWND), LRESULT (*onInput)(HWND, Data&, UINT, WPARAM, LPARAM)>
LRESULT ownWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    if (WindowRecord* record = findWindow(*currentSystem(), window))
      record->control = std::make_unique<Data>();
    return 0;
  }
  Data* data = controlData<Data>(window);
  if (!data) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers it all
    case WM_PAINT:
      paint(window);
      return 0;
    default:
      return onInput(window, *data, message, wParam, lParam);
  }
}

// The window system's own classes: the controls and the dialog.
void registerControlClasses(System& system);

// A control tells its dialog that it was used (WM_COMMAND with its id).
void notifyParent(HWND control, WORD code);

}  // namespace tibo::win
