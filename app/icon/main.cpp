// tibo-icon: writes the program's icon as a PNG, for the desktop's icon theme.
#include <cstdio>
#include <cstring>

#include "assets/program_resources.h"
#include "platform/png/png_writer.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: tibo-icon OUTPUT.png\n");
    return 2;
  }
  const tibo::win::ResourceTable resources = tibo::assets::programResources();
  for (const tibo::win::IconResource& icon : resources.icons) {
    if (std::strcmp(icon.name, "TIBO_ICON") != 0) continue;
    if (tibo::platform::writePngWithAlpha(argv[1], icon.width, icon.height, icon.argb)) return 0;
    std::fprintf(stderr, "tibo-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(stderr, "tibo-icon: the program has no TIBO_ICON\n");
  return 1;
}
