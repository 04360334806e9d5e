#pragma once
// What the actions ask of the match they play in beyond the teams'
// questions (TeamMatch.h): the level of play, the match statistics and the
// foul judgement of a hold. The match model implements IActionMatch, and so
// do the stand-ins for it (a test's, a sandbox's). Without one an action
// skips these steps.

#include "action/FoulParams.h"

namespace ov {

class PlayerModel;
class TeamModel;

// Counters of a team in the match status record.
enum eTeamCounter : int { TC_THROWS = 0, TC_BLOCK_ATTEMPTS = 1, TC_BLOCKS = 2 };

class IActionMatch {
 public:
  virtual ~IActionMatch() = default;
  // The level option of the match (0 to 4).
  virtual int get_level() const = 0;
  // Adds 1 to the team's counter.
  virtual void count_for_team(const TeamModel& team, eTeamCounter counter) = 0;
  // Judges a hold (free throw, seven metres, punishment) `delay` seconds
  // from now.
  virtual void judge_foul_later(const tFoulParams& foul, float delay) = 0;
};

namespace action {

// The level option of the player's match (its difficulty); -1 without one.
int match_level(const PlayerModel& player);
// Adds 1 to the team's counter in the status record of the player's match.
void count_for_team(const PlayerModel& player, const TeamModel& team, eTeamCounter counter);
// Hands the foul to the player's match, to judge `delay` seconds from now.
void judge_foul_later(PlayerModel& player, const tFoulParams& foul, float delay);

}  // namespace action
}  // namespace ov
