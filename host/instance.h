// The record of one running instance: its cat, its drawing, its settings and its host values.
#pragma once

#include <cstdint>

#include "engine/random.h"
#include "engine/world.h"
#include "host/host_surroundings.h"
#include "host/timer_rest.h"
#include "platform/win.h"
#include "render/compositor.h"
#include "render/renderer.h"
#include "settings/settings_holder.h"
#include "settings/settings_store.h"

namespace tibo::host {

// The record the instance gives the platform: the dialogs find its settings through it.
struct Instance final : settings::SettingsHolder {
  World world;
  RandomSource random;
  render::Renderer renderer;
  settings::WindowPosition position;
  settings::SettingsFields settings{world, render::blackCatSetting(renderer), position};
  HostSurroundings surroundings{*this};

  win::HINSTANCE instanceHandle = 0;
  std::int16_t instanceOrdinal = 0;  // 1 for the first instance
  win::HWND desktopWindow = 0;
  win::FARPROC previousDesktopProc = 0;
  win::FARPROC desktopHook = 0;
  int width = 0;
  int height = 0;
  bool windowReleased = false;  // the destruction steps have run for the current window
  bool dialogOpen = false;      // the Options or About dialog runs
  bool timerResting = false;    // the timer may sleep through ticks while the pointer rests

  bool isFirst() const { return instanceOrdinal == 1; }

  settings::SettingsFields& settingsFields() override { return settings; }

  Instance() = default;
  ~Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
};

// The instance whose code is running.
Instance& currentInstance();

}  // namespace tibo::host
