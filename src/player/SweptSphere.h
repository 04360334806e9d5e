#pragma once
// A ball moving along a straight way against one triangle of a body: where
// on the way it first touches the triangle. The ball is a sphere; the
// triangle grown by the ball's radius is its flat middle, a cylinder round
// each edge and a sphere round each corner, and the ball's centre enters
// that shape at the first touch.

#include <OgreVector.h>

namespace ov {

// The point of triangle abc nearest to p.
Ogre::Vector3 closest_on_triangle(const Ogre::Vector3& p, const Ogre::Vector3& a,
                                  const Ogre::Vector3& b, const Ogre::Vector3& c);

// The squared distance from p to the segment from a to a + way.
float segment_point_distance_squared(const Ogre::Vector3& a, const Ogre::Vector3& way,
                                     const Ogre::Vector3& p);

struct tSphereTouch {
  float time = 0.0f;                          // share of the way, 0 to 1
  Ogre::Vector3 point = Ogre::Vector3::ZERO;  // on the triangle
  bool leaving = false;                       // at time 0, moving away from it
};

// The first touch of a sphere of the radius whose centre moves from p to
// p + way with triangle abc. A sphere that already reaches the triangle at
// p touches it at time 0 when it moves towards it (or stands still); one
// that moves away from it does not touch it, unless `leaving` is set and it
// reaches more than LEAVING_DEPTH into it. False when it does not touch it
// on the way.
constexpr float LEAVING_DEPTH = 0.0001f;
bool sweep_sphere_triangle(const Ogre::Vector3& p, const Ogre::Vector3& way, float radius,
                           const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c,
                           tSphereTouch& touch, bool leaving = false);

}  // namespace ov
