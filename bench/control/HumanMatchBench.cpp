// A whole tick of a running match whose home side is played by a human on a
// keyboard (the other players of both sides by the computer): the human
// runs with the arrow keys, turns every second and passes every three
// seconds. The match runs on from where the last scenario left it and
// starts again when it ends.

#include "FakeDevices.h"

#include "control/HumanControlServices.h"
#include "control/HumanControllerFactory.h"
#include "control/SteeringView.h"
#include "devices/DeviceMap.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "match/MatchModel.h"
#include "match/MatchStatus.h"
#include "match/ModelClasses.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

constexpr int WARM_UP_TICKS = 600;
// Default keyboard codes: the arrows and the pass key.
constexpr int KEYS[] = {200, 205, 208, 203};
constexpr int KEY_PASS = 33;

class HumanSideMatch {
 public:
  HumanSideMatch() {
    if (chdir(VELMORA_STAGE_DIR) != 0) std::abort();
    ov::sb::start_headless_ogre();
    ov::register_model_classes();
    builder_ = std::make_unique<ov::sb::MatchBuilder>();
    manager_.initialize();
    map_ = std::make_shared<ov::DeviceMap>(manager_.keyboard, false);
    services_.input_manager = &manager_;
    services_.view = &view_;
    services_.device_map = [this](int) { return map_; };
    restart();
  }
  ~HumanSideMatch() { game_ = nullptr; }

  void tick() {
    if (game_->get_match_model()->get_status().phase == ov::MP_OVER) restart();
    if (ticks_ % 30 == 0) {
      key(KEYS[(ticks_ / 30) % 4], false);
      key(KEYS[(ticks_ / 30 + 1) % 4], true);
    }
    if (ticks_ % 90 == 0) key(KEY_PASS, true);
    if (ticks_ % 90 == 3) key(KEY_PASS, false);
    ++ticks_;
    game_->update(dt_);
  }

 private:
  void key(int code, bool down) {
    manager_.keyboard->tables().set_state(code, down);
    manager_.update();
    manager_.keyboard->tables().set_state(code, down);
  }
  void restart() {
    game_ = nullptr;
    ov::sb::tMatchPlan plan;
    plan.seed = ++seed_;
    plan.half_time_length = 1800;
    plan.difficulty = 2;
    plan.home_controllers = {{0, 1}};
    plan.services.controllers = &factory_;
    plan.services.human_control = &services_;
    game_ = builder_->build(plan);
    dt_ = game_->get_seconds_per_tick();
    for (int i = 0; i < WARM_UP_TICKS; ++i) game_->update(dt_);
  }

  std::unique_ptr<ov::sb::MatchBuilder> builder_;
  vtest::FakeManager manager_;
  std::shared_ptr<ov::DeviceMap> map_;
  ov::SteeringView view_;
  ov::tHumanControlServices services_;
  ov::HumanControllerFactory factory_;
  qapf::SmartPtr<ov::sb::SandboxGame> game_;
  float dt_ = 0.0f;
  unsigned seed_ = 100;
  long ticks_ = 0;
};

void BM_HumanSideMatchTick(benchmark::State& state) {
  static HumanSideMatch* match = new HumanSideMatch();
  for (auto _ : state) match->tick();
  state.counters["ticks_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HumanSideMatchTick);

}  // namespace
