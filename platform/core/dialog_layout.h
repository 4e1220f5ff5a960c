// A dialog template in pixels: dialog units from the system font, the dialog placed from its owner
// and kept on the screen.
#pragma once

#include "platform/resources.h"
#include "platform/win.h"

namespace tibo::win {

struct DialogUnits {
  int across;  // the font's average character width: 4 units
  int down;    // the font's height: 8 units
  int x(int units) const { return units * across / 4; }
  int y(int units) const { return units * down / 8; }
};

// The template of `name` among the resources: by the name table, or "#N" for number N.
const DialogResource* findDialogTemplate(const ResourceTable& resources, const char* name);

// The dialog's client area on the screen: its place measured from the top-left corner of the
// owner's client area (`origin`, screen coordinates), moved as little as needed to be wholly on a
// screen of `screenWidth` by `screenHeight`.
RECT placeDialog(const DialogResource& dialog, const DialogUnits& units, POINT origin,
                 int screenWidth, int screenHeight);

// A control's rectangle in the dialog's client area.
RECT placeItem(const DialogItem& item, const DialogUnits& units);

}  // namespace tibo::win
