// The rig generator's readers and clip builder: curves, event placement and
// the checks on damaged descriptions.

#include "ClipBuilder.h"
#include "ClipDescription.h"
#include "RigDescription.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// Writes `text` into a file of the test's temporary folder and returns its path.
std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before a loader opens it.
  std::ofstream(path) << text;
  return path;
}

// Parents are listed first and positions are relative to the parent, so Root, Hips and Leg get the
// indices 0, 1 and 2, and Leg stands at a height of 1 - 0.5 = 0.5 in the model.
const char* const SMALL_RIG = R"(<skeleton name="small.skeleton">
  <bone name="Root" position="0 0 0"/>
  <bone name="Hips" parent="Root" position="0 1 0"><capsule to="0 0.2 0" radius="0.1"/></bone>
  <bone name="Leg" parent="Hips" position="0 -0.5 0"/>
</skeleton>)";

rig::tRigDescription small_rig() {
  return rig::load_rig_description(write_file("small_rig.xml", SMALL_RIG));
}

// Returns the loader's message, or an empty string if the rig loads. The case then fails, because
// its message part is not found in an empty string.
std::string rig_error(const std::string& text) {
  try {
    rig::load_rig_description(write_file("bad_rig.xml", text));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// The small rig is loaded inside the same try, so an error in it would come back as if it were the
// clip's. It has a file of its own and does not overwrite the clip.
std::string clip_error(const std::string& text) {
  try {
    rig::load_clip_description(write_file("bad_clip.xml", text), small_rig());
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(RigDescription, ReadsBonesAndShapes) {
  const rig::tRigDescription desc = small_rig();
  ASSERT_EQ(desc.bones.size(), 3u);
  EXPECT_EQ(desc.skeleton_name, "small.skeleton");
  EXPECT_EQ(desc.find_bone("Leg"), 2);
  EXPECT_EQ(desc.bones[2].parent, 1);
  EXPECT_EQ(desc.model_position(2), Ogre::Vector3(0, 0.5f, 0));
  ASSERT_EQ(desc.bones[1].shapes.size(), 1u);
  EXPECT_FLOAT_EQ(desc.bones[1].shapes[0].radius, 0.1f);
}

TEST(RigDescription, RejectsBadRigs) {
  // b0 and its 62 children make 63 bones, one more than the limit.
  std::string many = "<skeleton name=\"m\"><bone name=\"b0\" position=\"0 0 0\"/>";
  for (int i = 1; i < 63; ++i)
    many += "<bone name=\"b" + std::to_string(i) + "\" parent=\"b0\" position=\"0 0 0\"/>";
  many += "</skeleton>";
  const struct {
    std::string text;
    const char* message_part;
  } cases[] = {
      {many, "at most 62"},
      {"<skeleton name=\"r\"><bone name=\"A\" position=\"0 0 0\"/><bone name=\"B\" position=\"0 0 "
       "0\"/></skeleton>",
       "only the first bone may be the root"},
      {"<skeleton name=\"r\"><bone name=\"A\" position=\"0 0 0\"/><bone name=\"B\" parent=\"C\" "
       "position=\"0 0 0\"/></skeleton>",
       "must be listed before"},
      {"<skeleton name=\"r\"><bone name=\"A\" position=\"0 0 0\"/><bone name=\"A\" parent=\"A\" "
       "position=\"0 0 0\"/></skeleton>",
       "listed twice"},
      {"<skeleton name=\"r\"><bone name=\"A\" position=\"0 0\"/></skeleton>", "not a vector"},
      {"<skeleton name=\"r\"><bone name=\"A\" position=\"0 0 0\"><sphere centre=\"0 0 0\" "
       "radius=\"-1\"/></bone></skeleton>",
       "radius above 0"},
      {"<skeleton name=\"r\"></skeleton>", "no bones"},
  };
  // The second call, in the failure message, runs only when the check fails, so a passing case
  // loads its rig once.
  for (const auto& c : cases)
    EXPECT_NE(rig_error(c.text).find(c.message_part), std::string::npos)
        << c.message_part << ": " << rig_error(c.text);
}

TEST(ClipDescription, CurvesPassThroughTheirKeys) {
  rig::tCurve keys;
  keys.kind = rig::tCurve::CK_KEYS;
  keys.keys = {{0.0f, -10.0f}, {0.25f, 0.0f}, {0.5f, 20.0f}};
  for (const auto& key : keys.keys) {
    EXPECT_NEAR(keys.evaluate(key.first, 0.0f, true), key.second, 1e-4f);
    EXPECT_NEAR(keys.evaluate(key.first, 0.0f, false), key.second, 1e-4f);
  }
  EXPECT_NEAR(keys.evaluate(1.0f, 0.0f, true), -10.0f, 1e-4f)
      << "a looping curve wraps to its first key";
  EXPECT_NEAR(keys.evaluate(0.9f, 0.0f, false), 20.0f, 1e-4f)
      << "a clip that does not loop holds its last key";
  keys.shift = 0.5f;
  // Half a cycle away from 0.75 is phase 0.25 in either direction, since 0.75 + 0.5 wraps round to
  // it as well, and the key there has the value 0.
  EXPECT_NEAR(keys.evaluate(0.75f, 0.0f, true), 0.0f, 1e-4f) << "shifted half a cycle";

  rig::tCurve rate;
  rate.kind = rig::tCurve::CK_RATE;
  rate.rate = 1.5f;
  // A rate curve multiplies the time, 1.5 * 2.0 = 3.0, and ignores the phase of 0.3.
  EXPECT_FLOAT_EQ(rate.evaluate(0.3f, 2.0f, true), 3.0f);
}

TEST(ClipDescription, BuildsPosesAndHalfTickEvents) {
  const std::string path = write_file("step.xml", R"(<clip name="step" frames="10" fps="30">
      <translate bone="Root" axis="z" rate="3"/>
      <rotate bone="Leg" axis="x" keys="0:0 0.5:90"/>
      <event type="RIGHT_FOOT" phase="0.5"/>
      <event type="THROW_BALL" start="0.1" end="0.2"/>
    </clip>)");
  const rig::tClipDescription clip = rig::load_clip_description(path, small_rig());
  const auto track = rig::build_clip(clip);
  EXPECT_EQ(track->name, "step");
  ASSERT_EQ(track->poses.size(), 10u);
  // Frame 5 is at 5 / 30 s, and 3 units per second over that time give 0.5.
  EXPECT_NEAR(track->poses[5].root_position.z, 0.5f, 1e-5f);
  // Frame 5 of 10 is phase 0.5, where the key says 90 degrees. The orientations leave out the
  // root, so Leg, which is bone 2, has entry 1.
  EXPECT_TRUE(track->poses[5].bone_orientations[1].equals(
      Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_X), Ogre::Degree(0.01f)));
  ASSERT_EQ(track->annotations.size(), 2u);
  // The annotations are in order of start: THROW_BALL at 0.1 s comes before RIGHT_FOOT at about
  // 0.183 s, although the clip lists them the other way round.
  EXPECT_EQ(track->annotations[0].type, 6);
  EXPECT_EQ(track->annotations[1].type, 3);
  EXPECT_FLOAT_EQ(track->annotations[1].start, 5.5f / 30.0f) << "the middle of tick 5";
}

TEST(ClipDescription, RejectsBadClips) {
  // The last case fails on time: 3 frames at 30 fps last 0.1 s, so an end at 5 s lies outside the
  // clip. The other texts fail on the clip's attributes, the bone, the axis, the keys or the event
  // type.
  const struct {
    const char* text;
    const char* message_part;
  } cases[] = {
      {"<clip name=\"c\" frames=\"0\" fps=\"30\"/>", "frames"},
      {"<clip name=\"c\" frames=\"3\" fps=\"0\"/>", "fps"},
      {"<clip name=\"c\" frames=\"3\" fps=\"30\"><rotate bone=\"Arm\" axis=\"x\" "
       "value=\"1\"/></clip>",
       "unknown bone"},
      {"<clip name=\"c\" frames=\"3\" fps=\"30\"><rotate bone=\"Leg\" axis=\"w\" "
       "value=\"1\"/></clip>",
       "axis"},
      {"<clip name=\"c\" frames=\"3\" fps=\"30\"><rotate bone=\"Leg\" axis=\"x\" keys=\"0:1 "
       "x\"/></clip>",
       "not a phase:value"},
      {"<clip name=\"c\" frames=\"3\" fps=\"30\"><rotate bone=\"Leg\" axis=\"x\" keys=\"0:1 "
       "0:2\"/></clip>",
       "same phase"},
      {"<clip name=\"c\" frames=\"3\" fps=\"30\"><rotate bone=\"Leg\" axis=\"x\"/></clip>",
       "needs keys"},
      {"<clip name=\"c\" frames=\"3\" fps=\"30\"><event type=\"JUMP\" phase=\"0\"/></clip>",
       "unknown event type"},
      {"<clip name=\"c\" frames=\"3\" fps=\"30\"><event type=\"GROAN\" start=\"0\" "
       "end=\"5\"/></clip>",
       "within the clip"},
  };
  for (const auto& c : cases)
    EXPECT_NE(clip_error(c.text).find(c.message_part), std::string::npos)
        << c.message_part << ": " << clip_error(c.text);
}
