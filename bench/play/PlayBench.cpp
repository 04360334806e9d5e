// What the in-match state costs per update on top of the game's tick: the
// HUD record filled from the match, the presenter's comparison, the ball
// view, the broadcast camera's tick step and its interpolation and frame
// steps. The game's own tick runs outside the timing. Without a window:
// the GUI's widgets are absent, so MyGUI's own caption work is not in it
// (the presenter sets about one caption a second while the clock runs).

#include "game/MatchBuilder.h"
#include "game/SandboxGame.h"
#include "gui/AppMessage.h"
#include "match/MatchModel.h"
#include "play/AppLoading.h"
#include "play/AppMatchState.h"
#include "play/PlayHost.h"

#include <benchmark/benchmark.h>
#include <qapf/BasicApplication.h>
#include <qapf/Paths.h>

#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

class BenchHost : public ov::IPlayHost {
 public:
  BenchHost() : data_(std::make_unique<ov::sb::MatchBuilder>()) {
    ov::sb::tMatchPlan plan;
    plan.half_time_length = 1800;
    setup_ = data_->make_setup(plan);
  }
  ov::MVCRendererOgre3D* get_main_renderer() override { return nullptr; }
  void set_game(qapf::SmartPtr<ov::BasicGame> game) override { game_ = game; }
  void set_game_running(bool running) override { running_ = running; }
  ov::tMatchSetup& get_match_setup() override { return setup_; }
  const ov::sb::MatchBuilder* get_match_data() const override { return data_.get(); }
  std::map<std::string, std::string> get_game_parameters() const override {
    return {{"seed", "5489"}};
  }
  void set_music_mode(int) override {}
  void pause_sounds(bool) override {}
  void stop_all_sounds() override {}
  int get_flag_index(const std::string&) const override { return 3; }
  bool has_option(const std::string&) const override { return false; }
  std::string get_option(const std::string&) const override { return ""; }
  qInput::InputManager* get_input_manager() override { return nullptr; }
  ov::DeviceMaps* get_device_maps() override { return nullptr; }
  void set_active_device_map(const ov::DeviceMap*) override {}
  bool is_screen_built(const std::string&) const override { return false; }
  ov::AppMessageDispatcher& get_messages() override { return messages_; }
  void refuse_replay(const std::string&) override {}

  qapf::SmartPtr<ov::BasicGame> game_;
  bool running_ = false;

 private:
  std::unique_ptr<ov::sb::MatchBuilder> data_;
  ov::tMatchSetup setup_;
  ov::AppMessageDispatcher messages_;
};

void BM_MatchStateUpdate(benchmark::State& state) {
  char folder[] = "/tmp/velmora-bench-XXXXXX";
  if (mkdtemp(folder)) setenv("XDG_DATA_HOME", folder, 1);
  qapf::set_app_folder_name("Quarnel/Velmora");
  if (chdir(VELMORA_STAGE_DIR) != 0) {
    state.SkipWithError("no staged game folder");
    return;
  }
  BenchHost host;
  qapf::BasicApplication app;
  app.register_state<ov::AppLoading>();
  app.register_state<ov::AppMatchState>();
  app.get_state<ov::AppLoading>()->set_play_host(&host);
  ov::AppMatchState* match = app.get_state<ov::AppMatchState>();
  match->set_play_host(&host);
  app.do_push_state("AppLoading");
  app.render(0.0f);
  app.update(1.0f / 30.0f);  // builds the match
  app.update(1.0f / 30.0f);  // and changes to it
  if (!match->is_active() || !host.game_) {
    state.SkipWithError("the match was not built");
    return;
  }
  ov::BasicGame& game = *host.game_;
  const float dt = game.get_seconds_per_tick();
  for (int i = 0; i < 300; ++i) game.update(dt);  // past the kick-off
  for (auto _ : state) {
    state.PauseTiming();
    game.update(dt);
    state.ResumeTiming();
    match->update(dt);
    match->render(0.5f);
    match->on_frame_end(dt);
  }
  benchmark::DoNotOptimize(match->get_hud_record().clock);
  app.pop_all_states();
}

}  // namespace

BENCHMARK(BM_MatchStateUpdate)->Unit(benchmark::kMicrosecond)->Iterations(2000);
