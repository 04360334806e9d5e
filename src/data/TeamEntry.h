#pragma once
// One national team of the team database with its players in file order.

#include "data/PlayerEntry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ov {
namespace db {

class TeamEntry {
 public:
  using Definition = proto::TeamDefinition;

  // Binds the entry to a definition that outlives it and creates one player
  // entry per player definition, in file order.
  explicit TeamEntry(const Definition& definition);
  // The entry keeps pointers into the definition: a temporary would dangle.
  explicit TeamEntry(Definition&&) = delete;
  virtual ~TeamEntry() = default;

  TeamEntry(const TeamEntry&) = delete;
  TeamEntry& operator=(const TeamEntry&) = delete;

  const Definition& get_definition() const { return *definition_; }
  std::string get_name() const;
  std::string get_country_code() const;

  // The first player of that last name, or null.
  PlayerEntry* get_player(const std::string& last_name) const;
  // Every player, keepers included, in file order.
  const std::vector<PlayerEntry*>& get_players() const { return player_list_; }
  // A new list of the keepers in file order.
  std::vector<PlayerEntry*> get_keepers() const;

  // Average attribute of a field player or a keeper (0..100 at factor 1).
  // A team without field players rates 0 in attack and defence, one
  // without keepers 0 as keeper; the overall rating then takes the half
  // that exists alone.
  std::int32_t get_overall_rating() const;
  std::int32_t get_attack_rating() const;
  std::int32_t get_defence_rating() const;
  std::int32_t get_keeper_rating() const;

  // Level 0..1 (clamped) sets every player's factor to 0.8 + 0.4 * level;
  // the team keeps the level as passed.
  void set_strength(float level);
  float get_strength() const { return strength_; }

 private:
  const Definition* definition_;
  std::vector<std::unique_ptr<PlayerEntry>> players_;
  std::vector<PlayerEntry*> player_list_;
  std::map<std::string, PlayerEntry*> by_last_name_;
  float strength_ = 1.0f;
};

}  // namespace db
}  // namespace ov
