/*
 * Turns the status record and the teams' player counts into the numbers and texts of the
 * statistics screen. make_match_statistics() fills each side on its own, then adds the possession
 * texts, which need the times of both sides. Percents and seconds are cut to whole numbers, not
 * rounded.
 */
#include "match/MatchStatistics.h"

#include "match/MatchModel.h"
#include "player/TeamModel.h"

#include <cstdio>

namespace ov {

std::string format_scoring_rate(int goals, int throws) {
  if (goals > 0 && goals < throws) {
    // The division is done in float, as whole numbers would give 0 here: 1 goal from 3 throws is
    // 33.3, shown as 33%.
    const int percent =
        static_cast<int>(static_cast<float>(goals) / static_cast<float>(throws) * 100.0f);
    return std::to_string(percent) + "%";
  }
  return goals < 1 ? "0%" : "100%";
}

int possession_share(float home_seconds, float visitor_seconds) {
  // Tested first, so that two empty times give 0 and the sum below is never zero.
  if (home_seconds <= 0.0f) return 0;
  if (visitor_seconds <= 0.0f) return 100;
  return static_cast<int>(home_seconds / (home_seconds + visitor_seconds) * 100.0f);
}

std::string format_minutes_seconds(float seconds) {
  // Negative times count as zero. 75.9 seconds become 75, written "01 : 15"; minutes run on past
  // 59.
  const long whole = seconds > 0.0f ? static_cast<long>(seconds) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld : %02ld", whole / 60, whole % 60);
  return text;
}

eStatisticCaption statistic_caption(std::int32_t phase) {
  switch (phase) {
    case MP_OVER:
      return SC_END;
    case MP_FIRST_HALF:
    case MP_SECOND_HALF:
      return SC_HALFTIME;
    case MP_EXTRA_1_FIRST:
    case MP_EXTRA_1_SECOND:
    case MP_EXTRA_2_FIRST:
    case MP_EXTRA_2_SECOND:
      return SC_OVERTIME;
    default:
      return SC_NONE;
  }
}

namespace {

tSideStatistics side_statistics(const TeamModel* team, const tTeamMatchStatus& status) {
  tSideStatistics side;
  side.goals = status.goals;
  side.throws = status.throws;
  side.possession_seconds = status.possession_time;
  side.offence_seconds = status.offence_time;
  side.defence_seconds = status.defence_time;
  // Without a team the code stays empty and the player counts stay zero, while the figures from
  // the status are still filled.
  if (team) {
    side.code = team->get_country_code();
    side.seven_meter_throws = team->count_seven_meter_throws();
    side.warned_players = team->count_warned_players();
    side.suspensions = team->count_suspensions();
    side.disqualified_players = team->count_disqualified_players();
  }
  side.scoring_rate = format_scoring_rate(side.goals, side.throws);
  side.offence_time = format_minutes_seconds(side.offence_seconds);
  side.defence_time = format_minutes_seconds(side.defence_seconds);
  return side;
}

}  // namespace

tMatchStatistics make_match_statistics(const MatchModel& match) {
  const tMatchStatus& status = match.get_status();
  tMatchStatistics stats;
  stats.phase = status.phase;
  stats.caption = statistic_caption(status.phase);
  stats.home = side_statistics(match.get_home_team(), status.home);
  stats.visitor = side_statistics(match.get_visitor_team(), status.visitor);
  const int share = possession_share(status.home.possession_time, status.visitor.possession_time);
  stats.home.possession = std::to_string(share) + "%";
  // Taken as the rest so that both add up to 100: 20 and 10 seconds give 66% and 34%, where
  // cutting each share would give 66 and 33.
  stats.visitor.possession = std::to_string(100 - share) + "%";
  return stats;
}

}  // namespace ov
