// What the tournament screens work out: a new tournament's record and its
// draw, adding and deleting tournaments in the folder, the captions of the
// tables and statistics, and the line-up editor's changes.
#include <gtest/gtest.h>
#include <qapf/RandomNumberGenerator.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include "TestPaths.h"
#include "data/DataFile.h"
#include "data/MetaTeamFormation.h"
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "tournament/Tournament.h"
#include "tournament/TournamentDesk.h"
#include "tournament/TournamentFiles.h"
#include "tournament/TournamentXml.h"

using namespace ov;
namespace fs = std::filesystem;

namespace {

// Opened at the first call and kept until the process ends, so the tests share one database and
// may hold pointers to its teams and players.
const db::TeamDatabase& team_database() {
  static const std::unique_ptr<db::TeamDatabase> database =
      std::make_unique<db::TeamDatabase>((vtest::stage_dir() / "data/teams.db").string());
  return *database;
}

// The lambda runs once, at the first call; later calls return the same list.
const proto::FormationList& formations() {
  static const std::unique_ptr<proto::FormationList> list = [] {
    auto l = std::make_unique<proto::FormationList>();
    read_data_file((vtest::stage_dir() / "data/formations.for").string(), *l);
    return l;
  }();
  return *list;
}

// Joins the preliminary groups in order, so with four teams to a group entries 0 to 3 are the
// first group's.
std::vector<std::string> drawn_codes(const tTournament& t) {
  std::vector<std::string> codes;
  for (const tTournamentGroups& g : t.pre_group_phase)
    codes.insert(codes.end(), g.teams.begin(), g.teams.end());
  return codes;
}

TEST(TournamentDesk, NewTournamentIsPlayableAndSurvivesItsFile) {
  qapf::RandomNumberGenerator random;
  tNewTournament choice;
  choice.name = "Spring Cup";
  choice.country = "GER";
  choice.half_time_minutes = 8;
  choice.violations = false;
  choice.difficulty = 3;
  choice.fixed_draw = true;
  const tTournament t = make_new_tournament(team_database(), choice, random, "3.4.2026");
  // The choice is in minutes, the record in seconds: 8 * 60 = 480.
  EXPECT_EQ(t.halftime, 480);
  EXPECT_FALSE(t.violations);
  EXPECT_EQ(t.difficult, 3);
  EXPECT_EQ(t.date, "3.4.2026");
  ASSERT_EQ(t.pre_group_phase.size(), 4u);
  EXPECT_EQ(t.pre_group_phase[2].name, L"C");
  // With fixed_draw the groups do not depend on the generator, which is left unseeded here, so the
  // exact teams can be expected.
  EXPECT_EQ(t.pre_group_phase[2].teams, (std::vector<std::string>{"GER", "SWE", "POL", "SLO"}));

  // One statistics row per player of the own team, keepers apart.
  const db::TeamEntry* ger = team_database().get_team("GER");
  ASSERT_NE(ger, nullptr);
  EXPECT_EQ(t.field_player_stats.size() + t.goal_keeper_stats.size(), ger->get_players().size());
  EXPECT_EQ(t.goal_keeper_stats.size(), ger->get_keepers().size());
  // The team's list may start with a keeper, so the first field player is looked up; the first
  // statistics row must be his.
  const auto first_field = std::find_if(ger->get_players().begin(), ger->get_players().end(),
                                        [](const db::PlayerEntry* p) { return !p->is_keeper(); });
  ASSERT_NE(first_field, ger->get_players().end());
  EXPECT_EQ(t.field_player_stats.front().name, (*first_field)->get_short_name());

  // The rules take it, and the first opponent is the group's third team.
  Tournament rules(7);
  std::string reason;
  ASSERT_TRUE(rules.set_tournament(t, &reason)) << reason;
  EXPECT_EQ(rules.get_next_opponent(), "POL");

  // Passes the record through its XML text in memory, with no file involved, and compares the own
  // group's order and the statistics rows.
  tTournament back;
  ASSERT_EQ(read_tournament_xml(write_tournament_xml(t), back, reason), TR_READ) << reason;
  EXPECT_EQ(back.pre_group_phase[2].teams, t.pre_group_phase[2].teams);
  EXPECT_EQ(back.field_player_stats, t.field_player_stats);
}

TEST(TournamentDesk, RandomDrawTakesEveryTeamOnceAndAlwaysTheOwnNation) {
  std::vector<std::string> sixteen;
  for (const db::TeamEntry* team : team_database().get_teams())
    sixteen.push_back(team->get_country_code());
  ASSERT_EQ(sixteen.size(), 16u);
  // Both lists are sorted before the comparison, so a seed may change the order of the draw but
  // not lose or repeat a team.
  for (unsigned seed : {1u, 2u, 99u}) {
    qapf::RandomNumberGenerator random;
    random.seed(seed);
    std::vector<std::string> drawn = draw_preliminary_groups(sixteen, "HUN", false, random);
    std::sort(drawn.begin(), drawn.end());
    std::vector<std::string> all = sixteen;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(drawn, all) << seed;
  }
  // More teams than places: the own nation still plays.
  std::vector<std::string> many = sixteen;
  // Eight codes go in front of the sixteen, making 24 for 16 places. A draw that simply took the
  // first sixteen could then miss the own nation near the end of the list.
  for (const char* extra : {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH"})
    many.insert(many.begin(), extra);
  // Being left out depends on chance, so one seed proves little. A count of 1 shows that the own
  // nation is in and not added twice; a set of 16 shows that no other team repeats.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    qapf::RandomNumberGenerator random;
    random.seed(seed);
    const std::vector<std::string> drawn = draw_preliminary_groups(many, "CZE", false, random);
    ASSERT_EQ(drawn.size(), 16u);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "CZE"), 1) << seed;
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), 16u) << seed;
  }
}

