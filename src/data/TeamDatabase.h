#pragma once
// The national teams and their players, read once from "data/teams.db" and
// kept for the life of the application.

#include "data/DataFile.h"
#include "data/TeamEntry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ov {
namespace db {

class TeamDatabase {
 public:
  // Loads the file. A missing or damaged file is logged and gives an empty
  // or partial database.
  explicit TeamDatabase(const std::string& file_name);
  // Takes the teams of a message already in memory.
  explicit TeamDatabase(const proto::Database& database);
  virtual ~TeamDatabase() = default;

  TeamDatabase(const TeamDatabase&) = delete;
  TeamDatabase& operator=(const TeamDatabase&) = delete;

  // The first team of that country code, or null.
  TeamEntry* get_team(const std::string& country_code) const;
  // Every team in file order, duplicates of a code included.
  const std::vector<TeamEntry*>& get_teams() const { return team_list_; }
  const proto::Database& get_database() const { return database_; }
  // How reading the file went (DFR_OK for a database built from memory).
  eDataFileResult get_load_result() const { return load_result_; }

 private:
  void create_entries();

  proto::Database database_;
  std::vector<std::unique_ptr<TeamEntry>> teams_;
  std::vector<TeamEntry*> team_list_;
  std::map<std::string, TeamEntry*> by_code_;
  eDataFileResult load_result_ = DFR_OK;
};

}  // namespace db
}  // namespace ov
