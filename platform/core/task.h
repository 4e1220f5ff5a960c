// One running instance of a program (one WinMain), as the core keeps it. A backend is handed
// its tasks and may read a task's program and instance handle; the rest is the core's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/win.h"

namespace tibo::win {

struct Task {
  HINSTANCE instance = 0;
  HINSTANCE previous = 0;
  std::string program;  // tasks of the same program are instances of one another
  const ResourceTable* resources = nullptr;
  void* record = nullptr;                  // SetInstanceRecord
  std::vector<std::uint8_t> instanceData;  // SetInstanceData
  bool quitPosted = false;
  int exitCode = 0;
  bool ended = false;
};

}  // namespace tibo::win
