/*
 * Writes small clips to QANI bytes in memory and reads them back, to pin down the byte layout, the
 * order of annotations and the errors for damaged input. The damage tests start from the bytes of
 * sample_clip(), overwrite a 32-bit field or cut the string, and hand the result to read_bytes().
 * They rely on offsets that hold for a clip with a two-letter name, so a change to that name or to
 * the format has to be carried into the constants and the sizes written in the tests.
 */
#include "TestSupport.h"

#include <qomgal/AnimationTrack.h>
#include <qomgal/AnimationTrackSerializer.h>
#include <qomgal/AnimationTrackWriter.h>

#include <OgreException.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

using namespace qomgal;

namespace {

std::unique_ptr<AnimationTrack> read_bytes(const std::string& bytes) {
  std::istringstream in(bytes);
  return AnimationTrackSerializer::read(in);
}

// Overwrites four bytes in place, lowest byte first: 0x01020304 becomes 04 03 02 01. The indexing
// is unchecked, so at + 4 must not exceed the size of s.
void put_u32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xff);
}

std::string append_u32(std::string s, std::uint32_t v) {
  s.resize(s.size() + 4);
  put_u32(s, s.size() - 4, v);
  return s;
}

// A clip of 2 frames named "ab" with one annotation and one simple track.
AnimationTrack sample_clip() {
  AnimationTrack track = std::move(*vtest::make_moving_track("ab", 2, 30.0f, 3.0f));
  track.annotations = {{3, 0.01f, 0.02f, {{"side", "left"}, {"k", "v"}}}};
  track.add_simple_track(42)->get_keyframe(1).position = Ogre::Vector3(1, 2, 3);
  return track;
}

// Header: 4 + 2 (name) + 4 + 4 + 4 + 4 = 22 bytes; then frames of 1768.
constexpr std::size_t FRAMES_AT = 22;
// The offsets follow from the two-byte name: 4 + 2 puts the frame count at 6, and the annotation
// count, the simple track count and the frame rate follow in steps of 4.
constexpr std::size_t COUNT_N = 6, COUNT_A = 10, COUNT_S = 14, FPS_AT = 18;

}  // namespace

TEST(Qani, RoundTripGivesTheSameTrack) {
  const AnimationTrack original = sample_clip();
  const std::string bytes = vtest::qani_bytes(original);
  // Annotation: 16 + (4 + 1 + 4 + 1) + (4 + 4 + 4 + 4); simple track: 4 + 2 * 28.
  ASSERT_EQ(bytes.size(), FRAMES_AT + 2 * 1768 + 42 + 60);
  const auto copy = read_bytes(bytes);
  EXPECT_EQ(copy->name, "ab");
  EXPECT_EQ(copy->fps, 30.0f);
  ASSERT_EQ(copy->poses.size(), 2u);
  for (std::size_t f = 0; f < 2; ++f) {
    EXPECT_EQ(copy->poses[f].root_position, original.poses[f].root_position);
    EXPECT_EQ(copy->poses[f].bone_orientations, original.poses[f].bone_orientations);
    EXPECT_EQ(copy->poses[f].bone_positions, original.poses[f].bone_positions);
  }
  ASSERT_EQ(copy->annotations.size(), 1u);
  EXPECT_EQ(copy->annotations[0].properties, original.annotations[0].properties);
  ASSERT_NE(copy->get_simple_track(42), nullptr);
  EXPECT_EQ(copy->get_simple_track(42)->get_keyframe(1).position, Ogre::Vector3(1, 2, 3));
  EXPECT_EQ(vtest::qani_bytes(*copy), bytes) << "written again byte for byte";
}

