#include "movement/SpecialAnimationController.h"

#include "movement/NanGuard.h"
#include "movement/PhysicalMover.h"
#include "movement/StreamFields.h"

#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationTrack.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace ov {
namespace movement {

namespace {

// Seconds over which the clip's pace after a slide is measured.
constexpr float PACE_TIME = 1.0f / 30.0f;

}  // namespace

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
  carrying_ = false;
  carried_ = drift_ = last_clip_ = slide_from_ = slide_to_ = Ogre::Vector2::ZERO;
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
  // Until told otherwise the slide goes at an even pace, and the body at
  // the clip's.
  if (sliding()) {
    const Ogre::Vector3 way = slide_->slide_target.position - slide_->slide_start.position;
    slide_from_ = slide_to_ = Ogre::Vector2(way.x, way.z) / slide_->duration;
  }
  const qomgal::tTransform root = clip_root();
  last_clip_ = Ogre::Vector2(root.position.x, root.position.z);
  return true;
}

bool SpecialAnimationController::sliding() const {
  return slide_ && !slide_->finished && slide_->duration > 0.0f;
}

Ogre::Vector2 SpecialAnimationController::clip_pace(float time,
                                                    const Ogre::Quaternion& placed) const {
  const qomgal::AnimationPlaybackResource& r = *playback_->animation_resource;
  const float length = r.get_length();
  const float from = std::min(time, length);
  const float to = std::min(from + PACE_TIME, length);
  if (!(to > from)) return Ogre::Vector2::ZERO;
  const qomgal::tTransform a = r.get_ground_transform(r.start_time + from);
  const qomgal::tTransform b = r.get_ground_transform(r.start_time + to);
  const Ogre::Vector3 way = placed * (a.orientation.Inverse() * (b.position - a.position));
  return Ogre::Vector2(way.x, way.z) / (to - from);
}

void SpecialAnimationController::carry(const Ogre::Vector2& velocity) {
  if (!slide_ || !is_finite(velocity)) return;
  carrying_ = true;
  carried_ = velocity;
  drift_ = Ogre::Vector2::ZERO;
  if (sliding()) {
    // A cubic from the start to the target over the slide's time, leaving
    // at the body's velocity and arriving at the clip's pace after it; its
    // acceleration changes evenly, so it is greatest at either end. Where
    // that is beyond the legs' braking, both end velocities come that much
    // nearer the even pace.
    const float t = slide_->duration;
    const Ogre::Vector3 way = slide_->slide_target.position - slide_->slide_start.position;
    const Ogre::Vector2 even = Ogre::Vector2(way.x, way.z) / t;
    // The clip goes on from the target, turned as the slide turned it.
    const Ogre::Vector2 in = velocity - even,
                        out = clip_pace(t, slide_->slide_target.orientation) - even;
    const float most =
        std::max((in * 4.0f + out * 2.0f).length(), (in * 2.0f + out * 4.0f).length()) / t;
    constexpr float limit = PhysicalMover::MAX_BRAKING;
    const float share = most > limit ? limit / most : 1.0f;
    slide_from_ = even + in * share;
    slide_to_ = even + out * share;
  }
  const qomgal::tTransform root = clip_root();
  last_clip_ = Ogre::Vector2(root.position.x, root.position.z);
}

void SpecialAnimationController::update(float dt) {
  slide_remaining_ -= dt;
  remaining_ = std::max(remaining_ - dt, 0.0f);
  if (!slide_) return;
  slide_->advance(dt);
  follow_clip(dt);
}

void SpecialAnimationController::follow_clip(float dt) {
  const qomgal::tTransform root = clip_root();
  const Ogre::Vector2 at(root.position.x, root.position.z);
  if (!(dt > 0.0f)) return;
  const Ogre::Vector2 pace = (at - last_clip_) / dt;
  last_clip_ = at;
  if (!is_finite(pace)) return;
  if (!carrying_ || sliding()) {
    // On the slide the body keeps to it; not carried, to the clip.
    carried_ = pace;
    return;
  }
  Ogre::Vector2 change = pace - carried_;
  const float most =
      (pace.squaredLength() > carried_.squaredLength() ? PhysicalMover::MAX_ACCELERATION
                                                       : PhysicalMover::MAX_BRAKING) *
      dt;
  if (change.squaredLength() > most * most) change *= most / change.length();
  carried_ += change;
  drift_ += (carried_ - pace) * dt;
}

