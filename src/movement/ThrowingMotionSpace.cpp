/*
 * Stores throw and pass clips with the throw each one makes and finds the one closest to a wish.
 * add_sample works out angles and release time once, make_wish turns court vectors into the same
 * relative terms, and rate_sample can serve as the core of the evaluator given to
 * find_best_sample.
 */
#include "movement/ThrowingMotionSpace.h"

#include "common/Exceptions.h"
#include "movement/MovementEnums.h"

#include <qomgal/AnimationTrack.h>

#include <cmath>
#include <limits>

namespace ov {
namespace movement {

void ThrowingMotionSpace::add_sample(qomgal::AnimationTrack* track, Ogre::Node* root, bool pass,
                                     bool jump, const Ogre::Vector2& direction,
                                     const Ogre::Vector2& move_direction) {
  // Looked up before anything is stored, so a rejected clip changes neither the samples nor the
  // pass mean.
  const qomgal::tAnnotation* release = track->find_annotation(THROW_BALL, 0.0f, track->length);
  if (!release)
    raise_item_identity(__LINE__, __FILE__, "Throw animation has no throw annotation!",
                        "ov::movement::ThrowingMotionSpace::add_sample");
  auto s = std::make_unique<AnimationSample>();
  s->pass = pass;
  s->jump = jump;
  s->direction = direction;
  s->move_direction = move_direction;
  s->direction_angle = std::atan2(direction.y, direction.x);
  s->move_angle = std::atan2(move_direction.y, move_direction.x);
  s->resource = std::make_unique<qomgal::AnimationPlaybackResource>(track, root);
  s->throw_time = release->start;
  if (pass) {
    pass_release_sum_ += s->throw_time;
    ++pass_count_;
  }
  samples_.push_back(std::move(s));
}

tThrowingWish ThrowingMotionSpace::make_wish(const Ogre::Vector2& fallback,
                                             const Ogre::Vector2& target,
                                             const Ogre::Vector2& velocity) {
  tThrowingWish w;
  // Very slow movement has no dependable direction, so the fallback gives the angle; the speed
  // below is still the real one.
  const Ogre::Vector2& move = velocity.length() < 0.1f ? fallback : velocity;
  w.move_angle = std::atan2(move.y, move.x);
  // Wrapping keeps the short way round: a target at -3.0 and a move at 3.0 give -6.0, which
  // becomes about 0.28.
  w.relative_angle = wrap_angle(std::atan2(target.y, target.x) - w.move_angle);
  w.speed = velocity.length();
  w.distance = target.length();
  return w;
}

// A perfect match scores 1 and each difference lowers it. Off by 0.5 rad, 1 m/s and 5 m, the
// distance term is 4 to the power 1.5, or 8, and the score 1 / 10.5, about 0.095.
float ThrowingMotionSpace::rate_sample(const AnimationSample& s, const tThrowingWish& w) {
  const float angle = std::fabs(wrap_angle(s.direction_angle - w.relative_angle));
  const float speed = std::fabs(s.move_direction.length() - w.speed);
  const float distance = std::pow(0.8f * std::fabs(s.direction.length() - w.distance), 1.5f);
  return 1.0f / (1.0f + angle + speed + distance);
}

const ThrowingMotionSpace::AnimationSample* ThrowingMotionSpace::find_best_sample(
    const Evaluator& evaluator) const {
  // Tested here because an empty space would never call the evaluator and so hide the mistake.
  if (!evaluator) throw std::bad_function_call();
  const AnimationSample* best = nullptr;
  float best_score = std::numeric_limits<float>::lowest();
  for (const auto& s : samples_) {
    const float score = evaluator(*s);
    if (score > best_score) {
      best_score = score;
      best = s.get();
    }
  }
  return best;
}

}  // namespace movement
}  // namespace ov
