#pragma once
// The blocking clips of keepers and defenders, each with the direction in
// which its blocking limb moves (x across the goal towards the keeper's
// left, y up), chosen by evaluators.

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

class KeeperBlockSpace {
 public:
  struct AnimationSample {
    virtual ~AnimationSample() = default;
    std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
    Ogre::Vector2 hold_direction = Ogre::Vector2::ZERO;  // unit length (or zero)
    bool try_block = false;
    float block_time = 0.0f;  // KEEPER_BLOCK_BALL, else half the clip
    bool for_keeper = true;
  };
  using Evaluator = std::function<float(const AnimationSample&)>;

  virtual ~KeeperBlockSpace() = default;

  // The direction is normalised; a clip without KEEPER_BLOCK_BALL logs the
  // warning "Keeper-Block animation: <clip> has no block annotation".
  void add_sample(qomgal::AnimationTrack* track, Ogre::Node* root,
                  const Ogre::Vector2& hold_direction, bool try_block, bool for_keeper);

  // The sample with the greatest positive score, the first among equals;
  // none when none scores above 0. An empty evaluator raises
  // std::bad_function_call.
  const AnimationSample* find_best_sample(const Evaluator& evaluator) const;

  const std::vector<std::unique_ptr<AnimationSample>>& samples() const { return samples_; }

 private:
  std::vector<std::unique_ptr<AnimationSample>> samples_;
};

// Clips chosen by name alone (the feints, the seven-metre keeper's idle).
class StringSelectionMotionSpace {
 public:
  struct AnimationSample {
    virtual ~AnimationSample() = default;
    std::string name;  // as written in the file
    std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
  };

  virtual ~StringSelectionMotionSpace() = default;

  void add_sample(const std::string& name, qomgal::AnimationTrack* track, Ogre::Node* root);
  // The first sample of exactly that name, or none.
  const AnimationSample* find_sample(const std::string& name) const;

  const std::vector<std::unique_ptr<AnimationSample>>& samples() const { return samples_; }

 private:
  std::vector<std::unique_ptr<AnimationSample>> samples_;
};

}  // namespace movement
}  // namespace ov
