/*
 * Finds a triangle's axis-aligned bounding box by starting both corners at one vertex and
 * stretching them, component by component, over the others.
 */
#include "shell/ShellHelpers.h"

namespace ov {

Ogre::AxisAlignedBox get_triangle_bounding_box(const Ogre::Vector3& a, const Ogre::Vector3& b,
                                               const Ogre::Vector3& c) {
  Ogre::Vector3 low = a;
  Ogre::Vector3 high = a;
  low.makeFloor(b);
  low.makeFloor(c);
  high.makeCeil(b);
  high.makeCeil(c);
  return Ogre::AxisAlignedBox(low, high);
}

}  // namespace ov
