#pragma once
// Drawing on pictures with transparency: "over" compositing, shapes given
// as predicates, 4 x 4 supersampled at their edges.

#include <cmath>

#include "Image.h"

namespace guigen {

using meshgen::Image;
using meshgen::tColour;

// c over the pixel with coverage cover, keeping colours true on transparent
// ground.
inline void over(Image& image, int x, int y, const tColour& c, float cover) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  const tColour under = image.get(x, y);
  const float t = std::fmin(1.0f, std::fmax(0.0f, cover * c.a));
  const float a = t + under.a * (1.0f - t);
  if (a <= 0.0f) return;
  const float wu = under.a * (1.0f - t) / a, wc = t / a;
  image.set(x, y, {c.r * wc + under.r * wu, c.g * wc + under.g * wu, c.b * wc + under.b * wu, a});
}

template <class Inside>
void paint(Image& image, const tColour& c, Inside&& inside) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          hits += inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f)
                      ? 1
                      : 0;
      if (hits > 0) over(image, x, y, c, float(hits) / 16.0f);
    }
}

// Inside a rectangle with rounded corners of radius r.
inline bool in_round_rect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  const float cx = std::fmin(std::fmax(x, x0 + r), x1 - r);
  const float cy = std::fmin(std::fmax(y, y0 + r), y1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Inside a heater shield: straight top and sides over its upper 45 %,
// then two arcs meeting in a point at the bottom.
inline bool in_shield(float x, float y, float cx, float cy, float w, float h) {
  const float u = (x - cx) / (w / 2), v = (y - (cy - h / 2)) / h;  // u in -1..1, v in 0..1
  if (v < 0 || v > 1 || std::fabs(u) > 1) return false;
  if (v < 0.45f) return true;
  const float t = (v - 0.45f) / 0.55f;  // 0 at the shoulder, 1 at the point
  return std::fabs(u) <= std::sqrt(std::fmax(0.0f, 1.0f - t * t)) * (1.0f - 0.15f * t);
}

// Inside the triangle a, b, c.
inline bool in_triangle(float x, float y, float ax, float ay, float bx, float by, float cx,
                        float cy) {
  const auto side = [&](float px, float py, float qx, float qy) {
    return (qx - px) * (y - py) - (qy - py) * (x - px);
  };
  const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Within half a width w of the segment a-b.
inline bool near_segment(float x, float y, float ax, float ay, float bx, float by, float w) {
  const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
  t = std::fmin(1.0f, std::fmax(0.0f, t));
  const float px = ax + t * dx - x, py = ay + t * dy - y;
  return px * px + py * py <= w * w / 4;
}

}  // namespace guigen
