// The parametrics loader on small files over the staged clips: what each
// section takes, skips and refuses, and clear errors for damaged files.

#include "LogCapture.h"
#include "MovementTestSupport.h"
#include "movement/PlayerAnimationRepository.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ov::movement;

namespace {

// The message of the exception the load raises, or "" when it loads.
template <class E>
std::string load_error(const std::string& path) {
  // The loader needs the staged skeleton's resource group, which has to be set up before the first
  // load.
  vtest::ensure_ogre();
  try {
    // The result is dropped at once, so a load that succeeds keeps nothing alive. An exception of
    // a type other than E passes through and fails the calling test.
    load_movement_parametrics(path);
  } catch (const E& e) {
    // The description is the bare message, without the number and source that OGRE's full
    // description adds, so tests can compare it exactly.
    return e.getDescription();
  }
  return "";
}

}  // namespace

TEST(ParametricsLoader, DamagedFilesNameTheFileAndElement) {
  // Holders are compared with a starting count and not with zero, since parametrics cached by
  // other tests may hold the repository too.
  const int before = ov::PlayerAnimationRepository::holders();
  EXPECT_NE(load_error<Ogre::FileNotFoundException>("data/no-such-parametrics.xml")
                .find("no-such-parametrics.xml"),
            std::string::npos);
  const std::string broken = ::testing::TempDir() + "broken.xml";
  // The throwing element is never closed, so the parser itself fails; the message must give both
  // the file and a line.
  std::ofstream(broken) << "<movement-parametrics><throwing></movement-parametrics>";
  const std::string bad = load_error<Ogre::InvalidParametersException>(broken);
  EXPECT_NE(bad.find("broken.xml"), std::string::npos) << bad;
  EXPECT_NE(bad.find("line"), std::string::npos) << bad;

  // Written by hand because write_parametrics would add the absent section as an empty one. The
  // baselocomotion section is absent as well, yet the message has to name catching.
  std::ofstream(::testing::TempDir() + "no_catching.xml")
      << "<p><free_kick_throw/><blocking/><throwing/><string_select/><holding/><def-blocking/></p>";
  const std::string missing =
      load_error<Ogre::InvalidParametersException>(::testing::TempDir() + "no_catching.xml");
  EXPECT_NE(missing.find("<catching>"), std::string::npos) << missing;
  EXPECT_EQ(ov::PlayerAnimationRepository::holders(), before) << "a failed load lets the clips go";

  // The hold names both clips but gives no relative_position, so the message must name the element
  // and the attribute.
  const std::string hold =
      vtest::write_parametrics("bad_hold.xml",
                               "<holding><hold holder_track=\"hold_front_holder\" "
                               "hold_track=\"hold_front_held\"/></holding>");
  const std::string hold_error = load_error<Ogre::InvalidParametersException>(hold);
  EXPECT_NE(hold_error.find("<hold>"), std::string::npos) << hold_error;
  EXPECT_NE(hold_error.find("relative_position"), std::string::npos) << hold_error;

  // The extension has a key called direction, which does not stand in for the pass-direction the
  // loader asks for.
  const std::string pass = vtest::write_parametrics(
      "bad_pass.xml",
      "<catching><catch track=\"catch_front\" begin_time=\"0.2\" end_time=\"0.4\" class=\"8\">"
      "<extension type=\"catch-to-pass\"><x key=\"direction\" value=\"1 "
      "0\"/></extension></catch></catching>");
  EXPECT_NE(load_error<Ogre::InvalidParametersException>(pass).find("pass-direction"),
            std::string::npos);
}

TEST(ParametricsLoader, SectionErrorsOfTheFormat) {
  // Each entry damages one section and leaves the rest to be filled in empty, so the message can
  // only come from that section.
  const struct {
    const char* sections;
    const char* message;
  } cases[] = {{"<throwing><sample track=\"run_stand\" direction=\"1 0\" movedirection=\"0 0\" "
                "jump=\"false\" "
                "pass=\"true\"/></throwing>",
                "Throw animation has no throw annotation!"},
               {"<baselocomotion><sample track=\"nosuch\" direction=\"0 1\" speed=\"1\" "
                "locomotion_type=\"running\"/>"
                "</baselocomotion>",
                "Could not find needed track nosuch for physicalmover"},
               {"<catching><catch track=\"nosuch\" begin_time=\"0\" end_time=\"1\"/></catching>",
                "Cannot find motion nosuch"}};
  int i = 0;
  for (const auto& c : cases) {
    const std::string path =
        vtest::write_parametrics("case" + std::to_string(i++) + ".xml", c.sections);
    // The whole message is compared, so rewording one of these loader errors means changing this
    // table too.
    EXPECT_EQ(load_error<Ogre::ItemIdentityException>(path), c.message);
  }
}

