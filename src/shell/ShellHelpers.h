#pragma once
// Small stateless helpers that other parts of the game call.

#include "protofileformats.pb.h"

#include <OgreAxisAlignedBox.h>
#include <OgreVector.h>

#include <string>

namespace ov {

// The finite box from the per-axis minimum to maximum of the three points.
Ogre::AxisAlignedBox get_triangle_bounding_box(const Ogre::Vector3& a, const Ogre::Vector3& b,
                                               const Ogre::Vector3& c);
// "bool", "int", "real", "string"; "CONVERSION NOT IMPLEMENTED" otherwise.
std::string return_type_to_string(proto::eReturnType type);
// The position the same player holds on the other side of play (attack
// for defence and back); the keeper and unknown values give TH.
proto::ePosition get_counterpart_position(proto::ePosition position);

}  // namespace ov
