// matchview: a seeded computer-against-computer match in a window, in real
// time: the arena with its boards, fans and the floor's mirror, the ball,
// the players, the crowd's sound, and a fixed broadcast camera.
//   matchview [--home GER] [--visitor FRA] [--seed 5489] [--half 1800]
//             [--width 1024] [--height 768] [--speed 1] [--seconds 0]
//             [--screenshot shot.png --shot-at 20[,40,...]] [--stage DIR]
//             [--mirror 1] [--mirror-detail 0.5] [--fans 0.75] [--debug 0]
// Runs from the staged game folder (or --stage). Closing the window ends it;
// --seconds ends it after that much match time, a screenshot after the shot
// (several times give shot-20.png, shot-40.png, ...).

#include "MatchShapes.h"
#include "MatchSim.h"

#include "engine/BasicGame.h"
#include "rendering/ArenaViews.h"
#include "rendering/MVCDebugRenderer.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/SdlWindow.h"
#include "sandbox/SandboxGame.h"
#include "sound/SoundManager.h"

#include <qapf/LogOutputter.h>
#include <qapf/LogStream.h>

#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class ErrorLog : public qapf::logging::LogOutputter {
 public:
  ErrorLog() : LogOutputter("matchview") { ov::g_log.add_outputter(this, false); }
  ~ErrorLog() override { ov::g_log.remove_outputter(this); }
  void write(const qapf::logging::tLogRecord& record) override {
    if (record.type == qapf::logging::LT_ERROR) std::cerr << "log: " << record.text << "\n";
  }
};

struct tOptions {
  matchsim::tMatchOptions match;
  unsigned width = 1024;
  unsigned height = 768;
  double speed = 1.0;
  double seconds = 0.0;  // match seconds to show; 0: until closed or over
  std::string screenshot;
  std::vector<double> shot_at = {10.0};
  std::string stage;
  ov::tArenaSettings arena;
  bool debug = false;
};

bool parse(int argc, char** argv, tOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (key == "--home")
      o.match.home = value;
    else if (key == "--visitor")
      o.match.visitor = value;
    else if (key == "--seed")
      o.match.seed = static_cast<unsigned>(std::stoul(value));
    else if (key == "--half")
      o.match.half_time_length = std::stoi(value);
    else if (key == "--width")
      o.width = static_cast<unsigned>(std::stoul(value));
    else if (key == "--height")
      o.height = static_cast<unsigned>(std::stoul(value));
    else if (key == "--speed")
      o.speed = std::stod(value);
    else if (key == "--seconds")
      o.seconds = std::stod(value);
    else if (key == "--screenshot")
      o.screenshot = value;
    else if (key == "--shot-at") {
      o.shot_at.clear();
      std::size_t start = 0;
      while (start <= value.size()) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        o.shot_at.push_back(std::stod(value.substr(start, comma - start)));
        start = comma + 1;
      }
    } else if (key == "--stage")
      o.stage = value;
    else if (key == "--mirror")
      o.arena.field_mirror = value != "0";
    else if (key == "--mirror-detail")
      o.arena.mirror_detail = std::stof(value);
    else if (key == "--fans")
      o.arena.fan_detail = std::stof(value);
    else if (key == "--debug")
      o.debug = value != "0";
    else
      return false;
  }
  return true;
}

