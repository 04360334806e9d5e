#pragma once
// The motion-controller module that plays one special animation (a throw,
// pass, catch, block, keeper save, hold, feint or fall) from the body's
// current placement with the clip's own root motion; with a target, the root
// slides there over the slide time at an even pace (the clip's own root
// motion takes over when the slide ends). It reports the clip's annotated events
// and becomes interruptible one blend time before the clip ends, so the
// cross-fade back to locomotion ends with the clip.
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
  // The slid ground placement of the clip's root: during the slide the
  // position goes evenly from the start to the target.
  qomgal::tTransform get_root_transform() const override;
  bool is_interruptible() const override;
  // Takes a tSpecialAnimationRequest and starts its clip; false (and no
  // clip) for a request without clip.
  bool set_parameters(const void* parameters) override;
  // Whether an annotation of the event's type overlaps the stretch of the
  // clip the last update played (once per pass, whatever the tick length).
  bool has_event(std::int32_t event) const override;
  // Moves the clip's root there, unless a slide is still under way.
  void set_transform(const qomgal::tTransform& transform) override;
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
  const qomgal::tTransform& get_target() const { return target_; }

  // The module's own fields, then the playback's stream record (clip by
  // track and bone name, times, root) and the slide.
  void write_state(qapf::tArchive& archive) const;
  // Reads what write_state wrote; a clip is looked up through the context
  // (a stream with a clip and no context raises qapf::ArchiveException, an
  // unknown clip or bone std::runtime_error, and the module is left empty).
  void read_state(qapf::tArchive& archive, const qomgal::tPlaybackReadContext* context);

 private:
  std::optional<qomgal::AnimationPlayback> playback_;
  std::optional<qomgal::SlideController> slide_;
  // A clip read back from a stream belongs to the module.
  std::unique_ptr<qomgal::AnimationPlaybackResource> owned_resource_;
  float remaining_ = 0.0f;
  float blend_time_ = 0.0f;
  float slide_remaining_ = -1.0f;
  qomgal::tTransform target_;
};

}  // namespace movement
}  // namespace ov
