// Where the build has no libpng (the build for Windows): no picture can be written.
#include "platform/png/png_writer.h"

namespace tibo::platform {

bool writePng(const std::string&, int, int, const std::uint32_t*) { return false; }

bool writePngWithAlpha(const std::string&, int, int, const std::uint32_t*) { return false; }

}  // namespace tibo::platform
