// Golden pictures of the debug bodies over the court and of a name label,
// the comparison they rest on, and a match that runs the same with views.

#include "BallScene.h"
#include "MatchShapes.h"
#include "MatchSim.h"
#include "PictureHarness.h"
#include "RenderingTestSupport.h"
#include "engine/Digest.h"
#include "game/SandboxGame.h"
#include "rendering/MVCDebugRenderer.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/OgreText.h"

#include "rendering/RenderingPch.h"

#include <gtest/gtest.h>

namespace vtest {
namespace {

// The 20 x 10 pixels make 200, so a single pixel is exactly the default share of 0.005.
Ogre::Image flat_picture(const Ogre::ColourValue& colour) {
  Ogre::Image image(Ogre::PF_BYTE_RGBA, 20, 10);
  for (std::uint32_t y = 0; y < 10; ++y)
    for (std::uint32_t x = 0; x < 20; ++x) image.setColourAt(colour, x, y, 0);
  return image;
}

TEST(PictureComparison, ToleranceAndShareOfDifferingPixels) {
  const Ogre::ColourValue grey(0.5f, 0.5f, 0.5f, 1.0f);
  const Ogre::Image base = flat_picture(grey);
  // Every pixel 8 steps off in one channel: within the tolerance.
  Ogre::Image near = flat_picture(Ogre::ColourValue(0.5f, 0.5f + 8.0f / 255, 0.5f, 1.0f));
  EXPECT_TRUE(pictures_match(compare_pictures(near, base)));
  // One pixel of 200 nine steps off: 0.5 % differ, still a match; two do not.
  Ogre::Image off = flat_picture(grey);
  off.setColourAt(Ogre::ColourValue(0.5f + 9.0f / 255, 0.5f, 0.5f, 1.0f), 3, 4, 0);
  tPictureDifference d = compare_pictures(off, base);
  EXPECT_EQ(d.differing_pixels, 1);
  EXPECT_EQ(d.largest_step, 9);
  // The limit itself still matches, since 1 / 200 = 0.005 is compared with "at most".
  EXPECT_TRUE(pictures_match(d));
  // Blue is off by 0.3, about 76 steps. With the pixel changed before, 2 / 200 = 0.01 is over the
  // limit.
  off.setColourAt(Ogre::ColourValue(0.5f, 0.5f, 0.2f, 1.0f), 7, 2, 0);
  EXPECT_FALSE(pictures_match(compare_pictures(off, base)));
  // Another size never matches.
  EXPECT_FALSE(pictures_match(compare_pictures(Ogre::Image(Ogre::PF_BYTE_RGBA, 20, 11), base)));
}

// Provides a renderer space and the court as the background of the pictures. The court is taken
// out of the scene before the space is released.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ov::MVCRendererOgre3D::tConstruction c;
    c.renderer = &test_renderer();
    space = qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
    matchview::build_court(*test_renderer().get_scene_manager());
  }
  void TearDown() override {
    matchview::destroy_court(*test_renderer().get_scene_manager());
    space = nullptr;
  }
  // Places the camera without any blend from an earlier view: the cut sets the state, interpolate
  // works it out and frame_update writes it to the node. Without the last two the picture would
  // still show the old view.
  void look(const Ogre::Vector3& eye, const Ogre::Vector3& target, float fov) {
    ov::tCameraState s;
    s.move_to_look_at(eye, target);
    s.set_fov(Ogre::Degree(fov));
    space->get_camera()->cut_to_state(s);
    space->get_camera()->interpolate(1.0f);
    space->get_camera()->frame_update(0.0f);
  }
  qapf::SmartPtr<ov::MVCRendererOgre3D> space;
};

TEST_F(Pictures, DebugBodiesOfGoalAndBallOverTheCourt) {
  scene::FakeMatch match;
  qapf::SmartPtr<scene::BallGame> game(new scene::BallGame(&match));
  game->ball->set_position(Ogre::Vector3(-1.0f, 0.8f, 17.5f));
  game->run(1);  // the collision bodies follow the ball in its tick
  qapf::SmartPtr<ov::MVCDebugRenderer> debug(new ov::MVCDebugRenderer(space.get()));
  ASSERT_TRUE(game->attach_view_space(debug.get()));
  look(Ogre::Vector3(7, 4, 11), Ogre::Vector3(0, 1, 19), 40);
  const std::string difference = check_golden_picture(test_renderer().get_camera(), "debug_bodies");
  EXPECT_TRUE(difference.empty()) << difference;
  // Detached while both objects exist: debug is declared after game and so is released first at
  // the end of the test.
  game->detach_view_space(debug.get());
}

