// Costs of the motion data: loading "data/movement-parametrics.xml" with all
// its clips at start-up, and one catcher's search along a flying ball's
// predicted path (run for every waiting catcher each tick). Costs of the
// players' movement per tick: fourteen bodies moving with what the rules read
// (events, feet, "ball", "OpponentMover", one whole pose), and its parts.

#include "MovementScene.h"
#include "engine/BallTrajectory.h"
#include "movement/MovementParametrics.h"

#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// OgreMain without a render system, run from the staged game folder.
struct tGame {
  Ogre::LogManager log;
  std::unique_ptr<Ogre::Root> root;
  std::unique_ptr<ov::movement::tMovementParametrics> parametrics;

  tGame() {
    log.createLog("", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    std::filesystem::current_path(VELMORA_STAGE_DIR);
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation("media/skel_info", "FileSystem",
                                                                   "player");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("player");
    parametrics = ov::movement::load_movement_parametrics();
  }
};

tGame& game() {
  static tGame instance;
  return instance;
}

// The whole file and every clip it names, read anew each time.
void BM_LoadParametrics(benchmark::State& state) {
  game().parametrics.reset();  // so that no holder keeps the clips read
  for (auto _ : state) {
    auto p = ov::movement::load_movement_parametrics();
    benchmark::DoNotOptimize(p.get());
  }
  game().parametrics = ov::movement::load_movement_parametrics();
}
BENCHMARK(BM_LoadParametrics)->Unit(benchmark::kMillisecond);

// A pass flying at a catcher's chest from 4 m: the 60-step predicted path
// searched against every catch leaf, then sorted.
void BM_CatchSearch(benchmark::State& state) {
  const ov::movement::TrajectoryDependantMotionSpace& space = *game().parametrics->catching;
  ov::tBallTrajectory flight;
  flight.recompute(Ogre::Vector3(-0.1f, 1.35f, 4.5f), Ogre::Vector3(0.0f, 1.47f, -13.33f));
  const Ogre::Vector3 catcher(0.0f, 0.0f, 0.0f);
  const Ogre::Quaternion facing = Ogre::Quaternion::IDENTITY;
  std::vector<ov::movement::tMotionCandidate> candidates;
  candidates.reserve(64);
  std::size_t found = 0;
  for (auto _ : state) {
    candidates.clear();
    space.find_motions(catcher, facing, flight, 5.0f, 1, candidates);
    ov::movement::TrajectoryDependantMotionSpace::sort_candidates(candidates);
    found += candidates.size();
    benchmark::DoNotOptimize(candidates.data());
  }
  state.counters["candidates"] =
      static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CatchSearch)->Unit(benchmark::kMicrosecond);

// A warm scene: every path has run once.
// Built again when the parametrics were loaded anew (BM_LoadParametrics).
scene::MovementScene& warm_scene() {
  static std::unique_ptr<scene::MovementScene> movement;
  static const ov::movement::tMovementParametrics* built_on = nullptr;
  if (!movement || built_on != game().parametrics.get()) {
    built_on = game().parametrics.get();
    movement = std::make_unique<scene::MovementScene>(*built_on, 11);
    for (int t = 0; t < 600; ++t) movement->tick();
  }
  return *movement;
}

// The whole movement tick of 14 players: orders, special clips, the game's
// model updates (movement machine, motion controller, mover), and the reads
// of the rules. Budget: 60 us.
void BM_FourteenPlayersMoving(benchmark::State& state) {
  scene::MovementScene& movement = warm_scene();
  for (auto _ : state) {
    movement.tick();
    benchmark::DoNotOptimize(movement.get_bones().data());
  }
}
BENCHMARK(BM_FourteenPlayersMoving);

// The same bodies updated without the reads: movement machine, motion
// controller and mover alone (no bone is sampled).
void BM_FourteenBodiesUpdateOnly(benchmark::State& state) {
  scene::MovementScene& movement = warm_scene();
  for (auto _ : state) {
    for (const auto& body : movement.get_bodies()) body->update(scene::MovementScene::TICK);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FourteenBodiesUpdateOnly);

// The rules' reads of one body: six leg bones and the "ball" bone.
void BM_SevenBonesOfOneBody(benchmark::State& state) {
  scene::MovementScene& movement = warm_scene();
  ov::SkeletonAnimatedModel& body = *movement.get_bodies()[3];
  const std::uint16_t ball = body.find_bone_handle("ball");
  for (auto _ : state) {
    body.get_motion_controller()->apply_pose();  // sampled again each time
    for (std::uint16_t foot : scene::MovementScene::FEET)
      benchmark::DoNotOptimize(body.get_bone_position(foot));
    benchmark::DoNotOptimize(body.get_bone_position(ball));
  }
}
BENCHMARK(BM_SevenBonesOfOneBody);

// The whole pose of one body (for the collision shape near the ball).
void BM_WholePoseOfOneBody(benchmark::State& state) {
  scene::MovementScene& movement = warm_scene();
  ov::SkeletonAnimatedModel& body = *movement.get_bodies()[3];
  for (auto _ : state) {
    body.get_motion_controller()->apply_pose();
    benchmark::DoNotOptimize(&body.get_pose());
  }
}
BENCHMARK(BM_WholePoseOfOneBody);

// For comparison: the whole poses of all fourteen bodies, as a tick would
// pay if it sampled everything.
void BM_FourteenWholePoses(benchmark::State& state) {
  scene::MovementScene& movement = warm_scene();
  for (auto _ : state) {
    for (const auto& body : movement.get_bodies()) {
      body->get_motion_controller()->apply_pose();
      benchmark::DoNotOptimize(&body->get_pose());
    }
  }
}
BENCHMARK(BM_FourteenWholePoses);

}  // namespace
