/*
 * Turns elapsed time into a position within one clip range, blends the pose found there into a
 * shared pose buffer and keeps the root travelling across loops. advance moves the clock and
 * records the stretch just played; evaluate and has_annotation_fired then work from that state, so
 * they belong after it in a tick. World placement is root_transform combined with the clip's own
 * root at the current position, and looping adjusts root_transform so that the ground placement
 * does not jump. set_time and read place the playback afresh and discard the recorded stretch.
 */
#include "qomgal/AnimationPlayback.h"

#include "PlaybackStream.h"
#include "qomgal/AnimationPlaybackResource.h"
#include "qomgal/AnimationTrack.h"

#include <cfloat>
#include <cmath>

namespace qomgal {

AnimationPlayback::AnimationPlayback(AnimationPlaybackResource* res) : animation_resource(res) {
  resource = res;
}

AnimationPlayback::~AnimationPlayback() {
  if (owns_resource) delete animation_resource;
}

float AnimationPlayback::advance(float dt) {
  const float from = local_time;
  total_time += dt;
  local_time += dt;
  const float length = get_length();
  // Strictly greater: a tick that ends exactly on length does not loop yet; the next positive one
  // does.
  const bool looped = local_time > length;
  played_from_ = from;
  played_from_closed_ = start_closed_;
  played_looped_ = looped;
  // With length 1.0, a start at 0.9 and dt 0.2, the tick loops to 0.1 without covering a whole
  // pass, so annotations are tested against 0.9 to 1.0 and 0 to 0.1. A dt of 1.0 or more touches
  // the whole range.
  played_whole_ = !(dt < length) || from > length;
  advanced_ = true;
  start_closed_ = false;
  if (looped) {
    const tTransform g = get_ground_transform();  // still at the old position
    local_time -= length;
    if (local_time > length) played_whole_ = true;
    // The clip's root is back near its start here. For a clip that walks 2 m per pass the body
    // would snap back by that much unless the placement taken before the wrap is restored.
    continue_from(g);
    if (!end_event_sent) {
      // Set before sending, so that a handler calling reset or set_time keeps its effect on the
      // flag. The handler must not delete this playback, as local_time is read afterwards.
      end_event_sent = true;
      send_event(PE_ANIMATION_END, this);
    }
  }
  return local_time;
}

void AnimationPlayback::evaluate(tPose& pose, float w) {
  if (!animation_resource || !animation_resource->track) return;
  tPose s;
  animation_resource->track->sample_pose(animation_resource->track_time(local_time), s);

  const tTransform c = get_current_root_transform();
  pose.root_position += c.position * w;
  // Running weighted average: with 0.5 already in the pose and w 0.25, the root turns 0.25 / 0.75,
  // a third of the way to this clip. The first contributor sets the orientation outright, which
  // also avoids 0 / 0 when w is 0.
  if (pose.weight > 0.0f)
    pose.root_orientation =
        Ogre::Quaternion::Slerp(w / (w + pose.weight), pose.root_orientation, c.orientation, true);
  else
    pose.root_orientation = c.orientation;

  // Handles 1 to 61; element 61 (handle 62) is not blended.
  for (std::uint32_t h = 1; h < MAX_SKELETON_BONES; ++h) {
    if (!bone_mask[h]) continue;
    const std::uint32_t k = h - 1;
    pose.bone_orientations[k] =
        pose.bone_orientations[k] *
        Ogre::Quaternion::nlerp(w, Ogre::Quaternion::IDENTITY, s.bone_orientations[k], true);
    pose.bone_positions[k] += s.bone_positions[k] * w;
  }
  // Added last, because the root blend above needs the weight of the earlier contributors alone.
  pose.weight += w;
}

// The clip position and root placement stay; only the clock and the end event start over.
void AnimationPlayback::reset() {
  total_time = 0.0f;
  end_event_sent = false;
}

void AnimationPlayback::set_root_transform(const tTransform& t) {
  root_transform = t;
}

tTransform AnimationPlayback::get_root_transform() const {
  return root_transform;
}

tTransform AnimationPlayback::get_current_root_transform() const {
  if (!animation_resource) return root_transform;
  const tTransform s = animation_resource->sample_root(get_resource_time());
  // The clip's root is relative to root_transform: placed at (10, 0, 0) and turned 90 degrees
  // about +Y, a clip root of (0, 0, 1) ends up at (11, 0, 0).
  return tTransform(root_transform.position + root_transform.orientation * s.position,
                    root_transform.orientation * s.orientation);
}

tTransform AnimationPlayback::get_ground_transform() const {
  return to_ground(get_current_root_transform());
}

float AnimationPlayback::get_length() const {
  return animation_resource ? animation_resource->get_length() : 0.0f;
}

float AnimationPlayback::get_time() const {
  return total_time;
}

void AnimationPlayback::set_time(float time) {
  total_time = time;
  const float length = get_length();
  if (length > 0.0f) {
    const float cycles = time / length;
    // floor also wraps negative times into the range: length 2 and time -0.5 give -0.25 cycles,
    // hence 0.75 of a pass, 1.5.
    local_time = length * (cycles - std::floor(cycles));
    if (!(local_time < length))  // rounding at a whole number of cycles
      local_time = 0.0f;
  } else {
    local_time = 0.0f;
  }
  if (get_remaining_time() > 0.0f) end_event_sent = false;
  advanced_ = false;
  start_closed_ = true;
}

float AnimationPlayback::get_remaining_time() const {
  if (!animation_resource) return FLT_MAX;
  const float length = animation_resource->get_length();
  const float end = length + animation_resource->start_time;
  if (!(end >= 0.0f)) return FLT_MAX;
  return end - total_time;
}

float AnimationPlayback::get_resource_time() const {
  return (animation_resource ? animation_resource->start_time : 0.0f) + local_time;
}

bool AnimationPlayback::has_annotation_fired(std::int32_t type) const {
  if (!animation_resource || !animation_resource->track) return false;
  const AnimationPlaybackResource& res = *animation_resource;
  const float length = get_length();
  if (!advanced_ || !(length > 0.0f) || !(res.time_scale > 0.0f)) {
    // Nothing played since the playback was placed: the last tick up to now.
    const float t = res.track_time(local_time);
    const float from = t - 0.033333335f > 0.0f ? t - 0.033333335f : 0.0f;
    return res.track->find_annotation(type, from, t) != nullptr;
  }
  // Whether the annotation overlaps the local stretch (a, b], or [a, b].
  auto overlaps = [&res](const tAnnotation& an, float a, bool a_closed, float b) {
    const float ta = res.track_time(a);
    return (a_closed ? an.end >= ta : an.end > ta) && an.start <= res.track_time(b);
  };
  const float from = played_from_;
  const bool from_closed = played_from_closed_;
  for (const tAnnotation& an : res.track->annotations) {
    if (an.type != type) continue;
    bool hit;
    if (played_whole_) {
      hit = overlaps(an, 0.0f, true, length);
    } else if (!played_looped_) {
      // Reaching the end exactly reaches the loop point, time 0 as well.
      hit = overlaps(an, from, from_closed, local_time) ||
            (!(local_time < length) && from < length && overlaps(an, 0.0f, true, 0.0f));
    } else if (from < length) {
      hit = overlaps(an, from, from_closed, length) || overlaps(an, 0.0f, true, local_time);
    } else {
      // The previous advance ended exactly on the loop point and took it.
      hit = overlaps(an, 0.0f, false, local_time);
    }
    if (hit) return true;
  }
  return false;
}

void AnimationPlayback::serialize(qapf::tArchive& archive) {
  stream::write_marker(archive);
  archive.write<float>(total_time);
  archive.write<float>(local_time);
  stream::write_transform(archive, root_transform);
  if (animation_resource) {
    animation_resource->write(archive);
  } else {
    // Written even without a resource, since read expects a resource record after the root
    // transform.
    AnimationPlaybackResource empty(nullptr, nullptr);
    empty.write(archive);
  }
}

void AnimationPlayback::deserialize(qapf::tArchive& archive, const tPlaybackReadContext& context) {
  if (archive.in)
    read(archive, context);
  else
    serialize(archive);
}

void AnimationPlayback::read(qapf::tArchive& archive, const tPlaybackReadContext& context) {
  stream::read_marker(archive);
  const float total = archive.read<float>();
  const float local = archive.read<float>();
  const tTransform root = stream::read_transform(archive);
  // Everything is read into locals first, and the old resource is deleted only once the new one
  // exists.
  auto* fresh =
      new AnimationPlaybackResource(archive, context);  // raises on damage; nothing changed yet
  if (owns_resource) delete animation_resource;
  animation_resource = fresh;
  resource = fresh;
  owns_resource = true;
  total_time = total;
  local_time = local;
  root_transform = root;
  advanced_ = false;
  start_closed_ = false;  // the stream goes on where it was written
}

AutoAnimationPlayback::AutoAnimationPlayback(AnimationPlaybackResource* res)
    : AnimationPlayback(res) {
  // The base destructor deletes the resource, so it must come from new and have no other owner.
  owns_resource = true;
}

}  // namespace qomgal
