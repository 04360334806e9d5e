// config.ini and the command line: reading, writing, clamping to what the
// machine offers.

#include "ShellTestSupport.h"

#include "shell/Settings.h"
#include "shell/UserFiles.h"

#include <qapf/CommandlineParser.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ov::tSettings;

// The full-screen modes on offer, followed by the desktop's size, which bounds a window. 1366x768
// is missing from the modes but fits the desktop, so the clamp cases can tell the two rules apart.
const ov::tDisplayLimits SCREEN = {{{1920, 1080}, {1280, 1024}, {1024, 768}, {800, 600}},
                                   {1920, 1080}};

// Each setting's names, one row each: the file's keys, the command line's
// options the README lists, the options screen's entries.
TEST(Settings, TheTableNamesEachSettingOnce) {
  std::vector<std::string> keys;
  std::vector<std::string> options;
  std::vector<std::string> entries;
  for (const ov::tSettingRow& row : ov::settings_table()) {
    keys.push_back(row.file_key);
    if (row.command_line) options.push_back(row.command_line);
    if (row.screen_entry) entries.push_back(row.screen_entry);
    // A row has a screen entry, a screen kind and a label together, or none of the three.
    EXPECT_EQ(row.screen_entry != nullptr, row.screen != ov::SCREEN_NONE) << row.file_key;
    EXPECT_EQ(row.screen_entry != nullptr, row.screen_label != nullptr) << row.file_key;
    // A row points at exactly one member, either a flag, a whole number or a real number. The sum
    // rejects a row with none as well as a row with two.
    EXPECT_EQ((row.flag != nullptr) + (row.whole != nullptr) + (row.real != nullptr), 1)
        << row.file_key;
    // Comparing addresses also catches a key used twice: the lookup can return only one of the two
    // rows, so the other would fail here.
    EXPECT_EQ(ov::find_setting(row.file_key), &row);
  }
  // The order matters as well as the names, since the file is written in this order.
  EXPECT_EQ(keys, (std::vector<std::string>{"ResolutionWidth", "ResolutionHeight", "Fullscreen",
                                            "VSync", "FSAA", "Reflection", "ReflectionDetail",
                                            "MasterVolume", "EffectsVolume", "MusicVolume",
                                            "TextureQuality", "SupporterDensity"}));
  // The three volumes have no option, which leaves nine of the twelve settings.
  EXPECT_EQ(options,
            (std::vector<std::string>{"screen.width", "screen.height", "screen.fullscreen",
                                      "screen.vsync", "screen.fsaa", "enable-field-mirror",
                                      "field-mirror-detail", "texture-quality", "fan-detail"}));
  // The screen has names of its own for some settings: EffectsVolume appears as SoundVolume and
  // SupporterDensity as StadionDetails.
  EXPECT_EQ(entries, (std::vector<std::string>{"Reflection", "MasterVolume", "SoundVolume",
                                               "MusicVolume", "TextureQuality", "StadionDetails"}));
  EXPECT_EQ(ov::find_screen_setting("SoundVolume")->real, &tSettings::effects_volume);
  // Part of a key is no match, although three keys end in "Volume".
  EXPECT_EQ(ov::find_setting("Volume"), nullptr);
}

TEST(Settings, DefaultsAreWrittenAsTwelveLinesInFileOrder) {
  // Flags are written as words and real numbers without trailing zeros, 1 and not 1.000000.
  EXPECT_EQ(ov::format_settings(tSettings()),
            "ResolutionWidth:1024\nResolutionHeight:768\nFullscreen:true\nVSync:true\nFSAA:0\n"
            "Reflection:true\nReflectionDetail:0.25\nMasterVolume:1\nEffectsVolume:1\n"
            "MusicVolume:1\nTextureQuality:2\nSupporterDensity:0.25\n");
}

