// Roads a player takes first, in the real executable: a drawn quick match
// goes to its shoot-out and ends there with the statistics and the log
// agreeing on the result (window suite, ctest "shell_window"), and the
// version is printed without a display (ctest "shell_tests").

#include "ShellTestSupport.h"

#include "rendering/OgreRootGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vtest::dump_field;
using vtest::run_velmora;

// The caption of the widget of that name in a dump ("" when missing).
std::string caption_of(const std::string& json, const std::string& name) {
  const std::size_t at = json.find("\"name\": \"" + name + "\"");
  if (at == std::string::npos) return "";
  return dump_field(json.substr(at), "caption");
}

// The score the log gave when the match was over ("" when it never ended).
std::string logged_result(const std::string& log) {
  const std::string mark = "The match is over: ";
  const std::size_t at = log.rfind(mark);
  if (at == std::string::npos) return "";
  const std::size_t begin = at + mark.size();
  return log.substr(begin, log.find_first_not_of("0123456789:", begin) - begin);
}

struct tDrawnMatch {
  const char* name;
  const char* prelude;  // devices plugged in before the match
  const char* devices;  // --match-home-devices, empty for two computer sides
};

// Halves of two seconds end drawn; the shoot-out decides. The statistics
// between the periods go on by Return; the script ends on the final sheet.
TEST(WindowStartup, DrawnQuickMatchesEndInTheirShootout) {
  const std::vector<tDrawnMatch> matches = {
      {"drawn_computer", "", ""},
      {"drawn_keys", "", "0"},
      {"drawn_pad", "plug Wiring Pad\nwait 3\n", "1"},
  };
  for (const tDrawnMatch& m : matches) {
    SCOPED_TRACE(m.name);
    const fs::path dir = vtest::scratch_dir(m.name);
    const fs::path user = vtest::user_dir();
    fs::remove(user / "vovuvoza_app.log");
    std::ofstream(dir / "match.txt") << m.prelude
                                     << "state AppMatchState 900\n"
                                        "until break 20000\nstate AppStatistic 900\nwait_ms 400\n"
                                        "goto_if over end\ntap Return\nstate AppMatchState 900\n"
                                        "until break 20000\nstate AppStatistic 900\nwait_ms 400\n"
                                        "goto_if over end\ntap Return\nstate AppMatchState 900\n"
                                        "until over 20000\nstate AppStatistic 900\nwait_ms 400\n"
                                        "label end\n";
    const fs::path dump = dir / "gui.json";
    fs::remove(dump);
    std::string sheet;  // the last statistics shown
    const auto poll = [&] {
      std::ifstream in(dump);
      if (!in) return;
      const std::string json((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      if (dump_field(json, "top_state") == "AppStatistic" &&
          json.find("\"name\": \"home_score\"") != std::string::npos)
        sheet = json;
    };
    std::vector<std::string> arguments = {
        "--screen.fullscreen=0",    "--screen.vsync=0",     "--start-state=AppLoading",
        "--screen.width=640",       "--screen.height=480",  "--match-half-seconds=2",
        "--match-overtime=0",       "--match-time-scale=8", "--input-script=" + (dir / "match.txt").string(),
        "--gui-dump=" + dump.string()};
    if (*m.devices) arguments.push_back(std::string("--match-home-devices=") + m.devices);
    EXPECT_EQ(run_velmora(arguments, 240.0, poll), 0);
    poll();
    const std::string log = vtest::read_text(user / "vovuvoza_app.log");
    // Over, and decided: by the shoot-out after a drawn regular time.
    const std::string result = logged_result(log);
    ASSERT_FALSE(result.empty()) << log;
    const std::string home = caption_of(sheet, "home_score");
    const std::string visitor = caption_of(sheet, "outwards_score");
    EXPECT_EQ(home + ":" + visitor, result) << sheet;
    EXPECT_NE(home, visitor) << sheet;
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  }
}

}  // namespace

// Without a display the version goes to standard output (a message box needs
// one); the game ends at once with status 0.
TEST(ShellCommandLine, TheVersionIsPrintedWithoutADisplay) {
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                              std::string(stage ? stage : ".") + "/velmora --version 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  const int status = pclose(out);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_EQ(text, ov::get_version_string() + "\n");
}
