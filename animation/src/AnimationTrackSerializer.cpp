/*
 * Reads a QANI clip from a stream into an AnimationTrack, or throws when the data does not hold
 * together. The whole stream is taken into memory first, so that the header's counts can be
 * checked against the bytes left before anything is allocated from them. After that the frames,
 * annotations and simple tracks are read strictly in file order, and the annotations are sorted
 * last.
 */
#include "qomgal/AnimationTrackSerializer.h"

#include "ByteReader.h"
#include "qomgal/AnimationTrack.h"

#include <OgreException.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qomgal {

namespace {

// A bone count of 4 bytes, then 28 bytes for the root and each of the 62 bones: 4 + 63 * 28 =
// 1768.
constexpr std::uint64_t FRAME_RECORD_SIZE = 1768;
// Start, end, type and property count, 4 bytes each; properties come on top.
constexpr std::uint64_t MIN_ANNOTATION_SIZE = 16;
// Four floats of rotation and three of position.
constexpr std::uint64_t KEYFRAME_SIZE = 28;

Ogre::Quaternion read_quaternion(ByteReader& r, const char* what) {
  // Read into locals because C++ leaves the order in which arguments are evaluated open.
  const float w = r.f32(what);
  const float x = r.f32(what);
  const float y = r.f32(what);
  const float z = r.f32(what);
  return Ogre::Quaternion(w, x, y, z);
}

Ogre::Vector3 read_vector(ByteReader& r, const char* what) {
  const float x = r.f32(what);
  const float y = r.f32(what);
  const float z = r.f32(what);
  return Ogre::Vector3(x, y, z);
}

// A key or value ends at its first zero byte.
std::string read_text(ByteReader& r) {
  const std::uint32_t length = r.u32("an annotation property");
  // The full stated length is consumed before the text is cut, so the next field is still found.
  std::string text = r.bytes(length, "an annotation property");
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

[[noreturn]] void fail_bone_count() {
  throw std::runtime_error("Cannot load QANI: Animation track covers a different bone count.");
}

}  // namespace

std::unique_ptr<AnimationTrack> AnimationTrackSerializer::read(std::istream& in) {
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  ByteReader r(bytes, "Cannot load QANI: ");

  const std::uint32_t name_length = r.u32("the header");
  const std::string name = r.bytes(name_length, "the clip name");
  const std::uint32_t frames = r.u32("the header");
  const std::uint32_t annotation_count = r.u32("the header");
  const std::uint32_t simple_track_count = r.u32("the header");
  const float fps = r.f32("the header");
  if (frames == 0) r.fail("The frame count is 0.");
  if (!(fps > 0.0f) || !std::isfinite(fps)) r.fail("The frame rate is not a positive number.");
  // The bone counts of the frame records come first: records of another
  // bone count have another size, and such a file would otherwise be
  // refused as cut off. The first record starts here whatever its size;
  // the others are looked at where whole records of 62 bones would lie.
  std::uint64_t rest = r.remaining();
  // With fewer than 4 bytes left there is no bone count to look at, and the size check below
  // refuses the file.
  if (rest >= 4 && r.peek_u32(0) != POSE_BONE_COUNT) fail_bone_count();
  const std::uint64_t whole_records = std::min<std::uint64_t>(frames, rest / FRAME_RECORD_SIZE);
  for (std::uint64_t f = 1; f < whole_records; ++f)
    if (r.peek_u32(f * FRAME_RECORD_SIZE) != POSE_BONE_COUNT) fail_bone_count();
  // Each count against what the file still holds, by division so that no
  // product can overflow.
  if (frames > rest / FRAME_RECORD_SIZE) r.fail("The frame count does not fit the file.");
  rest -= frames * FRAME_RECORD_SIZE;
  if (annotation_count > rest / MIN_ANNOTATION_SIZE)
    r.fail("The annotation count does not fit the file.");
  rest -= annotation_count * MIN_ANNOTATION_SIZE;
  // Each simple track takes a UID and one keyframe per frame: 4 + 2 * 28 = 60 bytes for 2 frames.
  if (simple_track_count > rest / (4 + frames * KEYFRAME_SIZE))
    r.fail("The simple track count does not fit the file.");

  auto track = std::make_unique<AnimationTrack>(name, frames, fps);
  for (tPose& pose : track->poses) {
    if (r.u32("a frame") != POSE_BONE_COUNT) fail_bone_count();
    pose.root_orientation = read_quaternion(r, "a frame");
    pose.root_position = read_vector(r, "a frame");
    for (std::uint32_t k = 0; k < POSE_BONE_COUNT; ++k) {
      pose.bone_orientations[k] = read_quaternion(r, "a frame");
      pose.bone_positions[k] = read_vector(r, "a frame");
    }
  }

  track->annotations.reserve(annotation_count);
  for (std::uint32_t i = 0; i < annotation_count; ++i) {
    tAnnotation an;
    an.start = r.f32("an annotation");
    an.end = r.f32("an annotation");
    an.type = r.i32("an annotation");
    const std::uint32_t properties = r.u32("an annotation");
    // A property has at least two length fields, 8 bytes. The product is taken in 64 bits because
    // 536870912 * 8 would wrap to 0 in 32.
    r.need(std::uint64_t(properties) * 8, "the annotation properties");
    for (std::uint32_t p = 0; p < properties; ++p) {
      std::string key = read_text(r);
      std::string value = read_text(r);
      an.properties.emplace(std::move(key),
                            std::move(value));  // a repeated key keeps its first value
    }
    track->annotations.push_back(std::move(an));
  }

  for (std::uint32_t i = 0; i < simple_track_count; ++i) {
    const std::uint32_t uid = r.u32("a simple track");
    SimpleTrack* simple = track->add_simple_track(uid);
    if (!simple)
      Ogre::ExceptionFactory::throwException(
          Ogre::Exception::ERR_INVALID_STATE, "A simple track UID is used twice in a QANI file",
          "qomgal::AnimationTrackSerializer::read", "AnimationTrackSerializer", 187);
    // add_simple_track has already sized the keyframes to the frame count, so this reads as many
    // as the size check assumed.
    for (tTransform& key : simple->keyframes) {
      key.orientation = read_quaternion(r, "a simple track");
      key.position = read_vector(r, "a simple track");
    }
  }

  // The file may list annotations in any order; find_annotation returns the first match, so they
  // are put in order of start.
  track->sort_annotations();
  return track;
}

}  // namespace qomgal
