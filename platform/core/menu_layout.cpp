// Where each entry of a popup menu sits, and which entry lies under a point.
#include "platform/core/menu_layout.h"

#include <algorithm>

namespace tibo::win {

namespace {
constexpr int kSeparatorHeight = 7;
constexpr int kMinWidth = 80;

bool choosable(const MenuItem& item) { return !item.separator && !item.grayed; }
}  // namespace

int MenuLayout::choosableAt(int x, int y) const {
  // The frame on both sides belongs to no entry, so a point on it chooses nothing.
  if (x < kMenuBorder || x >= width - kMenuBorder) return -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    if (y >= entry.top && y < entry.top + entry.height)
      return choosable(entry.item) ? static_cast<int>(i) : -1;
  }
  return -1;
}

int MenuLayout::nextChoosable(int from, int step) const {
  const int count = static_cast<int>(entries.size());
  // With no entry to start from, the start lies just outside the list. For three entries, going up
  // starts at 3 and lands on (3 - 1 + 3) % 3 = 2, and going down starts at -1 and lands on 0.
  int at = from < 0 ? (step > 0 ? -1 : count) : from;
  // At most one full round: it ends when nothing can be chosen, may come back to `from` itself,
  // and never divides by a zero count.
  for (int tries = 0; tries < count; ++tries) {
    at = (at + step + count) % count;
    if (choosable(entries[static_cast<std::size_t>(at)].item)) return at;
  }
  return -1;
}

MenuLayout layoutMenu(const std::vector<MenuItem>& items,
                      const std::function<int(const std::string&)>& textWidth, int lineHeight) {
  auto first = items.begin();
  auto last = items.end();
  while (first != last && first->separator) ++first;
  while (last != first && (last - 1)->separator) --last;

  MenuLayout layout;
  int y = kMenuBorder;
  int widest = 0;
  for (auto it = first; it != last; ++it) {
    const int height = it->separator ? kSeparatorHeight : lineHeight + 2 * kMenuTextPadY;
    layout.entries.push_back({*it, y, height});
    y += height;
    if (!it->separator) widest = std::max(widest, textWidth(it->text));
  }
  // A widest text of 100 gives 100 + 24 + 4 = 128; up to 52 the minimum of 80 holds.
  layout.width = std::max(kMinWidth, widest + 2 * kMenuTextPadX + 2 * kMenuBorder);
  layout.height = y + kMenuBorder;
  return layout;
}

}  // namespace tibo::win
