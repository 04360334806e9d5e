#pragma once
// The script call that places a line defender: calc_defense_value_generic
// (index, count, ball line value) gives his place along the goal-area line,
// 0 at one end and 1 at the other, through the game's interpreter; a game
// without scripts spreads the defenders evenly along the line, drawn a
// little towards the ball.

namespace ov {

class PlayerModel;

namespace ai {

// The place without scripts: the defender's share of the line, pulled a
// fifth of the way towards the ball's line value.
float default_defense_value(int index, int count, float ball_line_value);

// The script's value for the player's game, or the default; not clamped.
float calc_defense_value_generic(PlayerModel& player, int index, int count, float ball_line_value);

}  // namespace ai
}  // namespace ov
