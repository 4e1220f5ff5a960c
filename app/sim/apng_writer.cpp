// An animated PNG built frame by frame in memory, written with zlib: acTL, fcTL and fdAT chunks.
#include "app/sim/apng_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

namespace tibo::simtool {

namespace {

// Turns a run of same-sized pictures into the bytes of an animated PNG. addPicture compares each
// picture with previous_, cuts out the rectangle that differs and keeps its filtered, deflated
// rows in frames_, so whole pictures are not piled up. encode then walks frames_ and wraps the
// stored data in chunks without compressing again, and write puts those bytes in a file. Pictures
// must be added in playing order, since each frame is drawn over what the earlier ones left.
constexpr int kLongestDelay = 65535;  // a frame's delay is a 16-bit count of milliseconds

// PNG stores its integers with the high byte first, so 0x01020304 goes out as 01 02 03 04 whatever
// the byte order of the machine.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// Appends length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, which is why typeAt is taken after the length has been written.
void putChunk(std::vector<std::uint8_t>& out, const char type[5],
              const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc =
      crc32(crc32(0, nullptr, 0), out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  put32(out, static_cast<std::uint32_t>(crc));
}

// The PNG Paeth predictor: picks the neighbour nearest to left + up - upLeft. The order of the
// tests settles ties as left, then up, then upLeft, and a decoder relies on that same order. With
// left 10, up 20 and upLeft 12, p is 18, the distances are 8, 2 and 6, and up wins.
int paeth(int left, int up, int upLeft) {
  const int p = left + up - upLeft;
  const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? up : upLeft;
}

// One row filtered with each of the five PNG filters; the one whose bytes, taken as signed,
// sum smallest is kept (the usual heuristic: it leaves deflate the most repetition).
void appendFilteredRow(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& row,
                       const std::vector<std::uint8_t>& above) {
  constexpr int kPixelBytes = 3;
  std::array<std::vector<std::uint8_t>, 5> candidates;
  std::array<long, 5> cost{};
  for (int filter = 0; filter < 5; ++filter) {
    std::vector<std::uint8_t>& c = candidates[static_cast<std::size_t>(filter)];
    c.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Neighbours are the same colour channel one pixel back, hence three bytes; left of the
      // first pixel they count as 0. They come from the unfiltered rows, because a decoder
      // predicts from bytes it has already restored.
      const int left = i >= kPixelBytes ? row[i - kPixelBytes] : 0;
      const int up = above[i];
      const int upLeft = i >= kPixelBytes ? above[i - kPixelBytes] : 0;
      int predicted = 0;
      switch (filter) {
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          predicted = (left + up) / 2;
          break;
        case 4:
          predicted = paeth(left, up, upLeft);
          break;
        default:
          break;
      }
      // The difference wraps modulo 256, and the decoder's addition wraps back. 5 - 7 is stored as
      // 254, which costs 2 below because it is read as -2.
      c[i] = static_cast<std::uint8_t>(row[i] - predicted);
      cost[static_cast<std::size_t>(filter)] +=
          std::abs(static_cast<int>(static_cast<std::int8_t>(c[i])));
    }
  }
  // min_element returns the first of equal costs, so a tie goes to the lower filter number. That
  // number must lead the row, as the decoder reads it to undo the filter.
  const auto best =
      static_cast<std::size_t>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  out.push_back(static_cast<std::uint8_t>(best));
  out.insert(out.end(), candidates[best].begin(), candidates[best].end());
}

}  // namespace

ApngWriter::ApngWriter(int width, int height, int frameMillis)
    : width_(width), height_(height), frameMillis_(std::clamp(frameMillis, 1, kLongestDelay)) {}

// Finds the smallest rectangle holding every pixel whose colour differs from previous_; the top
// byte is masked off because it is not stored. Changes at (3,2) and (5,7) give x 3, y 2, width 3,
// height 6. A width of 0 means nothing changed. previous_ must already hold a picture of the same
// size, so addPicture skips this for the first one.
ApngWriter::Area ApngWriter::changedArea(const std::vector<std::uint32_t>& pixels) const {
  int left = width_, top = height_, right = -1, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      if (((pixels[row + x] ^ previous_[row + x]) & 0xFFFFFF) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return Area{};
  return Area{left, top, right - left + 1, bottom - top + 1};
}

std::vector<std::uint8_t> ApngWriter::compressArea(const std::vector<std::uint32_t>& pixels,
                                                   const Area& area) const {
  std::vector<std::uint8_t> filtered;
  // The row above the first one counts as zeros, even when the area lies in the middle of the
  // picture: each frame is filtered as an image of its own.
  std::vector<std::uint8_t> above(static_cast<std::size_t>(area.width) * 3, 0), row(above.size());
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width_ + area.x + x];
      row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(p >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(p);
    }
    appendFilteredRow(filtered, row, above);
    // The finished row becomes the one above; the old buffer is overwritten in full on the next
    // pass.
    above.swap(row);
  }
  // compressBound gives the worst-case size for the buffer; compress2 then sets size to the bytes
  // really used, and the buffer is cut to that.
  uLongf size = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<std::uint8_t> compressed(size);
  compress2(compressed.data(), &size, filtered.data(), static_cast<uLong>(filtered.size()), 9);
  compressed.resize(size);
  return compressed;
}

