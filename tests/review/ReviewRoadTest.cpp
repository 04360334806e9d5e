// The award scene started by name in the real game under the virtual X
// server (part of the ctest entry "shell_window"): the arena with the podium
// under the swaying camera; Ctrl+T opens the tweak panel with the two
// lights' colours as the user's tweak file holds them, Ctrl+T closes it,
// Return goes back to the headquarters, and the file then holds every light
// value with the user's one kept.

#include "ShellTestSupport.h"

#include <qapf/TweakGroup.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using vtest::dump_field;
using vtest::run_velmora;

namespace fs = std::filesystem;

const char* const HINT = "Press CTRL+T to toggle TweakUI";

TEST(WindowStartup, TheAwardScenesTweakPanelAndItsWayBackToTheHeadquarters) {
  const fs::path dir = vtest::scratch_dir("e2e_award_tweaks");
  const fs::path user = vtest::user_dir();
  const fs::path tweaks = user / "TournamentFinalSceneState_tweaks.xml";
  fs::remove(user / "vovuvoza_app.log");
  std::ofstream(tweaks)
      << "<tweaking><tweakable name=\"Sun Colorg\" value=\"0.25\" /></tweaking>\n";
  // Left Control (29) held, then T (20).
  std::ofstream(dir / "award.txt") << "state TournamentFinalSceneState 300\nwait 20\n"
                                      "key_down 29\ntap 20\nkey_up 29\nwait_ms 400\n"
                                      "key_down 29\ntap 20\nkey_up 29\nwait_ms 400\n"
                                      "tap Return\nstate TournamentHQ 300\nwait 3\n";
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  // The scene's dumps in order: without the panel, with it, without again.
  std::vector<std::string> phases;
  std::string panel_json;
  std::string last_top;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (!top.empty()) last_top = top;
    if (top != "TournamentFinalSceneState") return;
    const bool open = json.find(HINT) != std::string::npos;
    if (open) panel_json = json;
    const std::string phase = open ? "panel" : "scene";
    if (phases.empty() || phases.back() != phase) phases.push_back(phase);
  });
  EXPECT_EQ(
      run_velmora(
          {"--screen.fullscreen=0", "--screen.vsync=0", "--start-state=TournamentFinalSceneState",
           "--input-script=" + (dir / "award.txt").string(), "--gui-dump=" + dump.string()},
          60.0, poll),
      0);
  poll();
  EXPECT_EQ(phases, (std::vector<std::string>{"scene", "panel", "scene"}));
  EXPECT_EQ(last_top, "TournamentHQ");
  // The panel lists the six colour rows, the sun's green as the file had it.
  for (const char* row : {"Sun Color Red", "Sun Color Green:: 0.25", "Sun Color Blue",
                          "Camera Color Red", "Camera Color Green", "Camera Color Blue"})
    EXPECT_NE(panel_json.find(row), std::string::npos) << row << "\n" << panel_json;

  // Left, the scene wrote all six values; the user's one is kept.
  qapf::tweaking::TweakGroup written(tweaks.string(), false);
  for (const char* name : {"Sun Colorr", "Sun Colorg", "Sun Colorb", "Camera Colorr",
                           "Camera Colorg", "Camera Colorb"})
    EXPECT_EQ(written.get_values().count(name), 1u) << name;
  EXPECT_EQ(std::stof(written.get_value("Sun Colorg", "")->get_value()), 0.25f);
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
  EXPECT_NE(log.find("Input script done"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  fs::remove(tweaks);
}

}  // namespace
