/*
 * Stores pairs of clips for a hold and finds the one that suits a situation. make_wish describes
 * the situation in the same terms as add_sample describes a pair, rate_sample compares the two,
 * and find_best_sample runs a caller's evaluator over the pairs and keeps the best. The search
 * knows nothing of wishes itself, so the evaluator has to bring its own.
 */
#include "movement/HoldMotionSpace.h"

#include "movement/MovementEnums.h"

#include <OgreMath.h>

#include <cmath>

namespace ov {
namespace movement {

// The comparison is exact, so other spellings and the empty string count as no foul.
int hold_foul_from_name(const std::string& name) {
  if (name == "offensive") return HF_OFFENSIVE;
  if (name == "defensive") return HF_DEFENSIVE;
  return HF_NONE;
}

void HoldMotionSpace::add_sample(qomgal::AnimationTrack* holder, qomgal::AnimationTrack* held,
                                 Ogre::Node* root, const Ogre::Vector2& relative_position,
                                 float position_tolerance, float relative_orientation,
                                 float orientation_tolerance, int foul) {
  auto s = std::make_unique<AnimationSample>();
  s->holder_resource = std::make_unique<qomgal::AnimationPlaybackResource>(holder, root);
  s->held_resource = std::make_unique<qomgal::AnimationPlaybackResource>(held, root);
  s->distance = relative_position.length();
  // Degrees become radians once here, because rate_sample subtracts these values from a wish's
  // radians: 90 is stored as about 1.571.
  s->relative_orientation = Ogre::Degree(relative_orientation).valueRadians();
  s->orientation_tolerance = Ogre::Degree(orientation_tolerance).valueRadians();
  s->foul = foul;
  const Ogre::Vector2 n = relative_position.normalisedCopy();
  s->angle = std::atan2(n.y, n.x);
  s->angle_tolerance = Ogre::Degree(position_tolerance).valueRadians();
  samples_.push_back(std::move(s));
}

tHoldWish HoldMotionSpace::make_wish(float orientation, const Ogre::Vector2& relative_position,
                                     int foul) {
  tHoldWish w;
  w.foul = foul;
  w.relative_position = relative_position;
  w.orientation = orientation;
  const Ogre::Vector2 n = relative_position.normalisedCopy();
  w.angle = std::atan2(n.y, n.x);
  return w;
}

float HoldMotionSpace::rate_sample(const AnimationSample& s, const tHoldWish& w) {
  if (s.foul != w.foul) return -1.0f;
  // The distance is only an upper limit and does not enter the score: a wish at 0.5 m fits a reach
  // of 0.9 m as well as one at 0.8 m does.
  if (w.relative_position.length() > s.distance) return -1.0f;
  const float d1 = wrap_angle(s.angle - w.angle);
  const float d2 = wrap_angle(s.relative_orientation - w.orientation);
  // Both sides of a tolerance count: a difference is compared by its size.
  if (std::fabs(d1) > s.angle_tolerance || std::fabs(d2) > s.orientation_tolerance) return -1.0f;
  // Going back to degrees sets how fast the score falls. A perfect fit gives 2; differences of 4
  // and 1 degrees give 0.2 + 0.5 = 0.7. A fitting pair always scores above 0, so the -1 of a
  // refusal cannot be mistaken for a poor fit.
  return 1.0f / (1.0f + std::fabs(Ogre::Radian(d1).valueDegrees())) +
         1.0f / (1.0f + std::fabs(Ogre::Radian(d2).valueDegrees()));
}

const HoldMotionSpace::AnimationSample* HoldMotionSpace::find_best_sample(
    const Evaluator& evaluator) const {
  // Tested up front, so that an empty evaluator raises even when there are no samples to call it
  // with.
  if (!evaluator) throw std::bad_function_call();
  const AnimationSample* best = nullptr;
  float best_score = 0.0f;
  for (const auto& s : samples_) {
    const float score = evaluator(*s);
    // Starting from 0 with a strict comparison passes over refusals, and over NaN too, since that
    // compares false.
    if (score > best_score) {
      best_score = score;
      best = s.get();
    }
  }
  return best;
}

}  // namespace movement
}  // namespace ov
