#pragma once
// What the actions ask of the match beyond the teams' questions
// (TeamMatch.h): the level of play, the match statistics and the foul
// judgement of a hold. The match model implements it; an action whose
// match does not (a game without a match model) skips these steps.

#include <cstdint>

namespace ov {

class PlayerModel;
class TeamModel;

// A finished hold, handed to the match 0.15 s after the held player's
// action ended.
struct tFoulParams {
  bool foul = false;  // the hold counts as a foul (the seven-metre flag)
  PlayerModel* offender = nullptr;
  PlayerModel* victim = nullptr;
  std::int32_t variant = 0;  // the hold variant (0, 1 or 2)
};

// Counters of a team in the match status record.
enum eTeamCounter : int { TC_THROWS = 0, TC_BLOCK_ATTEMPTS = 1, TC_BLOCKS = 2 };

class IActionMatch {
 public:
  virtual ~IActionMatch() = default;
  // The level option of the match (0 to 4).
  virtual int get_level() const = 0;
  // Adds 1 to the team's counter.
  virtual void count_for_team(const TeamModel& team, eTeamCounter counter) = 0;
  // Judges a hold (free throw, warning).
  virtual void on_foul(const tFoulParams& foul) = 0;
};

}  // namespace ov
