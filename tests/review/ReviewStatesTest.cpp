// The review states as the shell registers them, without a window: the
// three factories, the statistics sheet of a match's figures, the award
// scene's camera, keys, back message and tweak file, and the match's
// sounds through the pause menu and the replay.
#include "ShellTestSupport.h"

#include "devices/DeviceMaps.h"
#include "gui/AppMessage.h"
#include "gui/GuiHost.h"
#include "gui/MatchScreens.h"
#include "gui/ReviewScreens.h"
#include "match/MatchStatistics.h"
#include "play/PlayScreens.h"
#include "review/ReviewHosts.h"
#include "review/ReviewServices.h"
#include "review/TournamentFinalSceneState.h"
#include "shell/Application.h"
#include "shell/GamePlayHost.h"
#include "shell/GameReviewScreens.h"
#include "shell/GameServices.h"
#include "sound/SoundManager.h"
#include "sound/audio/ISoundEngine.h"

#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>
#include <qInput/Gamepad.h>
#include <qInput/InputManager.h>
#include <qapf/BasicApplication.h>
#include <qapf/CommandlineParser.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ReviewStates, TheFactoriesMakeTheThreeStatesUnderTheirNames) {
  auto services = std::make_shared<ov::tReviewServices>();
  const auto states = ov::make_review_states(services);
  ASSERT_EQ(states.size(), 3u);
  std::map<std::string, std::unique_ptr<qapf::BasicApplicationState>> made;
  for (const auto& [name, factory] : states) {
    made[name] = factory();
    ASSERT_TRUE(made[name]);
    EXPECT_EQ(made[name]->get_name(), name);
  }
  EXPECT_NE(dynamic_cast<ov::AppMatchReplay*>(made["AppMatchReplay"].get()), nullptr);
  EXPECT_NE(dynamic_cast<ov::AppStatistic*>(made["AppStatistic"].get()), nullptr);
  EXPECT_NE(dynamic_cast<ov::TournamentFinalSceneState*>(made["TournamentFinalSceneState"].get()),
            nullptr);
}

TEST(ReviewStates, TheSheetCarriesEveryFigureAndTheCaption) {
  ov::tMatchStatistics stats;
  stats.caption = ov::SC_OVERTIME;
  stats.home.code = "DEN";
  stats.home.goals = 31;
  stats.home.throws = 50;
  stats.home.seven_meter_throws = 4;
  stats.home.warned_players = 3;
  stats.home.suspensions = 2;
  stats.home.disqualified_players = 1;
  stats.home.scoring_rate = "62%";
  stats.home.possession = "51%";
  stats.home.offence_time = "30 : 12";
  stats.home.defence_time = "29 : 48";
  stats.visitor.code = "XYZ";
  const std::map<std::string, int> flags = {{"DEN", 4}};
  const auto flag = [&flags](const std::string& code) {
    const auto it = flags.find(code);
    return it == flags.end() ? -1 : it->second;
  };
  const ov::gui::tStatisticSheet sheet = ov::make_statistic_sheet(stats, flag);
  EXPECT_EQ(sheet.caption, ov::gui::SSC_OVERTIME);
  EXPECT_EQ(sheet.home.flag_index, 4);
  EXPECT_EQ(sheet.visitor.flag_index, -1);
  const std::vector<std::pair<std::string, std::string>> fields = {
      {sheet.home.goals, "31"},
      {sheet.home.throws, "50"},
      {sheet.home.seven_meter_throws, "4"},
      {sheet.home.warned_players, "3"},
      {sheet.home.suspensions, "2"},
      {sheet.home.disqualified_players, "1"},
      {sheet.home.scoring_rate, "62%"},
      {sheet.home.possession, "51%"},
      {sheet.home.offence_time, "30 : 12"},
      {sheet.home.defence_time, "29 : 48"},
      {sheet.visitor.goals, "0"}};
  for (const auto& [shown, expected] : fields) EXPECT_EQ(shown, expected);
  // Without a match game the screen shows an empty sheet.
  ov::tReviewServices none;
  EXPECT_EQ(ov::StatisticHost(none).get_sheet().home.goals, "");
}

