// How the dialog procedures find the settings of the instance whose code runs.
#pragma once

#include "settings/settings_store.h"

namespace tibo::settings {

// The record that an instance gives the platform (SetInstanceRecord) is a SettingsHolder.
class SettingsHolder {
 public:
  virtual SettingsFields& settingsFields() = 0;

 protected:
  SettingsHolder() = default;
  ~SettingsHolder() = default;
};

// The settings of the running instance, or nullptr when its record holds none.
SettingsFields* currentSettings();

}  // namespace tibo::settings
