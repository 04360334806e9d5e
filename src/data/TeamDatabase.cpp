/*
 * Builds one TeamEntry a team over the owned message and indexes the entries by country code and
 * by file order.
 */
#include "data/TeamDatabase.h"

namespace ov {
namespace db {

TeamDatabase::TeamDatabase(const std::string& file_name) {
  load_result_ = read_data_file(file_name, database_);
  create_entries();
}

TeamDatabase::TeamDatabase(const proto::Database& database) : database_(database) {
  create_entries();
}

void TeamDatabase::create_entries() {
  for (const auto& team : database_.teams()) {
    // The entry keeps a pointer to this team inside database_, so the message must not change once
    // the entries exist.
    teams_.push_back(std::make_unique<TeamEntry>(team));
    TeamEntry* entry = teams_.back().get();
    by_code_.emplace(team.country_code(), entry);  // the first of a code stays
    team_list_.push_back(entry);
  }
}

TeamEntry* TeamDatabase::get_team(const std::string& country_code) const {
  const auto found = by_code_.find(country_code);
  return found == by_code_.end() ? nullptr : found->second;
}

}  // namespace db
}  // namespace ov
