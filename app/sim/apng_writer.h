// An animated PNG built frame by frame in memory: each frame stores only the rectangle that
// changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tibo::simtool {

class ApngWriter {
 public:
  // Pictures of width x height 0x00RRGGBB pixels, one every `frameMillis` ms (1 to 65535).
  ApngWriter(int width, int height, int frameMillis);

  // The next picture, rows top to bottom. One equal to the one before lengthens that frame.
  void addPicture(const std::vector<std::uint32_t>& pixels);

  int frameCount() const { return static_cast<int>(frames_.size()); }
  // The file's bytes: the first picture as the default image, the others as fdAT frames.
  std::vector<std::uint8_t> encode() const;
  bool write(const std::string& path) const;

 private:
  struct Area {
    int x = 0, y = 0, width = 0, height = 0;
  };
  struct Frame {
    Area area;
    int millis = 0;
    std::vector<std::uint8_t> compressed;  // filtered RGB rows of the area, deflated
  };

  Area changedArea(const std::vector<std::uint32_t>& pixels) const;
  std::vector<std::uint8_t> compressArea(const std::vector<std::uint32_t>& pixels,
                                         const Area& area) const;

  int width_;
  int height_;
  int frameMillis_;
  std::vector<std::uint32_t> previous_;
  std::vector<Frame> frames_;
};

}  // namespace tibo::simtool
