// Per-tick costs of the players' movement on the generated motion data:
// fourteen bodies moving with what the rules read (events, feet, "ball",
// "OpponentMover", one whole pose), and its parts.

#include "MovementScene.h"

#include "movement/MovementParametrics.h"

#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace {

// OgreMain without a render system and the staged motion data.
struct tContent {
  Ogre::LogManager log;
  std::unique_ptr<Ogre::Root> root;
  std::unique_ptr<ov::movement::tMovementParametrics> parametrics;

  tContent() {
    log.createLog("", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    const std::string stage = VELMORA_STAGE_DIR;
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(stage + "/media/skel_info",
                                                                   "FileSystem", "player");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("player");
    // The clip repository reads "data/motion/" from the working folder.
    if (chdir(stage.c_str()) != 0) throw std::runtime_error("no stage folder");
    parametrics = ov::movement::load_movement_parametrics(stage + "/data/movement-parametrics.xml");
  }
  ~tContent() {
    parametrics.reset();
    root.reset();
  }
};

tContent& content() {
  static tContent instance;
  return instance;
}

// A warm scene: every path has run once.
scene::MovementScene& warm_scene() {
  static scene::MovementScene movement(*content().parametrics, 11);
  static bool warm = false;
  if (!warm) {
    for (int t = 0; t < 600; ++t) movement.tick();
    warm = true;
  }
  return movement;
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