TEST_F(Pictures, NameLabelWithLatinExtendedLetters) {
  Ogre::SceneManager* scene = test_renderer().get_scene_manager();
  Ogre::Entity* box = scene->createEntity(Ogre::SceneManager::PT_CUBE);
  box->setMaterialName("defaultRed");
  Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
  // The prefab cube is 100 units wide, so this makes a box of 1 x 1.8 x 1. Raised by half its
  // height, 0.9, it stands on y = 0 with its top at 1.8.
  node->setScale(0.01f, 0.018f, 0.01f);
  node->setPosition(0, 0.9f, 0);
  node->attachObject(box);
  look(Ogre::Vector3(0, 2, 6), Ogre::Vector3(0, 1.2f, 0.001f), 35);
  {
    // The label points to the box, so the block around it ends the label's life before the box is
    // destroyed below.
    ov::OgreText label(test_renderer().get_camera(), "golden_label", box,
                       "\xC5\x81ukasz \xC3\x93lafsson", "consolas",
                       Ogre::ColourValue(1.0f, 0.95f, 0.4f), 16);
    label.anchor = ov::OgreText::ANCHOR_BOTTOM;
    // Placed for the picture's size, as for the window's.
    test_renderer().get_camera()->setAspectRatio(320.0f / 240.0f);
    // Rendering does not place the label again, so this must come after the camera and the aspect
    // ratio are set.
    label.update();
    const std::string difference = check_golden_picture(test_renderer().get_camera(), "name_label");
    EXPECT_TRUE(difference.empty()) << difference;
  }
  node->detachAllObjects();
  scene->destroySceneNode(node);
  scene->destroyEntity(box);
}

// The match's state after a few seconds of play, with or without views.
std::string play(bool with_views) {
  // Both runs use the same seed and half length, which leaves the views as the only difference
  // between them.
  matchsim::tMatchOptions options;
  options.seed = 11;
  options.half_time_length = 120;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(options);
  qapf::SmartPtr<ov::MVCRendererOgre3D> space;
  qapf::SmartPtr<ov::MVCDebugRenderer> debug;
  if (with_views) {
    ov::MVCRendererOgre3D::tConstruction c;
    c.renderer = &test_renderer();
    space = qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
    matchview::register_match_shapes(*space);
    debug = qapf::SmartPtr<ov::MVCDebugRenderer>(new ov::MVCDebugRenderer(space.get()));
    // The views are connected before the first tick, so they are present for the whole stretch
    // that is compared.
    space->set_game(game.get());
    game->attach_view_space(space.get());
    game->attach_view_space(debug.get());
    space->set_timeline(space->create_timeline());
    space->set_show_debug_views(true);
  }
  // The game takes the same 450 steps in both runs. The views are updated after each tick, but a
  // frame is drawn only at ticks 0, 50 and so on up to 400, nine in all, which keeps the test
  // short.
  for (int tick = 0; tick < 450; ++tick) {
    game->update(game->get_seconds_per_tick());
    if (with_views) {
      space->draw_player_collision(game->get_seconds_per_tick());
      game->update_views(0.5f);
      if (tick % 50 == 0) render_frame();
    }
  }
  if (with_views) {
    // Guards against an empty proof: if no views had been created, the two runs would agree
    // without showing anything.
    EXPECT_GT(space->get_views().size(), 14u);
    // The view spaces leave in the reverse order of attaching and before the state is written, so
    // both runs write it with none attached.
    game->detach_view_space(debug.get());
    game->detach_view_space(space.get());
  }
  return game->write_state();
}

TEST(MatchWithViews, RunsTheSameAsWithout) {
  test_renderer();  // the root before the match's resources
  const std::string headless = play(false);
  const std::string drawn = play(true);
  // Comparing digests keeps a failure from printing two whole match states; the sizes then tell
  // whether the states also differ in length.
  EXPECT_EQ(ov::digest_of(headless), ov::digest_of(drawn));
  EXPECT_EQ(headless.size(), drawn.size());
}

}  // namespace
}  // namespace vtest
