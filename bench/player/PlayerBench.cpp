// Players and teams in a tick: fourteen players running with their bodies,
// look-at and executors (no AI), against the same game with everyone on
// the bench; one skinning of the body; one ball-body contact test.

#include "TeamScene.h"
#include "player/PlayerCollision.h"

#include <memory>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace scene;

namespace {

bool enter_stage(benchmark::State& state) {
  if (chdir(VELMORA_STAGE_DIR) != 0) {
    state.SkipWithError("no staged game folder");
    return false;
  }
  start_headless_ogre(VELMORA_STAGE_DIR);
  return true;
}

// The staged motion data, loaded once (released before OGRE at exit).
const ov::movement::tMovementParametrics* motion(bool animated) {
  static std::unique_ptr<ov::movement::tMovementParametrics> loaded;
  if (!animated) return nullptr;
  if (!loaded) loaded = ov::movement::load_movement_parametrics();
  return loaded.get();
}

// The whole tick: ball, court, both teams with fourteen players running,
// their bodies against the ball, separation, look-at, executors. Animated:
// the movement's bodies (their own moving and sampling included); else
// bodies that glide, so the tick holds the players' own work alone.
void BM_TickFourteenPlayersRunning(benchmark::State& state) {
  if (!enter_stage(state)) return;
  FakeTeamMatch match;
  tTeamGameSetup setup;
  setup.bodies = state.range(0) != 0;
  setup.motion = motion(state.range(1) != 0);
  qapf::SmartPtr<TeamGame> game(new TeamGame(match, setup));
  Scrimmage scrimmage(*game, match);
  for (int i = 0; i < 60; ++i) scrimmage.tick();
  for (auto _ : state) scrimmage.tick();
  benchmark::DoNotOptimize(game->ball->get_position());
}
BENCHMARK(BM_TickFourteenPlayersRunning)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->ArgNames({"bodies", "animated"});

// The same game and shots with every player on the bench (only their
// stamina moves): the part of the tick that is not the players'.
void BM_TickEveryoneOnTheBench(benchmark::State& state) {
  if (!enter_stage(state)) return;
  FakeTeamMatch match;
  tTeamGameSetup setup;
  setup.motion = motion(state.range(0) != 0);
  qapf::SmartPtr<TeamGame> game(new TeamGame(match, setup));
  Scrimmage scrimmage(*game, match);
  for (ov::TeamModel* team : {game->home.get(), game->visitor.get()})
    for (ov::PlayerModel* p : team->get_players()) team->take_off_field(*p);
  for (int i = 0; i < 60; ++i) scrimmage.tick();
  for (auto _ : state) scrimmage.tick();
  benchmark::DoNotOptimize(game->ball->get_position());
}
BENCHMARK(BM_TickEveryoneOnTheBench)->Arg(0)->Arg(1)->ArgNames({"animated"});

// One skinning and placement of the collision body as the contact test
// does it (one transform per bone), and with every vertex skinned.
void BM_BodySkinning(benchmark::State& state) {
  if (!enter_stage(state)) return;
  ov::PlayerCollision body;
  qomgal::tPose pose;
  pose.bone_orientations[14] = Ogre::Quaternion(Ogre::Degree(-60.0f), Ogre::Vector3::UNIT_X);
  const Ogre::Quaternion turn(Ogre::Degree(35.0f), Ogre::Vector3::UNIT_Y);
  const bool vertices = state.range(0) != 0;
  for (auto _ : state) {
    body.place(pose, Ogre::Vector3(2.0f, 0.0f, -3.0f), turn, Ogre::Vector3(0.86f, 0.86f, 0.86f));
    if (vertices) benchmark::DoNotOptimize(body.get_positions().data());
  }
  state.counters["vertices"] = body.get_vertex_count();
  state.counters["triangles"] = body.get_index_count() / 3;
}
BENCHMARK(BM_BodySkinning)->Arg(0)->Arg(1)->ArgNames({"every_vertex"});

// One contact test of a player whose body a 25 m/s ball flies past at 0.4 m:
// the coarse test, the skinning and 18 sub-steps over the body.
void BM_BodyContactTestNearMiss(benchmark::State& state) {
  if (!enter_stage(state)) return;
  FakeTeamMatch match;
  tTeamGameSetup setup;
  setup.bodies = true;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match, setup));
  ov::PlayerModel& player = *game->home->get_field_players()[0];
  player.set_position(Ogre::Vector3::ZERO);
  game->home->put_on_field(player);
  ov::BallModel& ball = *game->ball;
  ov::PlayerCollision& body = *game->get_player_collision();
  std::uint32_t tick = 0;
  for (auto _ : state) {
    ball.set_position(Ogre::Vector3(0.55f, 1.2f, -0.4f));
    ball.update(1.0f / 30.0f);
    ball.set_position(Ogre::Vector3(0.55f, 1.2f, 0.43f));
    body.set_placed_for(-1, ++tick);  // a new tick: skin again
    benchmark::DoNotOptimize(game->contacts->test_player(player, ball, body));
  }
}
BENCHMARK(BM_BodyContactTestNearMiss);

}  // namespace
