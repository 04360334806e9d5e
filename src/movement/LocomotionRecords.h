#pragma once
// The parts of the shared motion data that the movement code reads: the
// annotation events and locomotion types, and the locomotion configuration
// (clips with their speeds, idle variations, speed limits per locomotion
// set). The parametrics loader fills them; tests build them in code.

#include <qomgal/AnimationPlaybackResource.h>

#include <OgreSkeleton.h>
#include <OgreVector.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace ov {
namespace movement {

// Annotation types of the clips (an annotation's integer type is the value).
enum eAnimationEvent : std::int32_t {
  CATCH_BALL = 0,
  DETACH_BALL = 1,
  LEFT_FOOT = 2,
  RIGHT_FOOT = 3,
  KEEPER_BLOCK_BALL = 4,
  DROP_BALL = 5,
  THROW_BALL = 6,
  LAND_ON_FEET = 7,
  GROAN = 8,
  ANNOUNCE_THROW = 9
};

// Locomotion of a move order.
enum eLocomotionType : std::int32_t {
  MLT_IDLE = 0,
  MLT_WALK = 1,
  MLT_RUN = 2,
  MLT_RUN_DRIBBLE = 3,
  MLT_SPRINT = 4,
  MLT_GUARD_WALK = 5
};

// Locomotion sets of the physical mover ("locomotion_type" in the file).
enum eLocomotionSet : std::int32_t {
  LS_RUNNING = 0,
  LS_DRIBBLING = 1,
  LS_KEEPER = 2,
  LS_KEEPER_7M = 3,
  LS_GUARD_WALK = 4
};
constexpr int LOCOMOTION_SET_COUNT = 5;

// Limits of one locomotion set in the body frame: m/s and rad/s. A limit the
// file does not give is NaN.
struct tSpeedLimits {
  float forward = std::numeric_limits<float>::quiet_NaN();
  float backward = std::numeric_limits<float>::quiet_NaN();
  float side = std::numeric_limits<float>::quiet_NaN();
  float turn = std::numeric_limits<float>::quiet_NaN();
};

struct tLocomotionSample {
  // The clip's nominal velocity in the body frame (x towards the body's left,
  // y forward), m/s.
  Ogre::Vector2 direction = Ogre::Vector2::ZERO;
  // Travel per step cycle, m.
  float speed = 0.0f;
  // Seconds added to the clip time.
  float offset = 0.0f;
  std::int32_t locomotion_set = LS_RUNNING;
  std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
};

struct tIdleVariation {
  std::int32_t locomotion_set = LS_RUNNING;
  std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
  float chance = 0.0f;
  float cooldown = 0.0f;
};

struct tLocomotionConfiguration {
  std::vector<tLocomotionSample> samples;
  std::vector<tIdleVariation> idle_variations;
  std::array<tSpeedLimits, LOCOMOTION_SET_COUNT> speed_limits;
};

// The shared motion data of the players, as far as the body needs it.
struct tMovementParametrics {
  tLocomotionConfiguration locomotion_configuration;
  // "player.skeleton".
  Ogre::SkeletonPtr skeleton;
};

}  // namespace movement
}  // namespace ov
