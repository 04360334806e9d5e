/*
 * Keeps the running penalties in one vector: add appends, count_down ages and drops entries, and
 * the queries scan it from the front.
 */
#include "match/TimePenaltyList.h"

#include "player/PlayerModel.h"

namespace ov {

void TimePenaltyList::add(PlayerModel* player, float seconds) {
  tEntry entry;
  entry.player = player;
  entry.seconds_left = seconds;
  entries_.push_back(entry);
}

void TimePenaltyList::count_down(float dt, std::vector<PlayerModel*>& ended) {
  // Entries that stay slide down over the ended ones in the same pass. kept never exceeds i, so no
  // unread entry is overwritten and the order holds.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    tEntry& entry = entries_[i];
    entry.seconds_left -= dt;
    if (entry.seconds_left < 0.0f)
      ended.push_back(entry.player);
    else
      entries_[kept++] = entry;
  }
  entries_.resize(kept);
}

bool TimePenaltyList::contains(const PlayerModel* player) const {
  for (const tEntry& entry : entries_)
    if (entry.player == player) return true;
  return false;
}

int TimePenaltyList::count(const TeamModel& team) const {
  int n = 0;
  for (const tEntry& entry : entries_) n += entry.player && entry.player->get_team() == &team;
  return n;
}

}  // namespace ov
