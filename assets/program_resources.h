// The icons, the cursor and the dialog templates built into the program, found by name the way the
// platform loads them.
#pragma once

#include "platform/resources.h"

namespace tibo::assets {

// Icons "BIRD_ICON" and "TIBO_ICON" (32 x 32, 16 colours) and the cursor "TIBO_CUR"
// (32 x 32, hot spot (15, 12)), and the dialog templates "TIBO_ABOUT" and "TIBO_OPTIONEN". The
// data is constant and lives for the whole run.
win::ResourceTable programResources();

}  // namespace tibo::assets
