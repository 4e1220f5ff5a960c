// The sprite frames of one instance: their constant bits and the bitmaps made from them.
#include "render/frame_catalogue.h"

#include "assets/frames.h"

namespace tibo::render {

std::array<FrameEntry, kFrameCount> FrameCatalogue::makeEntries() {
  std::array<FrameEntry, kFrameCount> entries{};
  for (int id = 0; id < kFrameCount; ++id) entries[id].bits = assets::kFrameBits[id].data();
  return entries;
}

void createFrameBitmaps(FrameCatalogue& catalogue) {
  for (FrameEntry& entry : catalogue.entries)
    entry.handle = win::CreateBitmap(32, 64, 1, 1, entry.bits);
}

void deleteFrameBitmaps(const FrameCatalogue& catalogue) {
  for (const FrameEntry& entry : catalogue.entries)
    if (entry.handle != 0) win::DeleteObject(entry.handle);
}

}  // namespace tibo::render
