// The program's icons and cursors as Windows' HICON and HCURSOR, made once each.
#pragma once

#include <unordered_map>

#include "platform/win32/native.h"

namespace tibo::win32 {

class NativeIcons {
 public:
  NativeIcons() = default;
  ~NativeIcons();
  NativeIcons(const NativeIcons&) = delete;
  NativeIcons& operator=(const NativeIcons&) = delete;

  // null for no icon, or one Windows cannot make.
  HICON icon(const win::IconResource* icon);
  // The standard arrow for nullptr.
  HCURSOR cursor(const win::CursorResource* cursor);

 private:
  std::unordered_map<const void*, HICON> icons_;
  std::unordered_map<const void*, HCURSOR> cursors_;
};

}  // namespace tibo::win32
