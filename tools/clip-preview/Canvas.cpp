/*
 * Draws into a row-major buffer of three bytes per pixel, with hard edges and no blending. A line
 * is a run of overlapping discs, and both discs and pasted pictures go pixel by pixel through
 * plot, which drops whatever falls outside, so shapes may hang over the border.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace preview {

Canvas::Canvas(int width, int height, tColour background)
    : width_(width), height_(height), rgb_(static_cast<std::size_t>(width * height) * 3) {
  for (std::size_t i = 0; i < rgb_.size(); i += 3) {
    rgb_[i] = background.r;
    rgb_[i + 1] = background.g;
    rgb_[i + 2] = background.b;
  }
}

void Canvas::plot(int x, int y, tColour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                         static_cast<std::size_t>(x)) *
                        3;
  rgb_[i] = c.r;
  rgb_[i + 1] = c.g;
  rgb_[i + 2] = c.b;
}

void Canvas::disc(float cx, float cy, float radius, tColour c) {
  // Rounding outwards keeps every pixel the disc could cover inside the scanned box.
  const int x0 = static_cast<int>(std::floor(cx - radius)),
            x1 = static_cast<int>(std::ceil(cx + radius));
  const int y0 = static_cast<int>(std::floor(cy - radius)),
            y1 = static_cast<int>(std::ceil(cy + radius));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Distance is taken from the pixel's centre: a disc at (10, 10) with radius 1 fills pixels 9
      // and 10 both ways, their centres being about 0.71 away.
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      if (dx * dx + dy * dy <= radius * radius) plot(x, y, c);
    }
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, tColour c) {
  const float length = std::hypot(x1 - x0, y1 - y0);
  // Two steps per pixel keep the discs at most half a pixel apart; the minimum of one avoids
  // dividing by zero when both ends coincide.
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 2.0f)));
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness * 0.5f, c);
  }
}

void Canvas::paste(const Canvas& other, int x, int y) {
  for (int row = 0; row < other.height_; ++row)
    for (int col = 0; col < other.width_; ++col) {
      const std::size_t i =
          (static_cast<std::size_t>(row) * static_cast<std::size_t>(other.width_) +
           static_cast<std::size_t>(col)) *
          3;
      plot(x + col, y + row, tColour{other.rgb_[i], other.rgb_[i + 1], other.rgb_[i + 2]});
    }
}

}  // namespace preview