int run(const tOptions& o) {
  const Clock::time_point start = Clock::now();
  struct tScreen {
    std::unique_ptr<ov::SdlWindow> window;
    std::unique_ptr<ov::Ogre3DRenderer> renderer;
  } screen;
  screen.window = std::make_unique<ov::SdlWindow>("Velmora: Kestrel Cup", o.width, o.height, false);
  ov::SdlWindow& window = *screen.window;
  Ogre::NameValuePairList parameters;
  parameters["width"] = std::to_string(o.width);
  parameters["height"] = std::to_string(o.height);
  parameters["parentWindowHandle"] = window.parent_window_handle();
  screen.renderer = std::make_unique<ov::Ogre3DRenderer>(parameters);
  ov::Ogre3DRenderer& renderer = *screen.renderer;
  ov::MVCRendererOgre3D::tConstruction construction;
  construction.renderer = &renderer;
  qapf::SmartPtr<ov::MVCRendererOgre3D> space(new ov::MVCRendererOgre3D(construction));
  qapf::SmartPtr<ov::MVCDebugRenderer> debug(new ov::MVCDebugRenderer(space.get()));
  matchview::register_match_shapes(*space);
  ov::register_arena_views(*space, o.arena);
  space->set_show_debug_views(o.debug);

  // Two computer teams, as the headless match program builds them.
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(o.match);
  space->set_game(game.get());
  game->attach_view_space(space.get());
  if (o.debug) game->attach_view_space(debug.get());
  space->set_timeline(space->create_timeline());

  ov::Ogre3DCamera& camera = *space->get_camera();
  const auto place_camera = [&] {
    const float aspect = static_cast<float>(renderer.get_window()->getWidth()) /
                         static_cast<float>(renderer.get_window()->getHeight());
    camera.cut_to_state(matchview::overview_camera(aspect));
    camera.interpolate(1.0f);
    camera.frame_update(0.0f);
  };
  place_camera();
  game->update_views(1.0f);
  Ogre::Root& root = Ogre::Root::getSingleton();
  root.renderOneFrame();
  const double first_frame = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("first_frame_seconds %.3f\n", first_frame);

  const float tick = game->get_seconds_per_tick();
  double pending = 0.0;
  Clock::time_point last = Clock::now();
  std::size_t shots_taken = 0;
  std::uint64_t frames = 0;
  for (;;) {
    const ov::SdlWindow::tEvents events = window.pump();
    if (events.quit) break;
    if (events.resized) {
      renderer.window_resized();
      place_camera();
    }
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - last).count();
    pending += elapsed * o.speed;
    last = now;
    // Never more than half a second of catching up after a stall.
    pending = std::min(pending, 0.5);
    while (pending >= tick) {
      game->update(tick);
      space->draw_player_collision(tick);
      pending -= tick;
    }
    const double match_seconds = game->get_tick() * static_cast<double>(tick);
    game->update_views(static_cast<float>(pending / tick));
    camera.interpolate(1.0f);
    // The crowd and the ball are heard from where the camera stands.
    if (ov::Sound* sound = ov::Sound::getSingletonPtr()) {
      sound->set_listener_position(camera.get_position(), camera.get_look_vector());
      sound->update(static_cast<float>(elapsed));
    }
    renderer.update_stats();
    root.renderOneFrame();
    camera.frame_update(0.0f);
    ++frames;
    if (!o.screenshot.empty() && shots_taken < o.shot_at.size() &&
        match_seconds >= o.shot_at[shots_taken]) {
      std::string file = o.screenshot;
      if (o.shot_at.size() > 1) {
        const std::size_t dot = std::min(file.rfind('.'), file.size());
        file.insert(dot, "-" + std::to_string(static_cast<int>(o.shot_at[shots_taken])));
      }
      renderer.get_window()->writeContentsToFile(file);
      ++shots_taken;
      std::printf("screenshot %s at %.1f s\n", file.c_str(), match_seconds);
      if (o.seconds <= 0.0 && shots_taken == o.shot_at.size()) break;
    }
    if (o.seconds > 0.0 && match_seconds >= o.seconds) break;
  }
  std::printf("ticks %u frames %llu\n", game->get_tick(), static_cast<unsigned long long>(frames));
  if (o.debug) game->detach_view_space(debug.get());
  game->detach_view_space(space.get());
  game = nullptr;
  debug = nullptr;
  space = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tOptions options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: matchview [--home CODE] [--visitor CODE] [--seed N] [--half S]"
                 " [--width W] [--height H] [--speed F] [--seconds S]"
                 " [--screenshot FILE --shot-at S] [--stage DIR] [--mirror 0|1]"
                 " [--mirror-detail D] [--fans D] [--debug 0|1]\n");
    return 2;
  }
  if (!options.stage.empty() && chdir(options.stage.c_str()) != 0) {
    std::perror("matchview: --stage");
    return 2;
  }
  ErrorLog errors;
  int status = 1;
  try {
    status = run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "matchview: %s\n", e.what());
  }
  // The match's motion data, read once into a static, holds OGRE skeletons
  // that must not be released after the root is gone: leave without running
  // the statics' destructors.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
