// The motion generator's core: the solver reaching its targets, gaits
// locking the planted foot to the floor, and the recipe reader's templates,
// mirrors and errors.

#include "Action.h"
#include "Body.h"
#include "Gait.h"
#include "Recipes.h"
#include "Solver.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

const rig::Body& body() {
  static const rig::Body b(rig::load_rig_description(
      (vtest::source_dir() / "content/motion/player_skeleton.xml").string()));
  return b;
}

std::string write_recipes(const std::string& name, const std::string& body_text) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path) << "<motion>" << body_text << "</motion>";
  return path;
}

std::string recipe_error(const std::string& text) {
  try {
    rig::load_recipes({write_recipes("bad_recipe.xml", text)});
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(MotionSolver, LimbsReachTheirTargetsAndBendTheHumanWay) {
  rig::tBodyTargets t;
  t.pelvis = Ogre::Vector3(0, -0.1f, 0);
  t.feet[rig::LEFT].ankle = Ogre::Vector3(0.12f, 0.08f, 0.25f);
  t.feet[rig::RIGHT].ankle = Ogre::Vector3(-0.12f, 0.2f, -0.3f);
  t.feet[rig::RIGHT].pitch = 20.0f;
  t.hands[rig::RIGHT].ik = true;
  t.hands[rig::RIGHT].palm = Ogre::Vector3(-0.3f, 1.5f, 0.4f);
  t.hands[rig::LEFT].ik = true;
  t.hands[rig::LEFT].palm = Ogre::Vector3(0.2f, 1.2f, 0.35f);
  rig::tSolveReport report;
  const rig::tLocalPose pose = rig::solve(body(), t, &report);
  rig::tBodyFrame f;
  body().forward(pose, f);
  EXPECT_LT(f.position[rig::B_LEFT_FOOT].distance(t.feet[rig::LEFT].ankle), 1e-4f);
  EXPECT_LT(f.position[rig::B_RIGHT_FOOT].distance(t.feet[rig::RIGHT].ankle), 1e-4f);
  EXPECT_LT(f.position[rig::B_BALL].distance(t.hands[rig::RIGHT].palm), 1e-4f)
      << "the ball sits at the palm target";
  const Ogre::Vector3 left_palm =
      f.position[rig::B_LEFT_HAND] + f.orientation[rig::B_LEFT_HAND] * body().palm(rig::LEFT);
  EXPECT_LT(left_palm.distance(t.hands[rig::LEFT].palm), 1e-4f);
  for (float miss : report.reach_miss) EXPECT_LT(miss, 1e-4f);
  // Knees in front of the legs, elbows behind the arms.
  for (int side = 0; side < 2; ++side) {
    const int up = side == rig::LEFT ? rig::B_LEFT_UP_LEG : rig::B_RIGHT_UP_LEG;
    const Ogre::Vector3 hip = f.position[up], knee = f.position[up + 1], ankle = f.position[up + 2];
    EXPECT_GT(knee.z, (hip.z + ankle.z) * 0.5f) << "side " << side;
    EXPECT_GT(report.knee[side], 5.0f);
  }
  // Out of reach: the chain stretches towards the target and says how far it misses.
  t.hands[rig::RIGHT].palm = Ogre::Vector3(-2.0f, 1.5f, 0.0f);
  rig::solve(body(), t, &report);
  EXPECT_GT(report.reach_miss[3], 1.0f);
  // Too close: the elbow folds no further than a human's.
  t.hands[rig::RIGHT].palm = Ogre::Vector3(-0.2f, 1.45f, 0.0f);
  rig::solve(body(), t, &report);
  EXPECT_LE(report.elbow[rig::RIGHT], 145.5f);
}

TEST(MotionGait, PlantedFootMovesBackAtTheRootSpeed) {
  rig::tGaitRecipe g;
  g.name = "test_walk";
  g.meta.space = "locomotion";
  g.meta.velocity = Ogre::Vector2(0.0f, 1.5f);
  g.frames = 30;
  g.duty = 0.6f;
  const rig::tMotionClip clip = rig::build_gait(body(), g);
  ASSERT_EQ(clip.frames.size(), 30u);
  EXPECT_TRUE(clip.loop);
  EXPECT_TRUE(clip.foot_events);
  // Flat-foot frames of the left stance (phase 0.2 to 0.3): the ankle moves
  // back by 1.5 m/s, one frame at a time.
  for (int f = 6; f < 9; ++f) {
    const Ogre::Vector3 a = clip.frames[static_cast<std::size_t>(f)].feet[rig::LEFT].ankle;
    const Ogre::Vector3 b = clip.frames[static_cast<std::size_t>(f + 1)].feet[rig::LEFT].ankle;
    EXPECT_NEAR(b.z - a.z, -1.5f / 30.0f, 1e-4f) << f;
    EXPECT_NEAR(a.y, body().ankle_height(), 1e-4f) << f;
  }
  // Phase 0 is the left foot's touchdown: the heel on the floor, the right
  // foot in the air; half a cycle later the other way round.
  EXPECT_LT(clip.frames[0].feet[rig::LEFT].ankle.y, body().ankle_height() + 0.03f);
  EXPECT_GT(clip.frames[0].feet[rig::RIGHT].ankle.y, clip.frames[0].feet[rig::LEFT].ankle.y);
  EXPECT_LT(clip.frames[15].feet[rig::RIGHT].ankle.y, body().ankle_height() + 0.03f);
}

TEST(MotionRecipes, SweepsAndMirrorsMakeTheirClips) {
  const std::string path = write_recipes(
      "sweep.xml",
      "<template name=\"t\"><action name=\"${n}\" space=\"throwing\" distance=\"${d}\" "
      "length=\"1\">"
      "<key t=\"0\" ball=\"${x} 1.2 0.3\" lfoot=\"0.2 0\"/><key t=\"0.5\" ball=\"-0.4 1.8 0.4\"/>"
      "<event type=\"THROW_BALL\" t=\"0.5\"/></action></template>"
      "<sweep template=\"t\"><row n=\"a_throw\" d=\"7\" x=\"-0.2\"/><row n=\"b_throw\" d=\"12\" "
      "x=\"-0.1\"/></sweep>"
      "<action name=\"a_mirror\" mirror=\"a_throw\"/>");
  const rig::tRecipeSet set = rig::load_recipes({path});
  ASSERT_EQ(set.actions.size(), 3u);
  EXPECT_EQ(set.actions[1].name, "b_throw");
  EXPECT_FLOAT_EQ(set.actions[1].meta.distance, 12.0f);
  EXPECT_FLOAT_EQ(set.actions[1].keys[0].values.at("ball")[0], -0.1f);
  const rig::tActionRecipe& m = set.actions[2];
  EXPECT_FLOAT_EQ(m.keys[0].values.at("ball")[0], 0.2f) << "x mirrored";
  ASSERT_TRUE(m.keys[0].values.count("rfoot")) << "feet swapped";
  EXPECT_FLOAT_EQ(m.keys[0].values.at("rfoot")[0], -0.2f);
  EXPECT_EQ(m.meta.space, "throwing");
  // Events are put in the middle of the tick that leads up to their time.
  const rig::tMotionClip clip = rig::build_action(body(), set.actions[0]);
  ASSERT_EQ(clip.events.size(), 1u);
  EXPECT_NEAR(clip.events[0].start, 14.5f / 30.0f, 1e-5f);
  EXPECT_NEAR(rig::half_tick(0.62f), 18.5f / 30.0f, 1e-5f);
}

TEST(MotionRecipes, ErrorsNameTheFileAndElement) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"<action name=\"x\"><key t=\"0\" hand=\"1 2 3\"/></action>", "unknown channel hand"},
      {"<action name=\"x\"><key t=\"0\" ball=\"1 2\"/></action>", "ball needs 3 numbers"},
      {"<action name=\"x\"><key t=\"0.5\"/><key t=\"0.2\"/></action>", "rising time"},
      {"<action name=\"x\"/><gait name=\"x\"/>", "used twice"},
      {"<gait name=\"g\" set=\"sprinting\"/>", "unknown locomotion set sprinting"},
      {"<action name=\"m\" mirror=\"later\"/>", "mirror of an unknown action later"},
      {"<template name=\"t\"><gait name=\"${n}\"/></template><sweep template=\"t\"><row "
       "m=\"1\"/></sweep>",
       "no value for ${n}"},
      {"<action name=\"x\"><event type=\"THROWBALL\" t=\"0.1\"/></action>",
       "unknown event THROWBALL"}};
  for (const auto& c : cases) {
    const std::string e = recipe_error(c.text);
    EXPECT_NE(e.find(c.message), std::string::npos) << c.text << " -> " << e;
    EXPECT_NE(e.find("bad_recipe.xml"), std::string::npos) << e;
  }
}
