#pragma once
// The whole motion set from its recipes: the skeleton and collision body, one
// clip per recipe, "data/movement-parametrics.xml" with every number taken
// from the solved and written motion, and a check report.

#include "Measure.h"
#include "Motion.h"
#include "Recipes.h"

#include <qomgal/AnimationTrack.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace rig {

// A clip as written, with what was measured on it.
struct tClipResult {
  tMotionClip clip;
  std::unique_ptr<qomgal::AnimationTrack> track;
  tFootMeasure feet;
  tJointMeasure joints;
  float seam = 0.0f, inner = 0.0f;  // loop closure
  float foot_reach_miss = 0.0f;     // planted feet the legs could not reach
  float hand_reach_miss = 0.0f;
  // Parametrics numbers.
  float speed = 0.0f;
  float throw_time = -1.0f;
  Ogre::Vector2 direction = Ogre::Vector2::ZERO, move_direction = Ogre::Vector2::ZERO;
  float catch_time = -1.0f;
  Ogre::Vector3 box_centre = Ogre::Vector3::ZERO;
  float begin = 0.0f, end = 0.0f;
  bool has_pass_direction = false;
  Ogre::Vector2 pass_direction = Ogre::Vector2::ZERO;
  Ogre::Vector2 hold_direction = Ogre::Vector2::ZERO;
  Ogre::Vector2 relative_position = Ogre::Vector2::ZERO;
};

// Court angle of a model-space horizontal direction relative to +Z (the body's
// facing), radians, positive towards the body's right (-X).
float relative_court_angle(const Ogre::Vector3& v);

class Generator {
 public:
  // `skeleton` in display metres; the recipes in the order given.
  Generator(const std::string& skeleton, const std::vector<std::string>& recipes);
  ~Generator();

  // Solves, writes and measures every clip; the skeleton, collision body,
  // clips, parametrics and report go under the stage folder.
  void run(const std::string& stage, std::ostream& log);

  const std::vector<tClipResult>& results() const { return results_; }

 private:
  struct tImpl;
  std::unique_ptr<tImpl> impl_;
  std::vector<tClipResult> results_;
};

// Writes the parametrics file of the results.
void write_parametrics(const std::vector<tClipResult>& results, const tRecipeSet& recipes,
                       const std::string& path);

}  // namespace rig
