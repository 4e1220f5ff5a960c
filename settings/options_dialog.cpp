// The Options dialog's procedure: it shows spleen, egoism and the black cat, and saves what the
// user sets.
#include <cstdint>

#include "settings/dialogs.h"
#include "settings/settings_holder.h"

namespace tibo::settings {

namespace {

void showSettings(win::HWND dialog, const SettingsFields& fields) {
  win::SetDlgItemInt(dialog, kSpleenField, static_cast<win::UINT>(fields.world.spleen), win::FALSE);
  win::SetDlgItemInt(dialog, kEgoismField, static_cast<win::UINT>(fields.world.egoism), win::FALSE);
  if (fields.blackCat != 0) win::CheckDlgButton(dialog, kBlackBox, 1);
}

// What the fields read, unsigned, goes unchanged into the signed settings: 32768 to 65535
// become negative, and saveSettings bounds them.
void takeSettings(win::HWND dialog, SettingsFields& fields) {
  fields.world.spleen =
      static_cast<std::int16_t>(win::GetDlgItemInt(dialog, kSpleenField, nullptr, win::FALSE));
  fields.world.egoism =
      static_cast<std::int16_t>(win::GetDlgItemInt(dialog, kEgoismField, nullptr, win::FALSE));
  fields.blackCat = static_cast<std::int16_t>(win::IsDlgButtonChecked(dialog, kBlackBox));
  saveSettings(fields);
}

}  // namespace

win::BOOL TIBOOPTIONPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  SettingsFields* fields = currentSettings();
  if (fields == nullptr) return win::FALSE;
  switch (message) {
    case win::WM_INITDIALOG:
      showSettings(dialog, *fields);
      return win::TRUE;
    case win::WM_COMMAND:
      if (wParam == win::IDOK) {
        takeSettings(dialog, *fields);
        win::EndDialog(dialog, 1);
        return win::TRUE;
      }
      if (wParam == win::IDCANCEL) {
        win::EndDialog(dialog, 1);
        return win::TRUE;
      }
      return win::FALSE;
    default:
      return win::FALSE;
  }
}

}  // namespace tibo::settings
