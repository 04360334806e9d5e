// The tournament's rules on a record read from a file: a record the rules
// cannot play is refused; one they accept plays to its end in the days a
// tournament has, with every question answered inside the groups.

#include "FuzzSupport.h"

#include <string>

#include "data/TeamDatabase.h"
#include "protofileformats.pb.h"
#include "tournament/Tournament.h"
#include "tournament/TournamentXml.h"

namespace {

// No team has a rating: every simulated match is between equal teams.
const ov::db::TeamDatabase& no_ratings() {
  static const ov::db::TeamDatabase teams{proto::Database()};
  return teams;
}

void ask_everything(const ov::Tournament& rules) {
  const ov::tTournament& t = rules.tournament();
  for (std::size_t i = 0; i < 5; ++i) {
    const std::vector<ov::tGroupStanding> table = rules.get_group_table(i);
    for (const ov::tPlayedMatch& f : rules.get_day_fixtures(i))
      VFUZZ_CHECK(!f.home.empty() && !f.visitor.empty() && f.home != f.visitor);
    (void)table;
  }
  for (const auto& g : t.pre_group_phase) VFUZZ_CHECK(g.table.size() == g.teams.size());
  for (const auto& g : t.main_group_phase) VFUZZ_CHECK(g.table.size() == g.teams.size());
  for (const auto& g : t.ko_phase) VFUZZ_CHECK(g.table.size() == g.teams.size());
  VFUZZ_CHECK(rules.get_own_group_opponents().size() <= 3);
  // 3 + 3 + 2 matches, and in the final round one to come.
  VFUZZ_CHECK(rules.get_own_matches().size() <= 9);
  rules.get_next_opponent_balance();
  const auto text = [](const std::string& key) { return std::wstring(key.begin(), key.end()); };
  rules.get_group_titles(text);
  rules.get_phase_text(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ov::tTournament record;
  std::string reason;
  if (ov::read_tournament_xml(text, record, reason) != ov::TR_READ) return 0;
  ov::Tournament rules(static_cast<unsigned>(size));
  rules.set_date_source([] { return std::string("1.1.2026"); });
  if (!rules.set_tournament(record, &reason)) {
    VFUZZ_CHECK(!reason.empty());
    return 0;
  }
  const std::int32_t goals = size > 0 ? data[size - 1] % 60 : 0;
  // 3 + 3 + 2 match days and the closing call.
  for (int day = 0; day < 9 && rules.get_phase() != ov::TP_FINISHED; ++day) {
    ask_everything(rules);
    const std::string opponent = rules.get_next_opponent();
    if (opponent.empty()) {
      rules.play_days_without_own_nation(no_ratings(), ov::tPlayedMatch("", "", goals, 20));
      continue;
    }
    const ov::tPlayedMatch own(opponent, record.country, goals, 20);
    VFUZZ_CHECK(rules.add_match_result(no_ratings(), own) == ov::MD_REGISTERED);
  }
  VFUZZ_CHECK(rules.get_phase() == ov::TP_FINISHED);
  ask_everything(rules);
  VFUZZ_CHECK(rules.get_group_table(0).size() == 6);
  // What the rules leave is a file the reader and the rules take again.
  ov::tTournament again;
  VFUZZ_CHECK(ov::read_tournament_xml(ov::write_tournament_xml(rules.get_tournament()), again,
                                      reason) == ov::TR_READ);
  ov::Tournament reloaded(1);
  VFUZZ_CHECK(reloaded.set_tournament(again, &reason));
  return 0;
}
