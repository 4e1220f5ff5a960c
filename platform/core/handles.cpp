// Allocation of the 16-bit handle values shared by every kind of object of one window system.
#include "platform/core/handles.h"

namespace tibo::win {

HANDLE HandleTable::allocate(HandleKind kind) {
  for (int tries = 0; tries < 65535; ++tries) {
    HANDLE candidate = next_;
    next_ = static_cast<HANDLE>(next_ == 0xFFFF ? 1 : next_ + 1);
    if (kinds_[candidate] == HandleKind::Free) {
      kinds_[candidate] = kind;
      return candidate;
    }
  }
  return 0;
}

void HandleTable::release(HANDLE handle) {
  if (handle != 0) kinds_[handle] = HandleKind::Free;
}

int HandleTable::live(HandleKind kind) const {
  int count = 0;
  for (std::size_t h = 1; h < kinds_.size(); ++h) count += kinds_[h] == kind ? 1 : 0;
  return count;
}

}  // namespace tibo::win