// Gives each test an empty folder on disk. folder_ is for checks with the filesystem library,
// while folder is the same path with a trailing slash, as the tournament functions are given it.
class TournamentFolder : public ::testing::Test {
 protected:
  // The folder's name is fixed, so files left by an earlier test or run must go first; otherwise
  // old names would count towards the limit or be refused as taken.
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / "tournament_desk";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    folder = folder_.string() + "/";
  }
  // Reads the list from disk at each call, so it shows what was really written. A failed read is
  // reported but does not stop the test.
  std::vector<std::string> listed() const {
    std::vector<std::string> names;
    std::string reason;
    EXPECT_TRUE(load_tournament_list(folder, names, reason)) << reason;
    return names;
  }
  // Sets only the name and the country; the other choices keep the defaults of tNewTournament.
  tTournament record(const std::string& name) {
    qapf::RandomNumberGenerator random;
    tNewTournament c;
    c.name = name;
    c.country = "DEN";
    return make_new_tournament(team_database(), c, random, "1.2.2026");
  }
  // Has the signature of the writer callback. A file that could not be opened leaves the stream
  // failed, which turns into false here; binary mode keeps the text's line ends unchanged.
  static bool write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
  }
  fs::path folder_;
  std::string folder;
};

TEST_F(TournamentFolder, AddingWritesTheFileAndTheListAndRefusesBadNames) {
  // The second argument is the list of existing names, empty for the first tournament.
  ASSERT_EQ(add_tournament(folder, {}, record("Beta Cup"), write), TC_CREATED);
  EXPECT_TRUE(fs::exists(folder_ / "Beta Cup.xml"));
  EXPECT_EQ(listed(), std::vector<std::string>{"Beta Cup"});
  tTournament loaded;
  std::string reason;
  ASSERT_EQ(load_tournament(folder, "Beta Cup", loaded, reason), TR_READ) << reason;
  EXPECT_EQ(loaded.country, "DEN");
  EXPECT_EQ(drawn_codes(loaded).size(), 16u);

  // Names that would leave the folder, be read back otherwise or repeat.
  const struct {
    const char* name;
    eTournamentCreate result;
  } cases[] = {{"", TC_BAD_NAME},        {"../escape", TC_BAD_NAME},
               {"a/b", TC_BAD_NAME},     {".hidden", TC_BAD_NAME},
               {" Beta", TC_BAD_NAME},   {"Beta Cup", TC_NAME_TAKEN},
               {"beta cup", TC_CREATED}, {"Zürich Open (2)", TC_CREATED}};
  // The list is read again for each case, so earlier successes count. "Beta Cup" is taken, but
  // "beta cup" differs in case and is accepted; with the Zürich one that makes three names.
  for (const auto& c : cases)
    EXPECT_EQ(add_tournament(folder, listed(), record(c.name), write), c.result) << c.name;
  // "../escape" would have landed one level up, outside the folder that SetUp clears.
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "escape.xml"));
  EXPECT_EQ(listed().size(), 3u);

  // Six at most; a seventh is refused whatever its name.
  for (const char* n : {"Four", "Five", "Six"})
    EXPECT_EQ(add_tournament(folder, listed(), record(n), write), TC_CREATED) << n;
  EXPECT_EQ(add_tournament(folder, listed(), record("Seven"), write), TC_TOO_MANY);
  EXPECT_FALSE(fs::exists(folder_ / "Seven.xml"));

  // A list that cannot be written leaves no file behind.
  const auto list_fails = [](const std::string& path, const std::string& text) {
    return path.find("tournaments.cfg") == std::string::npos && write(path, text);
  };
  // The list is given by hand with one name: the six on disk would end in TC_TOO_MANY before any
  // write was tried.
  EXPECT_EQ(add_tournament(folder, {"Beta Cup"}, record("Gamma"), list_fails), TC_WRITE_FAILED);
  EXPECT_FALSE(fs::exists(folder_ / "Gamma.xml"));
}

