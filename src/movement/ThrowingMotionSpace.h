#pragma once
// The throw and pass clips with the throw each one makes: its direction and
// distance relative to the movement, and the movement during it. The throw
// and pass actions describe what they want as a wish and pick the best clip
// with an evaluator.

#include <qomgal/AnimationPlaybackResource.h>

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

struct tThrowingWish {
  float move_angle = 0.0f;      // radians
  float relative_angle = 0.0f;  // radians in [-pi, pi]
  float speed = 0.0f;           // m/s
  float distance = 0.0f;        // m
};

class ThrowingMotionSpace {
 public:
  struct AnimationSample {
    bool pass = false;
    bool jump = false;
    Ogre::Vector2 direction = Ogre::Vector2::ZERO;  // relative to the movement; length the distance
    Ogre::Vector2 move_direction = Ogre::Vector2::ZERO;  // length the speed
    float direction_angle = 0.0f;
    float move_angle = 0.0f;
    std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
    float throw_time = 0.0f;  // start of the first THROW_BALL annotation
  };
  using Evaluator = std::function<float(const AnimationSample&)>;

  // Raises ItemIdentityException "Throw animation has no throw annotation!"
  // for a clip without THROW_BALL.
  void add_sample(qomgal::AnimationTrack* track, Ogre::Node* root, bool pass, bool jump,
                  const Ogre::Vector2& direction, const Ogre::Vector2& move_direction);

  // Court x-z vectors: the move angle from the velocity (the fallback
  // direction below 0.1 m/s), the target's angle relative to it.
  static tThrowingWish make_wish(const Ogre::Vector2& fallback, const Ogre::Vector2& target,
                                 const Ogre::Vector2& velocity);
  static float rate_sample(const AnimationSample& sample, const tThrowingWish& wish);

  // The best-scoring sample, the first among equals; a sample scoring -1
  // when none is accepted; none only for an empty space. An empty evaluator
  // raises std::bad_function_call.
  const AnimationSample* find_best_sample(const Evaluator& evaluator) const;

  const std::vector<std::unique_ptr<AnimationSample>>& samples() const { return samples_; }
  // Mean seconds from the start of a pass clip to its release; 0 without
  // pass clips.
  float get_mean_pass_release() const {
    return pass_count_ > 0 ? pass_release_sum_ / static_cast<float>(pass_count_) : 0.0f;
  }

 private:
  std::vector<std::unique_ptr<AnimationSample>> samples_;
  float pass_release_sum_ = 0.0f;
  int pass_count_ = 0;
};

}  // namespace movement
}  // namespace ov
