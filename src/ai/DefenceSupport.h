#pragma once
// Small queries and orders the defence, keeper and field goals share: the
// side the player's own goal lies on, where that goal and his formation
// place are, turning him along his movement, and his agent.

#include <OgreVector.h>

#include <cstdint>

namespace ov {
class PlayerModel;
}

namespace ov::ai {

class PlayerAgentAI;

namespace support {

// +1 when the player's own goal lies at z = +20, -1 when at z = -20 (also
// without a team).
float side_sign(const PlayerModel& player);
// The own goal's (x, z): the team's override, else the field's goal on the
// team's side; (0, 20 * side) without a match.
Ogre::Vector2 own_goal_position(const PlayerModel& player);
// The player's place in the formation of the state he adopted; zero
// without a team.
Ogre::Vector2 formation_position(const PlayerModel& player);
// Unless the look-at manager is locked, looks along the movement at once.
void face_movement(PlayerModel& player);
// The player's agent when it is the AI's, else null.
PlayerAgentAI* agent(PlayerModel& player);
// A move order straight to the movement machine, to (x, 0, z).
void move_to(PlayerModel& player, const Ogre::Vector2& target, int locomotion, bool flag);
// The ball's holder as a player, or null.
PlayerModel* ball_holder(const PlayerModel& player);
// The match's state; MS_NONE without a match.
std::int32_t match_state(const PlayerModel& player);

}  // namespace support
}  // namespace ov::ai
