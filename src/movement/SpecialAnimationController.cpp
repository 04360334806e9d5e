/*
 * Plays one clip at a time for the motion controller. set_parameters builds a playback and a slide
 * controller that points at it, update runs down two timers and advances the slide, and get_bones
 * samples the clip's track while the root comes from the slide. Between calls, playback and slide
 * exist together or not at all, so write_state may use the slide once it has seen a playback.
 * Because of the pointers, the slide has to go before the playback, and the playback before a clip
 * the module owns.
 */
#include "movement/SpecialAnimationController.h"

#include "movement/NanGuard.h"
#include "movement/StreamFields.h"

#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationTrack.h>

#include <algorithm>
#include <cmath>

namespace ov {
namespace movement {

SpecialAnimationController::SpecialAnimationController() : MotionControllerModule(MK_SPECIAL) {}

SpecialAnimationController::~SpecialAnimationController() {
  slide_.reset();  // it refers to the playback
  playback_.reset();
}

void SpecialAnimationController::clear() {
  slide_.reset();
  playback_.reset();
  owned_resource_.reset();
  remaining_ = 0.0f;
  blend_time_ = 0.0f;
  // Below 0 means no slide is under way, so set_transform is not held back.
  slide_remaining_ = -1.0f;
  target_ = qomgal::tTransform();
}

// Expects the clip the playback already points at. The next clear or set_parameters frees it, and
// a pointer taken through get_resource ends there.
void SpecialAnimationController::adopt_resource(
    std::unique_ptr<qomgal::AnimationPlaybackResource> resource) {
  owned_resource_ = std::move(resource);
}

// The cast is unchecked, so the caller must pass a tSpecialAnimationRequest. The running clip is
// dropped first, so a request without a clip also stops it. That clear frees a clip the module
// owns, which therefore cannot be requested again by its old pointer.
bool SpecialAnimationController::set_parameters(const void* parameters) {
  const auto& request = *static_cast<const tSpecialAnimationRequest*>(parameters);
  clear();
  if (!request.resource) return false;
  playback_.emplace(request.resource);
  playback_->continue_from(request.start);
  slide_.emplace(&*playback_);
  slide_->continue_from(request.start);
  if (request.has_target) slide_->slide_to(request.target, request.slide_time);
  // A clip of 1.5 s with a blend of 0.2 s blocks interruption for 1.3 s; one shorter than its
  // blend time can be interrupted at once.
  remaining_ = std::max(request.resource->get_length() - request.blend_time, 0.0f);
  slide_remaining_ = request.has_target ? request.slide_time : -1.0f;
  target_ = request.target;
  blend_time_ = request.blend_time;
  return true;
}

void SpecialAnimationController::update(float dt) {
  // Runs on below 0, where only the sign matters; remaining_ stops at 0.
  slide_remaining_ -= dt;
  remaining_ = std::max(remaining_ - dt, 0.0f);
  if (slide_) slide_->advance(dt);
}

void SpecialAnimationController::get_bones(qomgal::tPose& pose, const tBoneSelection& bones,
                                           float w) {
  // Stays 0 without a clip; only a sampled track raises it to w.
  pose.weight = 0.0f;
  if (playback_ && playback_->animation_resource && playback_->animation_resource->track) {
    const qomgal::AnimationPlaybackResource& r = *playback_->animation_resource;
    // A special clip plays once: past its last frame it holds that frame
    // instead of turning back towards its first (the clip's loop).
    const float played =
        playback_->total_time >= r.get_length() ? r.get_length() : playback_->local_time;
    // The last frame starts one frame time before the end: a track of 1.0 s with frames of 0.04 s
    // is sampled no later than 0.96 s.
    const float last_frame = r.track->length - r.track->frame_time;
    r.track->add_bones(std::min(r.track_time(played), last_frame), bones.begin(), bones.count, w,
                       true, pose);
    pose.weight = w;
  } else {
    reset_bones(pose, bones);
  }
  // Replaces the root in both branches, so the pose follows the slide and not the track's own
  // root.
  const qomgal::tTransform root = get_root_transform();
  pose.root_position = root.position;
  pose.root_orientation = root.orientation;
}

qomgal::tTransform SpecialAnimationController::get_root_transform() const {
  if (!slide_) return qomgal::tTransform();
  const qomgal::SlideController& slide = *slide_;
  qomgal::tTransform root = slide.get_ground_transform();
  // The negated comparison also catches a duration that is not a number, before the division
  // below.
  if (slide.finished || !(slide.duration > 0.0f)) return root;
  // The body slides to the target at an even pace: easing in and out would
  // stop a runner dead at the start and rush him through the middle at one
  // and a half times the slide's mean speed.
  const float s = std::min(slide.elapsed / slide.duration, 1.0f);
  // Only the position is replaced; the orientation stays the slide's. From x = 2 to x = 4, after
  // 0.1 s of 0.4 s, s is 0.25 and x is 2.5.
  root.position = slide.slide_start.position * (1.0f - s) + slide.slide_target.position * s;
  return root;
}

bool SpecialAnimationController::is_interruptible() const {
  return !playback_ || remaining_ <= 0.0f;
}

bool SpecialAnimationController::has_event(std::int32_t event) const {
  return playback_ && playback_->has_annotation_fired(event);
}

// Ignored while a slide with a target still has time left, which would otherwise lose its start
// and end.
void SpecialAnimationController::set_transform(const qomgal::tTransform& transform) {
  if (slide_ && slide_remaining_ <= 0.0f) slide_->continue_from(transform);
}

const qomgal::AnimationPlaybackResource* SpecialAnimationController::get_resource() const {
  return playback_ ? playback_->animation_resource : nullptr;
}

// The playback's own local time; holding the last frame is done in get_bones alone.
float SpecialAnimationController::get_clip_time() const {
  return playback_ ? playback_->local_time : 0.0f;
}

// The field order is the stream format and must match read_state step by step.
void SpecialAnimationController::write_state(qapf::tArchive& a) const {
  a.write<bool>(playback_.has_value());
  a.write<float>(remaining_);
  a.write<float>(blend_time_);
  a.write<float>(slide_remaining_);
  write_transform(a, target_);
  if (!playback_) return;
  // Writing does not change the playback.
  const_cast<qomgal::AnimationPlayback&>(*playback_).serialize(a);
  a.write<bool>(playback_->end_event_sent);
  write_transform(a, slide_->slide_start);
  write_transform(a, slide_->slide_target);
  a.write<float>(slide_->elapsed);
  a.write<float>(slide_->duration);
  a.write<bool>(slide_->finished);
}

void SpecialAnimationController::read_state(qapf::tArchive& a,
                                            const qomgal::tPlaybackReadContext* context) {
  const bool playing = a.read<bool>();
  const float remaining = a.read<float>();
  const float blend_time = a.read<float>();
  const float slide_remaining = a.read<float>();
  const qomgal::tTransform target = read_transform(a);
  // Checked before clear, so damaged times leave the running clip as it was.
  if (!std::isfinite(remaining) || !std::isfinite(blend_time) || !std::isfinite(slide_remaining) ||
      !is_finite(target.position) || !is_finite(target.orientation))
    throw qapf::ArchiveException("special animation: the stream's times are damaged");
  clear();
  remaining_ = remaining;
  blend_time_ = blend_time;
  slide_remaining_ = slide_remaining;
  target_ = target;
  if (!playing) return;
  if (!context) {
    clear();
    throw qapf::ArchiveException(
        "special animation: a playing clip can only be read back with the clips at hand");
  }
  try {
    playback_.emplace(nullptr);
    playback_->read(a, *context);  // the playback owns the clip it reads
    playback_->end_event_sent = a.read<bool>();
    slide_.emplace(&*playback_);
    slide_->slide_start = read_transform(a);
    slide_->slide_target = read_transform(a);
    slide_->elapsed = a.read<float>();
    slide_->duration = a.read<float>();
    slide_->finished = a.read<bool>();
    if (!std::isfinite(slide_->elapsed) || !std::isfinite(slide_->duration) ||
        !is_finite(slide_->slide_target.position) || !is_finite(slide_->slide_start.position) ||
        !is_finite(slide_->slide_target.orientation) ||
        !is_finite(slide_->slide_start.orientation) || !std::isfinite(playback_->total_time) ||
        !std::isfinite(playback_->local_time) || !is_finite(playback_->root_transform.position) ||
        !is_finite(playback_->root_transform.orientation))
      throw qapf::ArchiveException("special animation: the stream's slide is damaged");
  } catch (...) {
    // A half-read playback or slide must not stay behind, so the module ends up empty before the
    // error goes on.
    clear();
    throw;
  }
}

}  // namespace movement
}  // namespace ov
