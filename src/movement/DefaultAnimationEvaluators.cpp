/*
 * Scores animation samples against a wish. Each evaluator first filters by the sample's flags,
 * returning -1 for the wrong kind, and then leaves the score to the motion space's rate_sample or,
 * for blocks and saves, to rate_direction.
 */
#include "movement/DefaultAnimationEvaluators.h"

namespace ov {
namespace movement {

float DefaultAnimationEvaluators::SimplePassingAnimationEvaluator::operator()(
    const ThrowingMotionSpace::AnimationSample& s) const {
  return s.pass ? ThrowingMotionSpace::rate_sample(s, wish) : -1.0f;
}

float DefaultAnimationEvaluators::SimpleThrowingAnimationEvaluator::operator()(
    const ThrowingMotionSpace::AnimationSample& s) const {
  // The pass flag goes first in all three throwing evaluators, so a sample with both pass and jump
  // set is rated as a pass alone.
  return !s.pass && !s.jump ? ThrowingMotionSpace::rate_sample(s, wish) : -1.0f;
}

float DefaultAnimationEvaluators::SimpleJumpThrowingAnimationEvaluator::operator()(
    const ThrowingMotionSpace::AnimationSample& s) const {
  return !s.pass && s.jump ? ThrowingMotionSpace::rate_sample(s, wish) : -1.0f;
}

float DefaultAnimationEvaluators::SimpleKeeperHoldAnimationEvaluator::operator()(
    const KeeperBlockSpace::AnimationSample& s) const {
  if (s.try_block || !s.for_keeper) return -1.0f;
  return rate_direction(direction, s.hold_direction);
}

float DefaultAnimationEvaluators::SimpleDefenderBlockAnimationEvaluator::operator()(
    const KeeperBlockSpace::AnimationSample& s) const {
  if (s.for_keeper) return -1.0f;
  return rate_direction(direction, s.hold_direction);
}

float DefaultAnimationEvaluators::FindHoldMotion::operator()(
    const HoldMotionSpace::AnimationSample& s) const {
  return HoldMotionSpace::rate_sample(s, wish);
}

float DefaultAnimationEvaluators::rate_direction(const Ogre::Vector2& a, const Ogre::Vector2& b) {
  // 3 lies above the 2 that the formula below can reach at most, so a sample without direction is
  // the best match for a wish without one.
  if (a.isZeroLength() && b.isZeroLength()) return 3.0f;
  // For unit vectors, equal ones give 2, perpendicular ones 2 - 2 = 0 and opposite ones 2 - 4 =
  // -2.
  return 2.0f - (a - b).squaredLength();
}

KeeperBlockSpace::Evaluator DefaultAnimationEvaluators::make_keeper_hold_evaluator(
    const Ogre::Vector2& direction) {
  return SimpleKeeperHoldAnimationEvaluator{direction};
}

}  // namespace movement
}  // namespace ov
