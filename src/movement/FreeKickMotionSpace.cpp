/*
 * Keeps the thrower's clips and picks one per step in two stages: choose_name turns the step, the
 * previous clip and the wish to throw into a clip name, and find_animation looks that name up
 * among the samples added before. The generator advances only when a feint is chosen, so the same
 * seed and the same order of calls give the same feints.
 */
#include "movement/FreeKickMotionSpace.h"

#include "common/Exceptions.h"
#include "movement/MovementEnums.h"

#include <qomgal/AnimationTrack.h>

namespace ov {
namespace movement {

namespace {

const char* const PLACE = "ov::movement::FreeKickMotionSpace::find_animation";

}  // namespace

bool FreeKickMotionSpace::AnimationSample::has_throw_annotation() const {
  const qomgal::AnimationTrack* t = resource->track;
  return t->find_annotation(THROW_BALL, 0.0f, t->length) != nullptr;
}

FreeKickMotionSpace::FreeKickMotionSpace(unsigned seed) {
  random_.seed(seed);
}

void FreeKickMotionSpace::add_sample(qomgal::AnimationTrack* track, Ogre::Node* root,
                                     const std::string& state, bool lifted) {
  auto s = std::make_unique<AnimationSample>();
  s->state = state;
  s->lifted = lifted;
  s->resource = std::make_unique<qomgal::AnimationPlaybackResource>(track, root);
  const qomgal::tAnnotation* a = track->find_annotation(THROW_BALL, 0.0f, track->length);
  // The fallback is searched only when the clip has no THROW_BALL. A throw_time of 0 can therefore
  // mean no annotation or one at the very start; has_throw_annotation tells whether THROW_BALL
  // itself is there.
  if (!a) a = track->find_annotation(10, 0.0f, track->length);
  s->throw_time = a ? a->start : 0.0f;
  samples_.push_back(std::move(s));
}

const char* FreeKickMotionSpace::choose_name(int step, const AnimationSample* previous,
                                             bool will_throw) {
  switch (step) {
    case 0:
      return "free_kick_prepare";
    case 1:
      return "free_kick_stand_idle";
    case 2: {
      if (will_throw) return "free_kick_throw_stand";
      const float r = random_.random_real();
      return r < 0.5f ? "free_kick_deke_stand_1" : "free_kick_deke_stand_2";
    }
    case 3: {
      if (will_throw) return "free_kick_throw_stand";
      const float r = random_.random_real();
      // Three feints share the range in thirds: 0.2 gives the first, 0.5 the second and 0.9 the
      // lifted leg, which step 2 never chooses.
      if (r <= 1.0f / 3.0f) return "free_kick_deke_stand_1";
      if (r <= 2.0f / 3.0f) return "free_kick_deke_stand_2";
      return "free_kick_deke_liftedleg";
    }
    case 4:
      // will_throw plays no part in the last step. Without a previous sample the standing throw is
      // taken.
      return previous && previous->lifted ? "free_kick_throw_lifted" : "free_kick_throw_stand";
    default:
      raise_invalid_state(__LINE__, __FILE__, "Couldnt find the right animation", PLACE);
  }
}

const FreeKickMotionSpace::AnimationSample& FreeKickMotionSpace::find_animation(
    int step, const AnimationSample* previous, bool will_throw) {
  // The name is chosen once, before the search, because choosing a feint draws a number. Asking
  // twice for the same feint step can give two different clips.
  const char* name = choose_name(step, previous, will_throw);
  for (const auto& s : samples_)
    if (s->resource->track->name == name) return *s;
  raise_invalid_state(__LINE__, __FILE__, "Couldnt find the right animation", PLACE);
}

}  // namespace movement
}  // namespace ov
