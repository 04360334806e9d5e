/*
 * Plays the clip on a second skeleton, loaded under the name of the body's own, and copies each
 * bone's local transform to the body by bone name. The body must outlive the call, and its bones
 * stay manually controlled afterwards.
 */
#include "ClipPoses.h"

#include <qomgal/AnimationPlayback.h>
#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationRepository.h>
#include <qomgal/AnimationTrack.h>
#include <qomgal/Skeleton.h>

#include <OgreBone.h>
#include <OgreSkeletonInstance.h>

#include <stdexcept>

namespace meshgen {

void pose_clip_frames(const std::string& stage, const std::string& clip, int frames, float step,
                      Ogre::Entity& body, const std::function<void(int)>& use) {
  qomgal::FileAnimationRepository repository(stage + "/data/motion");
  qomgal::AnimationTrack* track = repository.get_track(clip);
  if (!track) throw std::runtime_error("no clip " + clip + " in data/motion");
  qomgal::Skeleton skeleton(body.getSkeleton()->getName());
  Ogre::SkeletonInstance& target = *body.getSkeleton();
  // Ogre's own animation update resets bones that are not manually controlled, which would wipe
  // the copied pose.
  for (unsigned short h = 0; h < target.getNumBones(); ++h)
    target.getBone(h)->setManuallyControlled(true);
  qomgal::AnimationPlaybackResource resource(track, skeleton.getBone(std::uint16_t(0)));
  qomgal::AnimationPlayback playback(&resource);
  for (int f = 0; f < frames; ++f) {
    playback.apply_to_skeleton(skeleton, 1.0f);
    for (unsigned short h = 0; h < skeleton.getNumBones(); ++h) {
      const Ogre::Bone* from = skeleton.getBone(h);
      if (!target.hasBone(from->getName())) continue;
      Ogre::Bone* to = target.getBone(from->getName());
      to->setPosition(from->getPosition());
      to->setOrientation(from->getOrientation());
      to->setScale(from->getScale());
    }
    // The callback runs before the advance, so frame 0 shows the clip's start and frame 3 follows
    // three steps.
    use(f);
    playback.advance(step);
  }
}

}  // namespace meshgen
