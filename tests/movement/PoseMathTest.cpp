// The pose arithmetic gives OGRE's own products' results bit for bit, however
// it computes them (with SSE2 on all parts at once): zeros keep their sign,
// and tiny, huge and ordinary parts round alike.

#include "movement/PoseMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace ov::movement;

namespace {

// The same bits; any not-a-number (an overflow's) counts as one.
bool same_float_bits(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Parts that round or sign differently when summed in another order: signed
// zeros, one, tiny and huge values, and random ones.
std::vector<float> awkward_parts() {
  std::vector<float> p = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.70710678f, 1e-30f, -3e-39f, 1e20f};
  std::mt19937 random(424242u);
  std::uniform_real_distribution<float> any(-2.0f, 2.0f);
  for (int i = 0; i < 40; ++i) p.push_back(any(random));
  return p;
}

}  // namespace

TEST(PoseMath, ProductAndRotationAreTheScalarFormulasBitForBit) {
  const std::vector<float> p = awkward_parts();
  std::mt19937 random(7u);
  std::uniform_int_distribution<std::size_t> pick(0, p.size() - 1);
  for (int n = 0; n < 20000; ++n) {
    const Ogre::Quaternion a(p[pick(random)], p[pick(random)], p[pick(random)], p[pick(random)]);
    const Ogre::Quaternion b(p[pick(random)], p[pick(random)], p[pick(random)], p[pick(random)]);
    const Ogre::Vector3 v(p[pick(random)], p[pick(random)], p[pick(random)]);
    const Ogre::Quaternion got = multiply(a, b), want = a * b;
    const Ogre::Vector3 turned = rotate(a, v), wanted = a * v;
    for (std::size_t k = 0; k < 4; ++k)
      ASSERT_TRUE(same_float_bits(got[k], want[k]))
          << "part " << k << " of " << a << " times " << b << ": " << got[k] << " for " << want[k];
    for (std::size_t k = 0; k < 3; ++k)
      ASSERT_TRUE(same_float_bits(turned[k], wanted[k]))
          << "part " << k << " of " << a << " turning " << v << ": " << turned[k] << " for "
          << wanted[k];
  }
}
