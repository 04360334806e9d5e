#pragma once
// The evaluator function objects the actions hand to the motion spaces: each
// holds a wish and maps a sample to a score (-1 rejects).

#include "movement/HoldMotionSpace.h"
#include "movement/KeeperBlockSpace.h"
#include "movement/ThrowingMotionSpace.h"

namespace ov {
namespace movement {

struct DefaultAnimationEvaluators {
  // Passes only.
  struct SimplePassingAnimationEvaluator {
    tThrowingWish wish;
    float operator()(const ThrowingMotionSpace::AnimationSample& s) const;
  };
  // Standing and running throws (neither pass nor jump).
  struct SimpleThrowingAnimationEvaluator {
    tThrowingWish wish;
    float operator()(const ThrowingMotionSpace::AnimationSample& s) const;
  };
  // Jump throws.
  struct SimpleJumpThrowingAnimationEvaluator {
    tThrowingWish wish;
    float operator()(const ThrowingMotionSpace::AnimationSample& s) const;
  };
  // Keepers' saves: try saves and defenders' blocks are rejected.
  struct SimpleKeeperHoldAnimationEvaluator {
    Ogre::Vector2 direction;
    float operator()(const KeeperBlockSpace::AnimationSample& s) const;
  };
  // Defenders' blocks: keepers' saves are rejected.
  struct SimpleDefenderBlockAnimationEvaluator {
    Ogre::Vector2 direction;
    float operator()(const KeeperBlockSpace::AnimationSample& s) const;
  };
  struct FindHoldMotion {
    tHoldWish wish;
    float operator()(const HoldMotionSpace::AnimationSample& s) const;
  };

  // 3 when both are of zero length; else 2 - |a - b|^2 (twice the cosine of
  // the angle between unit vectors).
  static float rate_direction(const Ogre::Vector2& a, const Ogre::Vector2& b);
  static KeeperBlockSpace::Evaluator make_keeper_hold_evaluator(const Ogre::Vector2& direction);
};

}  // namespace movement
}  // namespace ov
