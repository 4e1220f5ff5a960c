// A small reader of the animated PNGs that tibo-sim writes, for its tests: checks every chunk and
// composes the frames.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tibo::simtool::testing {

// Decodes an animated PNG held in memory into whole pictures, one for each frame, and gives up
// with a short problem text at the first check that fails. readAnimation walks the chunks in file
// order: a frame control chunk opens a pending frame, data chunks gather its compressed bytes, and
// the next frame control or the end chunk has paintArea inflate and draw them. A frame starts from
// a copy of the canvas as the frame before left it, so what lies outside its rectangle carries
// over. pictureAt then finds a frame by time.
struct ReadFrame {
  std::vector<std::uint32_t> picture;  // the whole picture once this frame is drawn
  // The delay as whole milliseconds, rounded down from the fraction in the file.
  int millis = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

// After a failure the fields read so far stay filled, so check `problem` before using the frames.
struct ReadAnimation {
  std::string problem;  // empty when the file is sound
  int width = 0, height = 0;
  // The count from the acTL chunk. Without that chunk it stays 0, and a file with frames is then
  // refused.
  std::uint32_t declaredFrames = 0;
  std::vector<ReadFrame> frames;
};

// PNG puts the highest byte first: 00 00 01 2C gives 300. Each shifted byte is widened first, so a
// top byte of 0x80 or more does not overflow a signed int. `p` must point at four readable bytes.
inline std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// Undoes the five PNG row filters of 8-bit RGB rows and copies the area into `picture`.
inline bool paintArea(const std::vector<std::uint8_t>& compressed, ReadFrame& frame, int stride) {
  const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 3;
  // Each row has its filter number in front, hence the + 1: an area of 6 x 4 pixels inflates to 4
  // * 19 = 76 bytes.
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(frame.height));
  uLongf size = static_cast<uLongf>(raw.size());
  // `size` goes in as the room available and comes back as the bytes produced, so the second test
  // catches data that inflates to too little.
  if (uncompress(raw.data(), &size, compressed.data(), static_cast<uLong>(compressed.size())) !=
          Z_OK ||
      size != raw.size())
    return false;
  // The filters count the row above the first as zeros. Both buffers hold bytes already
  // unfiltered, because the predictions build on those.
  std::vector<std::uint8_t> above(rowBytes, 0), row(rowBytes);
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* in = raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // Three bytes back is the same colour of the pixel to the left; a is left, b above, c above
      // left.
      const int a = i >= 3 ? row[i - 3] : 0, b = above[i], c = i >= 3 ? above[i - 3] : 0;
      int predicted = 0;
      switch (in[0]) {
        case 0:
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4: {
          // The Paeth filter takes the neighbour nearest to a + b - c. With a = 10, b = 20, c =
          // 12, p is 18 and the distances are 8, 2 and 6, so b wins. Ties go to a, then b.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
          break;
        }
        default:
          return false;
      }
      // The cast keeps the sum modulo 256, as the filters require: 250 + 10 gives 4.
      row[i] = static_cast<std::uint8_t>(in[1 + i] + predicted);
    }
    for (int x = 0; x < frame.width; ++x) {
      const std::uint8_t* p = row.data() + static_cast<std::size_t>(x) * 3;
      // `stride` is the width of the whole picture, not of the area, and `picture` must already
      // have its full size.
      frame.picture[static_cast<std::size_t>(frame.y + y) * stride + frame.x + x] =
          (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    above.swap(row);
  }
  return true;
}

inline ReadAnimation readAnimation(const std::vector<std::uint8_t>& file) {
  ReadAnimation out;
  const auto fail = [&out](std::string problem) {
    out.problem = std::move(problem);
    return out;
  };
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin()))
    return fail("signature");
  std::vector<std::uint32_t> canvas;
  std::vector<std::uint8_t> data;
  ReadFrame pending;
  bool framePending = false, sawEnd = false;
  std::uint32_t nextSequence = 0;
  // Also true when no frame is open, as before the first fcTL. Emptying `data` matters because
  // each frame has a zlib stream of its own.
  const auto finishFrame = [&]() {
    if (!framePending) return true;
    pending.picture = canvas;
    if (!paintArea(data, pending, out.width)) return false;
    canvas = pending.picture;
    out.frames.push_back(pending);
    data.clear();
    framePending = false;
    return true;
  };
  for (std::size_t at = 8; at < file.size();) {
    // Even an empty chunk takes 12 bytes: length, type and CRC, four each.
    if (at + 12 > file.size()) return fail("cut chunk");
    const std::uint32_t length = be32(&file[at]);
    if (at + 12 + length > file.size()) return fail("cut chunk");
    const std::string type(file.begin() + static_cast<long>(at) + 4,
                           file.begin() + static_cast<long>(at) + 8);
    const std::uint8_t* body = &file[at + 8];
    // The CRC covers the type and the body but not the length field.
    const uLong crc = crc32(crc32(0, nullptr, 0), &file[at + 4], length + 4);
    if (crc != be32(body + length)) return fail("bad CRC in " + type);
    at += 12 + length;
    if (type == "IHDR") {
      out.width = static_cast<int>(be32(body));
      out.height = static_cast<int>(be32(body + 4));
      if (body[8] != 8 || body[9] != 2 || body[12] != 0) return fail("not 8-bit RGB");
      canvas.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    } else if (type == "acTL") {
      out.declaredFrames = be32(body);
    } else if (type == "fcTL") {
      if (!finishFrame()) return fail("bad frame data");
      // fcTL and fdAT chunks share one counter from 0, so a lost, repeated or swapped one shows up
      // here.
      if (be32(body) != nextSequence++) return fail("sequence");
      pending = ReadFrame{};
      pending.width = static_cast<int>(be32(body + 4));
      pending.height = static_cast<int>(be32(body + 8));
      pending.x = static_cast<int>(be32(body + 12));
      pending.y = static_cast<int>(be32(body + 16));
      const int num = (body[20] << 8) | body[21], den = (body[22] << 8) | body[23];
      // APNG reads a denominator of 0 as 100, so 4 / 0 means 40 ms.
      pending.millis = num * 1000 / (den == 0 ? 100 : den);
      // Zero in both means that the frame stays on show and overwrites what was there, which is
      // how the canvas is composed here.
      if (body[24] != 0 || body[25] != 0) return fail("dispose or blend");
      if (pending.width < 1 || pending.height < 1 || pending.x + pending.width > out.width ||
          pending.y + pending.height > out.height)
        return fail("frame outside the picture");
      framePending = true;
    } else if (type == "IDAT") {
      data.insert(data.end(), body, body + length);
    } else if (type == "fdAT") {
      if (be32(body) != nextSequence++) return fail("sequence");
      data.insert(data.end(), body + 4, body + length);
    } else if (type == "IEND") {
      if (!finishFrame()) return fail("bad frame data");
      sawEnd = true;
    }
  }
  if (!sawEnd) return fail("no IEND");
  if (out.declaredFrames != out.frames.size()) return fail("frame count");
  return out;
}

// The picture on show `millis` after the start.
inline const std::vector<std::uint32_t>& pictureAt(const ReadAnimation& animation, int millis) {
  // A frame covers its start but not its end: with two frames of 40 ms, 39 gives the first and 40
  // the second. Times past the end give the last frame; there must be at least one.
  int start = 0;
  for (const ReadFrame& frame : animation.frames) {
    if (millis < start + frame.millis) return frame.picture;
    start += frame.millis;
  }
  return animation.frames.back().picture;
}

}  // namespace tibo::simtool::testing
