// Windows' icon files: a directory of entries, each a bitmap (rows bottom to top, its height
// doubled for the mask) followed by its 1-bit mask.
#include "app/icon/ico_writer.h"

namespace tibo::program {

namespace {

// Builds the whole icon file in memory as one byte string, with put16 and put32 writing every
// number low byte first. icoFile renders each picture through bitmapOf before it writes the
// directory, since an entry states its bitmap's length and offset. The bitmaps are appended last,
// in directory order, and the offsets hold only while both follow the same order.
void put16(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

std::string bitmapOf(const IconPicture& picture) {
  const int size = picture.size;
  // Mask rows are padded to whole 32-bit words: 33 pixels need 8 bytes, not 5.
  const int maskRow = ((size + 31) / 32) * 4;
  std::string out;
  put32(out, 40);  // BITMAPINFOHEADER
  put32(out, static_cast<std::uint32_t>(size));
  put32(out, static_cast<std::uint32_t>(size * 2));
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);  // no compression
  put32(out, static_cast<std::uint32_t>(size * size * 4 + maskRow * size));
  for (int i = 0; i < 4; ++i) put32(out, 0);
  // Low byte first turns 0xAARRGGBB into the blue, green, red, alpha order the format wants.
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) put32(out, picture.argb[static_cast<std::size_t>(y) * size + x]);
  for (int y = size - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(maskRow), '\0');
    // Only alpha 0 sets a mask bit, the leftmost pixel in the highest bit: x = 10 is 0x20 of byte
    // 1.
    for (int x = 0; x < size; ++x)
      if ((picture.argb[static_cast<std::size_t>(y) * size + x] >> 24) == 0)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    out += row;
  }
  return out;
}

}  // namespace

std::string icoFile(const std::vector<IconPicture>& pictures) {
  std::string out;
  put16(out, 0);
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<unsigned>(pictures.size()));
  std::vector<std::string> bitmaps;
  for (const IconPicture& picture : pictures) bitmaps.push_back(bitmapOf(picture));
  // The header takes 6 bytes and each entry 16, so with three pictures the first bitmap starts at
  // 54.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // A side has one byte, in which 0 stands for 256.
    const unsigned side = pictures[i].size >= 256 ? 0 : static_cast<unsigned>(pictures[i].size);
    out.push_back(static_cast<char>(side));
    out.push_back(static_cast<char>(side));
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<std::uint32_t>(bitmaps[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(bitmaps[i].size());
  }
  for (const std::string& bitmap : bitmaps) out += bitmap;
  return out;
}

}  // namespace tibo::program
