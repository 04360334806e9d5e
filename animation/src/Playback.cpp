/*
 * Holds what playbacks share: showing one on a skeleton, moving its root, a stream record that is
 * just the marker, and sending events.
 */
#include "qomgal/Playback.h"

#include "PlaybackStream.h"

#include <OgreSkeletonInstance.h>

namespace qomgal {

Playback::Playback() {
  bone_mask.fill(1);
}

Playback::~Playback() = default;

void Playback::apply_to_skeleton(Ogre::SkeletonInstance& skeleton, float weight) {
  tPose pose;
  pose.set_identity();
  evaluate(pose, weight);
  // apply_pose turns and shifts bones from where they stand, so without this reset each call would
  // add to the last.
  reset_skeleton(skeleton);
  apply_pose(pose, skeleton);
  skeleton._updateTransforms();
}

void Playback::move_root(const Ogre::Vector3& pivot, const Ogre::Quaternion& rotation,
                         const Ogre::Vector3& offset) {
  const tTransform r = get_root_transform();
  set_root_transform(
      tTransform(pivot + rotation * (r.position - pivot) + offset, rotation * r.orientation));
}

void Playback::continue_from(const tTransform& target) {
  const tTransform g = get_ground_transform();
  // The ground point is the pivot, so the rotation leaves it in place and the offset carries it
  // onto target. The headings match when both orientations turn about the same axis.
  move_root(g.position, g.orientation.Inverse() * target.orientation, target.position - g.position);
}

void Playback::serialize(qapf::tArchive& archive) {
  stream::write_marker(archive);
}

void Playback::deserialize(qapf::tArchive& archive, const tPlaybackReadContext&) {
  if (archive.in)
    stream::read_marker(archive);
  else
    stream::write_marker(archive);
}

void Playback::send_event(std::int32_t type, Playback* playback) {
  if (event_handler) {
    tPlaybackEvent event;
    event.type = type;
    event.playback = playback;
    event_handler->on_playback_event(event);
  }
}

}  // namespace qomgal