TEST_F(TournamentFolder, DeletingRemovesByName) {
  for (const char* n : {"One", "Two", "Three"})
    ASSERT_EQ(add_tournament(folder, listed(), record(n), write), TC_CREATED);
  // "Two" is the middle entry, so the check that follows also shows that the others keep their
  // order.
  ASSERT_TRUE(remove_tournament(folder, listed(), "Two", write));
  EXPECT_EQ(listed(), (std::vector<std::string>{"One", "Three"}));
  EXPECT_FALSE(fs::exists(folder_ / "Two.xml"));
  EXPECT_TRUE(fs::exists(folder_ / "One.xml"));
  EXPECT_TRUE(fs::exists(folder_ / "Three.xml"));
  // The list first: when it cannot be written, nothing is deleted.
  EXPECT_FALSE(remove_tournament(folder, listed(), "One",
                                 [](const std::string&, const std::string&) { return false; }));
  EXPECT_TRUE(fs::exists(folder_ / "One.xml"));
}

TEST(TournamentDesk, Captions) {
  // Percentages are cut, not rounded: 5 of 8 is 62.5 and gives 62, 2 of 3 gives 66. Zero or
  // negative attempts give 0 instead of a division, and 4 of 2 is held at 100.
  const struct {
    int count, attempts, percent;
  } rates[] = {{5, 8, 62}, {0, 0, 0}, {3, 3, 100}, {1, 3, 33}, {2, 3, 66}, {4, 2, 100}, {1, -1, 0}};
  for (const auto& r : rates)
    EXPECT_EQ(success_rate(r.count, r.attempts), r.percent) << r.count << "/" << r.attempts;
  EXPECT_EQ(goal_difference_caption(-3), "#FF0000-3");
  // Zero has neither a colour prefix nor a plain sign, but the UTF-8 plus-minus sign. The literal
  // is split because a hex escape takes every hex digit that follows, so "\xB10" would be read as
  // one escape.
  EXPECT_EQ(goal_difference_caption(0),
            "\xC2\xB1"
            "0");
  EXPECT_EQ(goal_difference_caption(4), "#00FF00+4");
  // One entry per table row, six in both phases; a preliminary group has only four teams, and its
  // last two entries are -1.
  EXPECT_EQ(qualification_markers(TP_PRELIMINARY), (std::vector<int>{0, 1, 1, 2, -1, -1}));
  EXPECT_EQ(qualification_markers(TP_MAIN), (std::vector<int>{0, 1, 2, 2, 2, 2}));

  // The row index gives the place: GER at index 2 is third, ESP at index 4 is fifth, FRA at index
  // 0 is first.
  std::vector<tGroupStanding> table(6);
  const char* order[] = {"FRA", "DEN", "GER", "SWE", "ESP", "NOR"};
  for (int i = 0; i < 6; ++i) table[std::size_t(i)].country = order[i];
  // Third in the final round's table before its last day, with all eight
  // matches known: the game for 3rd place.
  tPlacement p = placement_of(TP_FINAL, table, "GER", 8);
  EXPECT_TRUE(p.third);
  EXPECT_FALSE(p.fifth);
  // Same table and phase with one match fewer known: being third in the table is not enough by
  // itself.
  EXPECT_FALSE(placement_of(TP_FINAL, table, "GER", 7).third);
  // Fifth: one final-round match only, the last slot stays empty at the end.
  p = placement_of(TP_FINISHED, table, "ESP", 7);
  EXPECT_TRUE(p.fifth);
  EXPECT_TRUE(p.hide_last_slot);
  p = placement_of(TP_FINISHED, table, "FRA", 8);
  EXPECT_FALSE(p.fifth || p.third || p.hide_last_slot);
  // Fifth in a main-round table is no final placing, so the phase has to be checked along with the
  // row.
  EXPECT_FALSE(placement_of(TP_MAIN, table, "ESP", 5).fifth);
}

