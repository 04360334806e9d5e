#pragma once
// One convention for every angle of the movement code.
//
// A court angle (a heading) a stands for the direction (cos a, sin a) in the
// court's (x, z) plane. A body's orientation is a rotation about +Y by its
// yaw, and yaw = 90 degrees - heading: a body at yaw 0 faces +Z, a positive
// yaw turns it towards +X, which is the body's left side in the binding pose.
// The body frame of a court vector is the vector turned by (90 degrees -
// heading): its y points forward, its x towards the body's left (the rig's
// own x and z).
//
// Angle differences are wrapped into [-pi, pi] (or [-180, 180]).

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace ov {
namespace movement {

// Into [-pi, pi]: one addition or subtraction of 2 pi, which is all a
// difference of two wrapped angles needs; values further out are reduced
// completely.
float wrap_radians(float a);
float wrap_degrees(float a);

// Unit vector (cos a, sin a) of a court angle in degrees.
Ogre::Vector2 direction_of_degrees(float a);
// Court angle in degrees of a vector: atan2(v.y, v.x) of the normalised
// vector (NaN for a vector that is not a number; 0 for zero).
float degrees_of_direction(const Ogre::Vector2& v);

// Orientation of a body with the heading h (degrees): about +Y by 90 - h.
Ogre::Quaternion orientation_of_heading(float h);
// Heading in degrees of a body with orientation q: 90 - yaw, wrapped.
float heading_of_orientation(const Ogre::Quaternion& q);

// v turned into the body frame of a body with the heading h (degrees), and back.
Ogre::Vector2 to_body_frame(const Ogre::Vector2& v, float h);
Ogre::Vector2 from_body_frame(const Ogre::Vector2& v, float h);

// Signed angle in degrees from a body's facing to the direction from its
// position to a court point (x, z): positive when the point lies to the
// body's left, wrapped into [-180, 180] (classify_direction's difference).
float angle_to_point(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                     const Ogre::Vector2& point);

}  // namespace movement
}  // namespace ov
