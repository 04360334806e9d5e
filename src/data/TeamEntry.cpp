/*
 * Wraps one team definition in player entries and derives the team's ratings from them. The
 * constructor fills three views of the same players: players_ owns them, player_list_ keeps the
 * file order and by_last_name_ serves the lookup. Ratings are computed anew on each call, so the
 * factor set by set_strength can show in the next one.
 */
#include "data/TeamEntry.h"

namespace ov {
namespace db {

TeamEntry::TeamEntry(const Definition& definition) : definition_(&definition) {
  for (const auto& player : definition.players()) {
    players_.push_back(std::make_unique<PlayerEntry>(&player));
    PlayerEntry* entry = players_.back().get();
    by_last_name_.emplace(player.last_name(), entry);  // the first of a name stays
    player_list_.push_back(entry);
  }
}

std::string TeamEntry::get_name() const {
  return definition_->name();
}

std::string TeamEntry::get_country_code() const {
  return definition_->country_code();
}

PlayerEntry* TeamEntry::get_player(const std::string& last_name) const {
  const auto found = by_last_name_.find(last_name);
  return found == by_last_name_.end() ? nullptr : found->second;
}

std::vector<PlayerEntry*> TeamEntry::get_keepers() const {
  std::vector<PlayerEntry*> keepers;
  for (PlayerEntry* player : player_list_) {
    if (player->is_keeper()) {
      keepers.push_back(player);
    }
  }
  return keepers;
}

// Player ratings are sums over attributes, 14 for a field player and 9 for a keeper, so the
// divisor is attributes times players. Field sums of 1120 and 840 give 1960 / 28 = 70, a keeper
// sum of 720 gives 80, and the team rates 75. Each division truncates.
std::int32_t TeamEntry::get_overall_rating() const {
  // 64-bit sums: twenty ratings near the 32-bit limit must not overflow.
  std::int64_t field_sum = 0;
  std::int64_t field_count = 0;
  std::int64_t keeper_sum = 0;
  std::int64_t keeper_count = 0;
  for (const PlayerEntry* player : player_list_) {
    if (player->is_keeper()) {
      keeper_sum += player->get_overall_rating();
      ++keeper_count;
    } else {
      field_sum += player->get_overall_rating();
      ++field_count;
    }
  }
  if (field_count == 0 && keeper_count == 0) {
    return 0;
  }
  if (keeper_count == 0) {
    return static_cast<std::int32_t>(field_sum / (14 * field_count));
  }
  if (field_count == 0) {
    return static_cast<std::int32_t>(keeper_sum / (9 * keeper_count));
  }
  return static_cast<std::int32_t>(
      (field_sum / (14 * field_count) + keeper_sum / (9 * keeper_count)) / 2);
}

std::int32_t TeamEntry::get_attack_rating() const {
  std::int64_t sum = 0;
  std::int64_t count = 0;
  for (const PlayerEntry* player : player_list_) {
    if (!player->is_keeper()) {
      sum += player->get_attack_rating();
      ++count;
    }
  }
  // Ten attributes a field player count for attack, nine for defence below; the zero test keeps an
  // empty team from dividing by zero.
  return count == 0 ? 0 : static_cast<std::int32_t>(sum / (10 * count));
}

std::int32_t TeamEntry::get_defence_rating() const {
  std::int64_t sum = 0;
  std::int64_t count = 0;
  for (const PlayerEntry* player : player_list_) {
    if (!player->is_keeper()) {
      sum += player->get_defence_rating();
      ++count;
    }
  }
  return count == 0 ? 0 : static_cast<std::int32_t>(sum / (9 * count));
}

std::int32_t TeamEntry::get_keeper_rating() const {
  std::int64_t sum = 0;
  std::int64_t count = 0;
  for (const PlayerEntry* player : player_list_) {
    if (player->is_keeper()) {
      sum += player->get_overall_rating();
      ++count;
    }
  }
  return count == 0 ? 0 : static_cast<std::int32_t>(sum / (9 * count));
}

// Level 0.25 gives every player the factor 0.9. Level 1.5 is clamped to 1 and gives 1.2, while
// get_strength still returns 1.5.
void TeamEntry::set_strength(float level) {
  // NaN and anything below 0 count as 0.
  const float clamped = level > 0.0f ? (level < 1.0f ? level : 1.0f) : 0.0f;
  for (PlayerEntry* player : player_list_) {
    player->set_level(clamped);
    player->set_factor(clamped * 0.4f + 0.8f);
  }
  strength_ = level;
}

}  // namespace db
}  // namespace ov
