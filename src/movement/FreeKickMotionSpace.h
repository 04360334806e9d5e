#pragma once
// The seven-metre thrower's clips, stepped through by his agent goal:
// prepare, stand, feint (chosen at random) and throw.

#include <qapf/RandomNumberGenerator.h>
#include <qomgal/AnimationPlaybackResource.h>

#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Node;
}
namespace qomgal {
class AnimationTrack;
}

namespace ov {
namespace movement {

class FreeKickMotionSpace {
 public:
  struct AnimationSample {
    virtual ~AnimationSample() = default;
    // Whether the clip has a THROW_BALL annotation between 0 and its length.
    bool has_throw_annotation() const;

    float throw_time = 0.0f;  // THROW_BALL, else the first annotation of type 10, else 0
    std::string state;
    bool lifted = false;
    std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
  };

  // The feint choice draws from the space's own generator; its owner seeds
  // it (from the game's generator, so that replays repeat the choice).
  explicit FreeKickMotionSpace(unsigned seed = qapf::RandomNumberGenerator::default_seed);
  virtual ~FreeKickMotionSpace() = default;

  void add_sample(qomgal::AnimationTrack* track, Ogre::Node* root, const std::string& state,
                  bool lifted);

  // The clip of a step (choose_name: 0 prepare, 1 stand idle, 2 and 3 a
  // throw or a feint, 4 the throw, lifted after a lifted feint): the first sample
  // whose clip is named so. No such sample, or a step outside 0 to 4,
  // raises InvalidStateException "Couldnt find the right animation".
  const AnimationSample& find_animation(int step, const AnimationSample* previous, bool will_throw);
  // The clip name a step chooses (drawing from the generator for feints); a
  // literal, so that choosing allocates nothing in a match's tick.
  const char* choose_name(int step, const AnimationSample* previous, bool will_throw);

  qapf::RandomNumberGenerator& random() { return random_; }
  const std::vector<std::unique_ptr<AnimationSample>>& samples() const { return samples_; }

 private:
  std::vector<std::unique_ptr<AnimationSample>> samples_;
  qapf::RandomNumberGenerator random_;
};

}  // namespace movement
}  // namespace ov
