// A small bitmap font of the program's own, for dialogs on a system where no font can be found.
#pragma once

#include <array>
#include <string_view>

namespace tibo::win {

// Glyphs for the printable ASCII characters, 5 by 7 pixels, '#' for ink, rows top to bottom.
inline constexpr int kBuiltinGlyphWidth = 5;
inline constexpr int kBuiltinGlyphHeight = 7;
inline constexpr char kBuiltinFirst = ' ';
inline constexpr char kBuiltinLast = '~';
// Letters with a tail below the line: drawn this many rows lower than the others.
inline constexpr std::string_view kBuiltinDescenders = "gpqy";
inline constexpr int kBuiltinDescent = 2;
// The glyph of a printable ASCII character; others have none (empty).
std::string_view builtinGlyph(unsigned char c);

}  // namespace tibo::win
