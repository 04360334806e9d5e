// Per-tick costs of the animation library on the generated player rig:
// sampling one clip, blending three, applying a pose to the skeleton.

#include <qomgal/AnimationPlayback.h>
#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationRepository.h>
#include <qomgal/AnimationTrack.h>
#include <qomgal/CompositePlayback.h>
#include <qomgal/Skeleton.h>

#include <OgreBone.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// OgreMain without a render system and the staged player content.
struct tRig {
  // Members are destroyed in reverse order: the resources go before the repository that gave out
  // their tracks, and the log goes last.
  Ogre::LogManager log;
  std::unique_ptr<Ogre::Root> root;
  std::unique_ptr<qomgal::FileAnimationRepository> repository;
  std::unique_ptr<qomgal::Skeleton> skeleton;
  std::vector<std::unique_ptr<qomgal::AnimationPlaybackResource>> resources;

  tRig() {
    log.createLog("", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    const std::string stage = VELMORA_STAGE_DIR;
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(stage + "/media/skel_info",
                                                                   "FileSystem", "player");
    // The group has to be set up before the skeleton below is looked up by name.
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("player");
    repository = std::make_unique<qomgal::FileAnimationRepository>(stage + "/data/motion");
    skeleton = std::make_unique<qomgal::Skeleton>("player.skeleton");
    // The benchmarks pick clips by index, so this order counts: 0 stands, 1 walks, 2 runs.
    for (const char* name : {"run_stand", "run_walk_fwd", "run_fwd"}) {
      qomgal::AnimationTrack* track = repository->get_track(name);
      if (!track) throw std::runtime_error(std::string("missing clip ") + name);
      resources.push_back(std::make_unique<qomgal::AnimationPlaybackResource>(
          track, skeleton->getBone(static_cast<unsigned short>(0))));
    }
  }
};

tRig& rig() {
  // Built on the first call, which each benchmark makes before its loop, so loading stays out of
  // the measured time.
  static tRig instance;
  return instance;
}

constexpr float TICK = 1.0f / 30.0f;

void BM_SampleOneClip(benchmark::State& state) {
  qomgal::AnimationTrack* walk = rig().resources[1]->track;
  qomgal::tPose pose;
  float time = 0.0f;
  for (auto _ : state) {
    walk->sample_pose(time += TICK, pose);
    // Without this the compiler could drop the sampling, as nothing reads the pose.
    benchmark::DoNotOptimize(pose);
  }
}
BENCHMARK(BM_SampleOneClip);

void BM_BlendThreeClips(benchmark::State& state) {
  // Declared before blend so that they outlive it: the composite's destructor still writes to each
  // child's event_handler.
  qomgal::AnimationPlayback idle(rig().resources[0].get()), walk(rig().resources[1].get()),
      run(rig().resources[2].get());
  qomgal::CompositePlayback blend;
  blend.start_playback(&idle, 0.0f);
  // A fade of 1e9 does not end within the run, so all three children stay in the list.
  blend.start_playback(&walk, 1e9f);
  blend.start_playback(&run, 1e9f);
  for (auto _ : state) {
    blend.advance(TICK);
    // Built anew in each iteration, so its construction is part of the measured time.
    qomgal::tPose pose;
    blend.evaluate(pose, 1.0f);
    benchmark::DoNotOptimize(pose);
  }
}
BENCHMARK(BM_BlendThreeClips);

void BM_ApplyPoseToSkeleton(benchmark::State& state) {
  qomgal::Skeleton& skeleton = *rig().skeleton;
  qomgal::tPose pose;
  // Sampled once outside the loop, so that only reset, apply and update are timed.
  rig().resources[2]->track->sample_pose(0.3f, pose);
  for (auto _ : state) {
    qomgal::reset_skeleton(skeleton);
    qomgal::apply_pose(pose, skeleton);
    skeleton._updateTransforms();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ApplyPoseToSkeleton);

}  // namespace
