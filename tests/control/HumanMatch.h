/*
 * Builds a seeded match and drives it by hand: the constructor wires a fake manager, one device
 * map per human and the human-control services into a match plan, then builds the game from it.
 * Input and time are separate. Key, button and hat calls change a fake device and update the
 * manager, while the game moves on only in tick(), so a test decides which input comes before
 * which tick. The accessors look things up afresh at each call, so a steered player fetched before
 * a tick may no longer be the steered one after it.
 */
#pragma once
// A headless match whose home side is played by one human on a fake
// keyboard (and, when asked, a second human on a fake pad), the rest by the
// computer. Keys are pressed and released between ticks as the input
// manager would deliver them.

#include "FakeDevices.h"

#include "control/HumanControlServices.h"
#include "control/HumanControllerFactory.h"
#include "control/HumanPlayerControllers.h"
#include "control/SteeringView.h"
#include "devices/DeviceMap.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "match/MatchModel.h"
#include "match/ModelClasses.h"
#include "match/TeamController.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <memory>
#include <vector>

namespace vtest {

// The order matters: Ogre is started and the model classes are registered before the builder is
// constructed. The builder is made once and shared by all matches of the process, while the two
// calls before it run for each match.
inline const ov::sb::MatchBuilder& human_match_builder() {
  ov::sb::start_headless_ogre();
  ov::register_model_classes();
  static const ov::sb::MatchBuilder built;
  return built;
}

// Nested in HumanMatch, these member defaults could not serve its constructor's default argument,
// since they are complete only at the end of the enclosing class.
struct tHumanMatchOptions {
  unsigned seed = 5489;
  bool ai = true;
  bool pad = false;
  std::int32_t marker = 1;
  std::int32_t pad_marker = 2;
  std::vector<std::int32_t> visitor_markers;
};

class HumanMatch {
 public:
  using tOptions = tHumanMatchOptions;

  HumanMatch(unsigned seed, bool ai) : HumanMatch(with_seed(seed, ai)) {}

  explicit HumanMatch(const tOptions& options = tOptions()) {
    manager.initialize();
    maps.push_back(std::make_shared<ov::DeviceMap>(manager.keyboard, false));
    if (options.pad) {
      pad = manager.plug("pad-1", 4, 10, 1);
      maps.push_back(std::make_shared<ov::DeviceMap>(qInput::GamepadProxy(pad)));
    }
    services.input_manager = &manager;
    services.view = &view;
    // The index is the place in maps: 0 is the keyboard, 1 the pad, and without a pad 1 gives
    // null. The lambda keeps this, so the object must stay where it was built.
    services.device_map = [this](int device) {
      return device >= 0 && device < static_cast<int>(maps.size()) ? maps[device] : nullptr;
    };
    ov::sb::tMatchPlan plan;
    plan.seed = options.seed;
    plan.ai = options.ai;
    plan.half_time_length = 120;
    plan.overtime_mode = ov::OM_NONE;
    plan.home_controllers = {{0, options.marker}};
    if (options.pad) plan.home_controllers.push_back({1, options.pad_marker});
    for (std::int32_t marker : options.visitor_markers)
      plan.visitor_controllers.push_back({0, marker});
    plan.services.controllers = &factory;
    plan.services.human_control = &services;
    game = human_match_builder().build(plan);
  }
  // The game goes first, while the services and factory it was given by address still exist.
  ~HumanMatch() { game = nullptr; }

  ov::MatchModel& match() { return *game->get_match_model(); }
  ov::TeamModel& home() { return *match().get_home_team(); }
  ov::TeamController& team_controller(ov::TeamModel& team) {
    return *dynamic_cast<ov::TeamController*>(match().get_controller(&team));
  }
  ov::TeamController& team_controller() { return team_controller(home()); }
  ov::HumanPlayerMatchController& human(std::size_t index = 0) {
    return *dynamic_cast<ov::HumanPlayerMatchController*>(team_controller().get_human(index));
  }
  ov::PlayerModel* steered(std::size_t index = 0) { return human(index).get_player(); }

  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) game->update(game->get_seconds_per_tick());
  }
  // One frame of input: the key goes down (or up), the manager delivers it.
  void press(int key) { frame(key, true); }
  void release(int key) { frame(key, false); }
  // Both frames come before the next tick, so the key is already up when the game runs on.
  void tap(int key) {
    press(key);
    release(key);
  }
  // Needs options.pad, as pad is null otherwise; the same holds for hat().
  void button(int b, bool down) {
    pad->down[b] = down;
    manager.update();
  }
  void hat(int angle) {
    pad->angles[0] = angle;
    manager.update();
  }
  // Ticks until the match plays (after the kick-off).
  bool until_playing(int limit = 30 * 60) {
    // The state is read before ticking, so a match already playing returns without a tick.
    for (int i = 0; i < limit; ++i) {
      if (match().get_current_state_id() == ov::MS_PLAYING) return true;
      tick();
    }
    return false;
  }

  FakeManager manager;
  std::vector<std::shared_ptr<ov::DeviceMap>> maps;
  FakePad* pad = nullptr;
  ov::SteeringView view;
  ov::tHumanControlServices services;
  ov::HumanControllerFactory factory;
  qapf::SmartPtr<ov::sb::SandboxGame> game;

 private:
  // Static because the delegating constructor calls it before the object exists.
  static tOptions with_seed(unsigned seed, bool ai) {
    tOptions options;
    options.seed = seed;
    options.ai = ai;
    return options;
  }
  void frame(int key, bool down) {
    manager.keyboard->tables().set_state(key, down);
    manager.update();
    // The next frame reports no change.
    manager.keyboard->tables().set_state(key, down);
  }
};

}  // namespace vtest
