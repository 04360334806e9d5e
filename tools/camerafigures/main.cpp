// camerafigures: what the match cameras show, measured without a window.
// Runs seeded computer-against-computer matches with the game's scripts
// under the camera manager at a fixed frame rate and 16:9, and prints for
// the broadcast camera, the seven-metre camera and the replay's camera
// (the last 10 s replayed every 30 s of the match): the share of frames with
// the ball inside the picture and inside its central 80 %, the share whose
// box around the ball and its four nearest players spans 20-70 % of the
// width, and the turn rate and angular acceleration outside cuts.
//   camerafigures [--matches 3] [--seed 5489] [--half 300] [--fps 60] [--stage DIR]
// Matches after the first take the next seeds and other nations. With
// CAMFIG_TRACE=1 in the environment it prints the frames whose ball lies
// outside the central 80 % and the changes of turn above 150 deg/s^2; with
// CAMFIG_TRACE_BOX=1 every 15th tick of the seven-metre cameras: where the
// camera stands, the ball and its nearest players in the picture.

#include "CameraFigures.h"

#include <qapf/LogOutputter.h>
#include <qapf/LogStream.h>

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace {

class ErrorLog : public qapf::logging::LogOutputter {
 public:
  ErrorLog() : LogOutputter("camerafigures") { ov::g_log.add_outputter(this, false); }
  ~ErrorLog() override { ov::g_log.remove_outputter(this); }
  void write(const qapf::logging::tLogRecord& record) override {
    if (record.type == qapf::logging::LT_ERROR) std::cerr << "log: " << record.text << "\n";
  }
};

void print(const char* name, const camfig::tFigures& f) {
  std::printf(
      "%s frames %" PRIu64
      " ball_inside %.4f ball_central %.4f box_20_70 %.4f (narrow %.3f"
      " wide %.3f, span p10 %.2f p50 %.2f p90 %.2f) cuts %" PRIu64
      " max_turn_deg_s %.1f p99_turn_deg_s %.1f max_accel_deg_s2 %.1f p99_accel_deg_s2 %.1f\n",
      name, f.frames, f.share(f.ball_inside), f.share(f.ball_central), f.share(f.box_in_range),
      f.share(f.box_narrow), f.share(f.box_wide), camfig::tFigures::percentile(f.spans, 0.1),
      camfig::tFigures::percentile(f.spans, 0.5), camfig::tFigures::percentile(f.spans, 0.9),
      f.cuts, f.max_speed, camfig::tFigures::percentile(f.speeds, 0.99), f.max_accel,
      camfig::tFigures::percentile(f.accels, 0.99));
  std::printf(
      "%s open_play_frames %" PRIu64
      " six_players_in_view %.4f players_in_view p5 %.0f p50 %.0f"
      " p99_turn_deg_frame %.3f p99_zoom_deg_frame %.3f max_zoom_deg_frame %.3f\n",
      name, f.open_frames,
      f.open_frames ? static_cast<double>(f.open_six_players) / static_cast<double>(f.open_frames)
                    : 0.0,
      camfig::tFigures::percentile(f.players_in_view, 0.05),
      camfig::tFigures::percentile(f.players_in_view, 0.5),
      camfig::tFigures::percentile(f.turns, 0.99), camfig::tFigures::percentile(f.zooms, 0.99),
      camfig::tFigures::percentile(f.zooms, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  camfig::tMeasureOptions options;
  int matches = 3;
  std::string stage;
  for (int i = 1; i + 1 < argc + 1; ++i) {
    const std::string key = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr,
                   "usage: camerafigures [--matches N] [--seed S] [--half S] [--fps F]"
                   " [--home C] [--visitor C] [--stage DIR]\n");
      return 2;
    }
    const std::string value = argv[++i];
    if (key == "--matches")
      matches = std::stoi(value);
    else if (key == "--seed")
      options.seed = static_cast<unsigned>(std::stoul(value));
    else if (key == "--half")
      options.half_time_length = std::stoi(value);
    else if (key == "--fps")
      options.fps = std::stod(value);
    else if (key == "--home")
      options.home = value;
    else if (key == "--visitor")
      options.visitor = value;
    else if (key == "--stage")
      stage = value;
    else
      return 2;
  }
  if (!stage.empty() && chdir(stage.c_str()) != 0) {
    std::perror("camerafigures: --stage");
    return 2;
  }
  ErrorLog errors;
  try {
    camfig::tFigures broadcast;
    camfig::tFigures seven;
    camfig::tFigures shootout;
    camfig::tFigures replay;
    int throws = 0;
    const unsigned first_seed = options.seed;
    static const char* const pairs[][2] = {{"GER", "FRA"}, {"DEN", "ESP"}, {"NOR", "SWE"}};
    for (int m = 0; m < matches; ++m) {
      camfig::tMeasureOptions one = options;
      one.seed = first_seed + static_cast<unsigned>(m);
      if (options.home == "GER" && options.visitor == "FRA") {
        one.home = pairs[m % 3][0];
        one.visitor = pairs[m % 3][1];
      }
      const camfig::tMatchFigures f = camfig::measure_match(one);
      std::printf("match %d %s-%s seed %u ticks %" PRIu64 " score %d:%d seven_metre_throws %d\n",
                  m + 1, one.home.c_str(), one.visitor.c_str(), one.seed, f.ticks, f.home_goals,
                  f.visitor_goals, f.seven_metre_throws);
      print("  broadcast", f.broadcast);
      print("  seven_metre", f.seven_metre);
      if (f.shootout.frames > 0) print("  shootout", f.shootout);
      if (f.replay.frames > 0) print("  replay", f.replay);
      std::fflush(stdout);
      broadcast.add(f.broadcast);
      seven.add(f.seven_metre);
      shootout.add(f.shootout);
      replay.add(f.replay);
      throws += f.seven_metre_throws;
    }
    std::printf("all %d matches, %d seven-metre throws\n", matches, throws);
    print("  broadcast", broadcast);
    print("  seven_metre", seven);
    print("  shootout", shootout);
    print("  replay", replay);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "camerafigures: %s\n", e.what());
    std::fflush(stdout);
    std::_Exit(1);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}
