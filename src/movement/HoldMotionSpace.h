#pragma once
// Pairs of clips for a player holding an opponent and the held player. A
// pair fits when the opponent stands in the right direction, within reach,
// turned the right way, and the kind of foul matches.

#include <qomgal/AnimationPlaybackResource.h>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <functional>
#include <memory>
#include <vector>

namespace Ogre {
class Node;
}
namespace qomgal {
class AnimationTrack;
}

namespace ov {
namespace movement {

// Kinds of foul of a hold: "none", "offensive", "defensive".
enum eHoldFoul { HF_NONE = 0, HF_OFFENSIVE = 1, HF_DEFENSIVE = 2 };
int hold_foul_from_name(const std::string& name);

struct tHoldWish {
  int foul = HF_NONE;
  Ogre::Vector2 relative_position =
      Ogre::Vector2::ZERO;   // held player in the holder's frame (x, z)
  float orientation = 0.0f;  // radians: yaw difference of the two bodies
  float angle = 0.0f;        // radians: atan2 of the normalised relative position
};

class HoldMotionSpace {
 public:
  struct AnimationSample {
    std::unique_ptr<qomgal::AnimationPlaybackResource> holder_resource, held_resource;
    float distance = 0.0f;              // reach, metres
    float relative_orientation = 0.0f;  // radians
    float orientation_tolerance = 0.0f;
    int foul = HF_NONE;
    float angle = 0.0f;  // radians
    float angle_tolerance = 0.0f;
  };
  using Evaluator = std::function<float(const AnimationSample&)>;

  // Angles and tolerances in degrees, as the file gives them.
  void add_sample(qomgal::AnimationTrack* holder, qomgal::AnimationTrack* held, Ogre::Node* root,
                  const Ogre::Vector2& relative_position, float position_tolerance,
                  float relative_orientation, float orientation_tolerance, int foul);

  static tHoldWish make_wish(float orientation, const Ogre::Vector2& relative_position, int foul);
  // -1 for another foul, a wish beyond reach, or differences (either way)
  // past the tolerances; else 1 / (1 + |d1|) + 1 / (1 + |d2|), differences in degrees.
  static float rate_sample(const AnimationSample& sample, const tHoldWish& wish);
  // The greatest positive score, the first among equals; none otherwise.
  const AnimationSample* find_best_sample(const Evaluator& evaluator) const;

  const std::vector<std::unique_ptr<AnimationSample>>& samples() const { return samples_; }

 private:
  std::vector<std::unique_ptr<AnimationSample>> samples_;
};

}  // namespace movement
}  // namespace ov
