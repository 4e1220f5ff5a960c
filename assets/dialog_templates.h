// The two dialog templates built into the program, TIBO_ABOUT (1) and TIBO_OPTIONEN (2), with their
// names.
#pragma once

#include <span>

#include "platform/resources.h"

namespace tibo::assets {

std::span<const win::DialogResource> dialogTemplates();
std::span<const win::ResourceName> dialogNames();

}  // namespace tibo::assets
