/*
 * Translates a team goal's decisions into work for single players. The player functions look up
 * his PlayerAgentAI and fall back to a neutral answer when there is none, so callers need no check
 * of their own. An order has two halves: an IAgentGoalSetup method fills in the goal object's
 * parameters, and give() writes the id that selects that goal. The match helpers answer null or
 * false when the team has no MatchModel.
 */
#include "ai/AgentOrders.h"

#include "ai/PlayerAgentAI.h"
#include "ai/TeamAI.h"
#include "ball/BallModel.h"
#include "engine/CourtGeometry.h"
#include "match/MatchModel.h"
#include "match/MatchState.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <cmath>
#include <typeinfo>

// The agent goals come with their own work; until a folder has its header,
// the parameters of its goals are not filled in.
#include "ai/BallGoals.h"
#include "ai/DefenceGoals.h"
#include "ai/MoveGoals.h"

namespace ov::ai {

namespace orders {

PlayerAgentAI* agent(PlayerModel& player) {
  return agent_of(player);
}

// An agent that accepts no goals at the moment keeps its next id, and the caller is not told; ask
// accepts_goals() first where that matters.
void give(PlayerModel& player, std::int32_t id) {
  PlayerAgentAI* a = agent(player);
  if (a && a->accepts_goals()) a->set_next_goal_id(id);
}

std::int32_t next_goal(PlayerModel& player) {
  PlayerAgentAI* a = agent(player);
  return a ? a->get_next_goal_id() : AG_NONE;
}

std::int32_t current_goal(PlayerModel& player) {
  PlayerAgentAI* a = agent(player);
  return a ? a->get_current_goal_id() : AG_NONE;
}

bool has(PlayerModel& player, std::int32_t id) {
  PlayerAgentAI* a = agent(player);
  return a && a->has_goal(id);
}

// A player without an agent reads as still running, so a caller waiting for a completed or failed
// goal sees neither.
std::int32_t last_result(PlayerModel& player) {
  PlayerAgentAI* a = agent(player);
  return a ? a->get_last_result() : GOAL_RUNNING;
}

bool accepts_goals(PlayerModel& player) {
  PlayerAgentAI* a = agent(player);
  return a && a->accepts_goals();
}

void clear(PlayerModel& player) {
  if (PlayerAgentAI* a = agent(player)) a->clear_goal();
}

// Looks at the next goal as well as the current one: a player still on AG_MOVETO with
// AG_LEAVEFIELD queued already counts as changing.
bool is_changing(PlayerModel& player) {
  PlayerAgentAI* a = agent(player);
  if (!a) return false;
  for (std::int32_t id : {a->get_current_goal_id(), a->get_next_goal_id()})
    if (id == AG_INTERCHANGE || id == AG_TIMEPENALITY || id == AG_LEAVEFIELD || id == AG_ENTERFIELD)
      return true;
  return false;
}

bool can_take_pass(PlayerModel& player) {
  if (player.get_presence() != PlayerModel::PRESENCE_ON_COURT || is_changing(player)) return false;
  const Ogre::Vector2 at = player.get_position_2d();
  // The 2D position's y is the court's z, so it is held against the goal line. The comparisons are
  // strict: a player exactly on a line cannot take a pass.
  return std::fabs(at.x) < court::SIDE_LINE_X && std::fabs(at.y) < court::GOAL_LINE_Z;
}

void take_from_human(PlayerModel& player) {
  player.set_controllable(false);
  if (player.is_human_controlled()) player.release_human_control();
}

void give_back_to_human(PlayerModel& player) {
  // A player serving a time penalty stays out of the humans' hands until
  // his penalty goal ends.
  const ITeamMatch* match = player.get_match();
  if (match && match->is_serving_time_penalty(player)) return;
  // The penalty goal counts from the moment it is queued, even if the match does not list the
  // player as serving.
  if (PlayerAgentAI* a = agent(player))
    if (a->get_current_goal_id() == AG_TIMEPENALITY || a->get_next_goal_id() == AG_TIMEPENALITY)
      return;
  player.set_controllable(true);
}

MatchModel* match_model(const TeamModel& team) {
  ITeamMatch* match = team.get_match();
  // An exact MatchModel is recognised by its type and cast statically, without the dynamic cast;
  // that remains for subclasses, and yields null for a null or different match.
  if (match && typeid(*match) == typeid(MatchModel)) return static_cast<MatchModel*>(match);
  return dynamic_cast<MatchModel*>(match);
}

MatchState* match_state(const TeamModel& team, std::int32_t id) {
  MatchModel* match = match_model(team);
  return match ? match->get_state(id) : nullptr;
}

// A null state gives false, so the result of match_state() can be passed in unchecked.
bool in_state(const TeamModel& team, const MatchState* state) {
  MatchModel* match = match_model(team);
  return match && state && match->get_current_state() == state;
}

PlayerModel* ball_holder(const TeamModel& team) {
  BallModel* ball = team.get_ball();
  BallCollector* holder = ball ? ball->get_ball_holder() : nullptr;
  // as_player() also receives the null of a missing ball or holder.
  return as_player(holder);
}

// Compare the result with a squared limit: for 3 m that is 9. This saves the square root.
float distance_2d_squared(const Ogre::Vector2& a, const Ogre::Vector2& b) {
  return a.squaredDistance(b);
}

}  // namespace orders

namespace {

// The agent goals' own setters.
class GoalSetup : public IAgentGoalSetup {
 public:
  // Only stores the target in the goal object; the goal is not chosen by this, which takes a
  // separate give() with AG_MOVETO. The same split holds for the other setters of this class.
  void move_to([[maybe_unused]] PlayerModel& player,
               [[maybe_unused]] const Ogre::Vector3& target) override {
    if (PlayerAgentAI* a = orders::agent(player))
      if (auto* goal = dynamic_cast<MoveToGoal*>(a->get_goal(AG_MOVETO))) goal->set_target(target);
  }

