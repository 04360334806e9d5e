#pragma once
// The figures of a running or finished match for both sides, as the
// statistics screen shows them: counts, the scoring rate, the possession
// share and the times in attack and defence, already written out. Read
// from the match model's status record and its teams' player counts.

#include <cstdint>
#include <string>

namespace ov {

class MatchModel;

struct tSideStatistics {
  std::string code;  // the team's country code
  int goals = 0;
  int throws = 0;
  int seven_meter_throws = 0;
  int warned_players = 0;  // yellow cards
  int suspensions = 0;     // two-minute penalties
  int disqualified_players = 0;
  float possession_seconds = 0.0f;
  float offence_seconds = 0.0f;
  float defence_seconds = 0.0f;
  // Written out.
  std::string scoring_rate;  // "33%"
  std::string possession;    // "54%"
  std::string offence_time;  // "01 : 15"
  std::string defence_time;
};

// Which caption the screen shows above the figures.
enum eStatisticCaption : std::int32_t {
  SC_NONE = 0,      // running, outside regular and extra time
  SC_HALFTIME = 1,  // running, in the first or second half
  SC_OVERTIME = 2,  // running, in extra time
  SC_END = 3,       // the match is over
};

struct tMatchStatistics {
  std::int32_t phase = 0;
  eStatisticCaption caption = SC_NONE;
  tSideStatistics home;
  tSideStatistics visitor;
};

// "0%" without goals, "100%" with at least as many goals as throws, else
// the whole percent of goals per throw.
std::string format_scoring_rate(int goals, int throws);
// The home side's whole percent of the possession time; the visitor has the
// rest. No home possession: 0; home possession only: 100.
int possession_share(float home_seconds, float visitor_seconds);
// "mm : ss" of whole seconds, each part two digits at least.
std::string format_minutes_seconds(float seconds);
eStatisticCaption statistic_caption(std::int32_t phase);

tMatchStatistics make_match_statistics(const MatchModel& match);

}  // namespace ov
