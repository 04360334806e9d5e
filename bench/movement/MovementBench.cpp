// Costs of the motion data: loading "data/movement-parametrics.xml" with all
// its clips at start-up, and one catcher's search along a flying ball's
// predicted path (run for every waiting catcher each tick).

#include "match/BallTrajectory.h"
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

}  // namespace