// Every nation's default line-up names two different players on each place,
// and the editor shows both.
TEST(TournamentDesk, LineUpNamesTwoDifferentPlayersOnEveryPlace) {
  for (const db::TeamEntry* team : team_database().get_teams()) {
    SCOPED_TRACE(team->get_country_code());
    TournamentLineUp line_up;
    std::string reason;
    ASSERT_TRUE(line_up.reset(team_database(), team->get_country_code(), formations(), reason))
        << reason;
    const MetaTeamFormation& places = line_up.get();
    // The loop goes over the addresses of both slot lists, so neither is copied. The null check is
    // an ASSERT because an unfilled place makes the comparison after it pointless.
    for (const auto* slots : {&places.attack_slots, &places.defence_slots})
      for (const tFormationSlot& slot : *slots) {
        SCOPED_TRACE(position_text_key(slot.identifier));
        ASSERT_NE(slot.first, nullptr);
        EXPECT_NE(slot.first, slot.second);
      }
    EXPECT_NE(places.keeper_slot.first, places.keeper_slot.second);
    for (const auto& [name, position] : editor_positions())
      EXPECT_NE(line_up.slot_caption(position, true).substr(3),
                line_up.slot_caption(position, false).substr(3))
          << name;
  }
}

TEST(TournamentDesk, LineUpEditorPutsListedPlayersOnPositions) {
  TournamentLineUp line_up;
  std::string reason;
  // An unknown country code is refused, and the same object can be reset to a real team
  // afterwards.
  EXPECT_FALSE(line_up.reset(team_database(), "XXX", formations(), reason));
  ASSERT_TRUE(line_up.reset(team_database(), "GER", formations(), reason)) << reason;
  EXPECT_EQ(line_up.validate(), LC_VALID);
  EXPECT_EQ(line_up.count_players(), 14);
  const std::vector<std::string> defences = line_up.defence_formation_names();
  // The "3:2:1" preset is not offered for this team; the line-up starts with the first name that
  // is.
  EXPECT_EQ(std::count(defences.begin(), defences.end(), "3:2:1"), 0);
  ASSERT_FALSE(defences.empty());
  EXPECT_EQ(line_up.get().defence_formation_name, defences.front());

  const std::vector<tListedPlayer> players = line_up.listed_players();
  ASSERT_GE(players.size(), 14u);
  EXPECT_LE(players.size(), TournamentLineUp::MAX_LISTED);
  // players.size() stands for "not found". The loop keeps the first keeper and the first field
  // player outside the squad; a keeper is required, while the bench part below is skipped if
  // nobody is outside.
  std::size_t keeper = players.size(), outside = players.size();
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (players[i].is_keeper && keeper == players.size()) keeper = i;
    if (!line_up.contains(i) && !players[i].is_keeper && outside == players.size()) outside = i;
  }
  ASSERT_LT(keeper, players.size());

  // A keeper in attack is refused at the match start.
  const int la = position_from_abbreviation("LA");
  // set_player accepts the keeper here; it is validate that reports him, so a line-up can be
  // invalid while it is being edited.
  ASSERT_TRUE(line_up.set_player(la, keeper, true));
  EXPECT_EQ(line_up.validate(), LC_KEEPER_ON_FIELD);
  EXPECT_EQ(line_up_error_key(line_up.validate()), "THQ_KEEPER_ON_FIELDPLAYER");
  // rfind with start 0 can only match at the beginning, so this tests the prefix and leaves the
  // rating after the name open.
  EXPECT_EQ(line_up.slot_caption(la, true).rfind("1. " + players[keeper].short_name + " ", 0), 0u)
      << line_up.slot_caption(la, true);

  // A field player from the bench on the wing: the caption shows him with
  // his attack rating / 10; the squad grows only if he was not in it.
  if (outside < players.size()) {
    // This replaces the keeper just put on the place, so the count may stay the same or even fall,
    // but one change cannot add more than one player.
    const int before = line_up.count_players();
    ASSERT_TRUE(line_up.set_player(la, outside, true));
    EXPECT_EQ(line_up.slot_caption(la, true), "1. " + players[outside].short_name + " " +
                                                  std::to_string(players[outside].attack / 10));
    EXPECT_TRUE(line_up.contains(outside));
    EXPECT_LE(line_up.count_players(), before + 1);
  }
  // A row beyond the team changes nothing.
  const std::string caption = line_up.slot_caption(la, false);
  // The list has at most MAX_LISTED rows, as checked above, so this index is past its end for any
  // team.
  EXPECT_FALSE(line_up.set_player(la, TournamentLineUp::MAX_LISTED, false));
  EXPECT_EQ(line_up.slot_caption(la, false), caption);

  // The chosen defence preset reaches the line-up's name and places.
  if (std::find(defences.begin(), defences.end(), "5:1") != defences.end()) {
    ASSERT_TRUE(line_up.apply_formations("5:1"));
    EXPECT_EQ(line_up.get().defence_formation_name, "5:1");
  }
  // A name that is no preset is refused.
  EXPECT_FALSE(line_up.apply_formations("9:9"));

  EXPECT_EQ(position_from_abbreviation("AR"), 1);
  // "TW" and an unknown abbreviation both give 64, so the result alone cannot tell a typing error
  // from a real "TW".
  EXPECT_EQ(position_from_abbreviation("TW"), 64);
  EXPECT_EQ(position_from_abbreviation("zz"), 64);
  // The positions used here, 1, 64 and 2048, each have a single bit set; 3 has two and gets an
  // empty key.
  EXPECT_EQ(position_text_key(2048), "form_LA");
  EXPECT_EQ(position_text_key(3), "");
}

}  // namespace
