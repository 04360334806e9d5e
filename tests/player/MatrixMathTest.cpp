// The inline matrix product gives OGRE's Matrix3 product bit for bit: zeros
// keep their sign, and tiny, huge and ordinary entries round alike.

#include "player/MatrixMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Compares bytes because == takes 0.0 and -0.0 for equal; NaNs match whatever their payload.
bool same_float_bits(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(MatrixMath, ProductIsTheEnginesBitForBit) {
  // 1e20 squared overflows to infinity, 1e-30 squared underflows to zero and -3e-39 is subnormal.
  // A sum begun at +0.0 would lose the sign of three -0.0 terms.
  std::vector<float> parts = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.70710678f, 1e-30f, -3e-39f, 1e20f};
  std::mt19937 random(424242u);
  std::uniform_real_distribution<float> any(-2.0f, 2.0f);
  for (int i = 0; i < 40; ++i) parts.push_back(any(random));
  // Built once the list is full: both ends count, so 49 entries give 0 to 48.
  std::uniform_int_distribution<std::size_t> pick(0, parts.size() - 1);
  for (int n = 0; n < 5000; ++n) {
    Ogre::Matrix3 a, b;
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t c = 0; c < 3; ++c) {
        a[r][c] = parts[pick(random)];
        b[r][c] = parts[pick(random)];
      }
    // Float addition is not associative, so the three terms of an entry must be added in the
    // engine's order to match.
    const Ogre::Matrix3 got = ov::matrix_product(a, b);
    const Ogre::Matrix3 want = a * b;
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t c = 0; c < 3; ++c)
        ASSERT_TRUE(same_float_bits(got[r][c], want[r][c]))
            << "entry " << r << "," << c << " of " << a << " times " << b << ": " << got[r][c]
            << " for " << want[r][c];
  }
}
