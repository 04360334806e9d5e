#pragma once
// What an action hands the motion controller to play one special animation
// (a throw, a catch, a block ...). Copied by value.

#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/Transform.h>

namespace ov {
namespace movement {

struct tSpecialAnimationRequest {
  // The clip (not owned: it belongs to the motion space it came from).
  qomgal::AnimationPlaybackResource* resource = nullptr;
  // Where the clip's root starts; the controller sets it to the body's
  // current root when it starts the request.
  qomgal::tTransform start;
  // Where the root is slid to, over slide_time seconds (with has_target).
  qomgal::tTransform target;
  float slide_time = 0.0f;
  // Cross-fade back to locomotion when the clip ends, seconds.
  float blend_time = 0.2f;
  bool has_target = false;

  tSpecialAnimationRequest() = default;
  // Slides to a target; blend time 0.2.
  tSpecialAnimationRequest(const qomgal::tTransform& start_, const qomgal::tTransform& target_,
                           float slide_time_, qomgal::AnimationPlaybackResource* resource_)
      : resource(resource_),
        start(start_),
        target(target_),
        slide_time(slide_time_),
        blend_time(0.2f),
        has_target(true) {}
  // Plays from the start with the clip's own root motion.
  tSpecialAnimationRequest(const qomgal::tTransform& start_, float blend_time_,
                           qomgal::AnimationPlaybackResource* resource_)
      : resource(resource_), start(start_), blend_time(blend_time_), has_target(false) {}
};

}  // namespace movement
}  // namespace ov
