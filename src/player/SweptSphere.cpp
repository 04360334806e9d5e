#include "player/SweptSphere.h"

#include <cmath>

namespace ov {

Ogre::Vector3 closest_on_triangle(const Ogre::Vector3& p, const Ogre::Vector3& a,
                                  const Ogre::Vector3& b, const Ogre::Vector3& c) {
  // By the regions of the triangle's corners, edges and face.
  const Ogre::Vector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = ab.dotProduct(ap), d2 = ac.dotProduct(ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  const Ogre::Vector3 bp = p - b;
  const float d3 = ab.dotProduct(bp), d4 = ac.dotProduct(bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  const Ogre::Vector3 cp = p - c;
  const float d5 = ab.dotProduct(cp), d6 = ac.dotProduct(cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float sum = va + vb + vc;
  if (!(sum > 0.0f)) return a;  // a triangle without area
  return a + ab * (vb / sum) + ac * (vc / sum);
}

float segment_point_distance_squared(const Ogre::Vector3& a, const Ogre::Vector3& way,
                                     const Ogre::Vector3& p) {
  const Ogre::Vector3 ap = p - a;
  const float length2 = way.dotProduct(way);
  float t = length2 > 0.0f ? ap.dotProduct(way) / length2 : 0.0f;
  t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  return (ap - way * t).squaredLength();
}

namespace {

// First time in [0, 1] at which p + t way comes within the radius of the
// segment from e0 to e1 across its side (its ends are the corners').
bool sweep_edge(const Ogre::Vector3& p, const Ogre::Vector3& way, float radius,
                const Ogre::Vector3& e0, const Ogre::Vector3& e1, float& time,
                Ogre::Vector3& point) {
  const Ogre::Vector3 edge = e1 - e0, m = p - e0;
  const float dd = edge.dotProduct(edge), nd = way.dotProduct(edge), md = m.dotProduct(edge);
  const float a = dd * way.dotProduct(way) - nd * nd;
  if (!(a > 1e-12f * dd)) return false;  // along the edge: the corners meet it
  const float b = dd * m.dotProduct(way) - nd * md;
  const float c = dd * (m.dotProduct(m) - radius * radius) - md * md;
  const float disc = b * b - a * c;
  if (disc < 0.0f) return false;
  const float t = (-b - std::sqrt(disc)) / a;
  if (t < 0.0f || t > 1.0f) return false;
  const float s = md + t * nd;
  if (s < 0.0f || s > dd) return false;
  time = t;
  point = e0 + edge * (s / dd);
  return true;
}

// First time in [0, 1] at which p + t way comes within the radius of q.
bool sweep_corner(const Ogre::Vector3& p, const Ogre::Vector3& way, float radius,
                  const Ogre::Vector3& q, float& time) {
  const Ogre::Vector3 m = p - q;
  const float b = m.dotProduct(way);
  if (b >= 0.0f) return false;
  const float a = way.dotProduct(way);
  const float disc = b * b - a * (m.dotProduct(m) - radius * radius);
  if (disc < 0.0f) return false;
  const float t = (-b - std::sqrt(disc)) / a;
  if (t < 0.0f || t > 1.0f) return false;
  time = t;
  return true;
}

}  // namespace

bool sweep_sphere_triangle(const Ogre::Vector3& p, const Ogre::Vector3& way, float radius,
                           const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c,
                           tSphereTouch& touch, bool leaving) {
  const Ogre::Vector3 nearest = closest_on_triangle(p, a, b, c);
  const Ogre::Vector3 apart = p - nearest;
  if (apart.squaredLength() <= radius * radius) {
    // Already against it: a touch when it moves in; moving away, the
    // distance only grows (the triangle is convex).
    const float reach_in = radius - LEAVING_DEPTH;
    const bool held = leaving && apart.squaredLength() < reach_in * reach_in;
    touch.leaving = way.dotProduct(apart) > 0.0f;
    if (!held && (touch.leaving || (way.isZeroLength() && apart.isZeroLength()))) return false;
    touch.time = 0.0f;
    touch.point = nearest;
    return true;
  }
  if (way.isZeroLength()) return false;

  // The face: the ball's centre reaches the plane at the radius on the side
  // it starts on; when the touch point then lies in the triangle, nothing
  // was touched before (the whole ball was off the plane).
  Ogre::Vector3 normal = (b - a).crossProduct(c - a);
  const float area = normal.normalise();
  if (area > 0.0f) {
    float from = normal.dotProduct(p - a);
    float rate = normal.dotProduct(way);
    if (from < 0.0f) {
      normal = -normal;
      from = -from;
      rate = -rate;
    }
    if (rate < 0.0f && from > radius) {
      const float t = (from - radius) / -rate;
      if (t <= 1.0f) {
        const Ogre::Vector3 point = p + way * t - normal * radius;
        if (closest_on_triangle(point, a, b, c).squaredDistance(point) < 1e-10f) {
          touch.time = t;
          touch.point = point;
          return true;
        }
      }
    }
  }

  // Otherwise the first of the edges and corners it meets.
  bool hit = false;
  float best = 2.0f;
  Ogre::Vector3 best_point = Ogre::Vector3::ZERO;
  const Ogre::Vector3* corners[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    float t;
    Ogre::Vector3 point;
    if (sweep_edge(p, way, radius, *corners[i], *corners[(i + 1) % 3], t, point) && t < best) {
      best = t;
      best_point = point;
      hit = true;
    }
    if (sweep_corner(p, way, radius, *corners[i], t) && t < best) {
      best = t;
      best_point = *corners[i];
      hit = true;
    }
  }
  if (!hit) return false;
  touch.time = best;
  touch.point = best_point;
  return true;
}

}  // namespace ov
