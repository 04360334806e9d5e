// What one script call costs from the tick: the game's own scripts on a
// headless two-team scene, called through the gateway as the AI calls them.

#include <boost/python.hpp>

#include "TeamScene.h"
#include "camera/CameraManager.h"
#include "camera/HeadlessSceneCamera.h"
#include "camera/MatchCameras.h"
#include "scripting/HeadlessBallView.h"
#include "scripting/PythonBinding.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptObjects.h"

#include <qapf/Paths.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

struct tFixture {
  tFixture() {
    // python.log goes to a throwaway per-user folder; the scripts and the
    // teams come from the staged game folder.
    char folder[] = "/tmp/velmora-bench-XXXXXX";
    if (mkdtemp(folder)) setenv("XDG_DATA_HOME", folder, 1);
    qapf::set_app_folder_name("Quarnel/Velmora");
    if (chdir(VELMORA_STAGE_DIR) != 0) std::abort();
    binding.setup(std::string(VELMORA_STAGE_DIR) + "/", "media/scripts/");
    game = std::make_unique<scene::TeamGame>(match);
    int i = 0;
    for (ov::TeamModel* team : {game->home.get(), game->visitor.get()})
      for (ov::PlayerModel* p : team->get_field_players()) {
        const Ogre::Vector3 at(-8.0f + 2.5f * static_cast<float>(i % 7), 0.0f,
                               team == game->home.get() ? -6.0f : -9.0f);
        p->set_position(at);
        p->set_member_position(Ogre::Vector2(at.x, at.z));
        ++i;
      }
  }
  const ov::bind::tScriptMethods& methods() const { return binding.get_script_methods(); }

  ov::bind::PythonBinding binding;
  scene::FakeTeamMatch match;
  std::unique_ptr<scene::TeamGame> game;
};

tFixture& fixture() {
  static tFixture* made = new tFixture();
  return *made;
}

void BM_DefenceValue(benchmark::State& state) {
  const auto& methods = fixture().methods();
  int index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(methods.calc_defense_value_generic(index, 6, 0.4f));
    index = (index + 1) % 6;
  }
}
BENCHMARK(BM_DefenceValue);

void BM_PassRating(benchmark::State& state) {
  tFixture& f = fixture();
  const auto& players = f.game->home->get_field_players();
  std::size_t candidate = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.methods().rate_pass_partner(players[0], players[candidate]));
    candidate = candidate % (players.size() - 1) + 1;
  }
}
BENCHMARK(BM_PassRating);

void BM_ReactionTime(benchmark::State& state) {
  tFixture& f = fixture();
  ov::PlayerModel* player = f.game->home->get_field_players()[2];
  for (auto _ : state)
    benchmark::DoNotOptimize(f.methods().calc_state_change_reaction_time(player, ov::TS_DEFEND));
}
BENCHMARK(BM_ReactionTime);

// The cost of the call itself: a script function that does nothing.
void BM_EmptyCall(benchmark::State& state) {
  tFixture& f = fixture();
  boost::python::object ns = f.binding.get_namespace();
  boost::python::object kept = ns["calc_defense_value_generic"];
  ns["calc_defense_value_generic"] = boost::python::eval("lambda i, n, v: 0.0", ns, ns);
  for (auto _ : state) benchmark::DoNotOptimize(f.methods().calc_defense_value_generic(0, 6, 0.4f));
  ns["calc_defense_value_generic"] = kept;
}
BENCHMARK(BM_EmptyCall);

// A failing call: the error is counted, not printed, after the first time.
void BM_MissingFunction(benchmark::State& state) {
  tFixture& f = fixture();
  boost::python::object ns = f.binding.get_namespace();
  boost::python::object kept = ns["calc_defense_value_generic"];
  boost::python::api::delitem(ns, "calc_defense_value_generic");
  for (auto _ : state) benchmark::DoNotOptimize(f.methods().calc_defense_value_generic(0, 6, 0.4f));
  ns["calc_defense_value_generic"] = kept;
}
BENCHMARK(BM_MissingFunction);

// An upper bound of the AI's share in one tick: every line defender of one
// team asks for its value and the ball holder rates all five team-mates.
void BM_AiCallsOfOneTick(benchmark::State& state) {
  tFixture& f = fixture();
  const auto& players = f.game->home->get_field_players();
  for (auto _ : state) {
    for (int index = 0; index < 6; ++index)
      benchmark::DoNotOptimize(f.methods().calc_defense_value_generic(index, 6, 0.4f));
    for (std::size_t c = 1; c < players.size(); ++c)
      benchmark::DoNotOptimize(f.methods().rate_pass_partner(players[0], players[c]));
  }
}
BENCHMARK(BM_AiCallsOfOneTick);

// One rendered frame of the broadcast camera as the game draws it: the
// camera manager's frame step with the script call, the ball moving with
// an owner, so the script looks the players up every third frame.
void BM_BroadcastCameraFrame(benchmark::State& state) {
  tFixture& f = fixture();
  ov::BallModel& ball = *f.game->ball;
  ball.set_ball_owner(f.game->home.get());
  ov::HeadlessBallView view(ball);
  ov::HeadlessSceneCamera camera;
  ov::CameraManager manager(nullptr, &camera, nullptr);
  ov::MatchCameras cameras(manager, &f.methods(), &view);
  cameras.start_match_camera();
  float time = 0.0f;
  for (auto _ : state) {
    time += 1.0f / 60.0f;
    ball.set_position(
        Ogre::Vector3(6.0f * std::sin(time * 0.7f), 1.0f, 15.0f * std::sin(time * 0.3f)));
    view.update();
    manager.interpolate(1.0f);
    manager.frame_update(1.0f / 60.0f);
  }
  ball.set_ball_owner(nullptr);
}
BENCHMARK(BM_BroadcastCameraFrame);

// One tick of the seven-metre camera: the manager's tick step with the
// script call.
void BM_SevenMetreCameraTick(benchmark::State& state) {
  tFixture& f = fixture();
  ov::BallModel& ball = *f.game->ball;
  ov::HeadlessBallView view(ball);
  ov::HeadlessSceneCamera camera;
  ov::CameraManager manager(nullptr, &camera, nullptr);
  ov::MatchCameras cameras(manager, &f.methods(), &view);
  cameras.start_seven_meter_camera(ov::FS_LEFT, 0.0f);
  float time = 0.0f;
  for (auto _ : state) {
    time += 1.0f / 30.0f;
    ball.set_position(Ogre::Vector3(2.0f * std::sin(time), 1.0f, 13.0f));
    view.update();
    manager.update(1.0f / 30.0f);
  }
}
BENCHMARK(BM_SevenMetreCameraTick);

}  // namespace
