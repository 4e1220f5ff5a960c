// How the dialog procedures find the settings of the instance whose code runs.
#include "settings/settings_holder.h"

namespace tibo::settings {

SettingsFields* currentSettings() {
  auto* holder = static_cast<SettingsHolder*>(win::GetInstanceRecord());
  return holder ? &holder->settingsFields() : nullptr;
}

}  // namespace tibo::settings
