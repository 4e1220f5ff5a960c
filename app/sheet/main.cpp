// tibo-sheet OUTPUT.png: writes a contact sheet of the cat's frames, the cursor and the icons.
#include <iostream>
#include <string>

#include "app/sheet/contact_sheet.h"
#include "platform/font/system_font.h"
#include "platform/png/png_writer.h"

// Checks the arguments, opens the label font, draws the sheet and writes it, stopping at the first
// step that fails. Wrong usage ends with status 2, a missing font or a failed write with status 1.
int main(int argc, char** argv) {
  // A leading '-' is taken for an option, so a file of such a name has to be given as ./-name.png.
  if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
    std::cerr << "usage: tibo-sheet OUTPUT.png\n"
                 "Draws every frame of the cat, the cursor and the icons into one PNG picture.\n";
    return 2;
  }
  const std::string output = argv[1];
  const auto font = tibo::platform::SystemFont::open("DejaVu Sans", 14);
  if (!font) {
    std::cerr << "tibo-sheet: no font found for the labels (DejaVu Sans)\n";
    return 1;
  }
  const tibo::sheet::Canvas sheet = tibo::sheet::drawContactSheet(*font);
  if (!tibo::platform::writePng(output, sheet.width(), sheet.height(), sheet.pixels())) {
    std::cerr << "tibo-sheet: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