TEST(Settings, EverySeparatorReadsAndWritingReadsBack) {
  // The text below mixes an equals sign, a tab, a colon and a colon between spaces. It ends with a
  // second width, an empty music volume and an unknown key, none of which may disturb what was
  // read before.
  tSettings s;
  ov::parse_settings(
      "# comment\nResolutionWidth=1280\nResolutionHeight\t720\nFullscreen : no\n"
      "VSync:YES please\nFSAA:4\nReflection:0\nReflectionDetail:0.5\nMasterVolume:0.3\n"
      "EffectsVolume:0.2\nMusicVolume:0.1\nTextureQuality:1\nSupporterDensity:0.75\n"
      "ResolutionWidth:640\nMusicVolume:\nUnknown:5\n",
      s);
  EXPECT_EQ(s.resolution_width, 1280);  // the first line of a key counts
  EXPECT_EQ(s.resolution_height, 720);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_TRUE(s.vsync);
  EXPECT_EQ(s.fsaa, 4);
  EXPECT_FALSE(s.reflection);
  EXPECT_FLOAT_EQ(s.reflection_detail, 0.5f);
  // The later empty line for the same key does not reset the value.
  EXPECT_FLOAT_EQ(s.music_volume, 0.1f);
  EXPECT_EQ(s.texture_quality, 1);
  tSettings again;
  // The comparison is exact, so real numbers must be written with enough digits to read back as
  // the same float; 0.1, 0.2 and 0.3 have no exact binary form.
  ov::parse_settings(ov::format_settings(s), again);
  EXPECT_EQ(again, s);
}

TEST(Settings, UnparsableNumbersReadAsZeroAndClampRepairsThem) {
  tSettings s;
  // A word in place of a number gives 0 and does not keep the default, so reading has to be
  // followed by clamping. Width 0 then brings back the whole default size, and detail 0 becomes
  // 0.25.
  ov::parse_settings("ResolutionWidth:wide\nReflectionDetail:lots\nMasterVolume:nan\n", s);
  EXPECT_EQ(s.resolution_width, 0);
  ov::clamp_settings(s, SCREEN);
  EXPECT_EQ(s.resolution_width, 1024);
  EXPECT_EQ(s.resolution_height, 768);
  EXPECT_FLOAT_EQ(s.reflection_detail, 0.25f);
  // NaN compares false with both bounds, so a clamp made of plain comparisons could let it
  // through; that is why finiteness is checked separately.
  EXPECT_TRUE(std::isfinite(s.master_volume));
  EXPECT_GE(s.master_volume, 0.0f);
  EXPECT_LE(s.master_volume, 1.0f);
}

