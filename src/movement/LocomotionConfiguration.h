#pragma once
// The locomotion data the physical mover blends: one sample per locomotion
// clip with its nominal velocity and travel per cycle, the idle variations
// and the speed limits of the five locomotion sets. Built once from the
// parametrics' "baselocomotion" element and shared by every mover.

#include <qomgal/AnimationPlaybackResource.h>

#include <OgreVector.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Bone;
}

namespace ov {
namespace movement {

// Locomotion sets, as named by the attribute "locomotion_type".
enum eLocomotionSet {
  LS_RUNNING = 0,
  LS_DRIBBLING = 1,
  LS_KEEPER = 2,
  LS_KEEPER_7M = 3,
  LS_GUARD_WALK = 4,
  LOCOMOTION_SET_COUNT = 5
};

// "running", "dribbling", "keeper", "keeper7m", "guardwalk"; any other text
// reads as running.
int locomotion_set_from_name(const std::string& name);

struct tLocomotionSample {
  Ogre::Vector2 direction = Ogre::Vector2::ZERO;  // nominal velocity, body frame (left, forward)
  float speed = 0.0f;                             // travel per step cycle, metres
  float offset = 0.0f;                            // seconds added to the clip time
  int locomotion_set = LS_RUNNING;
  std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
};

struct tIdleVariation {
  int locomotion_set = LS_RUNNING;
  std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
  float chance = 0.0f;
  float cooldown = 0.0f;
};

// Speed limits of one set: m/s and rad/s. A value the file leaves out keeps
// its default and clears its `given` flag (the loader warns about it).
struct tSpeedLimits {
  float forward = 6.0f;
  float backward = 3.0f;
  float side = 4.0f;
  float turn = 6.0f;
  bool forward_given = false, backward_given = false, side_given = false, turn_given = false;
};

struct tLocomotionConfiguration {
  std::vector<tLocomotionSample> samples;       // file order
  std::vector<tIdleVariation> idle_variations;  // file order
  std::array<tSpeedLimits, LOCOMOTION_SET_COUNT> speed_limits;
};

// What every motion controller is given: the configuration and the bone
// that carries the clips' root.
struct tLocomotionSetup {
  const tLocomotionConfiguration* configuration = nullptr;
  Ogre::Bone* root_bone = nullptr;
};

}  // namespace movement
}  // namespace ov
