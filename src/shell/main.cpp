// velmora: the game. One instance at a time; the per-user folder
// "Quarnel/Velmora"; the working folder is the executable's own, so the
// installation's relative paths work. Exit status 0 after a normal end,
// non-zero after a failed start or an error.

#include "rendering/OgreRootGuard.h"
#include "shell/Application.h"
#include "shell/GameServices.h"
#include "shell/Platform.h"
#include "shell/UserFiles.h"

#include <qapf/CommandlineParser.h>
#include <qapf/LogStream.h>
#include <qapf/Paths.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

int last_resort(const std::string& text) {
  ov::g_log << text << qapf::logging::error;
  ov::platform::show_message("The Application has been terminated", text, true);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const double process_start = ov::VovuvozaApplication::clock_seconds();
  qapf::set_app_folder_name("Quarnel/Velmora");
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(x_display && *x_display) && !(wayland && *wayland)) {
    // The version needs no window: without a display it goes to standard
    // output instead of a message box.
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]) == "--version") {
        std::printf("%s\n", ov::get_version_string().c_str());
        return 0;
      }
    std::fprintf(stderr,
                 "velmora: there is no display to open the window on (DISPLAY is not set).\n"
                 "Start it on a desktop, or under a virtual X server:\n"
                 "  xvfb-run -a -s \"-screen 0 1024x768x24\" velmora --screen.fullscreen=0\n");
    return 1;
  }
  int status = 1;
  try {
    ov::SingleInstanceLock lock(ov::SingleInstanceLock::default_path());
    if (lock.get_result() == ov::SingleInstanceLock::HELD_ELSEWHERE) {
      ov::platform::show_message(
          "Zweite Instanz", "Velmora wird bereits ausgeführt!\nDiese Instanz wird geschlossen.",
          false);
      return 0;
    }
    if (lock.get_result() == ov::SingleInstanceLock::FAILED) {
      ov::platform::show_message("Fehler",
                                 "Es ist ein Fehler beim Initialisieren der Anwendung aufgetreten\n"
                                 "ERROCODE=SI:LOCK_FAILED (" +
                                     lock.get_error() + ")",
                                 true);
      return 255;
    }
    const qapf::CommandlineParser parser =
        qapf::CommandlineParser::from_arguments(argc, const_cast<const char* const*>(argv));
    if (!parser.get_exe_dir().empty() && chdir(parser.get_exe_dir().c_str()) != 0) {
      std::perror("velmora: cannot enter the game folder");
      return 1;
    }
    ov::VovuvozaApplication::tOptions options;
    options.start_state = "SplashScreens";
    options.process_start = process_start;
    // Developer option "frame-clock": the loop's clock counts rendered
    // frames, 60 to the second, instead of time, so that a frame does the
    // same work however slowly it runs (the frame-instruction benchmark
    // runs the game under an instruction counter).
    const ov::VovuvozaApplication* counted = nullptr;
    if (parser.has_option("frame-clock")) {
      options.counter = [&counted]() -> std::int64_t {
        return counted ? static_cast<std::int64_t>(counted->get_frame_count()) : 0;
      };
      options.counter_frequency = 60;
    }
    double first_frame = 0.0;
    double quit_time = 0.0;
    {
      auto application = std::make_unique<ov::VovuvozaApplication>(parser, options);
      counted = application.get();
      // What a save cut short by a kill left behind.
      ov::remove_stale_temporary_files(qapf::get_app_data_path());
      const std::unique_ptr<ov::GameServices> services =
          ov::plug_in_game_services(*application, parser);
      status = application->execute();
      if (status == 0 && services->input->script_failed()) status = 1;
      first_frame = application->get_first_frame_seconds();
      quit_time = application->get_quit_time();
      counted = nullptr;
      ov::g_log << "Check for memory leaks" << qapf::logging::info;
    }
    // Developer option: the start and shut-down times, for the benchmark.
    if (parser.has_option("print-timings") && quit_time > 0.0)
      std::printf("first_frame_seconds %.4f\nshutdown_seconds %.4f\n", first_frame,
                  ov::VovuvozaApplication::clock_seconds() - quit_time);
    ov::g_log << "check done" << qapf::logging::info;
  } catch (const std::exception& e) {
    status = last_resort(e.what());
  } catch (...) {
    status = last_resort("An unknown exception has occured");
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // The match's motion data, read once into a static, holds OGRE objects
  // that must not be released after the root is gone: leave without the
  // statics' destructors.
  std::_Exit(status);
}
