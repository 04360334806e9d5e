#pragma once
// The players serving a time penalty, in the order punished, each with the
// real seconds left. The match counts them down while its clock runs.

#include <vector>

namespace ov {

class PlayerModel;
class TeamModel;

class TimePenaltyList {
 public:
  struct tEntry {
    PlayerModel* player = nullptr;
    float seconds_left = 0.0f;
    // The player was sent off (his agent could take the goal).
    bool sent_off = false;
  };

  // Room for every player of both squads: a penalty given in a tick
  // allocates nothing.
  TimePenaltyList() { entries_.reserve(32); }

  void add(PlayerModel* player, float seconds);
  // Every entry loses dt; entries below 0 leave (one at exactly 0 stays a
  // tick more) and are appended to `ended`.
  void count_down(float dt, std::vector<PlayerModel*>& ended);
  bool contains(const PlayerModel* player) const;
  int count(const TeamModel& team) const;
  std::vector<tEntry>& entries() { return entries_; }
  const std::vector<tEntry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  std::vector<tEntry> entries_;
};

}  // namespace ov
