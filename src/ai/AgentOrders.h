#pragma once
// How the team goals reach the players: the next agent goal ids they write
// (only while an agent accepts goals), the parameters they fill in before,
// and the few match and ball questions every team goal asks.

#include <OgreVector.h>

#include <cstdint>

namespace ov {
class MatchModel;
class MatchState;
class PlayerModel;
class TeamModel;
}  // namespace ov

namespace ov::ai {

class PlayerAgentAI;

namespace orders {

// The player's agent as the AI's; null for another kind.
PlayerAgentAI* agent(PlayerModel& player);
// Writes the next agent goal id while the agent accepts goals.
void give(PlayerModel& player, std::int32_t id);
// Next and current agent goal ids; 0 without an agent.
std::int32_t next_goal(PlayerModel& player);
std::int32_t current_goal(PlayerModel& player);
// Whether the agent's next goal is the id.
bool has(PlayerModel& player, std::int32_t id);
std::int32_t last_result(PlayerModel& player);
bool accepts_goals(PlayerModel& player);
void clear(PlayerModel& player);
// Whether the player is on his way off the court or onto it (a change, a
// time penalty, the break): no pass is played to him.
bool is_changing(PlayerModel& player);
// Whether a pass to the player can reach him: he is on the court, inside
// its lines, and not on his way off or on.
bool can_take_pass(PlayerModel& player);

// Human control: the set-piece player is taken out of it and handed back.
void take_from_human(PlayerModel& player);
void give_back_to_human(PlayerModel& player);

// The team's match as the full match model; null for another match or none.
MatchModel* match_model(const TeamModel& team);
// The match's state object with the id, when it is the team's match state.
MatchState* match_state(const TeamModel& team, std::int32_t id);
// Whether the team's match currently is in the state object.
bool in_state(const TeamModel& team, const MatchState* state);
// The ball holder as a player; null when nobody (or no player) holds it.
PlayerModel* ball_holder(const TeamModel& team);
float distance_2d_squared(const Ogre::Vector2& a, const Ogre::Vector2& b);

}  // namespace orders

// A pass order for the holder's PassGoal.
struct tPassOrder {
  PlayerModel* receiver = nullptr;
  bool first = false;
  bool quick = false;
  // The PassGoal rates the receivers itself (the keeper's goal-throw pass).
  bool rate_receivers = false;
};

// Fills in the parameters of the agent goals the team goals choose. The
// goals' own setters are behind it; tests can record instead.
class IAgentGoalSetup {
 public:
  virtual ~IAgentGoalSetup() = default;
  // MoveToGoal's target (x, 0, z).
  virtual void move_to(PlayerModel& player, const Ogre::Vector3& target) = 0;
  virtual void pass(PlayerModel& player, const tPassOrder& order) = 0;
  // GetBallGoal's goal-area flag and whether it goes on under human control.
  virtual void get_ball(PlayerModel& player, bool ignore_goal_areas, bool allow_human) = 0;
  // DefendGoal's place on the line: index of count, and the ball's line value.
  virtual void defend(PlayerModel& player, int index, int count, float ball_line_value) = 0;
  virtual void hold_enemy(PlayerModel& player, PlayerModel* enemy, bool enemy_holds_ball) = 0;
  virtual void intercept(PlayerModel& player, const Ogre::Vector2& position) = 0;
  // LeaveAreaGoal's area: 1 the free-throw zone, 2 the opponent's half.
  virtual void leave_area(PlayerModel& player, int area) = 0;
};

// The agent goals' own setup: it hands the parameters to the goals.
IAgentGoalSetup& own_agent_goal_setup();

// A team AI that holds the setup its team goals use (a test's recorder);
// null means the agent goals' own.
class AgentGoalSetupHolder {
 public:
  IAgentGoalSetup* get_agent_goal_setup() const { return setup_; }
  void set_agent_goal_setup(IAgentGoalSetup* setup) { setup_ = setup; }

 private:
  IAgentGoalSetup* setup_ = nullptr;
};

// The setup the team goals of the team use: its team AI's, else the agent
// goals' own.
IAgentGoalSetup& agent_goal_setup(TeamModel& team);

}  // namespace ov::ai
