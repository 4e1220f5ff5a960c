// Turns the pictures drawn as text in the asset sources into their binary forms at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tibo::assets {

// Every picture of the program is 32 by 32 pixels.
inline constexpr int kPictureSize = 32;
inline constexpr int kPicturePixels = kPictureSize * kPictureSize;

// A sprite frame: 32 rows of body mask then 32 rows of ink, 4 bytes a row, leftmost pixel in
// the most significant bit. Mask 1 is inside the body; ink 0 is a line pixel.
inline constexpr std::size_t kFrameBytes = 256;
using FrameBits = std::array<std::uint8_t, kFrameBytes>;

// A cursor's two planes, 4 bytes a row like a frame.
inline constexpr std::size_t kPlaneBytes = 128;
struct CursorPlanes {
  std::array<std::uint8_t, kPlaneBytes> andPlane{};
  std::array<std::uint8_t, kPlaneBytes> xorPlane{};
};

// A colour picture, one 0xAARRGGBB value per pixel, rows top to bottom.
using IconPixels = std::array<std::uint32_t, kPicturePixels>;

// A string literal that can be a template argument, so that every picture is checked by a
// static_assert of its own where it is drawn.
template <std::size_t N>
struct PictureText {
  char chars[N]{};
  consteval PictureText(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

// The pixels of a picture, one character each. Blank lines and the spaces that indent a line
// are not pixels, so pictures can sit in raw string literals laid out as they look.
struct PictureGrid {
  std::array<char, kPicturePixels> pixels{};
  int rows = 0;
  bool everyRow32Wide = true;
  bool knownCharactersOnly = true;

  constexpr char at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * kPictureSize + x)];
  }
  constexpr bool is32By32() const { return rows == kPictureSize && everyRow32Wide; }
};

constexpr std::string_view trimSpaces(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

// Where c first occurs in text, or npos. A plain loop rather than string_view::find: the
// library's find goes through char_traits, which GCC's null-pointer checks make unusable in
// constant expressions.
constexpr std::size_t indexOf(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

constexpr PictureGrid parsePicture(std::string_view text, std::string_view alphabet) {
  PictureGrid grid;
  while (!text.empty()) {
    const std::size_t end = indexOf(text, '\n');
    const std::string_view line = trimSpaces(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty()) continue;
    if (line.size() != kPictureSize) grid.everyRow32Wide = false;
    for (std::size_t x = 0; x < line.size(); ++x) {
      if (indexOf(alphabet, line[x]) == std::string_view::npos) grid.knownCharactersOnly = false;
      if (grid.rows < kPictureSize && x < kPictureSize) {
        grid.pixels[static_cast<std::size_t>(grid.rows * kPictureSize) + x] = line[x];
      }
    }
    ++grid.rows;
  }
  return grid;
}

// Rows of 1-bit pixels, 4 bytes a row, leftmost pixel in the most significant bit.
constexpr void setBit(std::uint8_t* rows, int x, int y, bool on) {
  const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
  std::uint8_t& byte = rows[y * 4 + x / 8];
  byte = static_cast<std::uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

constexpr bool bitAt(const std::uint8_t* rows, int x, int y) {
  return (rows[y * 4 + x / 8] & (0x80u >> (x % 8))) != 0;
}

// Frame pictures: '.' outside the cat, 'o' body, '#' a line on the body, '+' a line just
// outside the body (marks, whiskers, strokes drawn over what lies under the cat).
inline constexpr std::string_view kFrameAlphabet = ".o#+";

constexpr FrameBits packFrame(const PictureGrid& grid) {
  FrameBits bits{};
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x) {
      const char c = grid.at(x, y);
      setBit(bits.data(), x, y, c == 'o' || c == '#');
      setBit(bits.data(), x, kPictureSize + y, c == '.' || c == 'o');
    }
  }
  return bits;
}

template <PictureText Text>
consteval FrameBits frameFromText() {
  constexpr PictureGrid grid = parsePicture(Text.view(), kFrameAlphabet);
  static_assert(grid.is32By32(), "a frame picture is 32 rows of 32 pixels");
  static_assert(grid.knownCharactersOnly, "a frame picture uses only . o # +");
  return packFrame(grid);
}

// The same frame seen in a mirror: left and right swap, the rows stay.
constexpr FrameBits mirrored(const FrameBits& frame) {
  FrameBits out{};
  for (int y = 0; y < 2 * kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x) {
      setBit(out.data(), kPictureSize - 1 - x, y, bitAt(frame.data(), x, y));
    }
  }
  return out;
}

