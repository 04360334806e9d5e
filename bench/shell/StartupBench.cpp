// The game's start to its first frame and its shut-down, under the display
// the benchmark runs on (xvfb-run -a -s "-screen 0 1024x768x24"): each
// iteration starts the staged executable with a fresh per-user folder,
// which draws three frames and closes through its window.
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/shell/shell_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_StartToFirstFrameAndShutDown(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  const std::string game = std::string(stage ? stage : "stage") + "/velmora";
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / "velmora-startup-bench";
  const std::string command = "env HOME=" + home.string() + " XDG_DATA_HOME=" + home.string() +
                              "/data XDG_CONFIG_HOME=" + home.string() +
                              "/config VELMORA_NO_DIALOGS=1 ALSOFT_DRIVERS=null "
                              "LIBGL_ALWAYS_SOFTWARE=1 " +
                              game +
                              " --screen.fullscreen=0 --screen.vsync=0 --quit-after-frames=3"
                              " --print-timings";
  double first_frame = 0.0;
  double shutdown = 0.0;
  int runs = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      state.SkipWithError("cannot start the game");
      return;
    }
    double a = 0.0;
    double b = 0.0;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
      std::sscanf(line, "first_frame_seconds %lf", &a);
      std::sscanf(line, "shutdown_seconds %lf", &b);
    }
    if (pclose(pipe) != 0 || a <= 0.0) {
      state.SkipWithError("the game did not end cleanly");
      return;
    }
    first_frame += a;
    shutdown += b;
    ++runs;
  }
  state.counters["first_frame_s"] = first_frame / runs;
  state.counters["shutdown_s"] = shutdown / runs;
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_StartToFirstFrameAndShutDown)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
