// The sprite frames of one instance: their constant bits and the bitmaps made from them.
#pragma once

#include <array>
#include <cstdint>

#include "engine/animation.h"
#include "engine/types.h"
#include "platform/win.h"

namespace tibo::render {

struct FrameEntry {
  win::HBITMAP handle = 0;             // 0 until created, and 0 when creation failed
  const std::uint8_t* bits = nullptr;  // 256 bytes: 32 mask rows, then 32 ink rows
};

// In FrameId order; the handle slots belong to the instance that made them.
struct FrameCatalogue {
  std::array<FrameEntry, kFrameCount> entries = makeEntries();

  static std::array<FrameEntry, kFrameCount> makeEntries();
};

void createFrameBitmaps(FrameCatalogue& catalogue);
void deleteFrameBitmaps(const FrameCatalogue& catalogue);

}  // namespace tibo::render
