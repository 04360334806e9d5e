/*
 * Builds team entries from a file or a ready database and indexes them by country code.
 */
#include "TeamDatabase.h"

namespace ov {
namespace db {

TeamDatabase::TeamDatabase(const std::string& file_name)
{
    m_load_result = read_data_file(file_name, m_database);
    // Runs whatever the load result was; callers learn of a failure from that result.
    create_entries();
}

TeamDatabase::TeamDatabase(const proto::Database& database)
    : m_database(database)
{
    create_entries();
}

void TeamDatabase::create_entries()
{
    for (const auto& team : m_database.teams()) {
        m_teams.push_back(std::make_unique<TeamEntry>(team));
        // The entry lives on the heap, so this pointer stays valid when m_teams grows. A later
        // duplicate code is listed but not found by get_team.
        TeamEntry* entry = m_teams.back().get();
        m_by_code.emplace(team.country_code(), entry); // the first of a code stays
        m_team_list.push_back(entry);
    }
}

TeamEntry* TeamDatabase::get_team(const std::string& country_code) const
{
    const auto found = m_by_code.find(country_code);
    return found == m_by_code.end() ? nullptr : found->second;
}

} // namespace db
} // namespace ov
