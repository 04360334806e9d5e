// numberfigures: how tall the shirt numbers' glyphs stand in the broadcast
// picture. Runs a seeded computer-against-computer match with the game's
// scripts under the match cameras at a fixed frame rate, and for every
// frame the broadcast camera shows, takes the player nearest the middle of
// the picture and projects his back number's glyph (its lowest and highest
// inked row, on the body's back at the rig's size) into a picture of the
// given height.
//   numberfigures [--seed 5489] [--half 120] [--fps 30] [--height 720]
//                 [--glyph-low 1.238] [--glyph-high 1.458] [--middle 0.25]
// Prints the glyph's height in pixels over those frames (percentiles and
// the share of frames at 14 pixels or more). Run from the staged game
// folder.

#include "CameraFigures.h"
#include "FrameViews.h"
#include "MatchSim.h"

#include "ball/BallModel.h"
#include "camera/CameraManager.h"
#include "camera/HeadlessSceneCamera.h"
#include "camera/MatchCameraRig.h"
#include "camera/MatchCameras.h"
#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"
#include "scripting/BallView.h"
#include "scripting/PythonScriptHost.h"
#include "scripting/ScriptMethods.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

double percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(
      std::min(static_cast<double>(v.size() - 1), share * static_cast<double>(v.size())));
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  unsigned seed = 5489;
  int half = 120;
  double fps = 30.0, height = 720.0, aspect = 16.0 / 9.0;
  float glyph_low = 1.238f, glyph_high = 1.458f;
  double middle = 0.25;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const char* value = argv[i + 1];
    if (key == "--seed")
      seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    else if (key == "--half")
      half = std::atoi(value);
    else if (key == "--fps")
      fps = std::atof(value);
    else if (key == "--height")
      height = std::atof(value);
    else if (key == "--glyph-low")
      glyph_low = static_cast<float>(std::atof(value));
    else if (key == "--glyph-high")
      glyph_high = static_cast<float>(std::atof(value));
    else if (key == "--middle")
      middle = std::atof(value);
    else {
      std::fprintf(stderr, "numberfigures: unknown option %s\n", key.c_str());
      return 2;
    }
  }

  // The match's cameras as the game builds them, over a scene camera that
  // interpolates like the rendered one and the ball as a frame draws it.
  ov::HeadlessSceneCamera scene_camera;
  ov::MatchCameraRig rig;
  ov::CameraManager& manager = rig.get_camera_manager(&scene_camera, nullptr, nullptr);
  camfig::FrameBallView ball_view;
  matchsim::CameraApplication application;
  matchsim::tMatchOptions plan;
  plan.seed = seed;
  plan.half_time_length = half;
  plan.scripts = ov::bind::python_script_host_factory();
  plan.services.application = &application;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(plan);
  ov::MatchModel& match = *game->get_match_model();
  ov::BallModel& ball = *match.get_ball();
  const ov::bind::tScriptMethods* methods =
      game->get_script_host() ? game->get_script_host()->get_script_methods() : nullptr;
  ov::MatchCameras* cameras = &rig.start_cameras(ball_view, methods);
  application.cameras = cameras;
  ball_view.start(ball);
  cameras->start_match_camera();

  const float tick = game->get_seconds_per_tick();
  const double frame = 1.0 / fps;
  std::vector<ov::PlayerModel*> players = camfig::players_on_court(match);
  std::vector<Ogre::Vector3> before, after;
  for (ov::PlayerModel* p : players) before.push_back(p->get_position());
  after = before;
  std::vector<double> glyphs;
  std::vector<double> short_fovs, short_depths;  // of the frames below 14 pixels
  std::uint64_t frames = 0, ticks = 0;
  const std::uint64_t limit = static_cast<std::uint64_t>(half) * 2u * 30u * 4u + 18000u;
  double pending = 0.0;
  while (ticks < limit && match.get_status().phase != ov::MP_OVER) {
    pending += frame;
    while (pending >= static_cast<double>(tick)) {
      pending -= static_cast<double>(tick);
      before = after;
      game->update(tick);
      ++ticks;
      const std::vector<ov::PlayerModel*> now = camfig::players_on_court(match);
      if (now != players) {
        players = now;
        before.clear();
        for (ov::PlayerModel* p : players) before.push_back(p->get_position());
      }
      after.clear();
      for (ov::PlayerModel* p : players) after.push_back(p->get_position());
      ball_view.take_tick(ball);
      manager.update(tick);
      if (match.get_status().phase == ov::MP_OVER) break;
    }
    const float alpha = static_cast<float>(pending / static_cast<double>(tick));
    ball_view.set_alpha(alpha);
    manager.interpolate(alpha);
    const ov::tCameraState& shown = scene_camera.interpolate(alpha);
    const bool broadcast =
        !manager.is_blending() && manager.get_active_controller() == cameras->get_match_camera();
    if (broadcast) {
      ++frames;
      // The player nearest the middle of the picture, if one is near it.
      double best = middle;
      double glyph = -1.0, depth = 0.0;
      for (std::size_t i = 0; i < players.size(); ++i) {
        const Ogre::Vector3 at = before[i] * (1.0f - alpha) + after[i] * alpha;
        const camfig::tProjection centre = camfig::project(
            shown, Ogre::Vector3(at.x, 0.5f * (glyph_low + glyph_high), at.z), aspect);
        if (!centre.in_front) continue;
        const double off = std::max(std::abs(centre.x), std::abs(centre.y));
        if (off > best) continue;
        const camfig::tProjection low =
            camfig::project(shown, Ogre::Vector3(at.x, glyph_low, at.z), aspect);
        const camfig::tProjection high =
            camfig::project(shown, Ogre::Vector3(at.x, glyph_high, at.z), aspect);
        best = off;
        glyph = 0.5 * std::abs(high.y - low.y) * height;
        depth = static_cast<double>(shown.position.distance(at));
      }
      if (glyph >= 0.0) glyphs.push_back(glyph);
      if (glyph >= 0.0 && glyph < 14.0) {
        short_fovs.push_back(static_cast<double>(shown.fov.valueDegrees()));
        short_depths.push_back(depth);
      }
    }
    manager.frame_update(static_cast<float>(frame));
  }
  const auto at_least =
      std::count_if(glyphs.begin(), glyphs.end(), [](double g) { return g >= 14.0; });
  std::printf(
      "numberfigures seed %u frames %llu with_player_in_middle %zu glyph_px min %.1f p5 %.1f "
      "p10 %.1f p50 %.1f p90 %.1f max %.1f share_at_least_14 %.3f\n",
      seed, static_cast<unsigned long long>(frames), glyphs.size(), percentile(glyphs, 0.0),
      percentile(glyphs, 0.05), percentile(glyphs, 0.1), percentile(glyphs, 0.5),
      percentile(glyphs, 0.9), percentile(glyphs, 1.0),
      glyphs.empty() ? 0.0 : static_cast<double>(at_least) / static_cast<double>(glyphs.size()));
  std::printf(
      "below 14 px: vertical field of view p10 %.1f p50 %.1f p90 %.1f deg, distance p50 %.1f m\n",
      percentile(short_fovs, 0.1), percentile(short_fovs, 0.5), percentile(short_fovs, 0.9),
      percentile(short_depths, 0.5));
  application.cameras = nullptr;
  rig.stop_cameras();
  game = nullptr;
  return 0;
}
