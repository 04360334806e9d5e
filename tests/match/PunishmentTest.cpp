// The referee's personal punishments as a table of situations.

#include "match/Punishment.h"

#include <gtest/gtest.h>

namespace {

// Checks the two halves of a personal punishment apart from a match: choosing it and recording it.
// Each table row holds the situation before a foul and the punishment expected from
// decide_punishment. The second test passes player statistics through apply_punishment, whose
// effects add up on the same record.
struct tRow {
  const char* what;
  bool serious;
  bool warned;
  int time_penalties;
  // Counts before this foul: with no team suspension, 2 still lets an unwarned player be warned,
  // while 3 gives no punishment.
  int team_warned;
  int team_suspensions;
  ov::ePunishment punishment;
};

}  // namespace

TEST(Punishment, DecisionFollowsWarningsAndSuspensions) {
  const tRow rows[] = {
      {"not serious", false, false, 0, 0, 0, ov::PUNISH_NONE},
      {"not serious after two suspensions", false, true, 2, 3, 2, ov::PUNISH_NONE},
      {"first foul: warning", true, false, 0, 0, 0, ov::PUNISH_WARNING},
      {"third warning of the team", true, false, 0, 2, 0, ov::PUNISH_WARNING},
      {"warned player: two minutes", true, true, 0, 1, 0, ov::PUNISH_TIME_PENALTY},
      {"fourth player, three warned, no suspension", true, false, 0, 3, 0, ov::PUNISH_NONE},
      {"team with a suspension: warned and suspended", true, false, 0, 1, 1,
       ov::PUNISH_TIME_PENALTY},
      {"second suspension", true, true, 1, 2, 1, ov::PUNISH_TIME_PENALTY},
      {"third suspension disqualifies", true, true, 2, 2, 2, ov::PUNISH_DISQUALIFICATION},
  };
  for (const tRow& row : rows) {
    // EXPECT_EQ lets the loop go on after a mismatch, so the trace tells which row failed.
    SCOPED_TRACE(row.what);
    ov::tPlayerStatistics player;
    player.warning = row.warned;
    player.time_penalties = row.time_penalties;
    EXPECT_EQ(ov::decide_punishment(row.serious, player, row.team_warned, row.team_suspensions),
              row.punishment);
  }
}

TEST(Punishment, RecordsWhatEachPunishmentCosts) {
  ov::tPlayerStatistics player;
  ov::apply_punishment(ov::PUNISH_WARNING, player);
  EXPECT_TRUE(player.warning);
  EXPECT_EQ(player.time_penalties, 0);

  ov::tPlayerStatistics fresh;
  ov::apply_punishment(ov::PUNISH_TIME_PENALTY, fresh);
  EXPECT_TRUE(fresh.warning) << "a suspension without warning also warns";
  EXPECT_EQ(fresh.time_penalties, 1);
  // Same record as above: the second suspension makes the count 2, and the disqualification adds
  // one more, giving 3.
  ov::apply_punishment(ov::PUNISH_TIME_PENALTY, fresh);
  ov::apply_punishment(ov::PUNISH_DISQUALIFICATION, fresh);
  EXPECT_TRUE(fresh.disqualification);
  EXPECT_EQ(fresh.time_penalties, 3);

  // Relies on new statistics starting with no warning, suspension or disqualification.
  ov::tPlayerStatistics untouched;
  ov::apply_punishment(ov::PUNISH_NONE, untouched);
  EXPECT_FALSE(untouched.warning);
  EXPECT_EQ(untouched.time_penalties, 0);
  EXPECT_FALSE(untouched.disqualification);
}
