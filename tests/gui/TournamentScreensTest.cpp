// The tournament's screens over the staged layouts and a host with a real
// tournament folder: the list, the creation form with its name check, the
// headquarters' tables, schedule and statistics, and the line-up editor.
#include "FakeMenuDevices.h"
#include "GuiTestSupport.h"
#include "data/DataFile.h"
#include "data/MetaTeamFormation.h"
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "gui/GuiHost.h"
#include "gui/Localisation.h"
#include "gui/MessageBox.h"
#include "gui/TournamentScreens.h"
#include "tournament/Tournament.h"
#include "tournament/TournamentDay.h"
#include "tournament/TournamentFiles.h"

#include <MyGUI.h>
#include <gtest/gtest.h>
#include <qapf/BasicApplication.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace vtest::keys;

// Drives the list, creation form and headquarters as real states on an application's state stack,
// sending keys and clicks and reading widget captions and visibility back. One host object serves
// all three screens: it holds the current tournament record, writes into a folder on disk and
// counts writes and started matches. Each fixture test pushes the list and creates a tournament
// through the form. Where a test needs a played match, it hands the result to the tournament day,
// built on the host's record, before the headquarters are entered, because they take results on
// activation.
TEST(TournamentNames, TypedNamesBecomeSafeFileNames) {
  // An empty file name stands for a refusal. Outer blanks are trimmed, while inner blanks,
  // accented letters, ampersands and brackets survive. The last entry has 41 characters and is
  // refused for its length, as it holds nothing but digits.
  const struct {
    const char* typed;
    const char* file;
  } cases[] = {{"Winter Cup", "Winter Cup.xml"},
               {"  Winter Cup  ", "Winter Cup.xml"},
               {"Škoda & Co (2)", "Škoda & Co (2).xml"},
               {"", ""},
               {"   ", ""},
               {"../../etc/passwd", ""},
               {"a/b", ""},
               {"..", ""},
               {"C:\\x", ""},
               {"name\nline", ""},
               {"12345678901234567890123456789012345678901", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(ov::gui::safe_tournament_file_name(c.typed), c.file) << c.typed;
}

// Implements both host interfaces with just enough behaviour for the screens: teams, formations
// and the folder are real, while sound, settings and music calls do nothing. What the screens hand
// over is kept in public members so that a test can read it afterwards.
class TournamentHost : public ov::gui::IGuiHost, public ov::gui::IMenuHost {
 public:
  TournamentHost()
      : teams(vtest::stage_dir() + "/data/teams.db"),
        folder((fs::path(::testing::TempDir()) / "tournament_screens").string() + "/") {
    ov::read_data_file(vtest::stage_dir() + "/data/formations.for", formations);
    // Each test builds its own host, so wiping the folder here gives it an empty tournament list.
    // A file left from an earlier run would otherwise turn up in the list and make a creation
    // under the same name fail.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ov::gui::GuiSystem* get_gui_system() override { return &vtest::gui_system(); }
  const ov::LocalisationManager* get_localisation() const override { return &texts; }
  qInput::InputManager* get_input_manager() override { return nullptr; }
  ov::gui::tMenuCodes get_menu_codes(const qInput::InputDevice* device) const override {
    ov::gui::tMenuCodes c;
    // Only this host's own keyboard gets a key map; any other device receives the default codes.
    // Events must therefore carry the address of this very keyboard object, as the fixture's key
    // helper does.
    if (device != &keyboard) return c;
    c.has_map = true;
    c.left = 203, c.right = 205, c.up = KEY_UP, c.down = KEY_DOWN;
    c.confirm = KEY_RETURN, c.cancel = KEY_ESCAPE;
    return c;
  }
  bool is_message_box_open() const override {
    return vtest::gui_system().get_message_box().is_open();
  }
  void close_message_box() override { vtest::gui_system().get_message_box().close_request(); }

  void set_music_mode(int) override {}
  void stop_all_sounds() override {}
  void offer_menu_device(const qInput::InputDevice*) override {}
  void clear_match_result() override {}
  void apply_settings() override {}
  std::string version_text() const override { return "T100"; }
  void quit_application() override {}
  ov::ConfigurationManager* get_configuration_manager() override { return nullptr; }
  ov::DeviceMap* get_first_device_map() override { return nullptr; }
  std::vector<ov::gui::tTeamInfo> get_teams() const override {
    std::vector<ov::gui::tTeamInfo> out;
    // Keeps the database's order. The fixture's nation helper turns a country code into an index
    // into this list, and the creation form's nation option is set to that index.
    for (const ov::db::TeamEntry* t : teams.get_teams())
      out.push_back({t->get_country_code(), t->get_attack_rating(), t->get_defence_rating(),
                     t->get_keeper_rating(), t->get_overall_rating()});
    return out;
  }
  void start_match_setup(const ov::gui::tMatchChoice&) override {}

  ov::tTournament* get_tournament() override { return &tournament; }
  std::string get_tournament_folder() const override { return folder; }
  std::vector<std::string> get_tournament_names() const override { return names; }
  void reload_tournament_list() override {
    std::string reason;
    // Emptied first, so that a deleted tournament cannot linger from the previous listing. The
    // reason text is dropped, as the tests judge the resulting names.
    names.clear();
    ov::load_tournament_list(folder, names, reason);
  }
  bool write_user_file(const std::string& path, const std::string& text) override {
    // Counted before the file is opened, so even a failed attempt shows. An unchanged counter thus
    // proves that a refused form never got as far as writing.
    ++writes;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
  }
  const ov::db::TeamDatabase* get_team_database() const override { return &teams; }
  const proto::FormationList* get_formations() const override { return &formations; }
  void start_tournament_match(const ov::gui::tTournamentMatch& m) override {
    // The choice and the line-up are copied, not referenced, so they can be checked after the call
    // has returned. The line-up pointer is dereferenced and must not be null.
    match = m.choice;
    line_up = *m.home_line_up;
    ++matches;
  }

  ov::LocalisationManager texts;
  vtest::TestKeyboard keyboard;
  ov::db::TeamDatabase teams;
  proto::FormationList formations;
  std::string folder;
  std::vector<std::string> names;
  ov::tTournament tournament;
  ov::gui::tMatchChoice match;
  ov::MetaTeamFormation line_up;
  int matches = 0, writes = 0;
};

// An empty state for the names the screens switch to. It gives the state stack a target to enter,
// so a test can check the name on top without building the real screen.
class TournamentPlaceholder : public qapf::BasicApplicationState {
 public:
  explicit TournamentPlaceholder(const std::string& name) : BasicApplicationState(name) {}
  void update(float) override {}
  void render(float) override {}
};

class TournamentScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtest::gui_system(); }
  void SetUp() override {
    // Taken before anything else, so that problems logged while the states are registered and set
    // up count in the check at the end too.
    log_mark_ = vtest::gui_log_mark();
    host_.texts.load_language_file(vtest::stage_dir() + "/data/lang/en.xml");
    for (const char* name : {"MainMenu", "TournamentFinalSceneState"})
      app_.register_state<TournamentPlaceholder>(name);
    list_ = add<ov::AppTournamentLoad>();
    create_ = add<ov::AppTournamentSave>(11u);
    hq_ = add<ov::AppTournamentHQ>(12u);
    // The headquarters need the day before they are first activated, since activation is when they
    // collect a kept result.
    hq_->set_tournament_day(&day_);
  }
  void TearDown() override {
    // The message box belongs to the GUI shared by all tests, so it is closed before the states
    // go. The log is read last, after one more frame, so that problems logged while the screens
    // are torn down or just after still fail the test.
    vtest::gui_system().get_message_box().destroy();
    app_.pop_all_states();
    vtest::render_gui_frame();
    EXPECT_EQ(vtest::gui_log_problems(log_mark_), "");
  }
  // Registers a state, then sets both hosts before anything can push it. Arguments beyond the type
  // go to the state's constructor.
  template <class T, class... Args>
  T* add(Args&&... args) {
    app_.register_state<T>(std::forward<Args>(args)...);
    T* state = app_.get_state<T>();
    state->set_gui_host(&host_);
    state->set_menu_host(&host_);
    return state;
  }
  // Calls the state directly, not through the application. A change of screen that the key asks
  // for is still pending afterwards, and needs a step before the top state is checked.
  void key(ov::AppGuiBaseState* s, int code) {
    s->key_pressed({&host_.keyboard, code});
    s->key_released({&host_.keyboard, code});
  }
  // Lets a pending change of screen take effect without advancing time. Direct pushes and changes
  // through the application do not need it.
  void step() { app_.update(0.0f); }
  std::string top() const {
    return app_.get_current_state() ? app_.get_current_state()->get_name() : "";
  }
  static std::string caption(MyGUI::Widget* w) {
    // A missing widget yields a text no test expects, so the comparison fails with a readable
    // message and the null pointer is not followed.
    return w ? w->castType<MyGUI::TextBox>()->getCaption().asUTF8() : "<none>";
  }
  // The nation option's index of a team.
  int nation(const std::string& code) const {
    const std::vector<ov::gui::tTeamInfo> teams = host_.get_teams();
    for (std::size_t i = 0; i < teams.size(); ++i)
      if (teams[i].code == code) return int(i);
    // Marks the test as failed but lets it run on with the first team, because a helper returning
    // a value cannot use a fatal assertion.
    ADD_FAILURE() << code;
    return 0;
  }
  // Goes back to the first tab and then forward, so it works from whichever tab is current. The
  // tab asked for must exist, as the second loop ends only on reaching it.
  void go_tab(unsigned tab) {
    while (hq_->get_current_tab() != 0) hq_->select_previous_tab();
    while (hq_->get_current_tab() != tab) hq_->select_next_tab();
  }
  // False also when a parent is hidden. Tests that care about a widget's own flag, for instance on
  // a tab that is not showing, call getVisible directly.
  static bool visible(MyGUI::Widget* w) { return w && w->getInheritedVisible(); }
  void type_name(const std::string& name) {
    // Sets the text literally: a # in a name would not be read as a MyGUI colour tag.
    create_->find_widget("tournamentname")->castType<MyGUI::EditBox>()->setOnlyText(name);
  }
  // Creates a tournament through the form over the list.
  void create(const std::string& name, int nation_index, bool fixed) {
    list_->find_widget("new")->eventMouseButtonClick(list_->find_widget("new"));
    step();
    ASSERT_EQ(top(), "AppTournamentSave");
    type_name(name);
    // Options are stored as text, so the index is written as a decimal string and the group choice
    // as 1 or 0.
    create_->get_configuration_manager()->get_entry("nation").set_value(
        std::to_string(nation_index));
    create_->get_configuration_manager()->get_entry("groups").set_value(fixed ? "1" : "0");
    key(create_, KEY_RETURN);
    step();
  }
  void shots(const std::string& name, ov::AppGuiBaseState* s,
             const std::function<void()>& after_activate = {}) {
    const char* dir = std::getenv("VELMORA_GUI_SHOTS");
    // Without the environment variable nothing at all happens. With it, the screen is deactivated
    // and activated several times, so code after a call must cope with both an untouched and a
    // freshly built screen.
    if (!dir) return;
    for (const auto& [w, h] : {std::pair{1024u, 768u}, std::pair{1280u, 720u}}) {
      vtest::resize_gui_window(w, h);
      s->on_deactivate();
      s->on_activate();
      // Reactivation loses what the test had set up on the screen, such as a typed name or a
      // chosen tab, so the callback restores it before each picture.
      if (after_activate) after_activate();
      vtest::render_gui_frame();
      vtest::save_gui_screenshot(std::string(dir) + "/" + name + "_" + std::to_string(w) + "x" +
                                 std::to_string(h) + ".png");
    }
    // The window is shared by all tests, so its usual size comes back, and the screen is rebuilt
    // once more to fit it.
    vtest::resize_gui_window(1024, 768);
    s->on_deactivate();
    s->on_activate();
  }

  // The tournament's match just played, kept for the headquarters; the
  // day writes through the host into its folder.
  void played(const ov::tPlayedMatch& result) {
    // Writing goes through the host, so these saves raise its write counter as well. The lambda
    // captures the fixture, which outlives the day because the day is its member.
    day_.set_files(host_.folder, [this](const std::string& path, const std::string& text) {
      return host_.write_user_file(path, text);
    });
    day_.set_tournament_match(true);
    ASSERT_TRUE(day_.keep_result(result));
  }

  // Declaration order matters: the day is built from the host's tournament, so the host comes
  // first. Members are destroyed in reverse, so the application and its states go before the day
  // and host whose addresses they were given.
  TournamentHost host_;
  ov::TournamentDay day_{host_.tournament};
  size_t log_mark_ = 0;
  qapf::BasicApplication app_;
  ov::AppTournamentLoad* list_ = nullptr;
  ov::AppTournamentSave* create_ = nullptr;
  ov::AppTournamentHQ* hq_ = nullptr;
};

TEST_F(TournamentScreens, CreateListLoadAndDelete) {
  app_.do_push_state("AppTournamentLoad");
  EXPECT_TRUE(visible(list_->find_widget("no_tournament_available_text")));
  EXPECT_FALSE(visible(list_->find_widget("load")));
  EXPECT_FALSE(visible(list_->find_widget("save1")));
  shots("tournament_list_empty", list_);

  // A name that would leave the folder is refused with a message; the
  // form's buttons hide while it is open and Return only closes it.
  list_->find_widget("new")->eventMouseButtonClick(list_->find_widget("new"));
  step();
  ASSERT_EQ(top(), "AppTournamentSave");
  // Typed characters reach the name field.
  for (char16_t c : std::u16string(u"Ab")) create_->character_typed({&host_.keyboard, 30, c});
  EXPECT_EQ(create_->find_widget("tournamentname")->castType<MyGUI::EditBox>()->getOnlyText(),
            "Ab");
  type_name("../outside");
  key(create_, KEY_RETURN);
  EXPECT_TRUE(vtest::gui_system().get_message_box().is_open());
  EXPECT_FALSE(visible(create_->find_widget("create")));
  key(create_, KEY_RETURN);
  EXPECT_FALSE(vtest::gui_system().get_message_box().is_open());
  EXPECT_TRUE(visible(create_->find_widget("create")));
  EXPECT_EQ(host_.writes, 0);
  EXPECT_FALSE(fs::exists(fs::path(host_.folder).parent_path() / "outside.xml"));
  shots("tournament_create", create_, [this] { type_name("Winter Cup"); });
  key(create_, KEY_ESCAPE);
  step();
  ASSERT_EQ(top(), "AppTournamentLoad");

  const int ger = nation("GER");
  create("Winter Cup", ger, true);
  ASSERT_EQ(top(), "AppTournamentLoad");
  EXPECT_TRUE(fs::exists(host_.folder + "Winter Cup.xml"));
  EXPECT_EQ(host_.names, std::vector<std::string>{"Winter Cup"});
  create("Summer Cup", 0, false);
  create("Autumn Cup", 1, false);
  ASSERT_EQ(list_->get_count(), 3u);
  // Widget names count rows from 1 while the selection counts from 0. The rows follow the order of
  // creation, Winter, Summer, Autumn, so the second is Summer and a fourth stays hidden.
  EXPECT_EQ(caption(list_->find_widget("name2")), "Summer Cup");
  EXPECT_FALSE(caption(list_->find_widget("date2")).empty());
  EXPECT_FALSE(visible(list_->find_widget("save4")));
  // Up from the first row wraps to the last.
  key(list_, KEY_UP);
  EXPECT_EQ(list_->get_selected(), 2u);
  key(list_, KEY_DOWN);
  EXPECT_EQ(list_->get_selected(), 0u);
  shots("tournament_list", list_);

  // The same name again is refused and nothing is written.
  const int writes = host_.writes;
  create("Winter Cup", ger, true);
  EXPECT_EQ(top(), "AppTournamentSave");
  EXPECT_EQ(host_.writes, writes);
  key(create_, KEY_RETURN);  // closes the message
  key(create_, KEY_ESCAPE);
  step();

  // Deleting the second asks first; "yes" removes its file and its line.
  list_->select_row(1);
  list_->find_widget("del")->eventMouseButtonClick(list_->find_widget("del"));
  ASSERT_TRUE(vtest::gui_system().get_message_box().is_open());
  // The answer acts at once: names, file and rows are checked without a step in between.
  vtest::gui_system().get_message_box().press(ov::gui::MB_YES);
  EXPECT_EQ(host_.names, (std::vector<std::string>{"Winter Cup", "Autumn Cup"}));
  EXPECT_FALSE(fs::exists(host_.folder + "Summer Cup.xml"));
  EXPECT_EQ(caption(list_->find_widget("name2")), "Autumn Cup");

  // Loading the first hands its record to the host and opens the
  // headquarters on its group.
  list_->select_row(0);
  key(list_, KEY_RETURN);
  step();
  ASSERT_EQ(top(), "TournamentHQ");
  EXPECT_EQ(host_.tournament.name, "Winter Cup");
  EXPECT_EQ(host_.tournament.country, "GER");
  EXPECT_EQ(caption(hq_->find_widget("thq_visitor")), "Poland");
  EXPECT_EQ(caption(hq_->find_widget("slot_1_country")), "Germany");
  EXPECT_TRUE(visible(hq_->find_widget("start_match")));
  key(hq_, KEY_ESCAPE);
  step();
  EXPECT_EQ(top(), "MainMenu");
}

TEST_F(TournamentScreens, HeadquartersTakeTheResultAndStartTheNextMatch) {
  app_.do_push_state("AppTournamentLoad");
  create("Cup", nation("GER"), true);
  ASSERT_EQ(host_.names.size(), 1u);
  std::string reason;
  // Reads the file straight into the host's record, bypassing the list screen. The day was built
  // on this same record, so it sees the loaded tournament too.
  ASSERT_EQ(ov::load_tournament(host_.folder, "Cup", host_.tournament, reason), ov::TR_READ);
  // The own nation won its first match; the headquarters count it once,
  // save the file and simulate the rest of the day.
  played(ov::tPlayedMatch("GER", "POL", 30, 25));
  app_.do_change_state("TournamentHQ");
  // An empty home code means that no result is waiting. Clearing it after use is what keeps a
  // second visit from counting the match again.
  EXPECT_EQ(day_.get_result().home, "");
  EXPECT_EQ(caption(hq_->find_widget("hq_stats_home")), "1-0-0");
  int own_row = 0;
  for (int i = 1; i <= 4; ++i)
    if (caption(hq_->find_widget("slot_" + std::to_string(i) + "_country")) == "Germany")
      own_row = i;
  ASSERT_GT(own_row, 0);
  EXPECT_LE(own_row, 2);  // a winner is above both losers of the day
  // The goal difference is 30 - 25 = 5, shown with a plus sign behind a MyGUI colour tag for
  // green. The win is worth two points.
  EXPECT_EQ(caption(hq_->find_widget("slot_" + std::to_string(own_row) + "_dif")), "#00FF00+5");
  EXPECT_EQ(caption(hq_->find_widget("slot_" + std::to_string(own_row) + "_points")), "2");
  EXPECT_FALSE(visible(hq_->find_widget("slot_5")));
  // The own nation has three matches in its group of four. The first shows its score, the second a
  // dash as it is still to come, and the fourth slot has no flag to show.
  EXPECT_EQ(caption(hq_->find_widget("ps-slot_1_goals_home")), "30");
  EXPECT_EQ(caption(hq_->find_widget("ps-slot_2_goals_home")), "-");
  EXPECT_TRUE(visible(hq_->find_widget("ps-slot_3_flag_visitor")));
  EXPECT_FALSE(visible(hq_->find_widget("ps-slot_4_flag_home")));
  ov::tTournament saved;
  ASSERT_EQ(ov::load_tournament(host_.folder, "Cup", saved, reason), ov::TR_READ);
  // Four teams play two matches a day, so two entries mean the own match plus one simulated. The
  // file and the record in memory must agree.
  EXPECT_EQ(saved.pre_group_phase[2].played_matches.size(), 2u);
  EXPECT_EQ(host_.tournament.pre_group_phase[2].played_matches.size(), 2u);
  shots("tournament_hq_overview", hq_, [this] { go_tab(0); });
  shots("tournament_hq_tables", hq_, [this] { go_tab(1); });
  shots("tournament_hq_stats", hq_, [this] { go_tab(3); });

  // Statistics: field players first, the keepers' table hidden.
  EXPECT_TRUE(hq_->find_widget("stats_field_player_table")->getVisible());
  EXPECT_EQ(caption(hq_->find_widget("stats_slot_1_field_name")),
            host_.tournament.field_player_stats[0].name);
  EXPECT_EQ(caption(hq_->find_widget("stats_slot_1_field_percent")), "0%");
  hq_->show_statistics("1");
  EXPECT_FALSE(hq_->find_widget("stats_field_player_table")->getVisible());
  EXPECT_TRUE(hq_->find_widget("stats_goal_keeper_table")->getVisible());
  hq_->show_statistics("0");

  // Line-up editor: the wing's first player's button opens the list; a
  // keeper chosen there makes the line-up invalid, and the match does not
  // start; the generated line-up starts.
  EXPECT_EQ(caption(hq_->find_widget("form_players")), "14/14");
  MyGUI::Widget* wing = hq_->find_widget("form_attack_positons_LA_first");
  hq_->on_position_clicked(wing);
  EXPECT_TRUE(hq_->is_player_selection_open());
  EXPECT_EQ(hq_->get_edited_position(), 2048);
  EXPECT_TRUE(hq_->get_edited_first());
  EXPECT_FALSE(visible(hq_->find_widget("form_selection")));
  const std::vector<ov::tListedPlayer> players = hq_->get_line_up().listed_players();
  std::size_t keeper = 0;
  while (keeper < players.size() && !players[keeper].is_keeper) ++keeper;
  ASSERT_LT(keeper, players.size());
  // Each tab of the list holds ten players, with tabs and rows counted from 1. Index 13, for
  // example, gives 13 / 10 + 1 = tab 2 and 13 % 10 + 1 = row 4.
  const std::string cell = "form_player_selection_tab_" + std::to_string(keeper / 10 + 1) +
                           "_name_" + std::to_string(keeper % 10 + 1);
  EXPECT_EQ(caption(hq_->find_widget(cell)), players[keeper].short_name);
  shots("tournament_hq_players", hq_, [this] {
    go_tab(2);
    hq_->on_position_clicked(hq_->find_widget("form_attack_positons_LA_first"));
  });
  // Taking screenshots may have rebuilt the screen, so the list is opened again and the widget
  // looked up afresh; the earlier pointer may no longer be valid.
  hq_->on_position_clicked(hq_->find_widget("form_attack_positons_LA_first"));
  hq_->on_player_row_clicked(hq_->find_widget(cell));
  EXPECT_FALSE(hq_->is_player_selection_open());
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix
  // and allows further text after the name.
  EXPECT_EQ(caption(hq_->find_widget("form_attack_positons_LA_first"))
                .rfind("1. " + players[keeper].short_name, 0),
            0u);
  key(hq_, KEY_RETURN);
  EXPECT_EQ(host_.matches, 0);
  ASSERT_TRUE(vtest::gui_system().get_message_box().is_open());
  EXPECT_EQ(vtest::gui_system().get_message_box().get_text(),
            host_.texts.get_text("THQ_KEEPER_ON_FIELDPLAYER"));
  key(hq_, KEY_RETURN);  // closes the message only
  EXPECT_EQ(host_.matches, 0);

  // Back through the main menu and in again: a fresh generated line-up.
  app_.do_change_state("TournamentHQ");
  // Option values are indices: 1 picks the second shirt, hence the false first-shirt flag below,
  // and the second defence formation, hence the comparison with entry 1 of the names.
  hq_->get_configuration_manager()->get_entry("trikothome").set_value("1");
  hq_->get_configuration_manager()->get_entry("form_def").set_value("1");
  key(hq_, KEY_RETURN);
  ASSERT_EQ(host_.matches, 1);
  EXPECT_EQ(host_.match.home_code, "GER");
  EXPECT_EQ(host_.match.visitor_code, hq_->get_rules().get_next_opponent());
  EXPECT_NE(host_.match.visitor_code, "POL");
  EXPECT_FALSE(host_.match.home_first_shirt);
  EXPECT_EQ(host_.match.overtime_mode, 2);
  EXPECT_EQ(host_.match.half_time_seconds, host_.tournament.halftime);
  EXPECT_EQ(host_.line_up.validate(), ov::LC_VALID);
  const std::vector<std::string> defences = hq_->get_line_up().defence_formation_names();
  ASSERT_GE(defences.size(), 2u);
  EXPECT_EQ(host_.line_up.defence_formation_name, defences[1]);
  shots("tournament_hq_lineup", hq_, [this] { go_tab(2); });
  shots("tournament_hq_defence", hq_, [this] {
    go_tab(2);
    hq_->get_tabs()[2]->set_option_value(hq_->get_tabs()[2]->find_option("form_type"), 1);
  });
  go_tab(0);
}

}  // namespace

