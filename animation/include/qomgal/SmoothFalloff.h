#pragma once

namespace qomgal {

// Smooth fall-off over range a at distance b: 1 when a < 0 or b <= 0; else 0
// when b > a or a = 0; else 2c^3 - 3c^2 + 1 with c = b / a.
float smooth_falloff(float a, float b);

}  // namespace qomgal