// Cursor pictures: '.' transparent, '#' black, 'o' white, '~' inverts the screen.
inline constexpr std::string_view kCursorAlphabet = ".#o~";

constexpr CursorPlanes packCursor(const PictureGrid& grid) {
  CursorPlanes planes;
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x) {
      const char c = grid.at(x, y);
      setBit(planes.andPlane.data(), x, y, c == '.' || c == '~');
      setBit(planes.xorPlane.data(), x, y, c == 'o' || c == '~');
    }
  }
  return planes;
}

template <PictureText Text>
consteval CursorPlanes cursorFromText() {
  constexpr PictureGrid grid = parsePicture(Text.view(), kCursorAlphabet);
  static_assert(grid.is32By32(), "a cursor picture is 32 rows of 32 pixels");
  static_assert(grid.knownCharactersOnly, "a cursor picture uses only . # o ~");
  return packCursor(grid);
}

// Icon pictures use the 16 colours of the standard VGA display, one letter each (lower case
// the dark half, upper case the bright half), and '.' for transparent.
struct PaletteEntry {
  char symbol;
  std::uint32_t argb;
};

inline constexpr std::array<PaletteEntry, 17> kIconPalette{{
    {'.', 0x00000000},  // transparent
    {'k', 0xFF000000},  // black
    {'r', 0xFF800000},  // dark red
    {'g', 0xFF008000},  // dark green
    {'y', 0xFF808000},  // dark yellow
    {'b', 0xFF000080},  // dark blue
    {'m', 0xFF800080},  // dark magenta
    {'c', 0xFF008080},  // dark cyan
    {'s', 0xFFC0C0C0},  // light grey ("silver")
    {'d', 0xFF808080},  // dark grey
    {'R', 0xFFFF0000},  // red
    {'G', 0xFF00FF00},  // green
    {'Y', 0xFFFFFF00},  // yellow
    {'B', 0xFF0000FF},  // blue
    {'M', 0xFFFF00FF},  // magenta
    {'C', 0xFF00FFFF},  // cyan
    {'w', 0xFFFFFFFF},  // white
}};

inline constexpr std::string_view kIconAlphabet = ".krgybmcsdRGYBMCw";

constexpr std::uint32_t paletteColour(char symbol) {
  for (const PaletteEntry& entry : kIconPalette) {
    if (entry.symbol == symbol) return entry.argb;
  }
  return 0;
}

constexpr bool alphabetMatchesPalette() {
  if (kIconAlphabet.size() != kIconPalette.size()) return false;
  for (std::size_t i = 0; i < kIconPalette.size(); ++i) {
    if (kIconAlphabet[i] != kIconPalette[i].symbol) return false;
  }
  return true;
}
static_assert(alphabetMatchesPalette());

constexpr IconPixels packIcon(const PictureGrid& grid) {
  IconPixels pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = paletteColour(grid.pixels[i]);
  return pixels;
}

template <PictureText Text>
consteval IconPixels iconFromText() {
  constexpr PictureGrid grid = parsePicture(Text.view(), kIconAlphabet);
  static_assert(grid.is32By32(), "an icon picture is 32 rows of 32 pixels");
  static_assert(grid.knownCharactersOnly, "an icon picture uses only '.' and the palette letters");
  return packIcon(grid);
}

}  // namespace tibo::assets
