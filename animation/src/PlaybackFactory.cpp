/*
 * Creates the blank playback that a deserialize call then fills, chosen by the type number read
 * from the stream.
 */
#include "qomgal/PlaybackFactory.h"

#include "qomgal/AnimationPlayback.h"
#include "qomgal/CompositePlayback.h"
#include "qomgal/SlideController.h"

namespace qomgal {

std::unique_ptr<Playback> create_playback(std::uint32_t stream_type) {
  switch (stream_type) {
    case PST_COMPOSITE:
      return std::make_unique<CompositePlayback>();
    case PST_ANIMATION:
      return std::make_unique<AnimationPlayback>(nullptr);
    case PST_SLIDE:
      return std::make_unique<SlideController>(nullptr);
    case PST_AUTO_ANIMATION:
      return std::make_unique<AutoAnimationPlayback>(nullptr);
    default:
      // CompositePlayback and SlideController turn this null into an error when they read a child.
      return nullptr;
  }
}

}  // namespace qomgal
