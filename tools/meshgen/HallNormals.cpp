#include "HallNormals.h"

#include "Curves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace meshgen {

namespace {

constexpr float TWO_PI = 6.2831853f;

std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
  std::uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// 0 to 1 from a hash.
float unit(std::uint32_t h) {
  return float(h >> 8) / float(1u << 24);
}

float wrap(float t) {
  return t - std::floor(t);
}

int wrap(int i, int n) {
  return ((i % n) + n) % n;
}

// Smooth value noise over a lattice of cu x cv cells laid over [0, 1)^2,
// repeating with it (0 to 1).
float noise(float u, float v, int cu, int cv, std::uint32_t seed) {
  const float x = wrap(u) * float(cu), y = wrap(v) * float(cv);
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float sx = smooth(0, 1, x - float(x0)), sy = smooth(0, 1, y - float(y0));
  const auto at = [&](int i, int j) {
    return unit(hash(std::uint32_t(wrap(i, cu)), std::uint32_t(wrap(j, cv)), seed));
  };
  const float low = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float high = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return low + (high - low) * sy;
}

// A groove's profile: 1 on the line, falling off over `width` either side.
float groove(float distance, float width) {
  return bell(distance, 0, width);
}

// How far t lies from the nearest multiple of period (same units).
float from_line(float t, float period) {
  const float r = t - period * std::floor(t / period);
  return std::min(r, period - r);
}

// A standing rib `width` wide with sloped sides `slope` wide, centred on
// every multiple of period (0 between ribs, 1 on top).
float ribs(float t, float period, float width, float slope) {
  return smooth(width / 2 + slope, width / 2, from_line(t, period));
}

// Where a point of the floor lies: its strip, its board along the strip
// (two a tile), and how far across the strip and along the board (0 to 1).
struct tBoardPoint {
  int strip, board;
  float across, along;
};

tBoardPoint board_point(float u, float v, int strips) {
  const float sv = wrap(v) * float(strips);
  const int strip = wrap(int(std::floor(sv)), strips);
  const float offset = 0.5f * unit(hash(std::uint32_t(strip), 0, 11));
  const float b = (wrap(u) - offset) * 2.0f;
  const float fb = std::floor(b);
  return {strip, wrap(int(fb), 2), sv - std::floor(sv), b - fb};
}

}  // namespace

Image floor_normals(int size, float tile, float strip) {
  const int strips = std::max(1, int(std::lround(tile / strip)));
  const float strip_m = tile / float(strips), board_m = tile / 2;
  // Heights in millimetres.
  const auto height = [=](float u, float v) {
    const tBoardPoint p = board_point(u, v, strips);
    const float across = std::min(p.across, 1 - p.across) * strip_m * 1000.0f;
    const float along = std::min(p.along, 1 - p.along) * board_m * 1000.0f;
    const float r = unit(hash(std::uint32_t(p.strip), std::uint32_t(p.board), 5));
    // The seams between strips and at the boards' ends.
    float h = -0.9f * std::max(groove(across, 2.2f), groove(along, 2.2f));
    // The grain: lines along the board that wander a little.
    h += 0.12f * std::sin(TWO_PI * (p.across * (2.0f + 3.0f * r) +
                                    0.35f * std::sin(TWO_PI * (p.along * 1.5f + r))));
    // Each board lies a little crowned, its finish a little uneven.
    h += 0.25f * (1 - 4 * (p.across - 0.5f) * (p.across - 0.5f));
    h += 0.15f * noise(u, v, 96, 96, 9);
    return h;
  };
  // Slopes three times the true ones, so that the seams read at a texel's size.
  Image image = normal_map(size, size, 3.0f / (tile * 1000.0f), height);
  // Each board's tone in the alpha, with its grain.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
      const tBoardPoint p = board_point(u, v, strips);
      const float r = unit(hash(std::uint32_t(p.strip), std::uint32_t(p.board), 17));
      const float grain =
          std::sin(TWO_PI * (p.across * 5.0f + 0.4f * std::sin(TWO_PI * (p.along * 1.5f + r))));
      tColour c = image.get(x, y);
      c.a = 0.5f + 0.16f * (r - 0.5f) + 0.03f * grain;
      image.set(x, y, c);
    }
  return image;
}

Image concrete_normals() {
  // As concrete_texture: 512 x 512, v from the top; the stands' u is 4 m,
  // so a texel is about 8 mm along and 4 mm up a riser.
  const int n = 512;
  // Heights in texels' widths along v.
  return normal_map(n, n, 1.0f / 512, [](float u, float v) {
    const float x = wrap(u) * 512.0f, y = v * 512.0f;
    float h = 0.6f * noise(u, v, 128, 128, 3) + 0.25f * noise(u, v, 512, 512, 4);
    if (y < 128) {  // risers: the formwork's joints, a seam half way, tie holes
      h -= 2.0f * groove(from_line(x - 1.5f, 64), 1.2f);
      h -= 1.5f * groove(std::fabs(y - 62.5f), 1.2f);
      const float tx = from_line(x - 33.5f, 64),
                  ty = std::min(std::fabs(y - 31), std::fabs(y - 94));
      h -= 2.5f * groove(std::hypot(tx, ty), 2.0f);
    } else if (y >= 256 && y < 384) {  // treads: a worn middle, the nosing at the front edge
      h -= 0.4f * smooth(280, 290, y) * smooth(350, 340, y);
      h += 1.5f * smooth(368, 371, y);
      h -= 1.0f * groove(std::fabs(y - 382), 1.5f);
    } else if (y >= 384) {  // walls: panels between joints
      h -= 2.0f * groove(from_line(x - 1.5f, 128), 1.2f);
      h -= 1.5f * groove(std::fabs(y - 448), 1.2f);
    }
    return h;
  });
}

Image wall_normals() {
  // As wall_texture: 256 x 512 over 12 m and the walls' height.
  const int w = 256, h = 512;
  // Heights in texels' heights.
  return normal_map(w, h, 1.0f / float(h), [](float u, float v) {
    const float x = wrap(u) * 256.0f, y = v * 512.0f;
    float d = 0.2f * noise(u, v, 64, 128, 13);
    if (y < 250) {
      // The cladding's standing ribs, the windows set back between mullions.
      d += 3.0f * ribs(x - 1.5f, 16, 2.0f, 2.5f);
      const float window = smooth(29, 31, y) * smooth(71, 69, y);
      d -= 4.0f * window * (1 - ribs(x - 2.0f, 32, 4.0f, 1.0f));
    } else if (y < 276) {  // the band stands out as a fascia
      d += 2.0f * smooth(249, 252, y) * smooth(276, 273, y);
    } else {  // panels with seams
      d -= 2.0f * groove(from_line(x - 1.0f, 64), 1.0f);
      if (y > 330) d -= 2.0f * groove(from_line(y - 341, 60), 1.0f);
    }
    return d;
  });
}

Image roof_normals() {
  // As roof_texture: 128 x 128, a rib every 16 texels.
  const int n = 128;
  return normal_map(n, n, 0.5f / float(n), [](float u, float v) {
    const float x = wrap(u) * 128.0f;
    return 3.0f * ribs(x - 2.0f, 16, 2.0f, 2.0f) + 0.3f * noise(u, v, 32, 32, 19);
  });
}

}  // namespace meshgen
