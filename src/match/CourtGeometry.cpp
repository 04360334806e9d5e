#include "match/CourtGeometry.h"

#include "common/Exceptions.h"

#include <OgreMath.h>
#include <OgreRay.h>
#include <OgreSphere.h>

#include <cmath>
#include <sstream>

namespace ov {
namespace court {

namespace {

struct tVertex {
  double x;
  double z;
};

// -1 below the line z = pz, +1 above, 0 on it.
int side_of(const tVertex& v, double pz) {
  return v.z < pz ? -1 : (v.z > pz ? 1 : 0);
}

bool on_segment(const tVertex& a, const tVertex& b, double px, double pz) {
  const double cross = (b.x - a.x) * (pz - a.z) - (b.z - a.z) * (px - a.x);
  if (cross != 0.0) return false;
  return px >= std::min(a.x, b.x) && px <= std::max(a.x, b.x) && pz >= std::min(a.z, b.z) &&
         pz <= std::max(a.z, b.z);
}

}  // namespace

bool zone_contains(const std::vector<Ogre::Vector2>& vertices, const Ogre::Vector2& p) {
  const std::size_t n = vertices.size();
  if (n < 3) return false;
  // Whole-metre vertices, truncated on the fly: zone tests run every tick
  // and must not allocate.
  const auto v = [&vertices](std::size_t i) -> tVertex {
    return {std::trunc(static_cast<double>(vertices[i].x)),
            std::trunc(static_cast<double>(vertices[i].y))};
  };
  const double px = p.x;
  const double pz = p.y;

  for (std::size_t i = 0; i < n; ++i)
    if (on_segment(v((i + n - 1) % n), v(i), px, pz)) return false;

  // Start the walk at a vertex off the line, so that every run of vertices
  // on the line is seen whole, between the sides it came from and left to.
  std::size_t start = n;
  for (std::size_t i = 0; i < n; ++i)
    if (side_of(v(i), pz) != 0) {
      start = i;
      break;
    }
  if (start == n) return false;  // the whole polygon lies on the line

  int crossings = 0;
  std::size_t last_off = start;
  bool run_right = false;  // the run since last_off lies right of p
  bool in_run = false;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::size_t i = (start + k) % n;
    const tVertex current = v(i);
    const int side = side_of(current, pz);
    if (side == 0) {
      // Points on an edge are excluded above, so a run lies wholly on one side of p.
      if (!in_run) run_right = current.x >= px;
      in_run = true;
      continue;
    }
    const tVertex a = v(last_off);
    const tVertex& b = current;
    if (side != side_of(a, pz)) {
      if (in_run) {
        if (run_right) ++crossings;
      } else if (px < a.x && px < b.x) {
        ++crossings;
      } else if (!(px > a.x && px > b.x)) {
        // Exact crossing: a truncated one would put points within a
        // metre left of a slanted edge on its other side.
        const double x_at = a.x + (pz - a.z) * (b.x - a.x) / (b.z - a.z);
        if (px < x_at) ++crossings;
      }
    }
    in_run = false;
    last_off = i;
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