namespace {

TEST_F(TournamentScreens, TheLastMatchEndsTheTournamentOnce) {
  app_.do_push_state("AppTournamentLoad");
  create("Short Cup", nation("GER"), true);
  std::string reason;
  ASSERT_EQ(ov::load_tournament(host_.folder, "Short Cup", host_.tournament, reason), ov::TR_READ);
  // Two heavy defeats before, the third comes from the match just played:
  // out after the preliminary round, the rest is simulated at once.
  ov::Tournament rules(5);
  ASSERT_TRUE(rules.set_tournament(host_.tournament, &reason)) << reason;
  for (int day = 0; day < 2; ++day)
    ASSERT_EQ(rules.add_match_result(host_.teams,
                                     ov::tPlayedMatch("GER", rules.get_next_opponent(), 10, 40)),
              ov::MD_REGISTERED);
  host_.tournament = rules.get_tournament();
  played(ov::tPlayedMatch("GER", rules.get_next_opponent(), 10, 40));
  app_.do_change_state("TournamentHQ");
  EXPECT_EQ(hq_->get_rules().get_phase(), ov::TP_FINISHED);
  EXPECT_EQ(host_.tournament.match_progress, ov::TP_FINISHED);
  ov::tTournament saved;
  ASSERT_EQ(ov::load_tournament(host_.folder, "Short Cup", saved, reason), ov::TR_READ);
  EXPECT_EQ(saved.match_progress, ov::TP_FINISHED);
  EXPECT_EQ(caption(hq_->find_widget("hq_stats_home")), "0-0-3");
  EXPECT_FALSE(hq_->find_widget("start_match")->getVisible());
  EXPECT_FALSE(hq_->find_widget("hq_flag_visitor")->getVisible());
  EXPECT_TRUE(hq_->find_widget("thq_end_text")->getVisible());
  // Nobody is left to play: the visitor's ratings say so, hidden.
  for (const char* label :
       {"hq_visitornum", "hq_visitorattacknum", "hq_visitordefensenum", "hq_visitorkeepernum"}) {
    EXPECT_EQ(caption(hq_->find_widget(label)), "bad") << label;
    EXPECT_FALSE(hq_->find_widget(label)->getVisible()) << label;
  }
  ov::gui::MessageBox& box = vtest::gui_system().get_message_box();
  ASSERT_TRUE(box.is_open());
  EXPECT_EQ(box.get_text(), host_.texts.get_text("thq_quit"));
  key(hq_, KEY_RETURN);  // closes the message
  EXPECT_FALSE(box.is_open());
  key(hq_, KEY_RETURN);  // no match is left to start
  EXPECT_EQ(host_.matches, 0);
  EXPECT_FALSE(box.is_open());
  // Coming back shows the end without the message again.
  app_.do_change_state("TournamentHQ");
  EXPECT_FALSE(box.is_open());
  EXPECT_TRUE(hq_->find_widget("thq_end_text")->getVisible());
  shots("tournament_hq_end", hq_);
}

}  // namespace