  void pass([[maybe_unused]] PlayerModel& player,
            [[maybe_unused]] const tPassOrder& order) override {
    if (PlayerAgentAI* a = orders::agent(player))
      if (auto* goal = dynamic_cast<PassGoal*>(a->get_goal(AG_PASS))) {
        // An order without a receiver leaves the goal's receiver untouched, while the three flags
        // below are overwritten with each order, so none lingers from an earlier pass.
        if (order.receiver) goal->set_receiver(order.receiver);
        goal->set_first_flag(order.first);
        goal->set_quick(order.quick);
        goal->set_use_score_method(order.rate_receivers);
      }
  }

  void get_ball([[maybe_unused]] PlayerModel& player, [[maybe_unused]] bool ignore_goal_areas,
                [[maybe_unused]] bool allow_human) override {
    if (PlayerAgentAI* a = orders::agent(player))
      if (GetBallGoal* goal = a->get_get_ball_goal()) {
        goal->set_ignore_goal_areas(ignore_goal_areas);
        goal->set_allow_human_control(allow_human);
      }
  }

  void defend([[maybe_unused]] PlayerModel& player, [[maybe_unused]] int index,
              [[maybe_unused]] int count, [[maybe_unused]] float ball_line_value) override {
    if (PlayerAgentAI* a = orders::agent(player))
      if (DefendGoal* goal = a->get_defend_goal()) {
        goal->set_index(index);
        goal->set_count(count);
        goal->set_ball_line_value(ball_line_value);
      }
  }

  void hold_enemy([[maybe_unused]] PlayerModel& player, [[maybe_unused]] PlayerModel* enemy,
                  [[maybe_unused]] bool enemy_holds_ball) override {
    if (PlayerAgentAI* a = orders::agent(player))
      if (HoldEnemyGoal* goal = a->get_hold_enemy_goal()) {
        goal->set_enemy(enemy);
        // Whether the enemy has the ball at the time of the order becomes the goal's
        // until-ball-lost setting.
        goal->set_until_ball_lost(enemy_holds_ball);
      }
  }

  void intercept([[maybe_unused]] PlayerModel& player,
                 [[maybe_unused]] const Ogre::Vector2& position) override {
    if (PlayerAgentAI* a = orders::agent(player))
      if (InterceptionGoal* goal = a->get_interception_goal()) goal->set_position(position);
  }

  void leave_area([[maybe_unused]] PlayerModel& player, [[maybe_unused]] int area) override {
    if (PlayerAgentAI* a = orders::agent(player))
      if (auto* goal = dynamic_cast<LeaveAreaGoal*>(a->get_goal(AG_LEAVEAREA)))
        goal->set_area(area);
  }
};

}  // namespace

// The function-local static is built on the first call and lives until the program ends, so the
// returned reference may be kept.
IAgentGoalSetup& own_agent_goal_setup() {
  // Stateless: every team may share it.
  static GoalSetup setup;
  return setup;
}

// Falls back in two cases: the team AI is no AgentGoalSetupHolder, or it is one but holds null.
// Callers therefore get a usable setup either way. The exact TeamAI type takes the static cast, as
// in match_model().
IAgentGoalSetup& agent_goal_setup(TeamModel& team) {
  const ITeamAI& ai = team.get_team_ai();
  const AgentGoalSetupHolder* holder = typeid(ai) == typeid(TeamAI)
                                           ? static_cast<const TeamAI*>(&ai)
                                           : dynamic_cast<const AgentGoalSetupHolder*>(&ai);
  IAgentGoalSetup* setup = holder ? holder->get_agent_goal_setup() : nullptr;
  return setup ? *setup : own_agent_goal_setup();
}

}  // namespace ov::ai
