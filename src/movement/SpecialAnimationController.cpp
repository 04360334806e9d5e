#include "movement/SpecialAnimationController.h"

#include "movement/StreamFields.h"

#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationTrack.h>

#include <algorithm>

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
  slide_remaining_ = -1.0f;
  target_ = qomgal::tTransform();
  window_start_ = -1.0f;
  window_end_ = -1.0f;
  window_wrapped_ = false;
  has_window_ = false;
}

void SpecialAnimationController::adopt_resource(
    std::unique_ptr<qomgal::AnimationPlaybackResource> resource) {
  owned_resource_ = std::move(resource);
}

bool SpecialAnimationController::set_parameters(const void* parameters) {
  const auto& request = *static_cast<const tSpecialAnimationRequest*>(parameters);
  clear();
  if (!request.resource) return false;
  playback_.emplace(request.resource);
  playback_->continue_from(request.start);
  slide_.emplace(&*playback_);
  slide_->continue_from(request.start);
  if (request.has_target) slide_->slide_to(request.target, request.slide_time);
  remaining_ = std::max(request.resource->get_length() - request.blend_time, 0.0f);
  slide_remaining_ = request.has_target ? request.slide_time : -1.0f;
  target_ = request.target;
  blend_time_ = request.blend_time;
  return true;
}

void SpecialAnimationController::update(float dt) {
  slide_remaining_ -= dt;
  remaining_ = std::max(remaining_ - dt, 0.0f);
  if (!slide_) return;
  window_start_ = has_window_ ? playback_->local_time : -1.0f;
  slide_->advance(dt);
  window_end_ = playback_->local_time;
  window_wrapped_ = window_start_ >= 0.0f && window_end_ < window_start_;
  has_window_ = true;
}

void SpecialAnimationController::get_bones(qomgal::tPose& pose, const tBoneSelection& bones,
                                           float w) {
  reset_bones(pose, bones);
  pose.weight = 0.0f;
  if (playback_ && playback_->animation_resource && playback_->animation_resource->track) {
    const qomgal::AnimationPlaybackResource& r = *playback_->animation_resource;
    r.track->sample_bones(r.track_time(playback_->local_time), bones.begin(), bones.count, sample_);
    accumulate_bones(pose, sample_, w, bones);
    pose.weight = w;
  }
  const qomgal::tTransform root = get_root_transform();
  pose.root_position = root.position;
  pose.root_orientation = root.orientation;
}

qomgal::tTransform SpecialAnimationController::get_root_transform() const {
  return slide_ ? slide_->get_ground_transform() : qomgal::tTransform();
}

bool SpecialAnimationController::is_interruptible() const {
  return !playback_ || remaining_ <= 0.0f;
}

bool SpecialAnimationController::annotation_in_window(const qomgal::tAnnotation& a) const {
  const qomgal::AnimationPlaybackResource& r = *playback_->animation_resource;
  const float end = r.track_time(window_end_);
  if (window_start_ < 0.0f) return a.start <= end && a.end >= r.track_time(0.0f);
  const float start = r.track_time(window_start_);
  if (!window_wrapped_) return a.start <= end && a.end > start;
  return (a.start <= r.track_time(r.get_length()) && a.end > start) ||
         (a.start <= end && a.end >= r.track_time(0.0f));
}

bool SpecialAnimationController::has_event(std::int32_t event) const {
  if (!playback_ || !has_window_) return false;
  const qomgal::AnimationPlaybackResource* r = playback_->animation_resource;
  if (!r || !r->track) return false;
  for (const qomgal::tAnnotation& a : r->track->annotations)
    if (a.type == event && annotation_in_window(a)) return true;
  return false;
}

void SpecialAnimationController::set_transform(const qomgal::tTransform& transform) {
  if (slide_ && slide_remaining_ <= 0.0f) slide_->continue_from(transform);
}

const qomgal::AnimationPlaybackResource* SpecialAnimationController::get_resource() const {
  return playback_ ? playback_->animation_resource : nullptr;
}

float SpecialAnimationController::get_clip_time() const {
  return playback_ ? playback_->local_time : 0.0f;
}

void SpecialAnimationController::write_state(qapf::tArchive& a) const {
  a.write<bool>(playback_.has_value());
  a.write<float>(remaining_);
  a.write<float>(blend_time_);
  a.write<float>(slide_remaining_);
  write_transform(a, target_);
  a.write<float>(window_start_);
  a.write<float>(window_end_);
  a.write<bool>(window_wrapped_);
  a.write<bool>(has_window_);
  if (!playback_) return;
  playback_->animation_resource->write(a);
  a.write<float>(playback_->total_time);
  a.write<float>(playback_->local_time);
  write_transform(a, playback_->root_transform);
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
  const float window_start = a.read<float>();
  const float window_end = a.read<float>();
  const bool window_wrapped = a.read<bool>();
  const bool has_window = a.read<bool>();
  std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
  float total = 0.0f, local = 0.0f, elapsed = 0.0f, duration = -1.0f;
  bool end_sent = false, finished = false;
  qomgal::tTransform root, slide_start, slide_target;
  if (playing) {
    if (!context)
      throw qapf::ArchiveException(
          "special animation: a playing clip can only be read back with the clips at hand");
    resource = std::make_unique<qomgal::AnimationPlaybackResource>(a, *context);
    total = a.read<float>();
    local = a.read<float>();
    root = read_transform(a);
    end_sent = a.read<bool>();
    slide_start = read_transform(a);
    slide_target = read_transform(a);
    elapsed = a.read<float>();
    duration = a.read<float>();
    finished = a.read<bool>();
  }
  clear();
  remaining_ = remaining;
  blend_time_ = blend_time;
  slide_remaining_ = slide_remaining;
  target_ = target;
  window_start_ = window_start;
  window_end_ = window_end;
  window_wrapped_ = window_wrapped;
  has_window_ = has_window;
  if (!playing) return;
  owned_resource_ = std::move(resource);
  playback_.emplace(owned_resource_.get());
  playback_->total_time = total;
  playback_->local_time = local;
  playback_->root_transform = root;
  playback_->end_event_sent = end_sent;
  slide_.emplace(&*playback_);
  slide_->slide_start = slide_start;
  slide_->slide_target = slide_target;
  slide_->elapsed = elapsed;
  slide_->duration = duration;
  slide_->finished = finished;
}

}  // namespace movement
}  // namespace ov