namespace {

TEST_F(TournamentScreens, WinningTheFinalOpensTheFinalScene) {
  app_.do_push_state("AppTournamentLoad");
  create("Gold Cup", nation("GER"), true);
  std::string reason;
  ASSERT_EQ(ov::load_tournament(host_.folder, "Gold Cup", host_.tournament, reason), ov::TR_READ);
  // Every match won clearly; the last one comes from the match just played.
  ov::tTournament record = host_.tournament;
  ov::tPlayedMatch last;
  // The bound of 12 days only stops the loop if the tournament never ends; the assertion after it
  // then fails because no last match was found.
  for (int day = 0; day < 12 && last.home.empty(); ++day) {
    ov::Tournament rules(21);
    ASSERT_TRUE(rules.set_tournament(record, &reason)) << reason;
    const ov::tPlayedMatch win("GER", rules.get_next_opponent(), 40, 10);
    ASSERT_EQ(rules.add_match_result(host_.teams, win), ov::MD_REGISTERED)
        << day << " phase " << rules.get_phase() << " " << win.visitor;
    // No opponent after a win means that this win decided the tournament. The record is
    // deliberately not advanced then: it stays one match behind, and the missing win is handed
    // over as the match just played.
    if (rules.get_next_opponent().empty())
      last = win;
    else
      record = rules.get_tournament();
  }
  ASSERT_FALSE(last.home.empty());
  host_.tournament = record;
  played(last);
  app_.do_change_state("TournamentHQ");
  EXPECT_EQ(hq_->get_rules().get_group_table(0).front().country, "GER");
  EXPECT_FALSE(vtest::gui_system().get_message_box().is_open());
  // The request made while activating is dropped by the state stack; the
  // first update makes it again.
  app_.update(0.0f);
  // The first update renews the request and this second one carries it out, so one alone would
  // leave the headquarters on top.
  step();
  EXPECT_EQ(top(), "TournamentFinalSceneState");
  // Back from the scene: the end view, no second scene.
  app_.do_change_state("TournamentHQ");
  app_.update(0.0f);
  step();
  EXPECT_EQ(top(), "TournamentHQ");
}

}  // namespace

