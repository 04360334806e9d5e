/*
 * Compares statistics rows field by field, looks up teams in a group, and forms the short name and
 * date texts used with a tournament record.
 */
#include "tournament/TournamentRecord.h"
#include <algorithm>
#include <ctime>

namespace ov {

// Lower case keeps it apart from real codes, since team_code accepts upper-case letters only.
const char* const UNKNOWN_VERSION_COUNTRY = "arg";

bool tFieldPlayerStats::operator==(const tFieldPlayerStats& o) const {
  return name == o.name && goals == o.goals && throws == o.throws &&
         seven_m_goals == o.seven_m_goals && seven_m_throws == o.seven_m_throws &&
         time_penalties == o.time_penalties && warning == o.warning &&
         disqualification == o.disqualification;
}

bool tGoalkeeperStats::operator==(const tGoalkeeperStats& o) const {
  return name == o.name && hold == o.hold && throws == o.throws && seven_m_hold == o.seven_m_hold &&
         seven_m_throws == o.seven_m_throws && warning == o.warning &&
         disqualification == o.disqualification;
}

bool tTournamentGroups::contains_team(const std::string& code) const {
  return std::find(teams.begin(), teams.end(), code) != teams.end();
}

std::string strip_name_initial(const std::string& short_name) {
  const std::size_t mark = short_name.find(". ");
  // Skips the dot and the blank: in "X. Yz" the mark is 1, and the text from 3 on is "Yz".
  return mark == std::string::npos ? short_name : short_name.substr(mark + 2);
}

std::string format_tournament_date(int day, int month, int year) {
  return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
}

std::string today_tournament_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 100 mean January 2000.
  return format_tournament_date(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

}  // namespace ov
