/*
 * Falls from 1 at b = 0 to 0 at b = a, flat at both ends.
 */
#include "qomgal/SmoothFalloff.h"

namespace qomgal {

float smooth_falloff(float a, float b) {
  if (a < 0.0f || b <= 0.0f) return 1.0f;
  if (b > a || a == 0.0f) return 0.0f;
  const float c = b / a;
  return 2.0f * c * c * c - 3.0f * c * c + 1.0f;
}

}  // namespace qomgal
