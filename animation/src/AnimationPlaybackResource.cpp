/*
 * Ties a time range of one track, played at a scale, to the node it drives, and saves or restores
 * that pair by name. The stream constructor looks both names up through the read context and needs
 * the five fields in the order write puts them out. Root sampling maps the time into the track
 * first, then applies the result to the node's initial transform.
 */
#include "qomgal/AnimationPlaybackResource.h"

#include "PlaybackStream.h"
#include "qomgal/AnimationPlayback.h"
#include "qomgal/AnimationRepository.h"
#include "qomgal/AnimationTrack.h"

#include <OgreBone.h>
#include <OgreSkeleton.h>

namespace qomgal {

AnimationPlaybackResource::AnimationPlaybackResource(AnimationTrack* track_, Ogre::Node* node_)
    : track(track_), node(node_), end_time(track_ ? track_->length : 0.0f) {}

AnimationPlaybackResource::AnimationPlaybackResource(qapf::tArchive& archive,
                                                     const tPlaybackReadContext& context)
    : track(nullptr), node(nullptr), end_time(0.0f) {
  start_time = archive.read<float>();
  end_time = archive.read<float>();
  time_scale = archive.read<float>();
  const std::string track_name = stream::read_name(archive);
  const std::string bone_name = stream::read_name(archive);
  track = context.repository.get_track(track_name);
  if (!track) stream::fail("unknown track \"" + track_name + "\"");
  // Asked before getBone, which would raise Ogre's own lookup error for an unknown name.
  if (!context.skeleton.hasBone(bone_name)) stream::fail("unknown bone \"" + bone_name + "\"");
  node = context.skeleton.getBone(bone_name);
}

Playback* AnimationPlaybackResource::create_playback() {
  return new AnimationPlayback(this);
}

// From 3 to 9 at scale 2 the clip plays for (9 - 3) / 2 = 3 seconds.
float AnimationPlaybackResource::get_length() const {
  return (end_time - start_time) / time_scale;
}

float AnimationPlaybackResource::track_time(float local_time) const {
  return start_time + local_time * time_scale;
}

tTransform AnimationPlaybackResource::sample_root(float time) const {
  tTransform s;
  // time includes start_time, so that is taken off before scaling: start 2, scale 0.5 and time 4
  // give 2 + 2 * 0.5 = 3.
  if (track) track->sample_root_continuous(track_time(time - start_time), s);
  if (!node) return s;
  return tTransform(node->getInitialPosition() + s.position,
                    node->getInitialOrientation() * s.orientation);
}

tTransform AnimationPlaybackResource::get_ground_transform(float time) const {
  return to_ground(sample_root(time));
}

void AnimationPlaybackResource::write(qapf::tArchive& archive) const {
  archive.write<float>(start_time);
  archive.write<float>(end_time);
  archive.write<float>(time_scale);
  stream::write_name(archive, track ? track->name : std::string());
  stream::write_name(archive, node ? node->getName() : std::string());
}

}  // namespace qomgal
