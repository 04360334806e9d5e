/*
 * Checks how a tournament record is written as XML and read back, which names a tournament may
 * have, and how the list file and the saved files in a folder are handled. Two builders supply the
 * records, one as creation leaves it and one in the final round. Several cases write such a
 * record, change one spot in the text and read it again, so they depend on the exact names, scores
 * and attribute order that the builders and the writer produce. The folder cases work in a
 * temporary folder and capture the log, because refusals are reported there as well as in the
 * reason string.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "data/TeamDatabase.h"
#include "tournament/TournamentFiles.h"
#include "tournament/TournamentXml.h"

using namespace ov;

namespace {
tTournamentGroups named_group(const std::wstring& name, std::vector<std::string> teams) {
  tTournamentGroups g;
  g.name = name;
  g.teams = std::move(teams);
  return g;
}

// A tournament as creation leaves it, own nation GER.
tTournament created_tournament() {
  tTournament t;
  t.name = "Winter Cup";
  t.country = "GER";
  t.date = format_tournament_date(7, 11, 2009);
  t.halftime = 600;
  t.difficult = 2;
  // The damage cases edit this data as text. SRB occurs in group C and nowhere else in the
  // advanced record, so cutting its line leaves that group with 3 teams instead of 4.
  t.pre_group_phase = {named_group(L"A", {"GER", "FRA", "DEN", "ESP"}),
                       named_group(L"B", {"CRO", "RUS", "NOR", "UKR"}),
                       named_group(L"C", {"ISL", "AUT", "SRB", "SWE"}),
                       named_group(L"D", {"POL", "SLO", "HUN", "CZE"})};
  tFieldPlayerStats p;
  p.name = "J. Brandl";
  t.field_player_stats = {p};
  tGoalkeeperStats k;
  k.name = "M. Ostrow";
  t.goal_keeper_stats = {k};
  return t;
}

// Halfway through the final round, with carried rows and results.
tTournament advanced() {
  tTournament t = created_tournament();
  t.violations = true;
  t.match_progress = TP_FINAL;
  t.pre_group_phase[0].played_matches = {tPlayedMatch("GER", "FRA", 31, 27)};
  t.main_group_phase = {named_group(L"I", {"GER", "FRA", "CRO", "RUS", "ISL", "AUT"}),
                        named_group(L"II", {"POL", "SLO", "DEN", "ESP", "NOR", "UKR"})};
  // The carried row repeats the 31 and 27 of the GER against FRA match in group A.
  t.main_group_phase[0].pre_round_stats = {tPreRoundStats(31, 27, 1, 0, 0, "GER")};
  tKOTournamentGroup ko;
  ko.name = L"Endrunde \u00dc\u010d";  // letters outside ASCII
  ko.teams = {"GER", "FRA", "CRO", "POL", "SLO", "DEN"};
  // Scores of -1 make the round trip cover negative numbers too.
  ko.played_matches = {tPlayedMatch("GER", "POL", -1, -1)};
  t.ko_phase = {ko};
  // Being the one value of 12 among the goals, it gives the overflow case a unique text to
  // replace.
  t.field_player_stats[0].goals = 12;
  t.goal_keeper_stats[0].hold = 40;
  return t;
}

// Groups, matches and carried rows are compared through their written XML, so parts the writer
// leaves out, such as group tables and the statistics inside a match, may differ without a
// failure.
void expect_same(const tTournament& a, const tTournament& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.country, b.country);
  EXPECT_EQ(a.date, b.date);
  EXPECT_EQ(a.halftime, b.halftime);
  EXPECT_EQ(a.violations, b.violations);
  EXPECT_EQ(a.difficult, b.difficult);
  EXPECT_EQ(a.match_progress, b.match_progress);
  EXPECT_EQ(a.field_player_stats, b.field_player_stats);
  EXPECT_EQ(a.goal_keeper_stats, b.goal_keeper_stats);
  EXPECT_EQ(write_tournament_xml(a), write_tournament_xml(b)) << "groups, matches and rows";
}

// Changes the first occurrence only. A pattern that is not found fails the test but returns the
// text unchanged, so a change in the writer's format shows up here by name.
std::string replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
}  // namespace

TEST(TournamentXmlTest, AFreshTournamentIsWrittenInTheFileOrder) {
  const std::string xml = write_tournament_xml(created_tournament());
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test
  // that fixes the attribute order of the root.
  EXPECT_EQ(xml.rfind("<tournament name=\"Winter Cup\" country=\"GER\" halftime=\"600\" "
                      "violations=\"0\" difficult=\"2\" match_progress=\"0\" date=\"7.11.2009\" "
                      "Version=\"1.01\">",
                      0),
            0u);
  EXPECT_NE(xml.find("<group name=\"A\">\n      <country name=\"GER\" />"), std::string::npos);
  // Phases without groups are still written as empty elements. The reader needs them, since a text
  // without ko_phase is refused as damaged.
  EXPECT_NE(xml.find("<main_group_phase />\n  <ko_phase />"), std::string::npos);
  EXPECT_NE(xml.find("<fieldplayer name=\"J. Brandl\" goals=\"0\" throws=\"0\" seven_m_goals=\"0\" "
                     "seven_m_throws=\"0\" time_penalties=\"0\" warning=\"0\" "
                     "disqualification=\"0\" />"),
            std::string::npos);
}

TEST(TournamentXmlTest, RecordsReadBackWholeExceptWhatIsNotSaved) {
  for (const tTournament& t : {created_tournament(), advanced()}) {
    tTournament written = t;
    // A table and per-match statistics are added on purpose: they must vanish on the way through
    // the file while the match itself, DEN against ESP at 20 to 20, survives.
    written.pre_group_phase[0].table = {tGroupStanding{"GER", 31, 27, 2, 1, 0, 0}};
    written.pre_group_phase[0].played_matches.emplace_back(
        "DEN", "ESP", 20, 20, std::vector<tFieldPlayerStats>(2), std::vector<tGoalkeeperStats>(1));
    tTournament read;
    std::string reason;
    ASSERT_EQ(read_tournament_xml(write_tournament_xml(written), read, reason), TR_READ) << reason;
    expect_same(read, written);
    EXPECT_TRUE(read.pre_group_phase[0].table.empty());
    EXPECT_TRUE(read.pre_group_phase[0].played_matches.back().field_player_stats.empty());
  }
  tTournament read;
  std::string reason;
  read_tournament_xml(write_tournament_xml(advanced()), read, reason);
  EXPECT_TRUE(read.violations);
  // Group names are otherwise compared only through the writer, so the letters outside ASCII are
  // checked here against the literal.
  EXPECT_EQ(read.ko_phase.at(0).name, L"Endrunde \u00dc\u010d");
}

TEST(TournamentXmlTest, VersionsDecideWhatIsRead) {
  const std::string xml = write_tournament_xml(advanced());
  tTournament target = created_tournament();
  target.name = "kept";
  std::string reason;
  // An unknown version is a result of its own, not damage: the target keeps its name and its four
  // groups, and only the country is seen to change.
  EXPECT_EQ(
      read_tournament_xml(replace(xml, "Version=\"1.01\"", "Version=\"1.02\""), target, reason),
      TR_UNKNOWN_VERSION);
  EXPECT_EQ(target.country, "arg");
  EXPECT_EQ(target.name, "kept");
  EXPECT_EQ(target.pre_group_phase.size(), 4u);

  tTournament old;
  ASSERT_EQ(read_tournament_xml(replace(xml, "Version=\"1.01\"", "Version=\"1\""), old, reason),
            TR_READ)
      << reason;
  // Under version 1 the read succeeds, but the name in the text is not taken over and the group
  // gets a single space instead.
  EXPECT_EQ(old.ko_phase.at(0).name, L" ");
}

TEST(TournamentXmlTest, DamagedFilesGiveAReasonAndADefaultRecord) {
  const std::string xml = write_tournament_xml(advanced());
  // Each row pairs a text with a part of the reason it must give. The goals value of 99999999999
  // is beyond 32 bits, CRO is a real team of group B and so wrong in a match of group A, and the
  // last two rows hold a three-byte character cut after two bytes and an overlong two-byte form.
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "not an XML file"},
      {"<tournament", "not an XML file"},
      {"<cup Version=\"1.01\"/>", "no root element"},
      {replace(xml, "halftime=\"600\"", "halftime=\"ten\""), "attribute \"halftime\""},
      {replace(xml, "goals=\"12\"", "goals=\"99999999999\""), "attribute \"goals\""},
      {replace(xml, "difficult=\"2\"", "difficult=\"7\""), "from 0 to 4"},
      {replace(xml, " date=\"7.11.2009\"", ""), "no attribute \"date\""},
      {replace(xml, "<group name=\"A\">", "<group name=\"\">"), "a group has no name"},
      {replace(xml, "<country name=\"GER\" />", "<country name=\"ger\" />"), "no team code"},
      {replace(xml, "<country name=\"SRB\" />", ""), "3 teams instead of 4"},
      {replace(xml, "home=\"GER\" visitor=\"FRA\"", "home=\"GER\" visitor=\"CRO\""),
       "outside its group"},
      {replace(replace(xml, "<ko_phase>", "<ko_stage>"), "</ko_phase>", "</ko_stage>"),
       "element \"ko_phase\" is missing"},
      {std::string(100, '<'), "no root element"},
      {xml + "\xc3", "ends inside a character"},  // a cut-off character at the very end
      {replace(xml, "Winter Cup", "Winter \xe2\x82 Cup"), "not UTF-8"},
      {replace(xml, "Winter Cup", "Winter \xc0\xaf Cup"), "not UTF-8"},
  };
  for (const auto& c : cases) {
    // The target starts filled, so the empty name and groups afterwards prove that a failed read
    // resets it.
    tTournament target = advanced();
    std::string reason;
    EXPECT_EQ(read_tournament_xml(c.text, target, reason), TR_DAMAGED) << c.reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_TRUE(target.name.empty() && target.pre_group_phase.empty()) << c.reason;
  }
  // Three hundred nested elements, none closed, must end in a plain refusal; the reason is left
  // open here.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<a>";
  tTournament target;
  std::string reason;
  EXPECT_EQ(read_tournament_xml(deep, target, reason), TR_DAMAGED);
}

TEST(TournamentRecordTest, ShortNamesLoseTheirInitial) {
  EXPECT_EQ(strip_name_initial("J. Brandl"), "Brandl");
  // The initial takes two bytes in UTF-8, so the dot is not at byte 1 and stripping a fixed number
  // of bytes would fail.
  EXPECT_EQ(strip_name_initial("\xc4\x8c. Novak"), "Novak") << "a two-byte initial";
  EXPECT_EQ(strip_name_initial("Brandl"), "Brandl");
  EXPECT_EQ(strip_name_initial(""), "");
  EXPECT_EQ(format_tournament_date(1, 2, 2031), "1.2.2031");
  EXPECT_TRUE(advanced().ko_phase[0].contains_team("DEN"));
  EXPECT_FALSE(advanced().ko_phase[0].contains_team("ESP"));
}

TEST(TournamentFilesTest, NamesThatCannotBeFilesOrListLinesAreRefused) {
  for (const char* ok : {"Winter Cup", "Pokal 2031", "M\xc3\xbcnchen", "A", "Cup (2)"})
    EXPECT_TRUE(is_valid_tournament_name(ok)) << ok;
  // Covers path parts, a leading dot, outer spaces, a leading colon or equals sign, which the list
  // file uses as separators, a control character, a byte that is not UTF-8, and a name of 41
  // characters.
  for (const char* bad : {"", "../x", "a/b", ".hidden", " Cup", "Cup ", ":Gamma", "=x", "a\tb",
                          "x\xff", "12345678901234567890123456789012345678901"})
    EXPECT_FALSE(is_valid_tournament_name(bad)) << bad;
  // A refused name yields an empty path, so no path leading out of the folder is ever built from
  // it.
  EXPECT_EQ(tournament_file_path("/f/", "../x"), "");
}

TEST(TournamentFilesTest, TheListFileKeepsOrderAndDropsWhatItCannotServe) {
  vtest::LogCapture log;
  // The text mixes line endings, a comment, spaces around key and value, a foreign key and a colon
  // as separator. Seven different valid names are listed and six come back: the second Alpha is
  // dropped as a duplicate and G falls off the end.
  const auto names = parse_tournament_list(
      "tournament=Alpha\r\n# note\ntournament = Beta Cup \nother=x\ntournament:../evil\n"
      "tournament=Alpha\ntournament=C\ntournament=D\ntournament=E\ntournament=F\ntournament=G\n");
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta Cup", "C", "D", "E", "F"}));
  EXPECT_TRUE(log.has_warning("\"../evil\" is no tournament name"));
  EXPECT_TRUE(log.has_warning("listed twice"));
  EXPECT_EQ(parse_tournament_list(format_tournament_list(names)), names);
}

TEST(TournamentFilesTest, SavingLoadingAndDeletingInTheFolder) {
  vtest::TempFolder dir;
  vtest::LogCapture log;
  std::string reason;
  std::vector<std::string> names;
  EXPECT_TRUE(load_tournament_list(dir.str(), names, reason)) << "no list file is an empty list";
  EXPECT_TRUE(names.empty());

  tTournament a = advanced(), b = created_tournament();
  a.name = "Alpha";
  b.name = "Beta";
  ASSERT_TRUE(save_tournament(dir.str(), a, reason)) << reason;
  ASSERT_TRUE(save_tournament(dir.str(), b, reason)) << reason;
  ASSERT_TRUE(save_tournament_list(dir.str(), {"Alpha", "Beta"}, reason)) << reason;
  EXPECT_EQ(dir.read("tournaments.cfg"), "tournament=Alpha\ntournament=Beta\n");

  tTournament read;
  ASSERT_EQ(load_tournament(dir.str(), "Alpha", read, reason), TR_READ) << reason;
  expect_same(read, a);

  // A damaged file: a clear message, a default record, the file kept.
  dir.write("Beta.xml", "<tournament Version=\"1.01\" name=\"Beta\"");
  // The record still holds Alpha from the load before, so its empty name shows that the failure
  // cleared it.
  EXPECT_EQ(load_tournament(dir.str(), "Beta", read, reason), TR_DAMAGED);
  EXPECT_TRUE(read.name.empty());
  EXPECT_TRUE(log.contains("tournament not loaded"));
  EXPECT_TRUE(std::filesystem::exists(dir.file("Beta.xml")));
  // A file that does not exist gives the same result as a damaged one.
  EXPECT_EQ(load_tournament(dir.str(), "Gamma", read, reason), TR_DAMAGED);

  // A failed save leaves the old file whole.
  tTournament bad = a;
  bad.name = "../Alpha";
  EXPECT_FALSE(save_tournament(dir.str(), bad, reason));
  // Here the name is valid and the folder does not exist, so this failure comes from the writing
  // and not from the name check.
  EXPECT_FALSE(save_tournament(dir.file("missing/"), a, reason));
  EXPECT_TRUE(log.contains("tournament not saved"));
  ASSERT_EQ(load_tournament(dir.str(), "Alpha", read, reason), TR_READ);

  // Deleting by name removes that line and that file only.
  dir.write("tournaments.cfg", "tournament=Alpha\n   \n#x\ntournament=Beta\n");
  ASSERT_TRUE(delete_tournament(dir.str(), "Alpha", reason)) << reason;
  // The blank line and the comment line do not survive the delete; just the remaining tournament
  // is left in the list.
  EXPECT_EQ(dir.read("tournaments.cfg"), "tournament=Beta\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("Alpha.xml")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("Beta.xml")));
}

// A file naming a team the database does not have cannot be played: it is
// refused at the list like any damaged file, and kept.
TEST(TournamentFilesTest, ATeamOutsideTheDatabaseRefusesTheFile) {
  const db::TeamDatabase teams((vtest::stage_dir() / "data/teams.db").string());
  vtest::TempFolder dir;
  vtest::LogCapture log;
  std::string reason;
  tTournament cup = advanced();
  cup.name = "Cup";
  ASSERT_TRUE(save_tournament(dir.str(), cup, reason)) << reason;
  const std::string xml = dir.read("Cup.xml");
  tTournament read;
  // The untouched file must load with the database first, so that the refusals below can only come
  // from the replaced code.
  ASSERT_EQ(load_tournament(dir.str(), "Cup", read, reason, &teams), TR_READ) << reason;

  const struct {
    const char* code;  // every occurrence becomes the unknown code
    const char* unknown;
  } cases[] = {{"GER", "QQQ"}, {"SLO", "ZZZ"}, {"UKR", "ABC"}, {"POL", "XYZ"}};
  for (const auto& c : cases) {
    std::string text = xml;
    // Replacing each occurrence keeps groups and matches consistent, so the file is not refused
    // for a team outside its group. The search resumes at the replaced spot and ends because no
    // replacement contains the code sought.
    for (std::size_t at = text.find(c.code); at != std::string::npos; at = text.find(c.code, at))
      text.replace(at, 3, c.unknown);
    dir.write("Cup.xml", text);
    tTournament other;
    // Without a database the made-up codes pass, which shows that their form is valid and only the
    // lookup refuses them.
    EXPECT_EQ(load_tournament(dir.str(), "Cup", other, reason), TR_READ) << "no database given";
    EXPECT_EQ(load_tournament(dir.str(), "Cup", read, reason, &teams), TR_DAMAGED) << c.unknown;
    EXPECT_NE(reason.find(dir.file("Cup.xml")), std::string::npos) << reason;
    EXPECT_NE(reason.find(std::string("no team ") + c.unknown), std::string::npos) << reason;
    EXPECT_TRUE(read.name.empty());
    EXPECT_EQ(dir.read("Cup.xml"), text) << "the file is kept as it was";
  }
}