class Headquarters : public qapf::BasicApplicationState {
 public:
  Headquarters() : BasicApplicationState("TournamentHQ") {}
  void update(float) override {}
  void render(float) override {}
};

class AwardScene : public ::testing::Test {
 protected:
  void SetUp() override {
    services_ = std::make_shared<ov::tReviewServices>();
    services_->messages = &messages_;
    services_->set_menu_device_map = [this](const ov::DeviceMap* map) {
      menu_maps_.push_back(map);
    };
    app_.register_state<Headquarters>();
    for (auto& [name, factory] : ov::make_review_states(services_))
      if (name == "TournamentFinalSceneState") app_.add_state(factory());
    scene_ =
        dynamic_cast<ov::TournamentFinalSceneState*>(app_.find_state("TournamentFinalSceneState"));
    ASSERT_NE(scene_, nullptr);
  }
  std::string top() const {
    return app_.get_current_state() ? app_.get_current_state()->get_name() : "";
  }

  std::shared_ptr<ov::tReviewServices> services_;
  ov::AppMessageDispatcher messages_;
  std::vector<const ov::DeviceMap*> menu_maps_;
  qapf::BasicApplication app_;
  ov::TournamentFinalSceneState* scene_ = nullptr;
};

// The camera follows its path from the start at every entry; Escape's
// back message makes its map the menu map and goes back.
TEST_F(AwardScene, TheCameraSwaysFromItsStartUntilBackGoesToTheHeadquarters) {
  app_.do_change_state("TournamentFinalSceneState");
  ASSERT_NE(scene_->get_camera_controller(), nullptr);
  EXPECT_EQ(messages_.get_listener_count(), 1u);
  for (int i = 0; i < 45; ++i) scene_->update(1.0f / 30.0f);
  EXPECT_NEAR(scene_->get_camera_controller()->get_path_time(), 1.5f, 1e-3f);
  EXPECT_NEAR(scene_->get_camera_controller()->get_state().position.z,
              1.0f + std::cos(0.1f * 3.14159265f), 0.02f);

  // A confirm message changes nothing; back goes to the headquarters.
  const auto* map = reinterpret_cast<const ov::DeviceMap*>(&menu_maps_);
  messages_.dispatch(ov::AppMessage(ov::AM_CONFIRM, map));
  app_.update(0.0f);
  EXPECT_EQ(top(), "TournamentFinalSceneState");
  messages_.dispatch(ov::AppMessage(ov::AM_BACK, map));
  app_.update(0.0f);
  EXPECT_EQ(top(), "TournamentHQ");
  ASSERT_EQ(menu_maps_.size(), 1u);
  EXPECT_EQ(menu_maps_.front(), map);
  EXPECT_EQ(messages_.get_listener_count(), 0u);
  EXPECT_EQ(scene_->get_camera_controller(), nullptr);

  // Entered again, the path starts over; Return goes back as well.
  app_.do_change_state("TournamentFinalSceneState");
  EXPECT_EQ(scene_->get_camera_controller()->get_path_time(), 0.0f);
  scene_->key_released({nullptr, 28});
  app_.update(0.0f);
  EXPECT_EQ(top(), "TournamentHQ");
}

// Paused under another screen the scene hears no back message.
TEST_F(AwardScene, APausedSceneDoesNotListen) {
  app_.do_change_state("TournamentFinalSceneState");
  scene_->on_pause();
  EXPECT_EQ(messages_.get_listener_count(), 0u);
  scene_->on_resume();
  EXPECT_EQ(messages_.get_listener_count(), 1u);
}

