#pragma once
// Writer of "QANI" clip files, the counterpart of AnimationTrackSerializer:
// used by the content tools and tests; the game only reads.

#include <ostream>

namespace qomgal {

class AnimationTrack;

class AnimationTrackWriter {
 public:
  // Writes the track with its annotations (in their order) and simple tracks
  // (by ascending UID). Raises std::runtime_error when the stream fails.
  static void write(const AnimationTrack& track, std::ostream& out);
};

}  // namespace qomgal