// An options entry's whole number takes the whole text and nothing else.
TEST(Settings, AnEntrysWholeNumberIsTheWholeText) {
  const struct {
    const char* text;
    bool read;
    int value;
  } cases[] = {{"1024", true, 1024}, {"-1", true, -1},          {"12x", false, 7},
               {"", false, 7},       {"1.5", false, 7},         {"2000000", false, 7},
               {"wide", false, 7},   {"1000000", true, 1000000}};
  for (const auto& c : cases) {
    // 7 marks the variable: a refused text must leave it untouched. The accepted range includes
    // 1000000 but not 2000000.
    int value = 7;
    EXPECT_EQ(ov::read_entry_int(c.text, value), c.read) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// One row gives a settings text and the record expected after reading and clamping it. The text
// names only what differs from the defaults.
struct tClampCase {
  const char* name;
  const char* file;
  int width, height;
  bool fullscreen;
  int texture_quality, fsaa;
  float detail, master;
  // How many complaints clamp_settings returns. Some repairs are silent: a zero width or a volume
  // of 3 counts 0, while a size or level that is not offered counts 1.
  std::size_t refused;
};

TEST(Settings, ClampKeepsWhatTheMachineOffersAndRefusesTheRest) {
  // Width and height stand or fall together: width 0 with height 900 gives 1024x768, not 1024x900,
  // and a refused size counts once, not twice. In full screen the size must be one of the listed
  // modes; in a window it may be any size that is neither beyond the desktop nor tiny, so 1366x700
  // stays. A texture quality outside the range goes back to 2, and an FSAA level that is not
  // offered goes to 0.
  const tClampCase cases[] = {
      {"defaults", "", 1024, 768, true, 2, 0, 0.25f, 1.0f, 0},
      {"zero width", "ResolutionWidth:0\nResolutionHeight:900", 1024, 768, true, 2, 0, 0.25f, 1, 0},
      {"ranges", "ReflectionDetail:0.1\nMasterVolume:3", 1024, 768, true, 2, 0, 0.25f, 1, 0},
      {"offered full screen", "ResolutionWidth:1920\nResolutionHeight:1080", 1920, 1080, true, 2, 0,
       0.25f, 1, 0},
      {"full screen not offered", "ResolutionWidth:1366\nResolutionHeight:768", 1024, 768, true, 2,
       0, 0.25f, 1, 1},
      {"window of any size", "Fullscreen:false\nResolutionWidth:1366\nResolutionHeight:700", 1366,
       700, false, 2, 0, 0.25f, 1, 0},
      {"window beyond the desktop", "Fullscreen:false\nResolutionWidth:4000\nResolutionHeight:3000",
       1024, 768, false, 2, 0, 0.25f, 1, 1},
      {"tiny window", "Fullscreen:false\nResolutionWidth:200\nResolutionHeight:100", 1024, 768,
       false, 2, 0, 0.25f, 1, 1},
      {"texture quality", "TextureQuality:7", 1024, 768, true, 2, 0, 0.25f, 1, 1},
      {"negative texture quality", "TextureQuality:-1", 1024, 768, true, 2, 0, 0.25f, 1, 1},
      {"fsaa level", "FSAA:3", 1024, 768, true, 2, 0, 0.25f, 1, 1},
      {"fsaa offered", "FSAA:8", 1024, 768, true, 2, 8, 0.25f, 1, 0},
  };
  for (const tClampCase& c : cases) {
    SCOPED_TRACE(c.name);
    tSettings s;
    ov::parse_settings(c.file, s);
    const std::vector<std::string> refused = ov::clamp_settings(s, SCREEN);
    EXPECT_EQ(s.resolution_width, c.width);
    EXPECT_EQ(s.resolution_height, c.height);
    EXPECT_EQ(s.fullscreen, c.fullscreen);
    EXPECT_EQ(s.texture_quality, c.texture_quality);
    EXPECT_EQ(s.fsaa, c.fsaa);
    EXPECT_FLOAT_EQ(s.reflection_detail, c.detail);
    EXPECT_FLOAT_EQ(s.master_volume, c.master);
    EXPECT_EQ(refused.size(), c.refused);
  }
}

TEST(Settings, AScreenWithoutTheDefaultModeFallsBackToAWindow) {
  // Neither the wanted 1280x1024 nor the default 1024x768 is offered here, so no full-screen mode
  // is left to fall back on and the result is an 800x600 window.
  const ov::tDisplayLimits small = {{{800, 600}}, {800, 600}};
  tSettings s;
  s.resolution_width = 1280;
  s.resolution_height = 1024;
  ov::clamp_settings(s, small);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.resolution_width, 800);
  EXPECT_EQ(s.resolution_height, 600);
}

TEST(Settings, CommandLineOverridesAndRefusesBadValues) {
  tSettings s;
  const qapf::CommandlineParser parser(
      "--screen.fullscreen=0 --screen.width=1280 --screen.height=720 --fan-detail=0.5 "
      "--enable-field-mirror=0 --texture-quality=1 --screen.vsync=0 --screen.fsaa=2",
      "velmora", "/");
  // This step only converts the values. 1280x720 stands although SCREEN does not list it, since
  // fitting sizes to the machine is the work of clamp_settings.
  ov::read_command_line_settings(parser, s);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.resolution_width, 1280);
  EXPECT_EQ(s.resolution_height, 720);
  EXPECT_FLOAT_EQ(s.supporter_density, 0.5f);
  EXPECT_FALSE(s.reflection);
  EXPECT_FALSE(s.vsync);
  EXPECT_EQ(s.fsaa, 2);
  // The options change the same record that is written to the file, so an override would be saved
  // along with the rest.
  EXPECT_NE(ov::format_settings(s).find("Fullscreen:false\n"), std::string::npos);
}