void SpecialAnimationController::get_bones(qomgal::tPose& pose, const tBoneSelection& bones,
                                           float w) {
  pose.weight = 0.0f;
  if (playback_ && playback_->animation_resource && playback_->animation_resource->track) {
    const qomgal::AnimationPlaybackResource& r = *playback_->animation_resource;
    // A special clip plays once: past its last frame it holds that frame
    // instead of turning back towards its first (the clip's loop).
    const float played =
        playback_->total_time >= r.get_length() ? r.get_length() : playback_->local_time;
    const float last_frame = r.track->length - r.track->frame_time;
    r.track->add_bones(std::min(r.track_time(played), last_frame), bones.begin(), bones.count, w,
                       true, pose);
    pose.weight = w;
  } else {
    reset_bones(pose, bones);
  }
  const qomgal::tTransform root = get_root_transform();
  pose.root_position = root.position;
  pose.root_orientation = root.orientation;
}

qomgal::tTransform SpecialAnimationController::get_root_transform() const {
  qomgal::tTransform root = clip_root();
  root.position.x += drift_.x;
  root.position.z += drift_.y;
  return root;
}

qomgal::tTransform SpecialAnimationController::clip_root() const {
  if (!slide_) return qomgal::tTransform();
  const qomgal::SlideController& slide = *slide_;
  qomgal::tTransform root = slide.get_ground_transform();
  if (!sliding()) return root;
  // The slide's curve (the start and target's own easing would stop a
  // runner dead at the start and rush him through the middle).
  const float t = slide.duration, s = std::min(slide.elapsed / t, 1.0f);
  const float s2 = s * s, s3 = s2 * s;
  const Ogre::Vector2 from = slide_from_ * (t * (s3 - 2.0f * s2 + s));
  const Ogre::Vector2 to = slide_to_ * (t * (s3 - s2));
  root.position = slide.slide_start.position * (2.0f * s3 - 3.0f * s2 + 1.0f) +
                  slide.slide_target.position * (3.0f * s2 - 2.0f * s3) +
                  Ogre::Vector3(from.x + to.x, 0.0f, from.y + to.y);
  return root;
}

bool SpecialAnimationController::is_interruptible() const {
  return !playback_ || remaining_ <= 0.0f;
}

bool SpecialAnimationController::has_event(std::int32_t event) const {
  return playback_ && playback_->has_annotation_fired(event);
}

void SpecialAnimationController::set_transform(const qomgal::tTransform& transform) {
  if (!slide_ || slide_remaining_ > 0.0f) return;
  // The clip goes on from there less the drift, so the body stands there;
  // its pace of the next update does not count the move, and a body turned
  // goes on turned.
  const qomgal::tTransform before = clip_root();
  qomgal::tTransform at = transform;
  at.position.x -= drift_.x;
  at.position.z -= drift_.y;
  slide_->continue_from(at);
  const qomgal::tTransform after = clip_root();
  last_clip_ = Ogre::Vector2(after.position.x, after.position.z);
  const Ogre::Vector3 turned = (after.orientation * before.orientation.Inverse()) *
                               Ogre::Vector3(carried_.x, 0.0f, carried_.y);
  carried_ = Ogre::Vector2(turned.x, turned.z);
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
  a.write<bool>(carrying_);
  write_vector2(a, carried_);
  write_vector2(a, drift_);
  write_vector2(a, last_clip_);
  write_vector2(a, slide_from_);
  write_vector2(a, slide_to_);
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
  const bool carrying = a.read<bool>();
  std::array<Ogre::Vector2, 5> carry;
  for (Ogre::Vector2& v : carry) v = read_vector2(a);
  bool carry_finite = true;
  for (const Ogre::Vector2& v : carry) carry_finite = carry_finite && is_finite(v);
  if (!std::isfinite(remaining) || !std::isfinite(blend_time) || !std::isfinite(slide_remaining) ||
      !is_finite(target.position) || !is_finite(target.orientation) || !carry_finite)
    throw qapf::ArchiveException("special animation: the stream's times are damaged");
  clear();
  remaining_ = remaining;
  blend_time_ = blend_time;
  slide_remaining_ = slide_remaining;
  target_ = target;
  carrying_ = carrying;
  carried_ = carry[0];
  drift_ = carry[1];
  last_clip_ = carry[2];
  slide_from_ = carry[3];
  slide_to_ = carry[4];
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
    clear();
    throw;
  }
}

}  // namespace movement
}  // namespace ov
