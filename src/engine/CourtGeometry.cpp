#include "engine/CourtGeometry.h"

#include "common/Exceptions.h"

#include <OgreMath.h>
#include <OgreRay.h>
#include <OgreSphere.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace ov {
namespace court {

namespace {

// Zone tests run in exact integer arithmetic: positions in units of 2^-32 m
// (a float court position converts exactly), vertices in whole metres.
using tWide = __int128;
constexpr double FIXED_SCALE = 4294967296.0;  // 2^32 units per metre
constexpr double FIXED_LIMIT = 1073741824.0;  // 2^30 m: beyond it a point is in no zone
constexpr std::int64_t FIXED_UNIT = std::int64_t{1} << 32;

struct tFixed {
  std::int64_t x;
  std::int64_t z;
};

// A vertex, truncated towards zero to whole metres (no number: 0; kept
// within +-2^30 m).
std::int64_t whole_metres(float v) {
  if (std::isnan(v)) return 0;
  const double t = std::trunc(std::max(-FIXED_LIMIT, std::min(FIXED_LIMIT, double{v})));
  return static_cast<std::int64_t>(t);
}

// Sign of the first non-zero value: the orientation of the tie point
// against a line, decided term by term.
int first_sign(tWide a, tWide b, tWide c, tWide d) {
  for (tWide v : {a, b, c, d})
    if (v != 0) return v > 0 ? 1 : -1;
  return 0;
}

}  // namespace

bool zone_contains(const std::vector<Ogre::Vector2>& vertices, const Ogre::Vector2& p) {
  const std::size_t n = vertices.size();
  if (n < 3) return false;
  if (!(std::fabs(p.x) < FIXED_LIMIT) || !(std::fabs(p.y) < FIXED_LIMIT)) return false;
  const tFixed q{std::llround(double{p.x} * FIXED_SCALE), std::llround(double{p.y} * FIXED_SCALE)};
  // The tie point q' = q + e (g - q) + e^2 (0, -s) + e^3 (1, 0) for an
  // infinitesimal e > 0: towards the centre g of the goal of q's half, then
  // towards the half-way line, then towards +x. It lies on no line through
  // two vertices, so the crossing test below is decided everywhere.
  const int s = p.y >= 0.0f ? 1 : -1;
  const tFixed g{0, s * static_cast<std::int64_t>(GOAL_LINE_Z) * FIXED_UNIT};
  // Whether a vertex lies above the horizontal line through q'.
  auto above = [&](std::int64_t vz) {
    const tWide dz = tWide{vz} * FIXED_UNIT - q.z;
    return first_sign(dz, tWide{q.z} - g.z, s, 0) > 0;
  };

  int crossings = 0;
  std::int64_t ax = whole_metres(vertices[n - 1].x);
  std::int64_t az = whole_metres(vertices[n - 1].y);
  bool a_above = above(az);
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t bx = whole_metres(vertices[i].x);
    const std::int64_t bz = whole_metres(vertices[i].y);
    const bool b_above = above(bz);
    if (a_above != b_above) {
      // The edge, upwards (from below the line to above it): q' is left of
      // it, so the ray towards +x crosses it, when the cross product of the
      // edge and q' - its lower end is positive.
      const std::int64_t lx = a_above ? bx : ax;
      const std::int64_t lz = a_above ? bz : az;
      const tWide dx = a_above ? ax - bx : bx - ax;
      const tWide dz = a_above ? az - bz : bz - az;
      const tWide rx = tWide{q.x} - tWide{lx} * FIXED_UNIT;
      const tWide rz = tWide{q.z} - tWide{lz} * FIXED_UNIT;
      const tWide to_goal = dx * (tWide{g.z} - q.z) - dz * (tWide{g.x} - q.x);
      if (first_sign(dx * rz - dz * rx, to_goal, -s * dx, -dz) > 0) ++crossings;
    }
    ax = bx;
    az = bz;
    a_above = b_above;
  }
  return (crossings % 2) == 1;
}

float goal_area_line_length() {
  return 2.0f * (3.0f * Ogre::Math::PI) + 3.0f;
}

Ogre::Vector2 goal_area_line_point(float s, int anchor) {
  // Bounds in single precision, so that get_circle_position(1) lies inside.
  const float Lf = 3.0f * Ogre::Math::PI;  // a quarter circle of radius 6
  const double L = Lf;
  const double half_pi = M_PI / 2.0;
  double x = 0.0;
  double d = 0.0;
  if (s >= 0.0f && s < Lf) {
    const double a = half_pi * (s / L);
    x = -1.5 - 6.0 * std::cos(a);
    d = 6.0 * std::sin(a);
  } else if (s >= Lf && s < Lf + 3.0f) {
    x = s - 1.5 - L;
    d = 6.0;
  } else if (s >= Lf + 3.0f && s <= 2.0f * Lf + 3.0f) {
    const double a = half_pi - half_pi * ((s - L - 3.0) / L);
    x = 1.5 + 6.0 * std::cos(a);
    d = 6.0 * std::sin(a);
  } else {
    std::ostringstream text;
    text << "The value isnt in the area ]0;" << 2.0f * Lf + 3.0f << "[ , value is: " << s;
    raise_invalid_parameters(__LINE__, __FILE__, text.str(),
                             "Field::get_circle_position_unnormalised()");
  }
  if (anchor == PA_LEFT_GOAL)
    return Ogre::Vector2(static_cast<float>(x), static_cast<float>(20.0 - d));
  if (anchor == PA_RIGHT_GOAL)
    return Ogre::Vector2(static_cast<float>(-x), static_cast<float>(d - 20.0));
  return Ogre::Vector2(static_cast<float>(x), static_cast<float>(d));
}

float line_distance_in_front(float x, float r) {
  const float off = std::fabs(x) - GOAL_AREA_ARC_CENTRE_X;
  if (off <= 0.0f) return r;
  if (off >= r) return 0.0f;
  return std::sqrt(r * r - off * off);
}

tCircleHit intersect_goal_area_circles(const Ogre::Vector3& position,
                                       const Ogre::Vector3& goal_position) {
  const Ogre::Vector3 direction = goal_position - position;
  const Ogre::Ray ray(position, direction);
  const Ogre::Vector3 offset(GOAL_AREA_ARC_CENTRE_X, 0.0f, 0.0f);
  const std::pair<bool, Ogre::Real> first =
      Ogre::Math::intersects(ray, Ogre::Sphere(goal_position - offset, GOAL_AREA_RADIUS), true);
  const std::pair<bool, Ogre::Real> second =
      Ogre::Math::intersects(ray, Ogre::Sphere(goal_position + offset, GOAL_AREA_RADIUS), true);
  tCircleHit hit;
  hit.found = first.first || second.first;
  if (!hit.found) return hit;
  Ogre::Real t = 0.0f;
  if (first.first && (!second.first || first.second <= second.second))
    t = first.second;
  else
    t = second.second;
  const Ogre::Vector3 point = position + direction * t;
  hit.x = point.x;
  hit.z = point.z;
  return hit;
}

}  // namespace court
}  // namespace ov
