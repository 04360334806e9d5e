#pragma once
// A clip range of a track tied to the skeleton bone that carries the clip's
// root. Track time of a resource time x (start_time + local time):
// start_time + (x - start_time) * time_scale.

#include "qomgal/Playback.h"

#include <string>

namespace Ogre {
class Node;
}

namespace qomgal {

class AnimationTrack;

class AnimationPlaybackResource : public PlaybackResource {
 public:
  // The whole track at time scale 1; the track is not owned.
  AnimationPlaybackResource(AnimationTrack* track, Ogre::Node* node);
  // Reads start_time, end_time, time_scale, the track name and the bone name
  // of a stream; an unknown track or bone raises std::runtime_error.
  AnimationPlaybackResource(qapf::tArchive& archive, const tPlaybackReadContext& context);

  Playback* create_playback() override;
  // Length of the range in playback seconds: (end - start) / time_scale.
  float get_length() const override;
  tTransform get_ground_transform(float time) const override;

  // Root at resource time x, combined with the node's binding transform.
  tTransform sample_root(float time) const;
  // Track time of a time within the range (0 at its start).
  float track_time(float local_time) const;

  // Writes start_time, end_time, time_scale, the track name and the bone name.
  void write(qapf::tArchive& archive) const;

  AnimationTrack* track;  // not owned; the repository owns it
  Ogre::Node* node;       // not owned
  float start_time = 0.0f;
  float end_time;
  float time_scale = 1.0f;
};

}  // namespace qomgal
