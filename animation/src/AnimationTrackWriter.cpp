/*
 * Writes a track in the QANI layout that AnimationTrackSerializer reads: header, frames,
 * annotations, then simple tracks. Everything goes through put_u32 or length-prefixed text, so the
 * byte order does not depend on the machine. Stream errors are looked at once, at the end, so a
 * failed write can leave a partial clip behind.
 */
#include "qomgal/AnimationTrackWriter.h"

#include "qomgal/AnimationTrack.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace qomgal {

namespace {

void put_u32(std::ostream& out, std::uint32_t v) {
  // Lowest byte first: 1768, or 0x6E8, becomes E8 06 00 00.
  const char b[4] = {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff),
                     char(v >> 24 & 0xff)};
  out.write(b, 4);
}

void put_f32(std::ostream& out, float f) {
  std::uint32_t bits;
  // Copies the bit pattern, so negative zero and NaN keep their bits.
  std::memcpy(&bits, &f, sizeof bits);
  put_u32(out, bits);
}

void put_count(std::ostream& out, std::size_t n) {
  // Refused rather than cut down, since a shortened count would misplace everything after it.
  if (n > std::numeric_limits<std::uint32_t>::max())
    throw std::runtime_error("QANI writer: a count does not fit 32 bits");
  put_u32(out, static_cast<std::uint32_t>(n));
}

void put_text(std::ostream& out, const std::string& s) {
  put_count(out, s.size());
  out.write(s.data(), static_cast<std::streamsize>(s.size()));
}

void put_quaternion(std::ostream& out, const Ogre::Quaternion& q) {
  put_f32(out, q.w);
  put_f32(out, q.x);
  put_f32(out, q.y);
  put_f32(out, q.z);
}

void put_vector(std::ostream& out, const Ogre::Vector3& v) {
  put_f32(out, v.x);
  put_f32(out, v.y);
  put_f32(out, v.z);
}

}  // namespace

void AnimationTrackWriter::write(const AnimationTrack& track, std::ostream& out) {
  put_text(out, track.name);
  put_count(out, track.poses.size());
  put_count(out, track.annotations.size());
  put_count(out, track.simple_tracks.size());
  put_f32(out, track.fps);
  for (const tPose& pose : track.poses) {
    // Repeated for each frame because the reader checks it in every record.
    put_u32(out, POSE_BONE_COUNT);
    put_quaternion(out, pose.root_orientation);
    put_vector(out, pose.root_position);
    for (std::uint32_t k = 0; k < POSE_BONE_COUNT; ++k) {
      put_quaternion(out, pose.bone_orientations[k]);
      put_vector(out, pose.bone_positions[k]);
    }
  }
  for (const tAnnotation& an : track.annotations) {
    put_f32(out, an.start);
    put_f32(out, an.end);
    // The cast keeps the bits of a negative type: -1 is written as FF FF FF FF.
    put_u32(out, static_cast<std::uint32_t>(an.type));
    put_count(out, an.properties.size());
    for (const auto& kv : an.properties) {
      put_text(out, kv.first);
      put_text(out, kv.second);
    }
  }
  for (const auto& entry : track.simple_tracks) {
    put_u32(out, entry.first);
    // The file stores no keyframe count; the reader takes it from the frame count. A shorter track
    // is therefore filled up with default transforms and a longer one cut.
    for (std::size_t f = 0; f < track.poses.size(); ++f) {
      const tTransform& key =
          f < entry.second.keyframes.size() ? entry.second.keyframes[f] : tTransform();
      put_quaternion(out, key.orientation);
      put_vector(out, key.position);
    }
  }
  if (!out)
    throw std::runtime_error("QANI writer: the stream failed while writing clip " + track.name);
}

}  // namespace qomgal
