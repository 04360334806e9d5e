/*
 * Bakes a clip description into poses, one per frame, by applying its channels in order to each
 * pose. Events are copied over afterwards in seconds and sorted.
 */
#include "ClipBuilder.h"

#include <OgreMath.h>

namespace rig {

std::unique_ptr<qomgal::AnimationTrack> build_clip(const tClipDescription& clip) {
  auto track = std::make_unique<qomgal::AnimationTrack>(clip.name, clip.frames, clip.fps);
  const Ogre::Vector3 axes[3] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y,
                                 Ogre::Vector3::UNIT_Z};
  for (std::uint32_t f = 0; f < clip.frames; ++f) {
    qomgal::tPose& pose = track->poses[f];
    const float seconds = static_cast<float>(f) / clip.fps;
    // Divides by the frame count, so phase stays below 1: 33 frames end at 32/33, and a loop
    // doesn't repeat its first pose.
    const float phase = static_cast<float>(f) / static_cast<float>(clip.frames);
    for (const tChannel& ch : clip.channels) {
      const float v = ch.curve.evaluate(phase, seconds, clip.loop);
      Ogre::Quaternion& q =
          ch.bone == 0 ? pose.root_orientation : pose.bone_orientations[ch.bone - 1];
      Ogre::Vector3& p = ch.bone == 0 ? pose.root_position : pose.bone_positions[ch.bone - 1];
      if (ch.kind == tChannel::CH_ROTATE) {
        // Multiplying on the right turns about axes already turned by the bone's earlier channels,
        // so their order changes the result.
        q = q * Ogre::Quaternion(Ogre::Degree(v), axes[ch.axis]);
        q.normalise();
      } else {
        p += axes[ch.axis] * v;
      }
    }
  }
  for (const tClipEvent& ev : clip.events) {
    qomgal::tAnnotation an;
    an.type = ev.type;
    an.start = ev.start;
    an.end = ev.end;
    track->annotations.push_back(an);
  }
  track->sort_annotations();
  return track;
}

}  // namespace rig
