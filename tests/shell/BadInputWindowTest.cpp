// What a careless player can hand the real executable (part of the window
// suite): options that are no numbers or name nothing, damaged replay files,
// per-user files that are no files, what a killed save left behind, a pad
// pulled over the half-time statistics. Each ends with one message naming
// what is wrong, or goes on with the default, and never in a crash folder.

#include "ShellTestSupport.h"

#include <qapf/Paths.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The crash folders ("ex-...") the game's crash handler wrote.
std::vector<std::string> crash_folders() {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::directory_iterator it(qapf::get_documents_path("screenshots"), error), end;
       !error && it != end; it.increment(error))
    if (it->path().filename().string().rfind("ex-", 0) == 0)
      found.push_back(it->path().filename().string());
  return found;
}

const std::vector<std::string> WINDOW = {"--screen.fullscreen=0", "--screen.vsync=0",
                                         "--screen.width=800", "--screen.height=600"};

struct tRun {
  int status = 0;
  std::string errors;  // the standard error output
  std::string log;     // the game's log
};

tRun run(const std::vector<std::string>& options, const fs::path& dir) {
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  std::vector<std::string> arguments = WINDOW;
  arguments.insert(arguments.end(), options.begin(), options.end());
  tRun r;
  r.status = vtest::run_velmora(arguments, 60.0, nullptr, dir / "stderr.txt");
  r.errors = vtest::read_text(dir / "stderr.txt");
  r.log = vtest::read_text(user / "vovuvoza_app.log");
  return r;
}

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
    const tRun r = run({c.option, "--quit-after-frames=20"}, dir);
    EXPECT_EQ(r.status, c.status) << c.option << "\n" << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.option << "\n" << r.errors;
    EXPECT_TRUE(crash_folders().empty()) << c.option;
  }
}

// A damaged replay named for a game started straight into it: the reason
// on the standard error output, status 2, no crash folder.
TEST(WindowStartup, ADamagedReplayIsRefusedWithItsReason) {
  const fs::path dir = vtest::scratch_dir("bad-replays");
  fs::remove_all(qapf::get_documents_path("screenshots"));
  for (const auto& [name, bytes] : damaged_replays(dir)) {
    const std::string path = (dir / name).string();
    const tRun r = run({"--start-state=AppLoading", "--replay=" + path}, dir);
    EXPECT_EQ(r.status, 2) << name << "\n" << r.errors;
    EXPECT_NE(r.errors.find("The replay " + path + " cannot be"), std::string::npos) << name << "\n"
                                                                                     << r.errors;
    EXPECT_EQ(r.log.find("Unexpected exception"), std::string::npos) << name << "\n" << r.log;
    EXPECT_TRUE(crash_folders().empty()) << name;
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
  for (std::size_t bit = 0; bit < 8; ++bit) {
    const std::size_t at = bytes.size() / 4 + (bit * 2654435761u) % (bytes.size() / 2);
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
  }
  std::ofstream(flipped, std::ios::binary) << bytes;

  // The frame clock: the same ticks a frame however slowly it is drawn, so
  // that the playback reaches the end of the match before the last frame;
  // the statistics between the halves go on at once.
  std::ofstream(dir / "on.txt") << "answer AppStatistic Return until Nowhere 100000\n";
  std::vector<std::string> options = {"--start-state=AppLoading",
                                      "--frame-clock",
                                      "--match-time-scale=8",
                                      "--replay-begin=0",
                                      "--replay-end=100",
                                      "--quit-after-frames=900",
                                      "--input-script=" + (dir / "on.txt").string()};
  options.push_back("--replay=" + intact);
  const tRun good = run(options, dir);
  EXPECT_EQ(good.status, 0) << good.errors;
  // Its checks pass, the half-time statistics between them included.
  EXPECT_EQ(good.log.find("Model comparison failed"), std::string::npos) << good.log;
  EXPECT_EQ(good.log.find("Snapshot check"), std::string::npos) << good.log;
  EXPECT_NE(good.log.find("[RESOURCES] AppStatistic"), std::string::npos) << good.log;
  options.back() = "--replay=" + flipped;
  const tRun bad = run(options, dir);
  EXPECT_EQ(bad.status, 2) << bad.errors;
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

  const tRun r = run({"--quit-after-frames=20"}, dir);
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
  std::ofstream(dir / "pad.txt") << "plug Half Pad\nstate AppMatchState 900\n"
                                    "state AppStatistic 900\nwait_ms 300\nunplug 0\n"
                                    "wait_ms 300\ntap Return\n"
                                    "state AppControllerMapping 300\nwait_ms 300\n";
  const fs::path dump = dir / "gui.json";
  std::vector<std::string> tops;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    const std::string top = vtest::dump_field(json, "top_state");
    if (!top.empty() && (tops.empty() || tops.back() != top)) tops.push_back(top);
  });
  std::vector<std::string> arguments = WINDOW;
  for (const std::string& option : std::vector<std::string>{
           "--start-state=AppLoading", "--match-half-seconds=3", "--match-overtime=2",
           "--match-time-scale=10", "--match-home-devices=1",
           "--input-script=" + (dir / "pad.txt").string(), "--gui-dump=" + dump.string()})
    arguments.push_back(option);
  fs::remove(vtest::user_dir() / "vovuvoza_app.log");
  EXPECT_EQ(vtest::run_velmora(arguments, 90.0, poll), 0);
  poll();
  std::string walk;
  for (const std::string& top : tops) walk += top + " ";
  // Straight from the statistics to the assignment: the second half waits.
  const std::vector<std::string> expected = {"AppMatchState", "AppStatistic",
                                             "AppControllerMapping"};
  std::size_t next = 0;
  for (const std::string& top : tops)
    if (next < expected.size() && top == expected[next]) ++next;
  EXPECT_EQ(next, expected.size()) << walk;
  const std::string log = vtest::read_text(vtest::user_dir() / "vovuvoza_app.log");
  EXPECT_NE(log.find("came or went: the controller assignment opens"), std::string::npos) << log;
}

}  // namespace