// The tweak file is read again on every entry, before the scene binds its
// values, and written when the scene is left: values edited between two
// visits are the ones it starts with.
TEST_F(AwardScene, IsATweakableStateThatReadsItsFileOnEveryEntry) {
  EXPECT_EQ(scene_->get_type().parent, &ov::TweakableAppstate::static_type());
  const std::filesystem::path file = vtest::user_dir() / "TournamentFinalSceneState_tweaks.xml";
  std::ofstream(file) << "<tweaking><tweakable name=\"Sun Colorg\" value=\"0.25\" /></tweaking>\n";
  app_.do_change_state("TournamentFinalSceneState");
  const auto& values = scene_->get_tweak_group().get_values();
  ASSERT_EQ(values.count("Sun Colorg"), 1u);
  EXPECT_EQ(values.at("Sun Colorg")->get_value(), "0.25");
  // Without a scene there are no lights to bind.
  EXPECT_EQ(scene_->get_light_setup(), nullptr);
  app_.do_change_state("TournamentHQ");
  EXPECT_NE(vtest::read_text(file).find("0.25"), std::string::npos);

  std::ofstream(file) << "<tweaking><tweakable name=\"Sun Colorg\" value=\"0.5\" /></tweaking>\n";
  app_.do_change_state("TournamentFinalSceneState");
  EXPECT_EQ(scene_->get_tweak_group().get_values().at("Sun Colorg")->get_value(), "0.5");
  app_.do_change_state("TournamentHQ");
  std::filesystem::remove(file);
}

// A stand-in output that keeps whether its sounds are paused.
class PauseRecordingEngine : public ov::audio::ISoundEngine {
 public:
  std::string get_driver_name() const override { return inner_->get_driver_name(); }
  ov::audio::ISoundSource* add_sound_source_from_file(const std::string& path,
                                                      ov::audio::eStreamMode mode) override {
    return inner_->add_sound_source_from_file(path, mode);
  }
  ov::audio::ISoundSource* get_sound_source(const std::string& path) const override {
    return inner_->get_sound_source(path);
  }
  void remove_sound_source(const std::string& path) override { inner_->remove_sound_source(path); }
  ov::audio::SoundPtr play_2d(ov::audio::ISoundSource* source,
                              const ov::audio::tPlayOptions& options) override {
    return inner_->play_2d(source, options);
  }
  ov::audio::SoundPtr play_3d(ov::audio::ISoundSource* source, const Ogre::Vector3& position,
                              const ov::audio::tPlayOptions& options) override {
    return inner_->play_3d(source, position, options);
  }
  void stop_all_sounds() override { inner_->stop_all_sounds(); }
  void set_all_sounds_paused(bool on) override {
    paused = on;
    ++pause_calls;
    inner_->set_all_sounds_paused(on);
  }
  int get_playing_sound_count() const override { return inner_->get_playing_sound_count(); }
  void set_listener_position(const Ogre::Vector3& p, const Ogre::Vector3& l, const Ogre::Vector3& v,
                             const Ogre::Vector3& u) override {
    inner_->set_listener_position(p, l, v, u);
  }
  void set_sound_volume(float volume) override { inner_->set_sound_volume(volume); }
  float get_sound_volume() const override { return inner_->get_sound_volume(); }
  void update() override { inner_->update(); }

  bool paused = false;
  int pause_calls = 0;

 private:
  std::unique_ptr<ov::audio::ISoundEngine> inner_ = ov::audio::create_null_sound_engine();
};

class MatchStandIn : public qapf::BasicApplicationState {
 public:
  MatchStandIn() : BasicApplicationState("AppMatchState") {}
  void update(float) override {}
  void render(float) override {}
};

