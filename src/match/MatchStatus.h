#pragma once
// The match status record: phase, the clock of the current period, both
// teams' counters, the current match state and the passive-play countdown.
// The HUD, the statistics screen and the AI copy it by value; only the match
// model, its states and the actions that count throws and blocks write it.

#include "engine/MatchTypes.h"

#include <qapf/Archive.h>

#include <cstdint>

namespace ov {

enum eMatchPhase : std::int32_t {
  MP_BEFORE_KICKOFF = 0,
  MP_FIRST_HALF = 1,
  MP_SECOND_HALF = 2,
  MP_EXTRA_1_FIRST = 3,
  MP_EXTRA_1_SECOND = 4,
  MP_EXTRA_2_FIRST = 5,
  MP_EXTRA_2_SECOND = 6,
  MP_SHOOTOUT = 7,  // seven-metre decision after extra time
  MP_OVER = 8,
};

// What follows a match that is drawn after the second half.
enum eOvertimeMode : std::int32_t {
  OM_7M = 0,          // the seven-metre decision at once
  OM_EXTRA_TIME = 1,  // up to two extra times of two halves, then the decision
  OM_NONE = 2,        // the match ends drawn
};

struct tTeamMatchStatus {
  float possession_time = 0.0f;  // game seconds the team owned the ball while the clock ran
  float offence_time = 0.0f;     // game seconds with the team's offence flag set
  float defence_time = 0.0f;     // game seconds with the team's defence flag set
  std::int32_t goals = 0;
  std::int32_t throws = 0;
  std::int32_t block_attempts = 0;
  std::int32_t blocks = 0;
};

struct tMatchStatus {
  std::int32_t phase = MP_BEFORE_KICKOFF;
  float period_time_left = 0.0f;  // real seconds
  tTeamMatchStatus home;
  tTeamMatchStatus visitor;
  std::int32_t state = MS_NONE;
  float passive_time_left = 0.0f;  // real seconds
};

// The seven fields in order, 28 bytes.
void write_team_status(qapf::tArchive& archive, const tTeamMatchStatus& status);
tTeamMatchStatus read_team_status(qapf::tArchive& archive);
// Phase, period time left, state, passive time left, then both team blocks.
void write_match_status(qapf::tArchive& archive, const tMatchStatus& status);
tMatchStatus read_match_status(qapf::tArchive& archive);

}  // namespace ov
