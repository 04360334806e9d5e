#pragma once
// Smooth steps and bells that shape the generated surfaces and pictures.

#include <algorithm>
#include <cmath>

namespace meshgen {

// 0 at a, 1 at b, smooth between (a may lie above b).
inline float smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// exp(-(v - c)^2 / w): 1 at c.
inline float gauss(float v, float c, float w) {
  return std::exp(-((v - c) * (v - c)) / w);
}

// A bell of half width `width` around centre.
inline float bell(float x, float centre, float width) {
  const float d = (x - centre) / width;
  return std::exp(-d * d);
}

}  // namespace meshgen
