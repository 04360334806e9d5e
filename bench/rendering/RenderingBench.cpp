// The replay rings' per-tick cost (one push and one interpolated sample),
// and the start-up to the first drawn frame (needs a display: run under
// xvfb-run from the staged game folder).

#include "MatchSim.h"
#include "game/SandboxGame.h"
#include "player/PlayerModel.h"
#include "rendering/ArenaViews.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DBaseViewTimeline.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DPlayerView.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/SdlWindow.h"

#include <OgreQuaternion.h>
#include <OgreRoot.h>
#include <OgreVector.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace {

// A ball's state: position, orientation, a spin and two flags.
struct tBallState {
  Ogre::Vector3 position = Ogre::Vector3::ZERO;
  Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
  float spin = 0.0f;
  bool taken = false;
  bool visible = true;
  static tBallState interpolate(const tBallState& a, const tBallState& b, float t) {
    tBallState s = b;
    s.position = a.position * (1.0f - t) + b.position * t;
    s.orientation = Ogre::Quaternion::nlerp(t, a.orientation, b.orientation, true);
    s.spin = a.spin * (1.0f - t) + b.spin * t;
    return s;
  }
  void serialize(qapf::tArchive&) {}
};

// A player's state: the root and 62 bone rotations.
struct tPoseState {
  Ogre::Vector3 position = Ogre::Vector3::ZERO;
  std::array<Ogre::Quaternion, 62> bones;
  tPoseState() { bones.fill(Ogre::Quaternion::IDENTITY); }
  static tPoseState interpolate(const tPoseState& a, const tPoseState& b, float t) {
    tPoseState s;
    s.position = a.position * (1.0f - t) + b.position * t;
    for (std::size_t i = 0; i < s.bones.size(); ++i)
      s.bones[i] = Ogre::Quaternion::nlerp(t, a.bones[i], b.bones[i], true);
    return s;
  }
  void serialize(qapf::tArchive&) {}
};

template <class T>
void BM_TimelinePushAndSample(benchmark::State& state) {
  ov::Ogre3DBaseViewTimelineRingBuffered<T> ring(600);
  T s;
  float time = 0.0f;
  for (auto _ : state) {
    s.position.x += 0.01f;
    ring.push(s);
    time += 0.37f;
    if (time >= 19.0f) time -= 19.0f;
    benchmark::DoNotOptimize(ring.sample(time));
  }
}
BENCHMARK_TEMPLATE(BM_TimelinePushAndSample, tBallState);
BENCHMARK_TEMPLATE(BM_TimelinePushAndSample, tPoseState);

void BM_ComputeFrames(benchmark::State& state) {
  float time = 0.0f;
  int w = 0;
  for (auto _ : state) {
    time += 0.37f;
    if (time >= 19.0f) time -= 19.0f;
    w = (w + 1) % 600;
    benchmark::DoNotOptimize(ov::Ogre3DBaseViewTimeline::compute_frames(time, 600, w));
  }
}
BENCHMARK(BM_ComputeFrames);

