#pragma once
// Reader of "QANI" clip files. Layout (little-endian, reals IEEE single):
// u32 name length, name, u32 frame count N, u32 annotation count A, u32 simple
// track count S, f32 frames per second, N frame records of 1768 bytes (u32 bone
// count 62, root quaternion w x y z, root vector, 62 x (quaternion, vector)),
// A annotations (start, end, i32 type, u32 P, P x (key, value) as u32 length +
// bytes), S simple tracks (u32 UID, N x (quaternion, vector)).

#include <istream>
#include <memory>

namespace qomgal {

class AnimationTrack;

class AnimationTrackSerializer {
 public:
  // Reads one clip from the rest of the stream. Damaged input raises
  // std::runtime_error ("Cannot load QANI: ..."): counts or lengths the
  // file cannot hold, a frame count or rate of zero, a bone count other
  // than 62. A repeated simple-track UID raises InvalidStateException.
  static std::unique_ptr<AnimationTrack> read(std::istream& in);
};

}  // namespace qomgal
