// What a careless player can hand the real executable (part of the window
// suite): options that are no numbers or name nothing, damaged replay files,
// per-user files that are no files, what a killed save left behind, a pad
// pulled over the half-time statistics. Each ends with one message naming
// what is wrong, or goes on with the default, and never in a crash folder.

#include "ShellTestSupport.h"
#include "WindowTestSupport.h"

#include <qapf/Paths.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using vtest::crash_folders;
using vtest::run_script;
using vtest::tScriptedRun;

// A window of its own size; the options after it.
std::vector<std::string> with_window(std::vector<std::string> options) {
  options.insert(options.begin(), {"--screen.width=800", "--screen.height=600"});
  return options;
}

// Twenty frames, then the window closes.
const char* const A_MOMENT = "wait 20\n";

// Files that are no replay the game can play.
std::vector<std::pair<std::string, std::string>> damaged_replays(const fs::path& dir) {
  const char* source = std::getenv("VELMORA_SOURCE_DIR");
  const std::string scene = vtest::read_text(fs::path(source ? source : ".") /
                                             "fuzz/corpus/fuzz_replay/scene_3v3_65_ticks.rsrs");
  EXPECT_GT(scene.size(), 100u);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty.rsrs", ""},
      {"text.rsrs", "This is a note about the match, not a replay.\n"},
      {"header.rsrs", "RSRX" + scene.substr(4)},
      {"half.rsrs", scene.substr(0, scene.size() / 2)},
      // Reads whole, but holds another game's models.
      {"scene.rsrs", scene}};
  for (const auto& [name, bytes] : files) std::ofstream(dir / name, std::ios::binary) << bytes;
  return files;
}

// Each bad option: a warning on the standard error output naming it and
// the start goes on (status 0), or a usage message and status 2.
TEST(WindowStartup, BadOptionsEndInAMessageNeverInACrashFolder) {
  const fs::path dir = vtest::scratch_dir("bad-options");
  fs::remove_all(qapf::get_documents_path("screenshots"));
  const struct {
    const char* option;
    int status;
    const char* message;  // on the standard error output
  } cases[] = {
      {"--screen.width=99999999999", 0, "screen.width: \"99999999999\" is not a valid int"},
      {"--screen.fsaa=lots", 0, "screen.fsaa: \"lots\" is not a valid int"},
      {"--game-speed=99999999999999", 0, "game-speed: \"99999999999999\" is not a valid int"},
      {"--language=xx", 0, "language: \"xx\" has no file data/lang/xx.xml"},
      {"--language=", 0, "language: \"\" has no file"},
      {"--start-state=", 2, "--start-state: there is no state \"\""},
      {"--start-state=Nowhere", 2, "--start-state: there is no state \"Nowhere\""},
  };
  for (const auto& c : cases) {
    const tScriptedRun r = run_script(dir, "option", A_MOMENT, with_window({c.option}));
    EXPECT_EQ(r.status, c.status) << c.option << "\n" << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.option << "\n" << r.errors;
    EXPECT_TRUE(crash_folders().empty()) << c.option;
  }
}

// Each key map the game cannot use as it stands, as the keyboard's map of
// the user: refused values (numbers too large for an int, arrows out of
// range) keep their standard keys with a warning (an action the file does
// not name stays unbound, so each case names the arrows); a map that cannot be
// used at all (over 1 MB, random bytes, UTF-16, a wrong device line)
// keeps all standard keys with one log line naming the file. Either way the
// arrows still step through the main menu, no message box waits and no
// crash folder is left.
TEST(WindowStartup, BadKeyMapsKeepTheStandardKeysWithALogLine) {
  const fs::path dir = vtest::scratch_dir("bad-key-maps");
  fs::remove_all(qapf::get_documents_path("screenshots"));
  const char* home = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(home, nullptr);
  const fs::path folder = fs::path(home) / "Quarnel" / "Velmora" / "input";
  fs::create_directories(folder);
  const std::string file = (folder / "keyboard.ini").string();
  std::string utf16 = "\xff\xfe";
  for (char c : std::string("device=keyboard\n[MAP]\nup=200\n")) utf16 += {c, '\0'};
  std::string random(2048, '\0');
  std::uint32_t seed = 72;
  for (char& c : random) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
  const std::string refused = "Der Wert: ";
  const std::string not_a_keyboard_map = "Konfigurationsdatei: " + file + " stimmen nicht überein";
  const struct {
    const char* what;
    std::string text;
    std::string message;  // in the log, with the file's name
  } cases[] = {
      // 2^32 + 201 would be Page Up cut to an int.
      {"overflow", "device=keyboard\n[MAP]\nup=99999999999999999999\ndown=4294967497\n",
       refused + "4294967497 liegt außerhalb -1..255, down behält in " + file},
      {"arrows refused", "device=keyboard\n[MAP]\nup=-7\ndown=600\n",
       refused + "600 liegt außerhalb -1..255, down behält in " + file},
      {"50 MB", "device=keyboard\n[MAP]\nup=17\n" + std::string(50u << 20, '#'),
       file + " ist nicht lesbar oder größer als 1 MB"},
      {"random bytes", random, not_a_keyboard_map},
      {"UTF-16", utf16, not_a_keyboard_map},
      {"a wrong device line", "device=joystick\n[MAP]\nup=17\n", not_a_keyboard_map},
  };
  // Down, Down, Up over the main menu (--start-state skips the splash).
  const char* const ARROWS =
      "state MainMenu 300\nwait_ms 150\ntap Down\nwait_ms 150\ntap Down\nwait_ms 150\n"
      "tap Up\nwait_ms 150\n";
  for (const auto& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    const tScriptedRun r = run_script(dir, "keys", ARROWS, with_window({"--start-state=MainMenu"}));
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.errors;
    EXPECT_NE(r.log.find(c.message), std::string::npos) << c.what << "\n" << r.log;
    EXPECT_TRUE(r.passes({"MainMenu/startgame", "MainMenu/starttournament", "MainMenu/sevenmeter",
                          "MainMenu/starttournament"}))
        << c.what << "\n"
        << r.walk_text();
    EXPECT_NE(vtest::read_text(r.dump).find("\"message_box\": {\"open\": false}"),
              std::string::npos)
        << c.what;
    EXPECT_TRUE(crash_folders().empty()) << c.what;
  }
  fs::remove(file);
}

