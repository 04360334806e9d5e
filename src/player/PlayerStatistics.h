#pragma once
// A player's team, database entry and match statistics. The team fills it
// when it creates the player; the match counts in it.

#include <cstdint>

namespace ov {

namespace db {
class PlayerEntry;
}

class TeamModel;

struct tPlayerStatistics {
  TeamModel* team = nullptr;
  // Null for a player built without a database entry (the class registry's).
  const db::PlayerEntry* entry = nullptr;
  float factor_a = 1.0f;
  float factor_b = 1.0f;
  // A field player's counts.
  std::int32_t goals = 0;
  std::int32_t throws = 0;
  std::int32_t seven_m_goals = 0;
  std::int32_t seven_m_throws = 0;
  // Punishments.
  bool warning = false;
  std::int32_t time_penalties = 0;
  bool disqualification = false;
  // A keeper's counts.
  std::int32_t hold = 0;
  std::int32_t keeper_throws = 0;
  std::int32_t seven_m_hold = 0;
  std::int32_t keeper_seven_m_throws = 0;
  // Blocks started and completed; not stored in snapshots.
  std::int32_t block_attempts = 0;
  std::int32_t blocks = 0;
};

}  // namespace ov
