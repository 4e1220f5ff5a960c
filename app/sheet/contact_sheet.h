// Lays out every frame, the cursor and the icons on one contact sheet.
#pragma once

#include "app/sheet/canvas.h"
#include "platform/font/system_font.h"

namespace tibo::sheet {

// Each frame four times enlarged as a white cat and as a black cat over a coloured ground,
// named under the pair; then the cursor with its hot spot marked and the two icons; then
// everything at its actual size.
Canvas drawContactSheet(const platform::SystemFont& font);

}  // namespace tibo::sheet
