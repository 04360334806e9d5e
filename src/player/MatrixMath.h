#pragma once
// The 3x3 matrix product of OGRE's Matrix3, inline: each entry the sum of
// the three products in the library's order (row entry 0, 1, then 2), so the
// same bits, without a library call per bone of a placed body.

#include <OgreMatrix3.h>

namespace ov {

inline Ogre::Matrix3 matrix_product(const Ogre::Matrix3& a, const Ogre::Matrix3& b) {
  Ogre::Matrix3 product;
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column)
      product[row][column] =
          a[row][0] * b[0][column] + a[row][1] * b[1][column] + a[row][2] * b[2][column];
  return product;
}

}  // namespace ov
