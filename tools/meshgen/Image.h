#pragma once
// RGBA8 pictures drawn by the generators and written as PNG.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace meshgen {

struct tColour {
  float r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa".
tColour parse_colour(const std::string& text);
tColour mix(const tColour& a, const tColour& b, float t);
tColour shade(const tColour& c, float factor);

class Image {
 public:
  Image(int width, int height, const tColour& fill = {});
  int width() const { return width_; }
  int height() const { return height_; }
  tColour get(int x, int y) const;
  void set(int x, int y, const tColour& c);
  // Blends c over the pixel with coverage cover (0..1).
  void blend(int x, int y, const tColour& c, float cover);
  void fill_rect(float x0, float y0, float x1, float y1, const tColour& c);
  void fill_disc(float cx, float cy, float r, const tColour& c);
  // Every pixel whose centre (in pixels) the predicate covers, with 4x4
  // supersampling at the edges of what it covers.
  template <class Cover>
  void paint(const tColour& c, Cover&& inside) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits +=
                inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f)
                    ? 1
                    : 0;
        if (hits > 0) blend(x, y, c, float(hits) / 16.0f);
      }
  }
  // Digits, capitals and spaces in a blocky sans face, cell height h, centred at (cx, cy).
  // width: the glyphs' width relative to the face's own (narrower below 1).
  void draw_text(const std::string& digits, float cx, float cy, float h, const tColour& c,
                 float width = 1.0f);
  // Half the size in each direction (2x2 box filter), at least 1 pixel.
  Image half() const;
  // Deterministic per-pixel grain of +-amount.
  void grain(float amount, std::uint32_t seed);
  const std::vector<std::uint8_t>& rgba() const { return pixels_; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

// A tangent-space normal map of the height field height(u, v) (u, v in
// [0, 1], sampled a texel either side, so a tiling map wants a periodic
// field); x follows u, y follows v. strength scales the slopes.
Image normal_map(int w, int h, float strength, const std::function<float(float, float)>& height);

// Writes an 8-bit RGBA PNG; throws std::runtime_error on failure.
void write_png(const Image& image, const std::string& path);

}  // namespace meshgen