// One file mixes usable and incomplete entries in four sections. The load must succeed, keep the
// usable ones and warn about some of the others.
TEST(ParametricsLoader, ReadsSectionsSkippingIncompleteSamples) {
  vtest::ensure_ogre();
  // Has to exist before the load to collect its warnings.
  vtest::LogCapture log;
  const int before = ov::PlayerAnimationRepository::holders();
  const std::string path = vtest::write_parametrics(
      "small.xml",
      "<string_select><sample track=\"nosuch\"/><sample/><sample "
      "track=\"deke_left_to_right\"/></string_select>"
      "<blocking><sample track=\"run_stand\" hold_direction=\"0 2\" try=\"false\" "
      "for_keeper=\"true\"/>"
      "<sample track=\"keeper_block_t\" try=\"false\" for_keeper=\"true\"/></blocking>"
      "<baselocomotion><sample track=\"run_walk_fwd\" direction=\"0 1.5\" speed=\"1.65\" "
      "locomotion_type=\"nonsense\"/><sample track=\"guard_left\" direction=\"3 0\" speed=\"1.6\"/>"
      "<speedlimits locomotion_type=\"keeper\" turn=\"4\"/>"
      "<speedlimits locomotion_type=\"keeper\" forward=\"x\"/></baselocomotion>"
      "<catching><catch track=\"catch_front\" begin_time=\"0.2\" end_time=\"0.5\" class=\"1\">"
      "<volume min=\"0 0 0\" max=\"1 1 1\"/></catch>"
      "<catch track=\"catch_high\" begin_time=\"0.4\" end_time=\"0.9\" class=\"1\"/></catching>");
  auto p = load_movement_parametrics(path);
  // Of three samples, one names an unknown clip and one names none, which leaves the deke. An
  // unknown clip is skipped here, whereas in baselocomotion and catching it is an error.
  ASSERT_EQ(p->string_selection->samples().size(), 1u)
      << "unknown clips and missing tracks skipped";
  ASSERT_EQ(p->keeper_block->samples().size(), 1u) << "a sample without hold_direction is skipped";
  EXPECT_TRUE(log.has_warning("Keeper-Block animation: run_stand has no block annotation"));
  // The file gives \"0 2\" and the loader stores a unit vector, so y is 1.
  EXPECT_FLOAT_EQ(p->keeper_block->samples()[0]->hold_direction.y, 1.0f);
  const auto& config = *p->locomotion_configuration;
  ASSERT_EQ(config.samples.size(), 1u) << "a sample without locomotion_type is skipped";
  EXPECT_EQ(config.samples[0].locomotion_set, LS_RUNNING) << "unknown set names read as running";
  // The locomotion points at the configuration inside the same parametrics and not at a copy, so
  // the two must live together.
  EXPECT_EQ(p->locomotion->configuration, &config);
  // Two elements set the keeper's limits and their results add up: the turn of 4 from the first
  // survives the second, whose forward value is not a number.
  const tSpeedLimits& keeper = config.speed_limits[LS_KEEPER];
  EXPECT_FLOAT_EQ(keeper.turn, 4.0f);
  EXPECT_TRUE(keeper.turn_given);
  EXPECT_FALSE(keeper.forward_given) << "a non-numeric limit stays unset";
  EXPECT_FALSE(config.speed_limits[LS_RUNNING].turn_given);
  EXPECT_TRUE(log.has_warning("the speed limits of keeper are not all given"));
  // The two catches share class 1 and their times overlap, so 0.2 to 0.5 and 0.4 to 0.9 merge into
  // one window from 0.2 to 0.9.
  ASSERT_EQ(p->catching->windows().size(), 1u);
  EXPECT_FLOAT_EQ(p->catching->windows()[0].first, 0.2f);
  EXPECT_FLOAT_EQ(p->catching->windows()[0].second, 0.9f);
  // Loaded parametrics count as one holder, however many clips they use, and give it back when
  // destroyed.
  EXPECT_EQ(ov::PlayerAnimationRepository::holders(), before + 1);
  p.reset();
  EXPECT_EQ(ov::PlayerAnimationRepository::holders(), before);
}

TEST(PlayerAnimationRepository, ReadsClipsOnceFromTheMotionFolder) {
  // Each acquire raises the holder count and needs a matching release, as at the end of this test.
  ov::PlayerAnimationRepository& repository = ov::PlayerAnimationRepository::acquire();
  qomgal::AnimationTrack* walk = repository.get_track("run_walk_fwd");
  ASSERT_NE(walk, nullptr) << "run from the staged game folder";
  // Comparing addresses shows that the second request returned the same track object and not an
  // equal one.
  EXPECT_EQ(repository.get_track("run_walk_fwd"), walk) << "read once, then shared";
  // Names that hold a path or start with a dot yield null, as does a plain name without a clip;
  // none of them throws.
  for (const char* name : {"../motion/run_walk_fwd", "/etc/passwd", ".hidden", "", "nosuch"})
    EXPECT_EQ(repository.get_track(name), nullptr) << name;
  ov::PlayerAnimationRepository::release();
}
