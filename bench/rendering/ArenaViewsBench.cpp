// Our CPU per rendered frame for the ball, stadium, boards and crowd views
// of a running match, what all of a match's views cost per frame, and the
// GL driver's share of a frame beside it. Needs a display: run under
// xvfb-run from the staged game folder. The arena has about 1,000 fans and
// the floor's mirror at 512 x 512. The views' memory is reported as the
// counter "views_MB" (resident size with the match's views attached minus
// without).

#include "MatchShapes.h"
#include "MatchSim.h"
#include "engine/BasicGame.h"
#include "game/SandboxGame.h"
#include "player/FansModel.h"
#include "rendering/AdvertisingBoards.h"
#include "rendering/ArenaViews.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/MatchViews.h"
#include "rendering/Ogre3DBallView.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/SdlWindow.h"
#include "rendering/StadiumViews.h"
#include "sound/SoundManager.h"

#include <OgreRoot.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

double resident_mb() {
  long pages = 0;
  long resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// One window, renderer and match for the whole run (OGRE has one root).
struct tArena {
  std::unique_ptr<ov::SdlWindow> window;
  std::unique_ptr<ov::Ogre3DRenderer> renderer;
  ov::Sound* sound = nullptr;
  qapf::SmartPtr<ov::MVCRendererOgre3D> space;
  qapf::SmartPtr<ov::sb::SandboxGame> game;
  ov::Ogre3DBallView* ball = nullptr;
  ov::Ogre3DStadiumView* stadium = nullptr;
  ov::StadiumAtmosphereView* crowd = nullptr;
  ov::Ogre3DMatchView* match = nullptr;
  double views_mb = 0.0;
};

template <class V>
V* find(ov::MVCRendererOgre3D& space) {
  for (ov::Ogre3DBaseView* v : space.get_views())
    if (auto* found = dynamic_cast<V*>(v)) return found;
  return nullptr;
}

tArena* arena() {
  static tArena* a = nullptr;
  if (a || !std::getenv("DISPLAY")) return a;
  a = new tArena;
  a->window = std::make_unique<ov::SdlWindow>("Velmora: Kestrel Cup", 1024, 768, false);
  Ogre::NameValuePairList parameters;
  parameters["parentWindowHandle"] = a->window->parent_window_handle();
  a->renderer = std::make_unique<ov::Ogre3DRenderer>(parameters);
  // Never released, like the arena: the crowd's voice plays on it.
  a->sound = new ov::Sound();
  ov::MVCRendererOgre3D::tConstruction c;
  c.renderer = a->renderer.get();
  c.sound = a->sound;
  a->space = qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
  matchview::register_match_shapes(*a->space);
  ov::tArenaSettings settings;
  settings.mirror_detail = 0.5f;
  settings.fan_detail = 0.75f;
  a->space->set_arena_settings(settings);
  ov::register_arena_views(*a->space);
  matchsim::tMatchOptions options;
  a->game = matchsim::build_game(options);
  a->space->set_game(a->game.get());
  const double before = resident_mb();
  a->game->attach_view_space(a->space.get());
  a->space->set_timeline(a->space->create_timeline());
  // Warm: ten seconds of play, a frame drawn now and then.
  for (int tick = 0; tick < 300; ++tick) {
    a->game->update(a->game->get_seconds_per_tick());
    a->game->update_views(0.5f);
    if (tick % 30 == 0) Ogre::Root::getSingleton().renderOneFrame();
  }
  a->views_mb = resident_mb() - before;
  a->ball = find<ov::Ogre3DBallView>(*a->space);
  a->stadium = find<ov::Ogre3DStadiumView>(*a->space);
  a->crowd = find<ov::StadiumAtmosphereView>(*a->space);
  a->match = find<ov::Ogre3DMatchView>(*a->space);
  return a;
}

bool ready(benchmark::State& state, tArena*& a) {
  a = arena();
  if (!a) state.SkipWithError("no display: run under xvfb-run from the staged game folder");
  return a != nullptr;
}

// One frame of the ball view: interpolation, node, shadow.
void BM_BallViewFrame(benchmark::State& state) {
  tArena* a;
  if (!ready(state, a)) return;
  float alpha = 0.0f;
  for (auto _ : state) {
    alpha = alpha > 0.9f ? 0.0f : alpha + 0.1f;
    a->ball->update(alpha);
  }
}
BENCHMARK(BM_BallViewFrame);

// The ball view's tick: states, timeline push, sound check.
void BM_BallViewTick(benchmark::State& state) {
  tArena* a;
  if (!ready(state, a)) return;
  for (auto _ : state) a->ball->post_update(1.0f / 30.0f);
}
BENCHMARK(BM_BallViewTick);

// The stadium view's frame and tick (the boards scroll in the tick).
void BM_StadiumAndBoards(benchmark::State& state) {
  tArena* a;
  if (!ready(state, a)) return;
  for (auto _ : state) {
    a->stadium->update(0.5f);
    a->stadium->post_update(1.0f / 30.0f);
  }
  state.counters["boards"] = static_cast<double>(a->stadium->get_boards()->get_boards().size());
  state.counters["fans"] = a->stadium->get_fan_count();
  state.counters["views_MB"] = a->views_mb;
}
BENCHMARK(BM_StadiumAndBoards);

// The crowd's frame with a goal's cheering running.
void BM_CrowdFrame(benchmark::State& state) {
  tArena* a;
  if (!ready(state, a)) return;
  ov::tAtmosphere goal;
  goal.cheer = goal.goal = true;
  a->crowd->notify(&goal);
  for (auto _ : state) a->crowd->update(0.5f);
}
BENCHMARK(BM_CrowdFrame);

// Every view of the match for one frame (players as shapes, fader, field
// and goal views, ball, stadium, crowd).
void BM_AllMatchViewsFrame(benchmark::State& state) {
  tArena* a;
  if (!ready(state, a)) return;
  float alpha = 0.0f;
  for (auto _ : state) {
    alpha = alpha > 0.9f ? 0.0f : alpha + 0.1f;
    a->game->update_views(alpha);
  }
  state.counters["views"] = static_cast<double>(a->space->get_views().size());
}
BENCHMARK(BM_AllMatchViewsFrame);

// OGRE's frame at 1024 x 768 under the software GL: scene walk, the
// mirror's second pass, the driver. Not our code; for where a frame's time
// goes.
void BM_RenderOneFrame(benchmark::State& state) {
  tArena* a;
  if (!ready(state, a)) return;
  for (auto _ : state) Ogre::Root::getSingleton().renderOneFrame();
}
BENCHMARK(BM_RenderOneFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
