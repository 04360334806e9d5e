#include "engine/BodyContact.h"

#include "engine/Separable.h"

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

Ogre::Vector2 floor_of(const Ogre::Vector3& p) {
  return {p.x, p.z};
}

// The first point of the way from `from` to `to` (the partner's place taken
// as the origin) that lies `radius` from the origin, or `from` itself when
// the way starts inside; false when the way stays outside.
bool first_touch(const Ogre::Vector2& from, const Ogre::Vector2& to, float radius,
                 Ogre::Vector2& touch) {
  const float r2 = radius * radius;
  if (from.squaredLength() < r2) {
    touch = from;
    return true;
  }
  const Ogre::Vector2 way = to - from;
  const float a = way.squaredLength();
  if (a <= 0.0f) return false;
  const float b = 2.0f * from.dotProduct(way);
  const float c = from.squaredLength() - r2;
  const float disc = b * b - 4.0f * a * c;
  if (disc < 0.0f) return false;
  const float t = (-b - std::sqrt(disc)) / (2.0f * a);
  if (t < 0.0f || t > 1.0f) return false;
  touch = from + way * t;
  return true;
}

}  // namespace

void BodyContact::resolve(const std::vector<Separable*>& separables) {
  bodies_.clear();
  for (Separable* body : separables) {
    if (!body || !body->is_in_contact()) continue;
    const Ogre::Vector3 at = body->get_separation_position();
    const Ogre::Vector3 from = body->get_contact_start();
    if (!std::isfinite(at.x) || !std::isfinite(at.z) || !std::isfinite(from.x) ||
        !std::isfinite(from.z))
      continue;
    // A body the separation leaves alone (a keeper, a seven-metre thrower)
    // or fixes holds its ground here too: the others give way to it.
    const bool fixed = body->is_separation_fixed() || !body->is_in_separation();
    tBody b{body, floor_of(from), floor_of(at), at.y, fixed, false};
    if (b.from.distance(b.at) > PLACEMENT_STEP) b.from = b.at;
    bodies_.push_back(b);
  }
  // Two bodies whose ways stay far apart do not meet: the test on the
  // floor's two axes comes first, in the loop. A pass in which nobody met
  // leaves every place as it was, so the next would find nothing either.
  const float reach = CONTACT_DISTANCE + 2.0f * PLACEMENT_STEP;
  const std::size_t n = bodies_.size();
  for (int pass = 0; pass < PASSES; ++pass) {
    bool met = false;
    for (std::size_t i = 0; i < n; ++i) {
      tBody& a = bodies_[i];
      for (std::size_t j = i + 1; j < n; ++j) {
        tBody& b = bodies_[j];
        if (std::abs(a.at.x - b.at.x) >= reach || std::abs(a.at.y - b.at.y) >= reach) continue;
        met = meet(a, b) || met;
      }
    }
    if (!met) break;
  }
  for (tBody& b : bodies_)
    if (b.moved) b.body->set_contact_position(Ogre::Vector3(b.at.x, b.height, b.at.y));
}

bool BodyContact::meet(tBody& a, tBody& b) {
  const Ogre::Vector2 end = a.at - b.at;
  Ogre::Vector2 touch;
  if (!first_touch(a.from - b.from, end, CONTACT_DISTANCE, touch)) return false;
  // The direction from b to a where they met; bodies on one spot part
  // along the court's length, the first in model order towards +x.
  Ogre::Vector2 normal = touch.squaredLength() > 1e-8f ? touch
                         : end.squaredLength() > 1e-8f ? end
                                                       : Ogre::Vector2(1.0f, 0.0f);
  normal.normalise();
  const float depth = CONTACT_DISTANCE - end.dotProduct(normal);
  if (depth <= 1e-5f) return false;
  // Each gives way by his run at the other; neither running, half each.
  const float a_run = std::max(0.0f, -(a.at - a.from).dotProduct(normal));
  const float b_run = std::max(0.0f, (b.at - b.from).dotProduct(normal));
  float a_share = 0.5f;
  if (a.fixed != b.fixed)
    a_share = a.fixed ? 0.0f : 1.0f;
  else if (a_run + b_run > 1e-5f)
    a_share = a_run / (a_run + b_run);
  const float b_share = 1.0f - a_share;
  a.at += normal * (depth * a_share);
  b.at -= normal * (depth * b_share);
  a.moved = a.moved || a_share > 0.0f;
  b.moved = b.moved || b_share > 0.0f;
  a.body->on_body_contact(b.body);
  b.body->on_body_contact(a.body);
  return true;
}

}  // namespace ov