TEST(Qani, AnnotationsComeBackSortedAndValuesStopAtZero) {
  AnimationTrack track("z", 1, 30.0f);
  // The length argument keeps the zero byte and "cd" in the string; built from the literal alone
  // it would already end at "ab" and the test would prove nothing. The start at 0.5 is listed
  // before the one at 0.1, so sorting by start has to swap the two.
  track.annotations = {{1, 0.5f, 0.6f, {{"key", std::string("ab\0cd", 5)}}}, {2, 0.1f, 0.2f, {}}};
  const auto copy = read_bytes(vtest::qani_bytes(track));
  ASSERT_EQ(copy->annotations.size(), 2u);
  EXPECT_EQ(copy->annotations[0].type, 2);
  EXPECT_EQ(copy->annotations[1].properties.at("key"), "ab");
}

TEST(Qani, AnnotationsWithoutANumberForAStartSortLastAndStay) {
  // The same clip written, read and written again must not change: NaN
  // starts once made the order differ from one sort to the next.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  AnimationTrack track("run", 1, 30.0f);
  // Sorted by start, type 2 leads with its huge negative value, 0 and 1 are equal and keep their
  // order, and 3 follows with a value just above zero. The two NaN starts, 249 and 4, come last in
  // the order listed here.
  track.annotations = {{0, 0.0f, 0.0f, {}},           {249, nan, nan, {}},      {1, 0.0f, 0.0f, {}},
                       {2, -6.49e32f, 2.35e-38f, {}}, {3, 9.18e-41f, 0.0f, {}}, {4, nan, 1.0f, {}}};
  const std::string written = vtest::qani_bytes(*read_bytes(vtest::qani_bytes(track)));
  const auto copy = read_bytes(written);
  EXPECT_EQ(vtest::qani_bytes(*copy), written);
  std::vector<std::int32_t> types;
  for (const tAnnotation& an : copy->annotations) types.push_back(an.type);
  EXPECT_EQ(types, (std::vector<std::int32_t>{2, 0, 1, 3, 249, 4}));
}

TEST(Qani, DamagedFilesAreRejected) {
  const std::string good = vtest::qani_bytes(sample_clip());
  struct tCase {
    const char* what;
    std::string bytes;
    const char* message_part;
  };
  std::vector<tCase> cases;
  auto patched = [&](std::size_t at, std::uint32_t v) {
    std::string s = good;
    put_u32(s, at, v);
    return s;
  };
  float zero = 0.0f, nan = std::numeric_limits<float>::quiet_NaN();
  std::uint32_t zero_bits, nan_bits;
  // The bit patterns are copied because patched() takes integers; a cast would convert the value
  // instead.
  std::memcpy(&zero_bits, &zero, 4);
  std::memcpy(&nan_bits, &nan, 4);
  cases.push_back({"empty", "", "ends inside"});
  cases.push_back(
      {"name longer than the file", patched(0, 0x7fffffff), "ends inside the clip name"});
  cases.push_back({"cut inside the header", good.substr(0, 12), "ends inside"});
  cases.push_back({"frame count 0", patched(COUNT_N, 0), "frame count is 0"});
  cases.push_back({"frame rate 0", patched(FPS_AT, zero_bits), "frame rate"});
  cases.push_back({"frame rate NaN", patched(FPS_AT, nan_bits), "frame rate"});
  cases.push_back({"huge frame count", patched(COUNT_N, 0xffffffff), "frame count does not fit"});
  // 0x10000000 annotations of at least 16 bytes come to 2^32 bytes, a product that would wrap to 0
  // in 32 bits, so the size check has to reckon in a wider type or divide.
  cases.push_back({"huge annotation count", patched(COUNT_A, 0x10000000), "annotation count"});
  cases.push_back({"huge simple track count", patched(COUNT_S, 0xffffffff), "simple track count"});
  cases.push_back(
      {"61 bones", patched(FRAMES_AT, 61), "Animation track covers a different bone count."});
  cases.push_back({"63 bones in frame 2", patched(FRAMES_AT + 1768, 63), "different bone count"});
  cases.push_back(
      {"cut inside the last frame", good.substr(0, FRAMES_AT + 1768 + 100), "fit the file"});
  // The annotation starts at 22 + 3536 = 3558; its property count lies 12 bytes in and the length
  // of its first key 16 bytes in.
  const std::size_t annotation_at = FRAMES_AT + 2 * 1768;
  cases.push_back(
      {"huge property count", patched(annotation_at + 12, 0x40000000), "annotation properties"});
  cases.push_back(
      {"huge key length", patched(annotation_at + 16, 0xfffffff0), "annotation property"});
  cases.push_back({"cut inside the simple track", good.substr(0, good.size() - 10),
                   "ends inside a simple track"});

  for (const tCase& c : cases) {
    try {
      read_bytes(c.bytes);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
          << c.what << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("Cannot load QANI: ", 0), 0u) << c.what;
    }
  }
}

