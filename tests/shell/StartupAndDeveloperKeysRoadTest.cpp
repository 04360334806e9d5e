// The real game under the virtual X server (part of the ctest entry
// "shell_window"): a language file that is missing or damaged ends the start
// through the crash handler, naming the file; in a running match Ctrl+R and
// the tweak panel's "Restart Interpreter" run the match's scripts again.

#include "ShellTestSupport.h"

#include <qapf/Paths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using vtest::dump_field;
using vtest::run_velmora;

namespace fs = std::filesystem;

using vtest::crash_folders;

// A language code on the command line with no file is a mistyped option
// (a warning, the installation's language stands: the bad-option window
// case); a damaged file of a language ends the start.
TEST(WindowStartup, ADamagedLanguageFileEndsTheStartNamingIt) {
  const fs::path user = vtest::user_dir();
  // The game works in its staged folder: the damaged file goes beside the
  // real ones for this run only.
  const fs::path damaged = fs::current_path() / "data/lang/damagedtexts.xml";
  std::ofstream(damaged) << "<language name=\"Broken\" code=\"damagedtexts\">\n"
                            "  <translation id=\"mm_quickmatch\"><text>Quick</text>\n";
  struct tCase {
    const char* code;
    const char* file;
  } cases[] = {{"damagedtexts", "data/lang/damagedtexts.xml"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.code);
    fs::remove(user / "vovuvoza_app.log");
    // Crash folders are named by the second: two quick runs share one, so
    // each case starts without any.
    fs::remove_all(qapf::get_documents_path("screenshots"));
    EXPECT_NE(run_velmora({"--screen.fullscreen=0", "--screen.vsync=0",
                           "--language=" + std::string(c.code), "--quit-after-frames=3"},
                          40.0),
              0);
    const std::string log = vtest::read_text(user / "vovuvoza_app.log");
    EXPECT_NE(log.find("Unexpected exception: "), std::string::npos) << log;
    EXPECT_NE(log.find(c.file), std::string::npos) << log;
    // No menu came up with bare text ids.
    EXPECT_EQ(log.find("First frame after"), std::string::npos) << log;
    std::string reported;
    for (const fs::path& folder : crash_folders())
      reported += vtest::read_text(folder / "exception.txt");
    EXPECT_NE(reported.find(c.file), std::string::npos) << reported;
  }
  fs::remove(damaged);
}

// In a match: Ctrl+R restarts the scripts; Ctrl+T opens the tweak panel,
// whose window "Controlling" holds the button "Restart Interpreter", and a
// click on it restarts them again.
TEST(WindowStartup, ScriptsRestartByCtrlRAndByTheTweakPanel) {
  const fs::path dir = vtest::scratch_dir("e2e_script_restart");
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  fs::remove(user / "AppMatchState_tweaks.xml");
  // Left Control (29) held, then R (19) or T (20); R goes up before
  // Control. The panel's windows open at the top left, "Controlling" the
  // last and on top: its button fills the client area of its first row,
  // about 57 pixels down.
  std::ofstream(dir / "restart.txt") << "state AppMatchState 900\nwait 10\n"
                                        "key_down 29\ntap 19\nwait 2\nkey_up 29\nwait 5\n"
                                        "key_down 29\ntap 20\nkey_up 29\nwait_ms 400\n"
                                        "mouse_move -4000 -4000\nwait 2\nmouse_move 100 57\n"
                                        "wait 3\nclick\nwait 5\n";
  const fs::path dump = dir / "gui.json";
  fs::remove(dump);
  std::string panel_json;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    if (dump_field(json, "top_state") == "AppMatchState" &&
        json.find("Restart Interpreter") != std::string::npos)
      panel_json = json;
  });
  EXPECT_EQ(run_velmora(
                {"--screen.fullscreen=0", "--screen.vsync=0", "--start-state=AppLoading",
                 "--input-script=" + (dir / "restart.txt").string(), "--gui-dump=" + dump.string()},
                90.0, poll),
            0);
  poll();
  EXPECT_NE(panel_json.find("\"Controlling\""), std::string::npos) << panel_json;
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
  std::size_t restarts = 0;
  for (std::size_t at = log.find("Scripts of the running game restarted"); at != std::string::npos;
       at = log.find("Scripts of the running game restarted", at + 1))
    ++restarts;
  EXPECT_EQ(restarts, 2u) << log;
  EXPECT_EQ(log.find("Script reload:"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  fs::remove(user / "AppMatchState_tweaks.xml");
}

}  // namespace
