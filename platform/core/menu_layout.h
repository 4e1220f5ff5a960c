// Where each entry of a popup menu sits, and which entry lies under a point.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/backend.h"

namespace tibo::win {

struct MenuLayout {
  struct Entry {
    MenuItem item;
    int top = 0;
    int height = 0;
  };
  std::vector<Entry> entries;
  int width = 0;
  int height = 0;

  // The entry under (x, y), or -1 (outside, a separator or a greyed entry).
  int choosableAt(int x, int y) const;
  // The next entry that can be chosen after `from` going by `step` (1 down, -1 up), round the
  // ends; from -1 the first (or the last); -1 when there is none.
  int nextChoosable(int from, int step) const;
};

// The menu's frame, between its edge and the entries.
inline constexpr int kMenuBorder = 2;
inline constexpr int kMenuTextPadX = 12;
inline constexpr int kMenuTextPadY = 3;

// Separators at the very start or end are dropped: the entries before or after them may have
// been left out (the window manager's own ones).
MenuLayout layoutMenu(const std::vector<MenuItem>& items,
                      const std::function<int(const std::string&)>& textWidth, int lineHeight);

}  // namespace tibo::win
