// The scale the X desktop asks its programs for: the font resolution in its resources (Xft.dpi,
// as GNOME and KDE set it for a dense screen), in whole steps of 96 dpi.
#pragma once

#include <string_view>

namespace tibo::x11 {

// The value of Xft.dpi in the resources' text (RESOURCE_MANAGER), its last line winning; 0 when
// it has none or not a number.
double xftDpi(std::string_view resources);

}  // namespace tibo::x11