// A value that is no number of the option's kind (a word, a number beyond
// an int) is refused by name; the setting stays as it was.
TEST(Settings, CommandLineValuesThatDoNotConvertAreRefusedByName) {
  // Besides words and a number too large for an int, an option with nothing after its equals sign
  // is refused too.
  const struct {
    const char* line;
    const char* option;
  } cases[] = {{"--screen.width=99999999999", "screen.width"},
               {"--screen.width=wide", "screen.width"},
               {"--screen.fsaa=lots", "screen.fsaa"},
               {"--screen.fullscreen=maybe", "screen.fullscreen"},
               {"--fan-detail=half", "fan-detail"},
               {"--screen.height=", "screen.height"}};
  for (const auto& c : cases) {
    tSettings s;
    const qapf::CommandlineParser parser(c.line, "velmora", "/");
    std::vector<std::string> refused;
    // A bad value must come back as an entry in the list and not as an exception, or a typing
    // error would end the start.
    ASSERT_NO_THROW(refused = ov::read_command_line_settings(parser, s)) << c.line;
    ASSERT_EQ(refused.size(), 1u) << c.line;
    EXPECT_NE(refused[0].find(c.option), std::string::npos) << refused[0];
    // The whole record is compared, so a refused option may not touch any other setting either.
    EXPECT_EQ(s, tSettings()) << c.line;
  }
  const qapf::CommandlineParser speed("--game-speed=99999999999999 --quit-after-frames=9",
                                      "velmora", "/");
  std::vector<std::string> refused;
  // A value too large for an int gives the fallback, here 1, and adds a complaint. An absent
  // option also gives its fallback but adds none, which is why the list holds one entry after
  // three calls.
  EXPECT_EQ(ov::read_int_option(speed, "game-speed", 1, refused), 1);
  EXPECT_EQ(ov::read_int_option(speed, "quit-after-frames", 0, refused), 9);
  EXPECT_EQ(ov::read_int_option(speed, "absent", 5, refused), 5);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("game-speed"), std::string::npos) << refused[0];
}

TEST(Settings, WindowParametersCarryTheRecord) {
  tSettings s;
  s.fullscreen = false;
  s.fsaa = 4;
  // The window takes its parameters as text: numbers in decimal, flags as "true" or "false".
  // Settings not changed above come from the defaults.
  const auto p = ov::make_window_parameters(s);
  EXPECT_EQ(p.at("width"), "1024");
  EXPECT_EQ(p.at("height"), "768");
  EXPECT_EQ(p.at("fullscreen"), "false");
  EXPECT_EQ(p.at("vsync"), "true");
  EXPECT_EQ(p.at("FSAA"), "4");
}

