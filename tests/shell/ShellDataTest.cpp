// The configuration entries, the shared helpers, the data services and the
// options entries.

#include "gui/AppMessage.h"
#include "gui/ConfigurationManager.h"
#include "shell/AppData.h"
#include "shell/OptionEntries.h"
#include "shell/ShellHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

namespace {

using tEntry = ov::ConfigurationManager::tEntry;

// An entry is a value with two optional callbacks, and the manager keeps its own copy under the
// entry's name. The test walks the three ways to reach a stored entry: through the reference
// get_entry returns, through a copy taken from it, and by storing another entry under the same
// name.
TEST(ConfigurationManager, EntriesAreValuesWithTheirCallbacks) {
  ov::ConfigurationManager manager;
  // Looking up an unknown name creates an empty entry under it, which is why has_entry finds
  // "never" a few lines on. A mistyped name therefore gives an empty value, not an error.
  tEntry& fresh = manager.get_entry("never");
  EXPECT_EQ(fresh.get_value(), "");
  EXPECT_FALSE(fresh.has_change_callback());
  EXPECT_TRUE(fresh.get_value_list().empty());
  EXPECT_TRUE(manager.has_entry("never"));

  std::vector<std::string> calls;
  tEntry entry("volume", "0.5", true);
  entry.set_change_callback(
      [&calls](const std::string& n, const std::string& v) { calls.push_back(n + "=" + v); });
  entry.set_value_list_callback([] { return std::vector<std::wstring>{L"a", L"b"}; });
  manager.set_entry(entry);
  EXPECT_TRUE(calls.empty());  // storing calls nothing

  // A copy changes only itself, but its callback runs, also for the same text.
  tEntry copy = manager.get_entry("volume");
  copy.set_value("0.7");
  copy.set_value("0.7");
  // get_entry returns a reference, but the copy taken from it is a separate value: the stored text
  // stays "0.5" while the copy's callback has already run twice.
  EXPECT_EQ(manager.get_entry("volume").get_value(), "0.5");
  EXPECT_EQ(calls, (std::vector<std::string>{"volume=0.7", "volume=0.7"}));
  EXPECT_EQ(manager.get_entry("volume").get_value_list().size(), 2u);

  // Storing again replaces the callbacks, also with empty ones.
  manager.set_entry(tEntry("volume", "0.1", false));
  EXPECT_FALSE(manager.get_entry("volume").has_change_callback());
  EXPECT_FALSE(manager.get_entry("volume").has_value_list_callback());
  // This goes through the returned reference, so the stored entry itself changes, unlike with the
  // copy above.
  manager.get_entry("volume").set_value("0.2");  // no callback: only stored
  EXPECT_EQ(manager.get_entry("volume").get_value(), "0.2");
  EXPECT_EQ(calls.size(), 2u);
}

TEST(ShellHelpers, TriangleBoxAndCounterparts) {
  // Each axis takes its own minimum and maximum over the three corners: x from 1, -1, 0 gives -1
  // to 1, y from -2, 5, 0 gives -2 to 5, z from 3, 0, 7 gives 0 to 7.
  const Ogre::AxisAlignedBox box = ov::get_triangle_bounding_box(
      Ogre::Vector3(1, -2, 3), Ogre::Vector3(-1, 5, 0), Ogre::Vector3(0, 0, 7));
  EXPECT_EQ(box.getMinimum(), Ogre::Vector3(-1, -2, 0));
  EXPECT_EQ(box.getMaximum(), Ogre::Vector3(1, 5, 7));
  // Three equal corners give a box of size zero that is still finite, which Ogre tells apart from
  // a null box.
  const Ogre::AxisAlignedBox point = ov::get_triangle_bounding_box(
      Ogre::Vector3(2, 2, 2), Ogre::Vector3(2, 2, 2), Ogre::Vector3(2, 2, 2));
  EXPECT_TRUE(point.isFinite());
  EXPECT_EQ(point.getSize(), Ogre::Vector3::ZERO);

  const proto::ePosition field[] = {proto::AR, proto::HR, proto::HML, proto::HMR,
                                    proto::HL, proto::AL, proto::RA,  proto::RR,
                                    proto::RM, proto::RL, proto::LA,  proto::KM};
  // The twelve positions form six pairs: no position is its own counterpart, and applying the
  // function twice leads back to the start. A pair entered in one direction only fails the second
  // check.
  for (proto::ePosition p : field) {
    EXPECT_NE(ov::get_counterpart_position(p), p);
    EXPECT_EQ(ov::get_counterpart_position(ov::get_counterpart_position(p)), p);
  }
  EXPECT_EQ(ov::get_counterpart_position(proto::HML), proto::KM);
  EXPECT_EQ(ov::get_counterpart_position(proto::RL), proto::HL);
  // TH is its own counterpart and also the answer for the value 3. That value cannot be one of the
  // twelve above, since going back from TH gives TH again.
  EXPECT_EQ(ov::get_counterpart_position(proto::TH), proto::TH);
  EXPECT_EQ(ov::get_counterpart_position(static_cast<proto::ePosition>(3)), proto::TH);

  EXPECT_EQ(ov::return_type_to_string(proto::T_BOOL), "bool");
  EXPECT_EQ(ov::return_type_to_string(proto::T_INT), "int");
  EXPECT_EQ(ov::return_type_to_string(proto::T_REAL), "real");
  EXPECT_EQ(ov::return_type_to_string(proto::T_STRING), "string");
  // A type without a name gives this fixed text, not an empty string.
  EXPECT_EQ(ov::return_type_to_string(proto::T_NONE), "CONVERSION NOT IMPLEMENTED");
  EXPECT_EQ(ov::return_type_to_string(proto::T_AGENT), "CONVERSION NOT IMPLEMENTED");
}

TEST(AppData, TeamMapsTournamentListAndSizes) {
  // The two flag maps number the same team differently, GER being 11 in one and 3 in the other, so
  // an index from one must not be used with the other.
  EXPECT_EQ(ov::flag_index_map().at("GER"), 11);
  EXPECT_EQ(ov::menu_flag_index_map().at("GER"), 3);
  EXPECT_EQ(ov::shirt_index_map().at("SWE"), 15);
  EXPECT_EQ(ov::flag_index_map().size(), 16u);
  // Both maps number the sixteen teams 0 to 15 once each.
  for (const ov::tTeamCodeMap* map : {&ov::flag_index_map(), &ov::menu_flag_index_map()}) {
    std::vector<bool> used(16, false);
    for (const auto& [code, index] : *map) {
      // The range checks are ASSERTs because the index is used on the vector next; a value outside
      // 0 to 15 has to stop the test before that.
      ASSERT_GE(index, 0);
      ASSERT_LT(index, 16);
      EXPECT_FALSE(used[static_cast<std::size_t>(index)]) << code;
      used[static_cast<std::size_t>(index)] = true;
    }
  }

  // The key may be followed by "=", ":" or a tab, lines with another key are skipped, and the
  // names keep the order of the text.
  EXPECT_EQ(ov::parse_tournament_list("tournament=Cup A\nother=x\ntournament:Cup B\n"
                                      "tournament\tCup C\n"),
            (std::vector<std::string>{"Cup A", "Cup B", "Cup C"}));
  EXPECT_TRUE(ov::parse_tournament_list("").empty());
  EXPECT_TRUE(ov::load_tournament_list("/nonexistent/").empty());

  // The next unit is taken only above 1024, so 1024 stays "1024B" while 1025 becomes "1KB", the
  // rest of the division being dropped. TB is the last unit, so the largest 64-bit value, divided
  // by 2 to the 40th, shows as 16777215TB.
  const std::pair<std::uint64_t, const char*> sizes[] = {
      {0, "0B"},           {1024, "1024B"},
      {1025, "1KB"},       {5u << 20, "5MB"},
      {3ull << 40, "3TB"}, {std::numeric_limits<std::uint64_t>::max(), "16777215TB"}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(ov::format_byte_size(bytes), text) << bytes;
  const std::string line = ov::memory_log_line(ov::read_memory_usage());
  // rfind with position 0 can match only at the start of the line, so this is a test for the
  // prefix.
  EXPECT_EQ(line.rfind("[MEMORY] WS ", 0), 0u);
  EXPECT_EQ(line.find("WS 0B"), std::string::npos);
}

TEST(AppData, GameParametersAndTimingRecords) {
  // The tick count lies above the signed 32-bit range: 4000000000 - 4294967296 gives the
  // -294967296 expected below.
  const auto a = ov::make_game_parameters("/game/", 4000000000u);
  EXPECT_EQ(a.at("working_dir"), "/game/");
  EXPECT_EQ(a.at("scripts_folder"), "media/scripts/");
  EXPECT_EQ(a.at("seed"), "-294967296");  // "%d" of the tick count
  EXPECT_NE(ov::make_game_parameters("/", 1).at("seed"),
            ov::make_game_parameters("/", 2).at("seed"));
  // "--seed=N": a whole decimal number that fits 32 bits, nothing else.
  const std::pair<const char*, std::uint32_t> seeds[] = {
      {"0", 0u}, {"7", 7u}, {"0042", 42u}, {"4294967295", 4294967295u}};
  for (const auto& [text, value] : seeds) {
    // The start value 1 is none of the expected results, so a parse that reports success without
    // writing the seed is caught.
    std::uint32_t seed = 1;
    EXPECT_TRUE(ov::parse_seed(text, seed)) << text;
    EXPECT_EQ(seed, value) << text;
  }
  // A refused text must leave the seed as it was, here 9. 4294967296 is one more than 32 bits
  // hold. The strtoul family would take "-1", " 5" and "+5", so a parser built on it needs its own
  // check of the characters.
  for (const char* refused : {"", "-1", "4294967296", "99999999999", "12a", " 5", "+5", "0x10"}) {
    std::uint32_t seed = 9;
    EXPECT_FALSE(ov::parse_seed(refused, seed)) << refused;
    EXPECT_EQ(seed, 9u) << refused;
  }

  // A record of a long session: every sample in order, also those kept
  // in the scratch file, and the record goes on after being written out.
  ov::TimingRecord record;
  // Three full blocks and seven samples more, so the export has to cross block borders and end in
  // a partly filled block.
  const int count = 3 * static_cast<int>(ov::TimingRecord::BLOCK) + 7;
  for (int i = 1; i <= count; ++i) record.add(static_cast<float>(i), 0.25f);
  EXPECT_EQ(record.size(), static_cast<std::size_t>(count));
  // The second pass exports again after one more sample, which shows that to_csv neither empties
  // the record nor closes it to later additions.
  for (int pass = 0; pass < 2; ++pass) {
    const std::string csv = record.to_csv();
    std::istringstream lines(csv);
    std::string line;
    int n = 0;
    bool in_order = true;
    // Sample n has the number n, so its line must read "n","0,250000", with a decimal comma. Once
    // a line differs, the && no longer evaluates ++n, so n stays at the number of the first wrong
    // line.
    while (std::getline(lines, line))
      in_order = in_order && line == "\"" + std::to_string(++n) + "\",\"0,250000\"";
    EXPECT_TRUE(in_order) << "line " << n << ": " << line;
    EXPECT_EQ(n, static_cast<int>(record.size()));
    record.add(static_cast<float>(record.size() + 1), 0.25f);
  }
}

// The long-run figures: open files follow the process's own handles, the
// frame record's means and 95th percentiles are in milliseconds and it
// starts over after each summary.
TEST(AppData, ResourceCountsAndFrameCpuSummaries) {
  const long files = ov::count_open_files();
  // Standard input, output and error normally account for three handles already.
  ASSERT_GT(files, 2);
  {
    // The stream holds one handle until the end of this block, where its destructor closes it and
    // the count falls back.
    std::ifstream held("/proc/self/status");
    EXPECT_EQ(ov::count_open_files(), files + 1);
  }
  EXPECT_EQ(ov::count_open_files(), files);
  ov::tResourceCounts counts;
  counts.resident = 1234;
  counts.scene_nodes = 5;
  counts.widgets = 7;
  counts.open_files = 9;
  counts.heap = 4321;
  // Counts that were not set are written as -1, which keeps them apart from a real zero.
  EXPECT_EQ(ov::resource_log_line("MainMenu", counts),
            "[RESOURCES] MainMenu rss 1234 nodes 5 objects -1 meshes -1 materials -1 textures -1 "
            "widgets 7 files 9 heap 4321");

  ov::FrameCpuRecord record;
  // 100 frames: views 2, 4, ... 200 us, the GUI 0.5 ms, ours 0.1 ms more.
  for (int i = 1; i <= 100; ++i) record.add(i * 2e-6, 0.5e-3, i * 2e-6 + 0.6e-3);
  EXPECT_EQ(record.size(), 100u);
  // add takes seconds, the summary shows milliseconds. The views average 2 us * 50.5 = 101 us, or
  // 0.101. The 95th percentile is the 96th of the 100 sorted values, 192 us or 0.192. Ours is 0.6
  // ms above the views in each frame: 0.701 and 0.792.
  EXPECT_EQ(record.take_summary("AppMatchState"),
            "[FRAME] AppMatchState frames 100 views 0.101 0.192 gui 0.500 0.500 ours 0.701 0.792");
  EXPECT_EQ(record.size(), 0u);
  // With a single frame, the mean and the percentile are the same value.
  record.add(2e-3, 0.0, 2.5e-3);
  EXPECT_EQ(record.take_summary("MainMenu"),
            "[FRAME] MainMenu frames 1 views 2.000 2.000 gui 0.000 0.000 ours 2.500 2.500");
  const double before = ov::thread_cpu_seconds();
  // volatile keeps the compiler from dropping the loop, which has to use up measurable processor
  // time.
  volatile double sink = 0.0;
  for (int i = 0; i < 2000000; ++i) sink = sink + i;
  EXPECT_GT(ov::thread_cpu_seconds(), before);
}

struct tOptionsFixture : ::testing::Test {
  ov::ConfigurationManager manager;
  ov::tSettings active;
  ov::tSettings edited;
  std::vector<ov::tVideoMode> modes = {{800, 600},  {1280, 1024}, {1024, 768}, {1366, 768},
                                       {1280, 720}, {1680, 1050}, {320, 240}};
  std::vector<float> heard;

  // The context points into the fixture and its callbacks capture this, so entries registered with
  // it work on these very records and must not be used after the fixture is gone.
  ov::tOptionContext context() {
    ov::tOptionContext c;
    c.manager = &manager;
    c.active = &active;
    c.edited = &edited;
    c.video_modes = [this] { return modes; };
    // The key itself serves as the caption, so the tests can compare with keys such as "LOW"
    // without any language file.
    c.text = [](const std::string& key) { return std::wstring(key.begin(), key.end()); };
    c.volumes = [this](float m, float e, float mu) { heard = {m, e, mu}; };
    c.device_names = [] { return std::vector<std::string>{"Keyboard", "Pad"}; };
    return c;
  }
};

TEST_F(tOptionsFixture, VideoModesKeepTheGameRatiosAndAreNeverEmpty) {
  // 1280x1024 is 5:4 and 1366x768 is not exactly 16:9, so both go; 320x240 has a fitting ratio but
  // is dropped as well. The rest comes out by rising width, not in the order of the input.
  EXPECT_EQ(ov::video_mode_names(modes, {1024, 768}),
            (std::vector<std::wstring>{L"800x600", L"1024x768", L"1280x720", L"1680x1050"}));
  // The mode in the second argument is listed even when its ratio would be refused or no modes are
  // offered, so the list has at least one line.
  EXPECT_EQ(ov::video_mode_names({{1280, 1024}}, {1280, 1024}),
            (std::vector<std::wstring>{L"1280x1024"}));
  EXPECT_EQ(ov::video_mode_names({}, {1024, 768}), (std::vector<std::wstring>{L"1024x768"}));
}

// What the screen shows of a record is what the file holds, and stepping
// to the value shown leaves the record as it was, for every setting the
// settings table puts on the screen.
TEST_F(tOptionsFixture, TheScreenShowsWhatTheFileHolds) {
  struct tCase {
    const char* file;
    const char* entry;
    std::wstring shown;
  };
  const tCase cases[] = {
      {"Reflection:true", "Reflection", L"ON"},
      {"Reflection:false", "Reflection", L"OFF"},
      {"TextureQuality:0", "TextureQuality", L"LOW"},
      {"SupporterDensity:0.75", "StadionDetails", L"HIGH"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.file);
    active = ov::tSettings();
    ov::parse_settings(c.file, active);
    edited = active;
    ov::register_option_entries(context());
    tEntry entry = manager.get_entry(c.entry);
    const std::vector<std::wstring> list = entry.get_value_list();
    // An entry with a list holds the position in that list as text, not the caption.
    const std::size_t index = std::stoul(entry.get_value());
    ASSERT_LT(index, list.size());
    EXPECT_EQ(list[index], c.shown);
    // The entry is a copy, but its callback writes to the edited record through the context.
    // Comparing both records as formatted text also shows a change to some other setting.
    entry.set_value(entry.get_value());
    EXPECT_EQ(ov::format_settings(edited), ov::format_settings(active));
  }
  // A slider holds the number itself.
  for (const ov::tSettingRow& row : ov::settings_table()) {
    if (row.screen != ov::SCREEN_SLIDER) continue;
    SCOPED_TRACE(row.file_key);
    active = ov::tSettings();
    ov::parse_settings(std::string(row.file_key) + ":0.4", active);
    // The edited record goes back to its defaults here, so the 0.4 checked below has to arrive
    // through the entry's callback.
    edited = ov::tSettings();
    ov::register_option_entries(context());
    tEntry entry = manager.get_entry(row.screen_entry);
    entry.set_value(entry.get_value());
    // row.real is a pointer to a member, so this reads the field of the record that the table row
    // names.
    EXPECT_FLOAT_EQ(edited.*row.real, 0.4f);
  }
}

TEST_F(tOptionsFixture, EntriesShowTheActiveRecordAndChangeTheEditedOne) {
  active.supporter_density = 0.3f;
  edited = active;
  ov::register_option_entries(context());
  // Counted before the first lookup, because get_entry would add an entry for an unknown name.
  EXPECT_EQ(manager.size(), 3u + 4u + 1u + 17u);
  EXPECT_EQ(manager.get_entry("Resolution").get_value(), "1");  // 1024x768
  EXPECT_EQ(manager.get_entry("StadionDetails").get_value(), "0");
  // ON comes first in this list, so position 0 means true and "1" below switches the reflection
  // off.
  EXPECT_EQ(manager.get_entry("Reflection").get_value(), "0");
  EXPECT_EQ(manager.get_entry("TextureQuality").get_value_list(),
            (std::vector<std::wstring>{L"LOW", L"MIDDEL", L"HIGH"}));
  EXPECT_EQ(manager.get_entry("input_devices").get_value_list().size(), 2u);

  tEntry resolution = manager.get_entry("Resolution");
  // The position counts in the filtered list, where 3 is 1680x1050; in the unfiltered modes it
  // would be 1366x768.
  resolution.set_value("3");
  EXPECT_EQ(edited.resolution_width, 1680);
  EXPECT_EQ(edited.resolution_height, 1050);
  resolution.set_value("9");  // beyond the list: nothing changes
  resolution.set_value("x");
  EXPECT_EQ(edited.resolution_width, 1680);
  EXPECT_EQ(active.resolution_width, 1024);

  tEntry reflection = manager.get_entry("Reflection");
  reflection.set_value("1");
  EXPECT_FALSE(edited.reflection);
  reflection.set_value("0");
  EXPECT_TRUE(edited.reflection);

  tEntry details = manager.get_entry("StadionDetails");
  details.set_value("3");
  EXPECT_FLOAT_EQ(edited.supporter_density, 0.75f);
  // The value is past the last level, so the density stays at 0.75.
  details.set_value("5");
  EXPECT_FLOAT_EQ(edited.supporter_density, 0.75f);

  tEntry music = manager.get_entry("MusicVolume");
  music.set_value("0.4");
  EXPECT_FLOAT_EQ(edited.music_volume, 0.4f);
  // Changing one volume reports all three at once, the two untouched ones with their value from
  // the record.
  EXPECT_EQ(heard, (std::vector<float>{1.0f, 1.0f, 0.4f}));
  music.set_value("loud");
  EXPECT_FLOAT_EQ(edited.music_volume, 0.4f);

  // Registering again shows the values now active.
  active = edited;
  // The way back is checked too: the density 0.75 becomes level 3 again, and 1680x1050 position 3.
  ov::register_option_entries(context());
  EXPECT_EQ(manager.get_entry("MusicVolume").get_value(), "0.4");
  EXPECT_EQ(manager.get_entry("StadionDetails").get_value(), "3");
  EXPECT_EQ(manager.get_entry("Resolution").get_value(), "3");
}

}  // namespace

namespace {

// Adds or removes listeners while it hears a message.
struct tMessageProbe : ov::AppMessageListener {
  std::vector<int> heard;
  std::function<void()> on_hear;
  void on_app_message(const ov::AppMessage& m) override {
    heard.push_back(m.type);
    // An empty std::function throws when called, and the probes other than the first have none
    // set.
    if (on_hear) on_hear();
  }
};

// Removing and adding differ during a dispatch: a removed listener is skipped from then on, even
// if its turn was still to come, while an added one hears only the next message.
TEST(AppMessages, ChangesDuringADispatchTakeEffectAfterIt) {
  ov::AppMessageDispatcher dispatcher;
  tMessageProbe first, second, third, late;
  EXPECT_TRUE(dispatcher.add_listener(&first));
  EXPECT_FALSE(dispatcher.add_listener(&first));
  dispatcher.add_listener(&second);
  dispatcher.add_listener(&third);
  // The first removes itself and the third, and adds a late one.
  first.on_hear = [&] {
    dispatcher.remove_listener(&first);
    dispatcher.remove_listener(&third);
    dispatcher.add_listener(&late);
  };
  dispatcher.dispatch(ov::AppMessage(ov::AM_BACK, nullptr));
  // The probes record the numeric message type: 2 is AM_BACK and 0 is AM_CONFIRM, so renumbering
  // the types breaks these checks.
  EXPECT_EQ(first.heard, (std::vector<int>{2}));
  EXPECT_EQ(second.heard, (std::vector<int>{2}));
  EXPECT_TRUE(third.heard.empty());  // removed before its turn
  EXPECT_TRUE(late.heard.empty());   // added during the dispatch
  dispatcher.dispatch(ov::AppMessage(ov::AM_CONFIRM, nullptr));
  // The first probe removed itself, so its callback does not run again and the late probe is not
  // added twice.
  EXPECT_EQ(first.heard.size(), 1u);
  EXPECT_EQ(second.heard, (std::vector<int>{2, 0}));
  EXPECT_EQ(late.heard, (std::vector<int>{0}));
  // The third is already gone, so removing it again reports false; the second and the late one
  // remain.
  EXPECT_FALSE(dispatcher.remove_listener(&third));
  EXPECT_EQ(dispatcher.get_listener_count(), 2u);
}

}  // namespace