void ApngWriter::addPicture(const std::vector<std::uint32_t>& pixels) {
  // A picture of the wrong size is dropped without a word, since changedArea and compressArea
  // index by width_ and height_.
  if (pixels.size() != static_cast<std::size_t>(width_) * height_) return;
  // The first frame covers the whole picture, as it doubles as the default image, whose size must
  // match the header.
  Area area{0, 0, width_, height_};
  if (!frames_.empty()) {
    area = changedArea(pixels);
    if (area.width == 0) {
      // The sum has to fit the 16-bit delay. At 125 ms a picture, 524 equal pictures make one
      // frame of 65500 ms, and the next one starts a new frame.
      if (frames_.back().millis + frameMillis_ <= kLongestDelay) {
        frames_.back().millis += frameMillis_;
        return;
      }
      area = Area{0, 0, 1, 1};  // a delay too long for one frame goes on in a frame of one pixel
    }
  }
  frames_.push_back(Frame{area, frameMillis_, compressArea(pixels, area)});
  previous_ = pixels;
}

std::vector<std::uint8_t> ApngWriter::encode() const {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width_));
  put32(header, static_cast<std::uint32_t>(height_));
  header.insert(header.end(),
                {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  putChunk(out, "IHDR", header);
  std::vector<std::uint8_t> animation;
  put32(animation, static_cast<std::uint32_t>(frames_.size()));
  put32(animation, 0);  // plays for ever
  putChunk(out, "acTL", animation);
  // fcTL and fdAT chunks share one running number without gaps, while IDAT carries none. Three
  // frames give fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
  std::uint32_t sequence = 0;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const Frame& frame = frames_[i];
    std::vector<std::uint8_t> control;
    put32(control, sequence++);
    put32(control, static_cast<std::uint32_t>(frame.area.width));
    put32(control, static_cast<std::uint32_t>(frame.area.height));
    put32(control, static_cast<std::uint32_t>(frame.area.x));
    put32(control, static_cast<std::uint32_t>(frame.area.y));
    put16(control, static_cast<std::uint32_t>(frame.millis));
    // The delay is a fraction of a second, so a denominator of 1000 makes the numerator
    // milliseconds.
    put16(control, 1000);
    control.push_back(0);  // dispose: leave the frame in place for the next one
    control.push_back(0);  // blend: the frame's pixels replace what was there
    putChunk(out, "fcTL", control);
    if (i == 0) {
      putChunk(out, "IDAT", frame.compressed);
    } else {
      std::vector<std::uint8_t> data;
      put32(data, sequence++);
      data.insert(data.end(), frame.compressed.begin(), frame.compressed.end());
      putChunk(out, "fdAT", data);
    }
  }
  putChunk(out, "IEND", {});
  return out;
}

bool ApngWriter::write(const std::string& path) const {
  // A PNG needs image data, so without a picture no file is opened and an existing one keeps its
  // content.
  if (frames_.empty()) return false;
  const std::vector<std::uint8_t> bytes = encode();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the state tested next also covers errors that show up in that
  // last write.
  file.close();
  return static_cast<bool>(file);
}

}  // namespace tibo::simtool