// A damaged replay named for a game started straight into it: the reason
// on the standard error output, status 2, no crash folder.
TEST(WindowStartup, ADamagedReplayIsRefusedWithItsReason) {
  const fs::path dir = vtest::scratch_dir("bad-replays");
  fs::remove_all(qapf::get_documents_path("screenshots"));
  for (const auto& [name, bytes] : damaged_replays(dir)) {
    const std::string path = (dir / name).string();
    const tScriptedRun r = run_script(
        dir, "replay", A_MOMENT, with_window({"--start-state=AppLoading", "--replay=" + path}));
    EXPECT_EQ(r.status, 2) << name << "\n" << r.errors;
    EXPECT_NE(r.errors.find("The replay " + path + " cannot be"), std::string::npos) << name << "\n"
                                                                                     << r.errors;
    EXPECT_EQ(r.log.find("Unexpected exception"), std::string::npos) << name << "\n" << r.log;
    EXPECT_TRUE(crash_folders().empty()) << name;
  }
}

// The same files named for a game that went on to its menus: the reason in
// a message, and the main menu again instead of the match.
TEST(WindowStartup, ADamagedReplayLeavesTheLoadingScreenForTheMainMenu) {
  const fs::path dir = vtest::scratch_dir("bad-replays-menu");
  for (const auto& [name, bytes] : damaged_replays(dir)) {
    const std::string path = (dir / name).string();
    vtest::tHeadlessGame game("--replay=" + path, "AppLoading");
    ov::VovuvozaApplication& app = game.app;
    const float dt = 1.0f / 30.0f;
    app.update(dt);
    app.render(0.0f);  // the loading screen builds once drawn
    for (int i = 0; i < 3; ++i) app.update(dt);
    EXPECT_EQ(app.get_current_state()->get_name(), "MainMenu") << name;
    EXPECT_EQ(app.get_game().get(), nullptr) << name;
    const std::string log = vtest::read_text(vtest::user_dir() / "vovuvoza_app.log");
    EXPECT_NE(log.find("Message: The replay " + path + " cannot be read: "), std::string::npos)
        << name << "\n"
        << log;
    app.pop_all_states();
    app.shutdown();
  }
}

