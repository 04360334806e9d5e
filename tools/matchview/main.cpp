// matchview: a seeded computer-against-computer match in a window, in real
// time. Players are drawn as posed bodies in their kits, the ball as a
// simple shape; the goals and the ball show their collision bodies, and a
// fixed camera overlooks the court.
//   matchview [--home GER] [--visitor FRA] [--seed 5489] [--half 1800]
//             [--width 1024] [--height 768] [--speed 1] [--seconds 0]
//             [--screenshot shot.png --shot-at 20] [--stage DIR]
//             [--follow METRES] [--shot-every S]
// Runs from the staged game folder (or --stage). Closing the window ends it;
// --seconds ends it after that much match time, a screenshot after the shot.
// --follow puts the camera that far from the ball, beside the court,
// following it (a close broadcast shot). --shot-every takes a picture
// every S seconds of match time from --shot-at on, named after the
// screenshot with the second inserted (shot-0040.png).

#include "MatchShapes.h"
#include "MatchSim.h"

#include "ball/BallModel.h"
#include "engine/BasicGame.h"
#include "match/MatchModel.h"
#include "rendering/MVCDebugRenderer.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/SdlWindow.h"
#include "sandbox/SandboxGame.h"

#include <qapf/LogOutputter.h>
#include <qapf/LogStream.h>

#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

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
  double shot_at = 10.0;
  std::string stage;
  float follow = 0.0f;      // metres from the ball; 0: the fixed overview
  double shot_every = 0.0;  // with --screenshot: a picture every so many seconds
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
    else if (key == "--shot-at")
      o.shot_at = std::stod(value);
    else if (key == "--stage")
      o.stage = value;
    else if (key == "--follow")
      o.follow = std::stof(value);
    else if (key == "--shot-every")
      o.shot_every = std::stod(value);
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
  matchview::build_court(*renderer.get_scene_manager());

  // Two computer teams, as the headless match program builds them.
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(o.match);
  space->set_game(game.get());
  game->attach_view_space(space.get());
  game->attach_view_space(debug.get());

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
  bool shot_taken = false;
  double next_shot = o.shot_at;
  std::uint64_t frames = 0;
  for (;;) {
    const ov::SdlWindow::tEvents events = window.pump();
    if (events.quit) break;
    if (events.resized) {
      renderer.window_resized();
      place_camera();
    }
    const Clock::time_point now = Clock::now();
    pending += std::chrono::duration<double>(now - last).count() * o.speed;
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
    if (o.follow > 0.0f && game->get_match_model()) {
      const Ogre::Vector3 ball = game->get_match_model()->get_ball()->get_position();
      const Ogre::Vector3 target(ball.x * 0.5f, 1.0f, ball.z);
      ov::tCameraState close;
      close.move_to_look_at(target + Ogre::Vector3(o.follow, o.follow * 0.45f, 0.0f), target);
      close.set_fov(Ogre::Degree(40.0f));
      camera.cut_to_state(close);
    }
    camera.interpolate(1.0f);
    renderer.update_stats();
    root.renderOneFrame();
    camera.frame_update(0.0f);
    ++frames;
    if (!o.screenshot.empty() && o.shot_every > 0.0 && match_seconds >= next_shot) {
      std::string name = o.screenshot;
      const std::size_t dot = name.rfind('.');
      char second[16];
      std::snprintf(second, sizeof second, "-%04d", static_cast<int>(match_seconds));
      name.insert(dot == std::string::npos ? name.size() : dot, second);
      renderer.get_window()->writeContentsToFile(name);
      next_shot += o.shot_every;
      shot_taken = true;
    } else if (!o.screenshot.empty() && o.shot_every <= 0.0 && !shot_taken &&
               match_seconds >= o.shot_at) {
      renderer.get_window()->writeContentsToFile(o.screenshot);
      shot_taken = true;
      std::printf("screenshot %s at %.1f s\n", o.screenshot.c_str(), match_seconds);
      if (o.seconds <= 0.0) break;
    }
    if (o.seconds > 0.0 && match_seconds >= o.seconds) break;
  }
  std::printf("ticks %u frames %llu\n", game->get_tick(), static_cast<unsigned long long>(frames));
  game->detach_view_space(debug.get());
  game->detach_view_space(space.get());
  game = nullptr;
  debug = nullptr;
  matchview::destroy_court(*renderer.get_scene_manager());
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
                 " [--screenshot FILE --shot-at S] [--stage DIR] [--follow M]"
                 " [--shot-every S]\n");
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
