#pragma once
// An RGB picture in memory with thick lines and filled discs.

#include <cstdint>
#include <vector>

namespace preview {

struct tColour {
  std::uint8_t r, g, b;
};

class Canvas {
 public:
  Canvas(int width, int height, tColour background);

  void line(float x0, float y0, float x1, float y1, float thickness, tColour colour);
  void disc(float cx, float cy, float radius, tColour colour);
  // Copies `other` with its top left corner at (x, y).
  void paste(const Canvas& other, int x, int y);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return rgb_; }

 private:
  void plot(int x, int y, tColour colour);

  int width_, height_;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace preview
