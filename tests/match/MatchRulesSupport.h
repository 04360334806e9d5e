#pragma once
// Shared pieces of the match-rule tests: a headless match, a view that
// hears the match's whistles, a listener of its hooks, agents that record
// what the match asks of them, and an application with recording cameras,
// display and fade.

#include "MatchScene.h"

#include "engine/SoundGroupNotify.h"
#include "match/MatchAgents.h"
#include "match/MatchListener.h"
#include "match/MatchPresentation.h"

#include <qapf/GenericView.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vtest {

using scene::MatchDirector;

// A match game ticking at 30 per second, stopped in the wanted state.
struct tMatchFixture {
  explicit tMatchFixture(scene::tMatchGameSetup setup = scene::tMatchGameSetup())
      : game(scene::make_match_game(setup)),
        director(*game),
        match(director.match()),
        ball(director.ball()),
        home(*match.get_home_team()),
        visitor(*match.get_visitor_team()) {}

  // Plays from the walk-on through the kick-off into open play.
  void play_until_open_play() { director.run_until_state(ov::MS_PLAYING, 30 * 30); }
  void tick(int n = 1) { director.tick(n); }
  // Ticks without the director: nobody takes a set piece.
  void raw_tick(int n = 1) {
    for (int i = 0; i < n; ++i) game->update(game->get_seconds_per_tick());
  }
  // Switches to the state now, with the team executing it.
  void enter(ov::eMatchStateId state, ov::TeamModel* team) {
    if (team) match.set_standard_situation_team(team);
    match.request_state(state);
    raw_tick();
  }

  qapf::SmartPtr<ov::sb::SandboxGame> game;
  MatchDirector director;
  ov::MatchModel& match;
  ov::BallModel& ball;
  ov::TeamModel& home;
  ov::TeamModel& visitor;
};

// Hears the sound groups a model asks for; made by listen_to.
class SoundEar : public qapf::GenericView {
 public:
  explicit SoundEar(qapf::GenericModel* model)
      : GenericView(qapf::SmartPtr<qapf::GenericModel>(model)) {}
  void notify(qapf::tNotifyViewParameter* p) override {
    if (auto* sound = dynamic_cast<ov::tSoundGroupNotifyParameter*>(p)) sounds.push_back(*sound);
  }
  int count(int group) const {
    int n = 0;
    for (const auto& s : sounds) n += s.sound_group == group;
    return n;
  }
  std::vector<ov::tSoundGroupNotifyParameter> sounds;
};

inline qapf::SmartPtr<SoundEar> listen_to(qapf::GenericModel* model) {
  return qapf::SmartPtr<SoundEar>(new SoundEar(model));
}

class HookRecorder : public ov::MatchListener {
 public:
  void on_warning(ov::PlayerModel* p) override { hooks.push_back({"warning", p}); }
  void on_time_penalty(ov::PlayerModel* p) override { hooks.push_back({"time penalty", p}); }
  void on_disqualification(ov::PlayerModel* p) override {
    hooks.push_back({"disqualification", p});
  }
  void on_defense_tactic_changed(ov::TeamModel*) override { ++tactic_changes; }
  void on_match_over() override { ++over; }
  std::vector<std::pair<std::string, ov::PlayerModel*>> hooks;
  int tactic_changes = 0;
  int over = 0;
};

// The stand-in agents, with a record of the players sent off.
class RecordingAgents : public ov::StandInMatchAgents {
 public:
  void send_off(ov::PlayerModel& player) override {
    sent_off.push_back(&player);
    StandInMatchAgents::send_off(player);
  }
  void end_time_penalty(ov::PlayerModel& player) override {
    returned.push_back(&player);
    StandInMatchAgents::end_time_penalty(player);
  }
  bool is_seven_meter_ready(ov::PlayerModel& player, ov::eSevenMeterRole role) override {
    return !hold_back && StandInMatchAgents::is_seven_meter_ready(player, role);
  }
  std::vector<ov::PlayerModel*> sent_off;
  std::vector<ov::PlayerModel*> returned;
  bool hold_back = false;  // nobody reports ready
};

class RecordingCameras : public ov::ISevenMeterCameras {
 public:
  bool has_active_controller() const override { return active; }
  void start_seven_meter_camera(ov::eFieldSide side, float blend) override {
    calls.push_back("start " + std::to_string(side) + " " + std::to_string(blend));
    active = true;
  }
  void end_seven_meter_camera(bool restore, float blend) override {
    calls.push_back(std::string(restore ? "restore " : "none ") + std::to_string(blend));
    active = restore && had_previous;
  }
  bool active = false;
  bool had_previous = false;
  std::vector<std::string> calls;
};

class RecordingHud : public ov::ISevenMeterHud {
 public:
  explicit RecordingHud(std::vector<std::string>& log) : log_(log) {}
  void load() override { log_.push_back("load"); }
  void update() override { ++updates; }
  void show_final_result(bool show) override {
    if (show) final_shown = true;
  }
  void destroy_widgets() override { log_.push_back("destroy"); }
  int updates = 0;
  bool final_shown = false;

 private:
  std::vector<std::string>& log_;
};

class RecordingFade : public ov::IFadeMaterial {
 public:
  explicit RecordingFade(std::vector<float>& levels) : levels_(levels) {}
  void apply_level(float level) override { levels_.push_back(level); }
  void reset() override { levels_.push_back(-1.0f); }

 private:
  std::vector<float>& levels_;
};

class TestApplication : public ov::IMatchApplication {
 public:
  std::map<std::string, std::string> get_game_parameters() const override {
    return {{"seed", "99"}};
  }
  ov::ISevenMeterCameras* get_cameras() override { return with_cameras ? &cameras : nullptr; }
  std::unique_ptr<ov::ISevenMeterHud> create_seven_meter_hud(ov::SevenMeterGame&) override {
    return std::make_unique<RecordingHud>(hud_log);
  }
  std::unique_ptr<ov::IFadeMaterial> create_fade_material() override {
    return std::make_unique<RecordingFade>(fade_levels);
  }
  bool with_cameras = true;
  RecordingCameras cameras;
  std::vector<std::string> hud_log;
  std::vector<float> fade_levels;
};

}  // namespace vtest
