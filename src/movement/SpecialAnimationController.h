#pragma once
// The motion-controller module that plays one special animation (a throw,
// pass, catch, block, keeper save, hold, feint or fall) from the body's
// current placement with the clip's own root motion; with a target, the root
// slides there over the slide time (the clip's own root motion takes over
// when the slide ends). It reports the clip's annotated events and becomes
// interruptible one blend time before the clip ends, so the cross-fade back
// to locomotion ends with the clip.
//
// The body's pace is taken over, not switched: given the velocity the body
// came in at (carry), the slide leaves at that velocity and arrives at the
// clip's own pace after it, on a smooth curve that still ends on the target
// when the slide's time is up (its acceleration within the legs' braking,
// the ends brought nearer an even pace where that is too little); without a
// slide, and after it, the body's velocity comes to the clip's own within
// the legs' limits (those of the mover), the body drifting that far off the
// clip's root.
//
// The playback and slide controller live inside the module and are rebuilt
// in place for each request, so starting a special animation allocates
// nothing.

#include "movement/MotionControllerModule.h"
#include "movement/SpecialAnimationRequest.h"

#include <qapf/Archive.h>
#include <qomgal/AnimationPlayback.h>
#include <qomgal/SlideController.h>

#include <memory>
#include <optional>

namespace ov {
namespace movement {

class SpecialAnimationController : public MotionControllerModule {
 public:
  SpecialAnimationController();
  ~SpecialAnimationController() override;

  // Moves the slide on, then the clip.
  void update(float dt) override;
  // The clip's pose at its time; past the last frame the clip holds it.
  void get_bones(qomgal::tPose& pose, const tBoneSelection& bones, float w) override;
  // The slid ground placement of the clip's root and the drift the carried
  // velocity has left.
  qomgal::tTransform get_root_transform() const override;
  bool is_interruptible() const override;
  // Takes a tSpecialAnimationRequest and starts its clip; false (and no
  // clip) for a request without clip.
  bool set_parameters(const void* parameters) override;
  // Whether an annotation of the event's type overlaps the stretch of the
  // clip the last update played (once per pass, whatever the tick length).
  bool has_event(std::int32_t event) const override;
  // Moves the body there, unless a slide is still under way.
  void set_transform(const qomgal::tTransform& transform) override;
  // The body's velocity across the floor (x, z) as the clip takes it over,
  // after set_parameters: see above (without it the body goes at the clip's
  // own pace). Not a number: ignored.
  void carry(const Ogre::Vector2& velocity);
  // The velocity the body went at in the last update, and how far it has
  // drifted off the clip's root (x, z).
  const Ogre::Vector2& get_carried_velocity() const { return carried_; }
  const Ogre::Vector2& get_drift() const { return drift_; }
  float get_blend_time() const override { return blend_time_; }

  // Back to the state of a new module: no clip, interruptible.
  void clear();
  // Takes ownership of the clip that is playing (one read back from a
  // stream, which nobody else holds).
  void adopt_resource(std::unique_ptr<qomgal::AnimationPlaybackResource> resource);
  bool is_playing() const { return playback_.has_value(); }
  const qomgal::AnimationPlaybackResource* get_resource() const;
  // Seconds into the clip (0 to its length).
  float get_clip_time() const;
  float get_remaining() const { return remaining_; }
  float get_slide_remaining() const { return slide_remaining_; }
  // Whether the clip slides (or slid) the body to a target.
  bool has_slide() const { return slide_ && slide_->duration > 0.0f; }
  const qomgal::tTransform& get_target() const { return target_; }

  // The module's own fields, then the playback's stream record (clip by
  // track and bone name, times, root) and the slide.
  void write_state(qapf::tArchive& archive) const;
  // Reads what write_state wrote; a clip is looked up through the context
  // (a stream with a clip and no context raises qapf::ArchiveException, an
  // unknown clip or bone std::runtime_error, and the module is left empty).
  void read_state(qapf::tArchive& archive, const qomgal::tPlaybackReadContext* context);

 private:
  // The clip's root on the floor: along the slide, or the clip's own.
  qomgal::tTransform clip_root() const;
  bool sliding() const;
  // The velocity of the clip's own root motion at its time (x, z), turned
  // from the clip's frame there onto `placed`.
  Ogre::Vector2 clip_pace(float time, const Ogre::Quaternion& placed) const;
  // Brings the carried velocity towards the clip's pace of the last update.
  void follow_clip(float dt);

  std::optional<qomgal::AnimationPlayback> playback_;
  std::optional<qomgal::SlideController> slide_;
  // A clip read back from a stream belongs to the module.
  std::unique_ptr<qomgal::AnimationPlaybackResource> owned_resource_;
  float remaining_ = 0.0f;
  float blend_time_ = 0.0f;
  float slide_remaining_ = -1.0f;
  qomgal::tTransform target_;
  bool carrying_ = false;  // carry was given
  Ogre::Vector2 carried_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 drift_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 last_clip_ = Ogre::Vector2::ZERO;  // the clip's root at the last update
  // The slide's velocity as it leaves and as it arrives.
  Ogre::Vector2 slide_from_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 slide_to_ = Ogre::Vector2::ZERO;
};

}  // namespace movement
}  // namespace ov
