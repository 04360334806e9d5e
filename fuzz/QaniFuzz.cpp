// QANI clip reader: damaged clips raise std::runtime_error (or Ogre's
// InvalidStateException for a repeated simple-track UID), never anything
// worse; a clip that loads samples at any time and writes back to bytes
// that read the same.

#include "FuzzSupport.h"

#include <qomgal/AnimationTrack.h>
#include <qomgal/AnimationTrackSerializer.h>
#include <qomgal/AnimationTrackWriter.h>

#include <OgreException.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

namespace {

std::unique_ptr<qomgal::AnimationTrack> load(const std::string& bytes) {
  std::istringstream in(bytes);
  try {
    return qomgal::AnimationTrackSerializer::read(in);
  } catch (const std::runtime_error&) {
  } catch (const Ogre::InvalidStateException&) {
  }
  return nullptr;
}

std::string save(const qomgal::AnimationTrack& track) {
  std::ostringstream out;
  qomgal::AnimationTrackWriter::write(track, out);
  return out.str();
}

void sample(const qomgal::AnimationTrack& track) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float times[] = {
      0.0f, track.length * 0.5f, track.length - track.frame_time, -1.5f, 1e30f, -1e30f, nan,
      inf,  track.length + 0.01f};
  for (float t : times) {
    qomgal::tPose pose;
    track.sample_pose(t, pose);
    qomgal::tTransform root;
    track.sample_root(t, root);
    track.sample_root_continuous(t, root);
  }
  for (const qomgal::tAnnotation& an : track.annotations) {
    VFUZZ_CHECK(track.find_annotation(an.type, an.start, an.end) != nullptr ||
                !(an.start <= an.end));
  }
  for (const auto& entry : track.simple_tracks)
    VFUZZ_CHECK(entry.second.keyframes.size() == track.frame_count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<qomgal::AnimationTrack> track = load(bytes);
  if (!track) return 0;
  VFUZZ_CHECK(track->frame_count() > 0);
  VFUZZ_CHECK(track->fps > 0.0f && std::isfinite(track->fps));
  sample(*track);

  // Writing is the reader's inverse once the reader has normalised the clip
  // (names cut at a zero byte, annotations sorted, repeated keys dropped).
  const std::string written = save(*track);
  std::unique_ptr<qomgal::AnimationTrack> again = load(written);
  VFUZZ_CHECK(again != nullptr);
  VFUZZ_CHECK(save(*again) == written);
  return 0;
}