// A clip written for a skeleton of another size has shorter or longer frame
// records; it is refused for its bone count, not as a cut-off file.
TEST(Qani, FramesOfAnotherBoneCountAreRefusedForTheirBoneCount) {
  const std::string good = vtest::qani_bytes(sample_clip());
  const std::string tail = good.substr(FRAMES_AT + 2 * 1768);
  // The sample clip with frame records of the given bone counts.
  auto with_bones = [&](std::vector<std::uint32_t> counts, const std::string& rest) {
    std::string s = good.substr(0, FRAMES_AT);
    put_u32(s, COUNT_N, static_cast<std::uint32_t>(counts.size()));
    for (std::size_t f = 0; f < counts.size(); ++f) {
      // A frame record is 4 bytes of bone count, 28 of root and 28 per bone, which makes 1768 with
      // 62 bones. The two sample frames are used in turn, so a third frame repeats the first.
      const std::string record = good.substr(FRAMES_AT + (f % 2) * 1768, 1768);
      s = append_u32(s, counts[f]);
      s += record.substr(4, 28);  // the root
      std::string bones = record.substr(32);
      // Cuts the bones short or fills up with zero bytes: 61 bones keep 1708 of the 1736 bytes, 63
      // need 1764.
      bones.resize(28 * std::size_t(counts[f]), '\0');
      s += bones;
    }
    return s + rest;
  };
  struct tCase {
    const char* what;
    std::vector<std::uint32_t> counts;
    std::string rest;
  };
  // Two frames of 61 bones are 56 bytes short together, which the 102 bytes of the tail more than
  // make up, while the lone frame has 1740 of 1768 bytes and nothing behind it. Both must give the
  // same message, so a check of the file size must not answer first.
  const tCase cases[] = {
      {"61 bones in every frame", {61, 61}, tail},
      {"61 bones in the only frame, nothing after", {61}, ""},
      {"61 bones in frame 2", {62, 61}, tail},
      {"61 bones in frame 2 of 3", {62, 61, 62}, tail},
      {"0 bones", {0, 0}, tail},
      {"63 bones in every frame", {63, 63}, tail},
      {"63 bones in frame 1", {63, 62}, tail},
  };
  for (const tCase& c : cases) {
    try {
      read_bytes(with_bones(c.counts, c.rest));
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Cannot load QANI: Animation track covers a different bone count.")
          << c.what;
    }
  }
  EXPECT_NO_THROW(read_bytes(with_bones({62, 62}, tail))) << "the helper writes good files";
}

TEST(Qani, ARepeatedSimpleTrackUidFails) {
  AnimationTrack track("u", 1, 30.0f);
  track.add_simple_track(5);
  std::string bytes = vtest::qani_bytes(track);
  put_u32(bytes, COUNT_S - 1, 2);  // name "u" is one byte shorter
  // The second record repeats UID 5 and carries one 28-byte keyframe, as the clip has one frame;
  // without the keyframe the file would be cut short as well as holding a duplicate.
  bytes = append_u32(bytes, 5);
  bytes.append(28, '\0');
  try {
    read_bytes(bytes);
    FAIL() << "no exception";
  } catch (const Ogre::InvalidStateException& e) {
    EXPECT_EQ(e.getDescription(), "A simple track UID is used twice in a QANI file");
  }
}