namespace {

// A tournament whose own nation has no match left while the tournament goes
// on (a record saved before its remaining days were simulated): the visitor
// half stays, its ratings say "bad", and the match button stays.
TEST_F(TournamentScreens, WithoutANextOpponentTheVisitorHalfStaysUntilTheEnd) {
  app_.do_push_state("AppTournamentLoad");
  create("Open Cup", nation("GER"), true);
  std::string reason;
  ASSERT_EQ(ov::load_tournament(host_.folder, "Open Cup", host_.tournament, reason), ov::TR_READ);
  ov::Tournament rules(5);
  ASSERT_TRUE(rules.set_tournament(host_.tournament, &reason)) << reason;
  for (int day = 0; day < 3; ++day)
    ASSERT_EQ(rules.add_match_result(host_.teams,
                                     ov::tPlayedMatch("GER", rules.get_next_opponent(), 10, 40)),
              ov::MD_REGISTERED);
  // Three defeats use up the own nation's matches while the phase is already the main round. These
  // two checks prove the starting position before the screen is judged.
  ASSERT_EQ(rules.get_next_opponent(), "");
  ASSERT_EQ(rules.get_phase(), ov::TP_MAIN);
  // The record is set directly and no result is kept with the day, so the headquarters find
  // nothing to count on entry and leave the phase as it is.
  host_.tournament = rules.get_tournament();
  app_.do_change_state("TournamentHQ");
  ASSERT_EQ(hq_->get_rules().get_phase(), ov::TP_MAIN);
  for (const char* label :
       {"hq_visitornum", "hq_visitorattacknum", "hq_visitordefensenum", "hq_visitorkeepernum"}) {
    EXPECT_EQ(caption(hq_->find_widget(label)), "bad") << label;
    EXPECT_TRUE(hq_->find_widget(label)->getVisible()) << label;
  }
  for (const char* name :
       {"hq_next_visitor", "hq_stat_visitor", "hq_visitorattack", "hq_visitordefense",
        "hq_visitorkeeper", "hq_flag_visitor", "start_match"})
    EXPECT_TRUE(hq_->find_widget(name)->getVisible()) << name;
  EXPECT_FALSE(hq_->find_widget("thq_end_text")->getVisible());
  // The button stays visible, yet Return must not start a match without an opponent, so the host's
  // match counter remains at zero.
  key(hq_, KEY_RETURN);  // nobody to play
  EXPECT_EQ(host_.matches, 0);
}

}  // namespace