// A replay of a real match with flipped bits still reads: its snapshots
// tell during the playback, which stops with the reason (status 2 for a
// game started straight into it); the intact replay plays without a word.
TEST(WindowStartup, AReplayWithFlippedBitsStopsWhereItsSnapshotsTell) {
  const fs::path dir = vtest::scratch_dir("flipped-replay");
  fs::remove_all(qapf::get_documents_path("screenshots"));
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  const fs::path stage_dir = stage ? stage : ".";
  const std::string intact = (dir / "match.rsrs").string();
  const std::string matchsim = (stage_dir / ".." / "tools" / "matchsim" / "matchsim").string();
  ASSERT_EQ(std::system((matchsim + " --stage " + stage_dir.string() +
                         " --half 20 --quiet --record " + intact + " > /dev/null")
                            .c_str()),
            0);
  std::string bytes = vtest::read_text(intact);
  ASSERT_GT(bytes.size(), 1000u);
  const std::string flipped = (dir / "flipped.rsrs").string();
  const std::string recorded = bytes;
  // Eight bits flipped at places set by `round`, outside the models' class
  // names.
  const auto flip = [&](std::size_t round) {
    bytes = recorded;
    for (std::size_t bit = 0; bit < 8; ++bit) {
      std::size_t at = bytes.size() / 4 + ((bit + 8 * round) * 2654435761u) % (bytes.size() / 2);
      while (std::isalnum(static_cast<unsigned char>(bytes[at])) || bytes[at] == '?' ||
             bytes[at] == '@' || bytes[at] == '.')
        ++at;
      bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
    }
    std::ofstream(flipped, std::ios::binary | std::ios::trunc) << bytes;
  };

  // The frame clock: the same ticks a frame however slowly it is drawn, so
  // that the playback reaches the end of the match before the last frame;
  // the statistics between the halves go on at once, the last ones stay.
  const char* const ON =
      "state AppStatistic 100000\nwait_ms 200\ntap Return\nstate AppMatchState 300\n"
      "wait 100000\n";
  const auto options = [](const std::string& file) {
    return with_window({"--start-state=AppLoading", "--frame-clock", "--match-time-scale=8",
                        "--replay-begin=0", "--replay-end=100", "--quit-after-frames=900",
                        "--replay=" + file});
  };
  const tScriptedRun good = run_script(dir, "intact", ON, options(intact), 120.0);
  EXPECT_EQ(good.status, 0) << good.errors;
  // Its checks pass, the half-time statistics between them included.
  EXPECT_EQ(good.log.find("Model comparison failed"), std::string::npos) << good.log;
  EXPECT_EQ(good.log.find("Snapshot check"), std::string::npos) << good.log;
  EXPECT_TRUE(good.passes_tops({"AppMatchState", "AppStatistic", "AppMatchState"}))
      << good.tops_text();
  // A flip that lands in a snapshot's length or tag is refused as the file
  // is read, before any playback, with the reason; the flips move on until
  // a damaged file reads and its playback tells.
  tScriptedRun bad;
  for (std::size_t round = 0; round < 6; ++round) {
    flip(round);
    bad = run_script(dir, "flipped", ON, options(flipped), 120.0);
    EXPECT_EQ(bad.status, 2) << bad.errors;
    if (bad.errors.find("The replay " + flipped + " cannot be read: ") == std::string::npos) break;
    EXPECT_NE(bad.errors.find(" is damaged: "), std::string::npos) << bad.errors;
  }
  EXPECT_NE(bad.errors.find("The replay " + flipped + " is damaged: the match at "),
            std::string::npos)
      << bad.errors;
  EXPECT_TRUE(crash_folders().empty());
}

// Per-user files that are no files (config.ini a named pipe, the tournament
// list a folder) are left alone and the defaults stand; what a killed save
// left behind goes at the next start.
TEST(WindowStartup, PerUserFilesThatAreNoFilesAndLeftOvers) {
  const fs::path dir = vtest::scratch_dir("bad-user-files");
  const fs::path user = vtest::user_dir();
  fs::create_directories(user / "tournaments");
  fs::remove_all(user / "config.ini");
  fs::remove_all(user / "tournaments" / "tournaments.cfg");
  ASSERT_EQ(::mkfifo((user / "config.ini").c_str(), 0600), 0);
  fs::create_directory(user / "tournaments" / "tournaments.cfg");
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const fs::path left = user / "tournaments" / ("Cup.xml.tmp" + std::to_string(child));
  std::ofstream(left) << "<tournament";

  const tScriptedRun r = run_script(dir, "user", A_MOMENT, with_window({}));
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(fs::symlink_status(user / "config.ini").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_directory(user / "tournaments" / "tournaments.cfg"));
  EXPECT_NE(r.log.find("config.ini\" is a named pipe, not a file: not read"), std::string::npos)
      << r.log;
  EXPECT_FALSE(fs::exists(left));
  EXPECT_NE(r.log.find("left by a save cut short"), std::string::npos) << r.log;
  fs::remove(user / "config.ini");
  fs::remove_all(user / "tournaments" / "tournaments.cfg");
}

// The home side's pad pulled while the half-time statistics are up: the
// controller assignment comes before the second half is played.
TEST(WindowStartup, APadPulledOverTheHalfTimeStatisticsOpensTheAssignment) {
  const fs::path dir = vtest::scratch_dir("pad-half-time");
  const tScriptedRun r = run_script(
      dir, "pad",
      "plug Half Pad\nstate AppMatchState 900\nstate AppStatistic 900\nwait_ms 300\n"
      "unplug 0\nwait_ms 300\ntap Return\nstate AppControllerMapping 300\nwait_ms 300\n",
      with_window({"--start-state=AppLoading", "--match-half-seconds=3", "--match-overtime=2",
                   "--match-time-scale=10", "--match-home-devices=1"}),
      90.0);
  EXPECT_EQ(r.status, 0) << r.errors;
  // Before the fix the assignment never came: the script's wait for it
  // ran out (status 1).
  EXPECT_TRUE(r.passes_tops({"AppMatchState", "AppStatistic", "AppControllerMapping"}))
      << r.tops_text();
  const std::string& log = r.log;
  EXPECT_NE(log.find("came or went: the controller assignment opens"), std::string::npos) << log;
}

}  // namespace
