// matchview: a seeded computer-against-computer match in a window, in real
// time, with the game's scripts: the arena with its boards, fans and the
// floor's mirror, the ball, the players, the crowd's sound. The broadcast
// camera follows play (the seven-metre camera at seven-metre throws), F1
// switches the free camera on and off (W, A, S, D and the mouse fly it) and
// F2 the tracking camera. --overview 1 keeps a fixed camera over the court.
//   matchview [--home GER] [--visitor FRA] [--seed 5489] [--half 1800]
//             [--width 1024] [--height 768] [--speed 1] [--seconds 0]
//             [--screenshot shot.png --shot-at 20[,40,...]] [--stage DIR]
//             [--overview 0] [--mirror 1] [--mirror-detail 0.5] [--fans 0.75] [--debug 0]
// Runs from the staged game folder (or --stage). Closing the window ends it;
// --seconds ends it after that much match time, a screenshot after the shot
// (several times give shot-20.png, shot-40.png, ...).

#include "MatchShapes.h"
#include "MatchSim.h"

#include "ball/BallModel.h"
#include "camera/CameraManager.h"
#include "camera/MatchCameraRig.h"
#include "camera/MatchCameras.h"
#include "devices/DeviceMaps.h"
#include "engine/BasicGame.h"
#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "rendering/ArenaViews.h"
#include "rendering/MVCDebugRenderer.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/SdlWindow.h"
#include "scripting/PythonScriptHost.h"
#include "scripting/ScriptMethods.h"

#include <qInput/InputListener.h>
#include <qInput/SdlInputManager.h>
#include "sound/SoundManager.h"

#include <qapf/LogOutputter.h>
#include <qapf/LogStream.h>

#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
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

// The debug keys: F1 the free camera, F2 the tracking camera.
class CameraKeys : public qInput::InputListener {
 public:
  static constexpr int KEY_F1 = 59;
  static constexpr int KEY_F2 = 60;
  explicit CameraKeys(ov::CameraManager& manager) : manager_(manager) {}
  void key_pressed(const qInput::tKeyEvent& event) override {
    if (event.key == KEY_F1) manager_.toggle_free_camera();
    if (event.key == KEY_F2) manager_.toggle_tracking_camera();
  }

 private:
  ov::CameraManager& manager_;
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
  bool overview = false;  // a fixed camera over the court instead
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
    else if (key == "--overview")
      o.overview = value != "0";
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
    std::unique_ptr<ov::Sound> sound;  // after the root, gone before it
  } screen;
  screen.window = std::make_unique<ov::SdlWindow>("Velmora: Kestrel Cup", o.width, o.height, false);
  ov::SdlWindow& window = *screen.window;
  Ogre::NameValuePairList parameters;
  parameters["width"] = std::to_string(o.width);
  parameters["height"] = std::to_string(o.height);
  parameters["parentWindowHandle"] = window.parent_window_handle();
  screen.renderer = std::make_unique<ov::Ogre3DRenderer>(parameters);
  ov::Ogre3DRenderer& renderer = *screen.renderer;
  screen.sound = std::make_unique<ov::Sound>();
  ov::MVCRendererOgre3D::tConstruction construction;
  construction.renderer = &renderer;
  construction.sound = screen.sound.get();
  qapf::SmartPtr<ov::MVCRendererOgre3D> space(new ov::MVCRendererOgre3D(construction));
  qapf::SmartPtr<ov::MVCDebugRenderer> debug(new ov::MVCDebugRenderer(space.get()));
  matchview::register_match_shapes(*space);
  ov::register_arena_views(*space, o.arena);
  space->set_show_debug_views(o.debug);

  // Two computer teams with the game's scripts, as the headless match
  // program builds them.
  matchsim::CameraApplication application;
  matchsim::tMatchOptions match_options = o.match;
  match_options.scripts = ov::bind::python_script_host_factory();
  match_options.services.application = &application;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(match_options);
  space->set_game(game.get());
  game->attach_view_space(space.get());
  if (o.debug) game->attach_view_space(debug.get());
  space->set_timeline(space->create_timeline());

  ov::Ogre3DCamera& camera = *space->get_camera();
  const auto aspect = [&] {
    return static_cast<float>(renderer.get_window()->getWidth()) /
           static_cast<float>(renderer.get_window()->getHeight());
  };
  const auto place_camera = [&] {
    camera.cut_to_state(matchview::overview_camera(aspect()));
    camera.interpolate(1.0f);
    camera.frame_update(0.0f);
  };
  // The cameras: keys and mouse through the input library, the ball for
  // the camera scripts, the players for the tracking camera.
  qInput::SdlInputManager input;
  input.initialize();
  // The debug cameras' keys and pad buttons: the game's key maps.
  ov::DeviceMaps device_maps;
  device_maps.set_folders("input/", "input/");
  device_maps.start(input);
  // The match's cameras as the game builds them.
  ov::MatchCameraRig rig;
  ov::CameraManager& cameras = rig.get_camera_manager(&camera, &input, &device_maps);
  CameraKeys keys(cameras);
  input.add_input_listener(&keys);
  const ov::bind::tScriptMethods* methods =
      game->get_script_host() ? game->get_script_host()->get_script_methods() : nullptr;
  ov::MatchCameras& match_cameras = rig.start_cameras(*game->get_ball(), methods, aspect());
  application.cameras = &match_cameras;
  rig.track_match(*game->get_match_model());
  if (o.overview)
    place_camera();
  else
    match_cameras.start_match_camera();
  camera.interpolate(1.0f);
  camera.frame_update(0.0f);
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
      rig.set_screen_aspect(aspect());
      if (o.overview) place_camera();
    }
    input.update();
    const Clock::time_point now = Clock::now();
    const double frame_seconds = std::chrono::duration<double>(now - last).count();
    pending += frame_seconds * o.speed;
    last = now;
    // Never more than half a second of catching up after a stall.
    pending = std::min(pending, 0.5);
    while (pending >= tick) {
      game->update(tick);
      space->draw_player_collision(tick);
      if (!o.overview) rig.update(tick);
      pending -= tick;
    }
    const double match_seconds = game->get_tick() * static_cast<double>(tick);
    const float alpha = static_cast<float>(pending / tick);
    game->update_views(alpha);
    if (!o.overview) rig.interpolate(alpha);
    camera.interpolate(o.overview ? 1.0f : alpha);
    // The crowd and the ball are heard from where the camera stands.
    if (ov::Sound* sound = screen.sound.get()) {
      sound->set_listener_position(camera.get_position(), camera.get_look_vector());
      sound->update(static_cast<float>(frame_seconds));
    }
    renderer.update_stats();
    root.renderOneFrame();
    camera.frame_update(static_cast<float>(frame_seconds));
    if (!o.overview) rig.frame_update(static_cast<float>(frame_seconds));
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
  input.remove_input_listener(&keys);
  application.cameras = nullptr;
  rig.stop_cameras();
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
                 " [--screenshot FILE --shot-at S] [--stage DIR] [--overview 0|1] [--mirror 0|1]"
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
