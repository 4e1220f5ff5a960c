// Allocation of the 16-bit handle values shared by every kind of object of one window system.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win.h"

namespace tibo::win {

enum class HandleKind : std::uint8_t {
  Free,  // no object has the value
  Window,
  Instance,
  DeviceContext,
  Bitmap,
  Brush,
  Icon,
  Cursor,
  Menu,
};

// Hands out handle values round-robin, so that a value freed a moment ago is
// not given out again at once and a stale handle stays harmless.
class HandleTable {
 public:
  HANDLE allocate(HandleKind kind);
  // The next handles are looked for from `first` on.
  void continueFrom(HANDLE first) {
    if (first != 0) next_ = first;
  }
  void release(HANDLE handle);
  HandleKind kindOf(HANDLE handle) const { return kinds_[handle]; }
  bool is(HANDLE handle, HandleKind kind) const { return handle != 0 && kinds_[handle] == kind; }
  int live(HandleKind kind) const;

 private:
  std::array<HandleKind, 65536> kinds_{};
  HANDLE next_ = 1;
};

}  // namespace tibo::win
