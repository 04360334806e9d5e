// Costs of the players' actions in a match: the searches of six waiting
// catchers and six blocking defenders along a flying pass (what every tick
// of a pass asks of the actions), and whole ticks of such a scene with the
// animated bodies, with and without the actions.

#include "TeamScene.h"
#include "action/ActionRequests.h"
#include "ball/BallModel.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"
#include "movement/MovementParametrics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr float TICK = 1.0f / 30.0f;

struct tContent {
  std::unique_ptr<ov::movement::tMovementParametrics> parametrics;
  tContent() {
    std::filesystem::current_path(VELMORA_STAGE_DIR);
    scene::start_headless_ogre(".");
    parametrics = ov::movement::load_movement_parametrics();
  }
};

const ov::movement::tMovementParametrics& content() {
  static tContent instance;
  return *instance.parametrics;
}

// Both teams with animated bodies: six home players on court, the first
// with the ball, six visitors in front of them; with `actions`, a long pass
// across the court, the other five home players waiting to catch it and the
// six visitors blocking. Runs to the release.
struct tScene {
  scene::FakeTeamMatch match;
  qapf::SmartPtr<scene::TeamGame> game;
  std::vector<ov::PlayerModel*> home, visitors;

  explicit tScene(bool actions) {
    scene::tTeamGameSetup setup;
    setup.motion = &content();
    setup.bodies = true;
    game = new scene::TeamGame(match, setup);
    home = game->home->get_field_players();
    visitors = game->visitor->get_field_players();
    for (ov::TeamModel* team : {game->home.get(), game->visitor.get()})
      for (ov::PlayerModel* p : team->get_players()) team->take_off_field(*p);
    for (int i = 0; i < 6; ++i) {
      place(*home[i], -7.5f + 3.0f * i, -4.0f - (i % 2), -90.0f);
      place(*visitors[i], i < 5 ? -6.0f + 3.0f * i : 0.0f, i < 5 ? -5.5f : -12.0f, 90.0f);
    }
    game->ball->set_ball_holder(home[0]);
    game->ball->set_ball_owner(game->home.get());
    game->run(2);
    if (!actions) return;
    for (ov::PlayerModel* v : visitors) v->set_blocking(true);
    ov::tPassParameter pass;
    pass.giver = home[0];
    pass.receiver = home[5];
    ov::action::start_pass(*home[0], pass);
    for (int i = 1; i < 6; ++i) {
      ov::tCatchBallParameter catching;
      catching.passer = home[0];
      ov::action::start_catch(*home[i], catching);
    }
    for (int i = 0; i < 90 && game->ball->get_ball_holder(); ++i) game->run(1);
    game->run(1);
  }

  void place(ov::PlayerModel& p, float x, float z, float heading) {
    p.get_team()->put_on_field(p);
    ov::movement::MotionController& c = *p.get_motion_controller();
    const qomgal::tTransform at(Ogre::Vector3(x, 0.0f, z),
                                ov::movement::orientation_of_heading(heading));
    c.get_mover().take_over(at);
    c.apply_pose();
    p.set_position(at.position);
  }
};

// The actions' updates of one tick, the world held still just after the
// release: five catchers and six blockers search the ball's path (the ball
// is still too far for any clip, so every one of them searches each time).
void BM_CatchAndBlockSearches(benchmark::State& state) {
  tScene s(true);
  std::vector<ov::action::Action*> running;
  for (ov::PlayerModel* p : s.home)
    if (p->get_current_action_id() == ov::action::AT_CATCH)
      running.push_back(p->get_current_action());
  for (ov::PlayerModel* p : s.visitors)
    if (p->get_current_action_id() == ov::action::AT_BLOCK)
      running.push_back(p->get_current_action());
  for (auto _ : state)
    for (ov::action::Action* a : running) a->update(0.0f);
  state.counters["actions"] = static_cast<double>(running.size());

  // Blockers that found a clip stop searching while it is pending.
  int attempts = 0;
  for (ov::PlayerModel* p : s.visitors) attempts += p->get_statistics().block_attempts;
  state.counters["attempts"] = attempts;
}
BENCHMARK(BM_CatchAndBlockSearches)->Unit(benchmark::kMicrosecond);

// Whole ticks of the scene from the release on (bodies, ball, contacts and
// the actions), 30 ticks per scene.
void tick_scene(benchmark::State& state, bool actions) {
  for (auto _ : state) {
    state.PauseTiming();
    tScene s(actions);
    state.ResumeTiming();
    for (int i = 0; i < 30; ++i) s.game->run(1);
  }
  state.counters["ticks"] =
      benchmark::Counter(30.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TicksWithActions(benchmark::State& state) {
  tick_scene(state, true);
}
BENCHMARK(BM_TicksWithActions)->Unit(benchmark::kMillisecond);

void BM_TicksWithoutActions(benchmark::State& state) {
  tick_scene(state, false);
}
BENCHMARK(BM_TicksWithoutActions)->Unit(benchmark::kMillisecond);

}  // namespace
