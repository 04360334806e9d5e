// The developer sandboxes in this process with a window: their tweak
// windows on the panel and its buttons, the pointer, clips played one
// after the other, and every sandbox that drives a body entered a second
// time in the same run.

#include "ShellTestSupport.h"

#include "control/HumanPlayerControllers.h"
#include "devices/InputAction.h"
#include "engine/BasicGame.h"
#include "gui/GuiSystem.h"
#include "gui/GuiWidgets.h"
#include "rendering/Ogre3DRenderer.h"
#include "sandboxes/DeveloperState.h"
#include "shell/Application.h"
#include "shell/GameServices.h"

#include <qapf/CommandlineParser.h>
#include <qapf/TweakGroup.h>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace {

struct tGround {
  int clips = -1;
  float x = 0.0f, z = 0.0f;
};
// "anisandbox: N clips, ground X Z".
tGround ground_of(const std::string& line) {
  tGround g;
  std::sscanf(line.c_str(), "anisandbox: %d clips, ground %f %f", &g.clips, &g.x, &g.z);
  return g;
}

bool caption_shown(const std::string& text) {
  for (const ov::gui::tCaptionEntry& caption : ov::gui::collect_visible_captions())
    if (caption.caption == text) return true;
  return false;
}

// The player-field sandbox's scene and game: the ray's cube "RayNode", and
// a human controller on the keyboard's key map that steers nobody.
void expect_player_field_scene(ov::VovuvozaApplication& app) {
  Ogre::SceneManager* scene = app.get_main_renderer()->get_scene_manager();
  ASSERT_TRUE(scene->hasSceneNode("RayNode"));
  Ogre::SceneNode* ray = scene->getSceneNode("RayNode");
  EXPECT_EQ(ray->numAttachedObjects(), 1u);
  EXPECT_TRUE(scene->hasEntity("RayEntity"));
  EXPECT_FLOAT_EQ(ray->getScale().x, 0.001f);
  ASSERT_TRUE(app.get_game());
  const ov::HumanPlayerController* human = nullptr;
  for (const auto& controller : app.get_game()->get_controllers())
    if (auto* c = dynamic_cast<const ov::HumanPlayerController*>(controller.get())) human = c;
  ASSERT_NE(human, nullptr) << "no human controller in the game";
  EXPECT_EQ(human->get_model(), nullptr) << "the controller steers a player";
  ASSERT_NE(human->get_device_map(), nullptr);
  EXPECT_EQ(human->get_device_map()->get_code(ov::IA_SPRINT), 32)
      << "sprint on D: the keyboard's key map";
}

