// The controls that dialogs are made of: their window classes, procedures and kinds.
#pragma once

#include "platform/core/user_state.h"

namespace tibo::win {

inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kButtonClass = "BUTTON";
inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kDialogClass = "#32770";

// The dialog asks an edit field to select all its text: the focus came to it by the keyboard.
inline constexpr UINT kEditSelectAll = WM_USER + 0x100;

enum class ControlKind { Other, Static, PushButton, DefaultPushButton, CheckBox, Edit };
ControlKind controlKind(const WindowRecord& window);
inline bool isPushButton(ControlKind kind) {
  return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton;
}

LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window system's own classes: the controls and the dialog.
void registerControlClasses(System& system);

// A control tells its dialog that it was used (WM_COMMAND with its id).
void notifyParent(HWND control, WORD code);

}  // namespace tibo::win