TEST(UserFiles, AFileIsReplacedWholeAndAFailedWriteKeepsTheOld) {
  const auto dir = vtest::scratch_dir("userfiles");
  const std::string path = (dir / "config.ini").string();
  ASSERT_TRUE(ov::write_settings_file(path, tSettings()));
  tSettings changed;
  changed.music_volume = 0.5f;
  // The second save meets an existing file, so this is the call that tests replacing.
  ASSERT_TRUE(ov::write_settings_file(path, changed));
  tSettings read;
  ASSERT_TRUE(ov::read_settings_file(path, read));
  EXPECT_EQ(read, changed);
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);
  // A folder that does not exist: false, nothing written.
  EXPECT_FALSE(ov::write_file_atomically((dir / "missing" / "x.ini").string(), "x"));
  // A target that cannot be replaced (a folder) keeps what it was.
  std::filesystem::create_directory(dir / "taken");
  // A plain file cannot be renamed over a folder, so the write has to report failure and leave the
  // folder standing.
  EXPECT_FALSE(ov::write_file_atomically((dir / "taken").string(), "x"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
  // A missing file is reported by the return value, so the caller can go on with its defaults.
  EXPECT_FALSE(ov::read_settings_file((dir / "none.ini").string(), read));
}

// A per-user file that is a named pipe, a folder or a device is neither
// read (a pipe would hold the start for good) nor written over: the
// defaults stand and the thing stays as it was.
TEST(UserFiles, WhatIsNoRegularFileIsNeitherReadNorWritten) {
  namespace fs = std::filesystem;
  const auto dir = vtest::scratch_dir("unusual");
  // Each case creates one unusual thing at the path. Both links lead to devices: /dev/null ends at
  // once and /dev/zero never ends, so the refusal has to go by the kind of file and not by what
  // reading it gives.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;  // what stands at the path, seen without following links
  } cases[] = {
      {"pipe.ini", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       fs::file_type::fifo},
      {"folder.ini", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
      {"null.ini", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       fs::file_type::symlink},
      {"zero.ini", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       fs::file_type::symlink},
  };
  for (const auto& c : cases) {
    const fs::path path = dir / c.name;
    // Left over from an earlier run, the pipe would make mkfifo fail because the path exists.
    fs::remove_all(path);
    c.make(path);
    tSettings read;
    // Differs from the default of 1, so it shows whether a refused read has reset the record.
    read.music_volume = 0.25f;
    EXPECT_FALSE(ov::read_settings_file(path.string(), read)) << c.name;
    EXPECT_EQ(read.music_volume, 0.25f) << c.name;
    EXPECT_FALSE(ov::write_settings_file(path.string(), tSettings())) << c.name;
    // Replacing by rename would put a regular file where the pipe or link was, so the type is
    // checked after the write. symlink_status looks at the link itself and not at the device
    // behind it.
    EXPECT_EQ(fs::symlink_status(path).type(), c.type) << c.name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4)
      << "no temporary file stays";
}

// A kill during a save leaves "<file>.tmp<pid>" beside the old file: the
// next start removes such files of the per-user folder and its folders, and
// nothing else.
TEST(UserFiles, StaleTemporaryFilesOfSavesCutShortAreRemoved) {
  namespace fs = std::filesystem;
  const auto dir = vtest::scratch_dir("stale");
  // Files from an earlier run would spoil the count of removed files below.
  fs::remove_all(dir);
  fs::create_directories(dir / "tournaments" / "deeper");
  // A child that ends at once supplies the number of a dead process. It has to be waited for,
  // because an ended child keeps its entry in the process table until then and could still pass as
  // alive.
  const pid_t child = ::fork();
  // _exit leaves without running the test program's exit handlers or flushing its copied output
  // buffers a second time.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);  // a process that is gone
  const std::string gone = std::to_string(child);
  // The test's own process is certainly running, so a temporary file with its number counts as a
  // save in progress.
  const std::string live = std::to_string(::getpid());
  // A name ending in ".tmp" without a process number is removed too. What stays is the bare name
  // ".tmp", an ending that only begins like it, and a file two folders down, since the search goes
  // one level deep.
  const struct {
    const char* file;
    bool stays;
  } cases[] = {{"config.ini.tmp", false},
               {"tournaments/Cup.xml.tmp", false},
               {"config.ini", true},
               {"tournaments/Cup.xml", true},
               {"tournaments/tournaments.cfg", true},
               {"tmp.ini", true},
               {".tmp", true},
               {"notes.tmpx", true},
               {"tournaments/deeper/Old.xml.tmp", true}};
  std::vector<std::pair<std::string, bool>> files;
  for (const auto& c : cases) files.emplace_back(c.file, c.stays);
  files.emplace_back("config.ini.tmp" + gone, false);
  files.emplace_back("tournaments/Cup.xml.tmp" + gone, false);
  files.emplace_back("tournaments/Cup.xml.tmp" + live, true);  // a save going on
  for (const auto& [file, stays] : files) std::ofstream(dir / file) << "x";
  // Four go: config.ini and Cup.xml, each once with plain ".tmp" and once with the dead process's
  // number.
  EXPECT_EQ(ov::remove_stale_temporary_files(dir.string() + "/"), 4);
  for (const auto& [file, stays] : files) EXPECT_EQ(fs::exists(dir / file), stays) << file;
  // A missing folder counts as nothing to remove and is no error.
  EXPECT_EQ(ov::remove_stale_temporary_files((dir / "missing").string()), 0);
}

TEST(UserFiles, ASecondLockOnTheSameFileIsRefused) {
  const auto dir = vtest::scratch_dir("lock");
  const std::string path = (dir / "velmora.lock").string();
  {
    ov::SingleInstanceLock first(path);
    ASSERT_EQ(first.get_result(), ov::SingleInstanceLock::ACQUIRED);
    // Both locks are taken in one process. A POSIX record lock belongs to the process and would be
    // granted again here, so the lock must be of a kind that also refuses its own process.
    ov::SingleInstanceLock second(path);
    EXPECT_EQ(second.get_result(), ov::SingleInstanceLock::HELD_ELSEWHERE);
  }
  // The end of the block destroyed the first lock, and that alone must free the file for the next
  // one.
  ov::SingleInstanceLock after(path);
  EXPECT_EQ(after.get_result(), ov::SingleInstanceLock::ACQUIRED);
  // A lock file that cannot be created is told apart from one held by another instance, so a
  // caller can treat the two differently.
  ov::SingleInstanceLock nowhere((dir / "no" / "such" / "folder.lock").string());
  EXPECT_EQ(nowhere.get_result(), ov::SingleInstanceLock::FAILED);
}

}  // namespace