TEST(WindowStartup, SandboxPanelsAndEnteringTwice) {
  const qapf::CommandlineParser parser("--screen.fullscreen=0 --screen.vsync=0", "velmora", "./");
  ov::VovuvozaApplication app(parser, ov::VovuvozaApplication::tOptions());
  const std::unique_ptr<ov::GameServices> services = ov::plug_in_game_services(app, parser);
  app.set_state_factory("SplashScreens", nullptr);
  app.set_state_factory("MainMenu", nullptr);
  app.initialize();
  ASSERT_TRUE(services->gui->get_gui_system()->is_started());
  const float dt = app.get_update_interval();
  const auto enter = [&](const std::string& name) {
    app.change_state(name);
    for (int i = 0; i < 3; ++i) {
      app.update(dt);
      app.on_frame_end(dt);
    }
    EXPECT_EQ(app.get_current_state()->get_name(), name);
    return dynamic_cast<ov::sb::DeveloperState*>(app.get_current_state());
  };

  // What the scene holds with no sandbox open: each sandbox leaves it so.
  Ogre::SceneManager* scene = app.get_renderer()->get_scene_manager();
  ASSERT_NE(scene, nullptr);
  const auto scene_size = [scene] {
    std::size_t objects = 0;
    for (const char* type : {"Entity", "BillboardChain", "ManualObject"})
      objects += scene->getMovableObjects(type).size();
    return std::make_pair(scene->getRootSceneNode()->numChildren(), objects);
  };
  const auto empty = scene_size();
  for (const char* name : {"anisandbox", "physicalmoversb", "motioncontrollersb", "catchingsb"}) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(round));
      ASSERT_NE(enter(name), nullptr);
      EXPECT_GT(scene_size().first, empty.first);
      enter("MainMenu");
      EXPECT_EQ(scene_size(), empty);
    }
  }

  // Clips one after the other: each choice brings a slider over its length.
  ov::sb::DeveloperState* clips = enter("anisandbox");
  ASSERT_NE(clips, nullptr);
  EXPECT_TRUE(clips->is_pointer_shown());
  ASSERT_NE(clips->find_window("Animations"), nullptr);
  // A copy: the state's windows move as new ones come.
  const ov::sb::tPanelWindow list = *clips->find_window("Animations");
  ASSERT_GE(list.rows.size(), 2u);
  // A pass on the run played to its end carries the body away from the
  // origin; the next clip starts where it stopped.
  const ov::sb::tPanelWindow* control = nullptr;
  ASSERT_TRUE(clips->press_button("Animations", "pass_run_front"));
  control = clips->find_window("Animation-Control");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->rows.at(0).label, "Animation Time");
  const float length = control->rows.at(0).range_max;
  EXPECT_GT(length, 0.0f);
  // Just before its end (its whole length wraps round to the start).
  ASSERT_TRUE(clips->get_tweaks()->set_text("ani-time", std::to_string(0.99f * length)));
  for (int i = 0; i < 2; ++i) {
    app.update(dt);
    app.on_frame_end(dt);
  }
  const tGround end_of_last = ground_of(clips->describe());
  EXPECT_EQ(end_of_last.clips, 1);
  ASSERT_GT(std::abs(end_of_last.x) + std::abs(end_of_last.z), 0.1f);
  const std::string second = "run_left";
  ASSERT_TRUE(clips->press_button("Animations", second));
  // The clip before has ended and gone; this one starts where it stopped.
  const tGround start_of_next = ground_of(clips->describe());
  EXPECT_EQ(start_of_next.clips, 1);
  EXPECT_NEAR(start_of_next.x, end_of_last.x, 1e-3f);
  EXPECT_NEAR(start_of_next.z, end_of_last.z, 1e-3f);
  control = clips->find_window("Animation-Control");
  ASSERT_NE(control, nullptr);
  EXPECT_GT(control->rows.at(0).range_max, 0.0f);
  clips->toggle_tweak_ui();
  app.on_frame_end(dt);
  EXPECT_TRUE(caption_shown("Animations"));
  EXPECT_TRUE(caption_shown("Configuration"));
  EXPECT_TRUE(caption_shown("Animation-Control"));
  EXPECT_TRUE(caption_shown(second));
  clips->toggle_tweak_ui();
  app.on_frame_end(dt);
  EXPECT_FALSE(caption_shown("Configuration"));

  // The goal-area line: the pointer shows exactly while the panel does.
  ov::sb::DeveloperState* field = enter("PlayerFieldSandbox");
  ASSERT_NE(field, nullptr);
  expect_player_field_scene(app);
  EXPECT_FALSE(field->is_pointer_shown());
  field->toggle_tweak_ui();
  EXPECT_TRUE(field->is_pointer_shown());
  EXPECT_TRUE(field->press_button("GoalAreaCircle", "Seite wechseln"));
  app.on_frame_end(dt);
  EXPECT_TRUE(caption_shown("Seite wechseln"));
  field->toggle_tweak_ui();
  EXPECT_FALSE(field->is_pointer_shown());

  // A window per situation, a button per move.
  ov::sb::DeveloperState* moves = enter("tacticalmovesb");
  ASSERT_NE(moves, nullptr);
  ASSERT_FALSE(moves->get_windows().empty());
  const ov::sb::tPanelWindow& situation = moves->get_windows().front();
  EXPECT_EQ(situation.name.rfind("Situation: ", 0), 0u);
  ASSERT_FALSE(situation.rows.empty());
  EXPECT_TRUE(moves->press_button(situation.name, situation.rows.front().label));
  app.update(dt);
  app.on_frame_end(dt);
  EXPECT_EQ(app.get_current_state()->get_name(), "tacticalmovesb");

  // The catch window's button and edits.
  ov::sb::DeveloperState* catching = enter("catchingsb");
  ASSERT_NE(catching, nullptr);
  EXPECT_TRUE(catching->is_pointer_shown());
  EXPECT_TRUE(catching->press_button("Catch Parameters", "Toggle CS Visibility"));
  EXPECT_TRUE(catching->get_tweaks()->set_text("class_mask", "3"));
  EXPECT_FALSE(catching->get_tweaks()->set_text("catch_max_effort", "far"));
  // Entered again: the ray's cube and the controller anew.
  ASSERT_NE(enter("PlayerFieldSandbox"), nullptr);
  expect_player_field_scene(app);
  enter("MainMenu");
  app.shutdown();
}

}  // namespace
