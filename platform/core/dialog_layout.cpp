// A dialog template in pixels: dialog units from the system font, the dialog placed from its owner
// and kept on the screen.
#include "platform/core/dialog_layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace tibo::win {

namespace {

// Finds a dialog template and turns its units into pixel rectangles. A name becomes a number
// first, through "#N" or the name table without regard to case, and the number then picks the
// template. Placing scales by DialogUnits.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

int numberOf(const ResourceTable& resources, std::string_view name) {
  if (name.size() > 1 && name[0] == '#') {
    int number = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // Digits must fill the rest of the name: "#12" gives 12, "#12x" or a number too big for int
    // gives -1.
    return error == std::errc() && end == name.data() + name.size() ? number : -1;
  }
  for (const ResourceName& entry : resources.dialogNames)
    if (entry.name && sameName(entry.name, name)) return entry.number;
  return -1;
}

}  // namespace

const DialogResource* findDialogTemplate(const ResourceTable& resources, const char* name) {
  if (!name) return nullptr;
  const int number = numberOf(resources, name);
  for (const DialogResource& dialog : resources.dialogs)
    if (dialog.number == number) return &dialog;
  return nullptr;
}

RECT placeDialog(const DialogResource& dialog, const DialogUnits& units, POINT origin,
                 int screenWidth, int screenHeight) {
  // The size is cut to the screen before the position is clamped. On a screen 640 wide, a dialog
  // of 200 asked to start at 500 moves to 440, and one of 800 becomes 640 wide at 0.
  const int width = std::min(units.x(dialog.width), screenWidth);
  const int height = std::min(units.y(dialog.height), screenHeight);
  const int left = std::clamp(origin.x + units.x(dialog.x), 0, std::max(0, screenWidth - width));
  const int top = std::clamp(origin.y + units.y(dialog.y), 0, std::max(0, screenHeight - height));
  return clampedRect(left, top, left + width, top + height);
}

RECT placeItem(const DialogItem& item, const DialogUnits& units) {
  const int left = units.x(item.x);
  const int top = units.y(item.y);
  // The size is scaled apart from the position, so rounding gives equal items equal sizes wherever
  // they stand.
  return clampedRect(left, top, left + units.x(item.width), top + units.y(item.height));
}

}  // namespace tibo::win
