#pragma once
// The few operations of single agent goals that the agent and the team
// goals' base call: the interchange's incoming player and the formation type
// of the position goal. Kept here so that the framework builds whether or
// not those goals are part of the build yet.

namespace ov {
class PlayerModel;
}

namespace ov::ai {

class PlayerAgentAI;

// The incoming player of the agent's interchange goal; null without one.
PlayerModel* player_to_change(const PlayerAgentAI& agent);
// Hands the incoming player to the agent's interchange goal.
void give_player_to_change(PlayerAgentAI& agent, PlayerModel* player);

// Turns the position goal to the formation of the owner's adopted state
// (attack 1 <-> defence 2) and, when it changed and the goal runs, moves its
// target there.
void follow_adopted_state(PlayerAgentAI& agent);

}  // namespace ov::ai