// The pause menu pauses the match's sounds through the play host; the
// replay opened from it lets them go on, and they stay on when the replay
// and the menu close.
TEST(ReviewSounds, TheReplayOpenedFromThePauseMenuLetsTheMatchSoundsGoOn) {
  // The sound manager looks its files up through OGRE's resource groups.
  Ogre::LogManager logs;
  logs.createLog((vtest::scratch_dir("review-sounds-ogre") / "ogre.log").string(), true, false,
                 false);
  Ogre::Root root("", "", "");
  auto engine = std::make_unique<PauseRecordingEngine>();
  PauseRecordingEngine& output = *engine;
  ov::Sound sound(std::move(engine));
  const qapf::CommandlineParser parser("", "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.window = false;
  options.sound = &sound;
  ov::VovuvozaApplication app(parser, options);
  ov::NullGuiService gui;
  ov::GameInputService::tFolders folders;
  folders.user = vtest::scratch_dir("review-sounds").string() + "/";
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  folders.install = std::string(stage ? stage : ".") + "/input/";
  ov::GameInputService input(app, gui, folders);

  ov::GamePlayHost play_host(app, input);
  ov::tPlayHosts keep;
  ov::add_play_states(play_host, nullptr, app, keep,
                      [&app](const std::string& name, const ov::PlayStateFactory& factory) {
                        if (name == "AppMatchPause") app.add_state(factory());
                      });
  for (auto& [name, factory] :
       ov::make_review_states(ov::make_game_review_services(app, nullptr, input)))
    if (name == "AppMatchReplay") app.add_state(factory());
  app.register_state<MatchStandIn>();

  app.do_change_state("AppMatchState");
  app.do_push_state("AppMatchPause");
  EXPECT_TRUE(output.paused);
  const int calls = output.pause_calls;
  app.do_push_state("AppMatchReplay");
  EXPECT_FALSE(output.paused);
  EXPECT_EQ(output.pause_calls, calls + 1);
  app.do_pop_state();
  EXPECT_EQ(app.get_current_state()->get_name(), "AppMatchPause");
  EXPECT_FALSE(output.paused);
  app.do_pop_state();
  EXPECT_EQ(app.get_current_state()->get_name(), "AppMatchState");
  EXPECT_FALSE(output.paused);
  app.pop_all_states();
}

// A pad whose left stick's x axis (3) and buttons the test sets.
class StickPad : public qInput::Gamepad {
 public:
  StickPad() : Gamepad("Stick Pad", nullptr, qInput::GamepadId::for_device("stick")) {
    set_layout(4, 10, 0);
  }
  bool initialize() override { return true; }
  bool update() override { return true; }
  bool release() override { return true; }
  float get_axis_value(int axis) const override { return axis == 3 ? x : 0.0f; }
  const qInput::tPovState* get_pov(int) const override { return nullptr; }
  int get_pov_angle(int) const override { return -1; }
  bool has_pov_changed(int) const override { return false; }
  void set_button(int button, bool down) { tables_.set_state(button, down); }
  float x = 0.0f;
};

class PadManager : public qInput::InputManager {
 public:
  bool initialize() override { return true; }
  void show_cursor(bool) override {}
  bool scan_devices() override { return false; }
  bool check_gamepad_backend(qInput::Gamepad*) override { return true; }
};

class PadGuiHost : public ov::gui::IGuiHost {
 public:
  explicit PadGuiHost(qInput::InputManager* input) : input_(input) {}
  ov::gui::GuiSystem* get_gui_system() override { return nullptr; }
  const ov::LocalisationManager* get_localisation() const override { return nullptr; }
  qInput::InputManager* get_input_manager() override { return input_; }
  ov::tActionEvent get_actions(const ov::tDeviceEvent& event) const override {
    return ov::unmapped(event);
  }
  bool is_message_box_open() const override { return false; }
  void close_message_box() override {}

 private:
  qInput::InputManager* input_;
};

// A stick pad under its manager, with the installation's pad map.
struct MappedPad {
  explicit MappedPad(const std::string& scratch) {
    manager.add_gamepad(pad);
    const char* stage = std::getenv("VELMORA_STAGE_DIR");
    maps.set_folders(vtest::scratch_dir(scratch).string() + "/",
                     std::string(stage ? stage : ".") + "/input/");
    map = maps.create_device_map(qInput::GamepadProxy(pad));
  }
  PadManager manager;
  StickPad* pad = new StickPad();  // the manager deletes its pads
  ov::DeviceMaps maps;
  std::shared_ptr<ov::DeviceMap> map;
};

// The replay reads the first pad's "left" axis after the pad's dead zone
// (0.2) and its "r_playpause" button in the frame it went down (the
// installation's pad map: axis 3, button 0); the clock's own threshold
// then leaves out small deflections.
TEST(ReviewStick, TheFirstPadsStickSteersTheReplayPastBothDeadZones) {
  MappedPad mapped("review-stick");
  ASSERT_NE(mapped.map, nullptr);
  StickPad* pad = mapped.pad;
  PadGuiHost gui(&mapped.manager);
  ov::tReviewServices services;
  services.gui = &gui;
  services.device_maps = &mapped.maps;
  ov::ReplayHost host(services);
  const float saved_dead_zone = qInput::Gamepad::dead_zone;
  qInput::Gamepad::dead_zone = 0.2f;

  struct {
    float raw, read, speed;
  } const cases[] = {
      {0.0f, 0.0f, 0.0f},     {0.15f, 0.0f, 0.0f},      {-0.2f, 0.0f, 0.0f},
      {0.25f, 0.0625f, 0.0f}, {0.6f, 0.5f, 0.4871f},    {-0.6f, -0.5f, -0.4871f},
      {1.0f, 1.0f, 2.7557f},  {-1.0f, -1.0f, -2.7557f},
  };
  for (const auto& c : cases) {
    pad->x = c.raw;
    bool play_pause = true;
    const float read = host.read_stick(play_pause);
    EXPECT_NEAR(read, c.read, 1e-4f) << c.raw;
    EXPECT_FALSE(play_pause) << c.raw;
    EXPECT_NEAR(ov::gui::ReplayControl::stick_speed(read), c.speed, 1e-3f) << c.raw;
  }

  // Play/pause counts in the frame the button went down only.
  bool play_pause = false;
  pad->set_button(0, true);
  host.read_stick(play_pause);
  EXPECT_TRUE(play_pause);
  pad->set_button(0, true);
  host.read_stick(play_pause);
  EXPECT_FALSE(play_pause);

  // A full deflection for a second of frames moves the replay 2.76 s on.
  ov::gui::ReplayControl clock;
  clock.open(20.0f);
  clock.slider_moved(1000);
  pad->x = 1.0f;
  for (int frame = 0; frame < 60; ++frame) {
    clock.set_stick(host.read_stick(play_pause));
    clock.frame(1.0f / 60.0f);
  }
  EXPECT_NEAR(clock.get_back_time(), 10.0f - 2.7557f, 2e-3f);

  // Without a pad's map the stick reads nothing.
  ov::DeviceMaps no_maps;
  services.device_maps = &no_maps;
  EXPECT_EQ(ov::ReplayHost(services).read_stick(play_pause), 0.0f);
  qInput::Gamepad::dead_zone = saved_dead_zone;
}

// The award scene goes on by the actions of the pad's own map: its
// "continue" rebound to the left trigger leaves, the button it had does not
// any more, "cancel" leaves as well.
TEST_F(AwardScene, APadsReboundContinueLeavesTheScene) {
  MappedPad mapped("award-pad");
  const std::shared_ptr<ov::DeviceMap>& map = mapped.map;
  StickPad* pad = mapped.pad;
  ASSERT_NE(map, nullptr);
  const int was_continue = map->get_code(ov::IA_CONTINUE);
  const int cancel = map->get_code(ov::IA_CANCEL);
  ASSERT_GE(was_continue, 0);
  ASSERT_GE(cancel, 0);
  map->set_code(ov::IA_CONTINUE, 6);
  services_->device_maps = &mapped.maps;

  app_.do_change_state("TournamentFinalSceneState");
  scene_->gamepad_button_released({pad, was_continue});
  scene_->key_released({nullptr, 57});  // a key that is not Return
  app_.update(0.0f);
  EXPECT_EQ(top(), "TournamentFinalSceneState");
  scene_->gamepad_button_released({pad, 6});
  app_.update(0.0f);
  EXPECT_EQ(top(), "TournamentHQ");

  app_.do_change_state("TournamentFinalSceneState");
  scene_->gamepad_button_released({pad, cancel});
  app_.update(0.0f);
  EXPECT_EQ(top(), "TournamentHQ");
  services_->device_maps = nullptr;
}

}  // namespace
