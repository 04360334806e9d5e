#pragma once
// Small stateless helpers that other parts of the game call.

#include "bind/BindingValue.h"
#include "data/PositionMapping.h"

#include <OgreAxisAlignedBox.h>
#include <OgreVector.h>

#include <string>

namespace ov {

// The finite box from the per-axis minimum to maximum of the three points.
Ogre::AxisAlignedBox get_triangle_bounding_box(const Ogre::Vector3& a, const Ogre::Vector3& b,
                                               const Ogre::Vector3& c);
// Also reached through this header: return_type_to_string (bind) and
// get_counterpart_position (data).

}  // namespace ov