// Window, OGRE's start-up with every resource group, the 3D view space and
// the first frame. Once per process (OGRE has one root).
void BM_StartupToFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run from the staged game folder");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto window = std::make_unique<ov::SdlWindow>("Velmora: Kestrel Cup", 1024, 768, false);
    Ogre::NameValuePairList parameters;
    parameters["parentWindowHandle"] = window->parent_window_handle();
    auto renderer = std::make_unique<ov::Ogre3DRenderer>(parameters);
    ov::MVCRendererOgre3D::tConstruction c;
    c.renderer = renderer.get();
    qapf::SmartPtr<ov::MVCRendererOgre3D> space(new ov::MVCRendererOgre3D(c));
    renderer->update_stats();
    Ogre::Root::getSingleton().renderOneFrame();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    space = nullptr;
    renderer.reset();
    window.reset();
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The process's resident memory in megabytes.
double resident_megabytes() {
  std::ifstream statm("/proc/self/statm");
  double size = 0.0, resident = 0.0;
  statm >> size >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Our CPU for one drawn frame of a match's player views (poses blended,
// bodies posed and placed, shadows, rings and name labels; no GL): the
// frame's update of every view after the match has run a few seconds.
// Needs a display; the window, renderer and match live to the process's
// end (OGRE's root goes with the process).
void BM_PlayerViewsFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run from the staged game folder");
    return;
  }
  // Google Benchmark calls this several times: the scene is made once.
  static qapf::SmartPtr<ov::MVCRendererOgre3D>* space = nullptr;
  static qapf::SmartPtr<ov::sb::SandboxGame>* game = nullptr;
  static int on_court = 0;
  static double views_megabytes = 0.0;
  if (!space) {
    auto* window = new ov::SdlWindow("Velmora: Kestrel Cup", 1280, 720, false);
    Ogre::NameValuePairList parameters;
    parameters["parentWindowHandle"] = window->parent_window_handle();
    auto* renderer = new ov::Ogre3DRenderer(parameters);
    ov::MVCRendererOgre3D::tConstruction c;
    c.renderer = renderer;
    space = new qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
    matchsim::tMatchOptions options;
    options.seed = 9;
    game = new qapf::SmartPtr<ov::sb::SandboxGame>(matchsim::build_game(options));
    // What the match's views add to the process: bodies, clones, labels,
    // the replay rings.
    const double before = resident_megabytes();
    (*space)->set_game(game->get());
    (*game)->attach_view_space(space->get());
    (*space)->set_timeline((*space)->create_timeline());
    (*game)->update_views(1.0f);
    Ogre::Root::getSingleton().renderOneFrame();
    views_megabytes = resident_megabytes() - before;
    for (int i = 0; i < 150; ++i) (*game)->update((*game)->get_seconds_per_tick());
    for (ov::Ogre3DBaseView* v : (*space)->get_views())
      if (auto* p = dynamic_cast<ov::Ogre3DPlayerView*>(v))
        on_court += p->get_player()->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT;
  }
  float alpha = 0.0f;
  for (auto _ : state) {
    alpha = alpha >= 0.9f ? 0.05f : alpha + 0.1f;
    (*game)->update_views(alpha);
  }
  state.counters["players_on_court"] = on_court;
  state.counters["views_MB"] = views_megabytes;
  state.counters["views"] = static_cast<double>((*space)->get_views().size());
}
BENCHMARK(BM_PlayerViewsFrame)->Unit(benchmark::kMicrosecond);

// A whole drawn frame of a match as the game shows it at 1024 x 576: every
// view's frame (bodies, ball, arena, crowd, boards) and OGRE's rendering
// with the floor's mirror. Made for a profile of where a frame goes
// (valgrind --tool=callgrind --toggle-collect='*BM_DrawnMatchFrame*');
// run it alone (--benchmark_filter=BM_DrawnMatchFrame): OGRE has one root
// per process.
void BM_DrawnMatchFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run from the staged game folder");
    return;
  }
  static qapf::SmartPtr<ov::MVCRendererOgre3D>* space = nullptr;
  static qapf::SmartPtr<ov::sb::SandboxGame>* game = nullptr;
  if (!space) {
    auto* window = new ov::SdlWindow("Velmora: Kestrel Cup", 1024, 576, false);
    Ogre::NameValuePairList parameters;
    parameters["parentWindowHandle"] = window->parent_window_handle();
    parameters["width"] = "1024";
    parameters["height"] = "576";
    auto* renderer = new ov::Ogre3DRenderer(parameters);
    ov::MVCRendererOgre3D::tConstruction c;
    c.renderer = renderer;
    space = new qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
    ov::tArenaSettings settings;
    settings.mirror_detail = 0.5f;
    settings.fan_detail = 0.75f;
    (*space)->set_arena_settings(settings);
    ov::register_arena_views(**space);
    matchsim::tMatchOptions options;
    options.seed = 9;
    game = new qapf::SmartPtr<ov::sb::SandboxGame>(matchsim::build_game(options));
    (*space)->set_game(game->get());
    (*game)->attach_view_space(space->get());
    (*space)->set_timeline((*space)->create_timeline());
    for (int i = 0; i < 150; ++i) (*game)->update((*game)->get_seconds_per_tick());
    // The broadcast view from the main stand.
    ov::tCameraState view;
    view.move_to_look_at(Ogre::Vector3(22.0f, 9.0f, 0.0f), Ogre::Vector3(0.0f, 0.0f, 0.0f));
    view.set_fov(Ogre::Degree(55.0f));
    (*space)->get_camera()->cut_to_state(view);
    (*space)->get_camera()->interpolate(1.0f);
    (*space)->get_camera()->frame_update(0.0f);
    (*game)->update_views(1.0f);
    Ogre::Root::getSingleton().renderOneFrame();
  }
  float alpha = 0.0f;
  for (auto _ : state) {
    alpha = alpha >= 0.9f ? 0.05f : alpha + 0.1f;
    (*game)->update_views(alpha);
    Ogre::Root::getSingleton().renderOneFrame();
  }
}
BENCHMARK(BM_DrawnMatchFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
