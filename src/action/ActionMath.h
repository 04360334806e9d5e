#pragma once
// Angles and random points of the actions and the AI.

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace ov {

class Model;

// Radians: one subtraction of 2 pi above pi, one addition below -pi, else
// unchanged (3.5 pi gives 1.5 pi).
float normalise_angle(float angle);
// normalise_angle(b - a).
float angle_difference(float a, float b);
// A point around the origin at a radius uniform in [inner, outer] (not
// uniform over the area) and an angle uniform in [0, 2 pi]: two draws of
// the model's game generator, the radius first.
Ogre::Vector2 get_random_point_in_annulus(const Model& model, float inner, float outer);
// A uniform number in [0, 1] from the model's game generator.
float unit_draw(const Model& model);

// The yaw (rotation about +Y, radians) of an orientation.
float yaw_of(const Ogre::Quaternion& q);

}  // namespace ov
