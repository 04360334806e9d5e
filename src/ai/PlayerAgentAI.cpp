/*
 * Runs one player's goals tick by tick. Other code writes a next goal id; at the next update the
 * old goal is terminated, the new one activated, and it is then updated until it goes inactive and
 * is cleared. goals_ owns the goals, while by_id_ copies its pointers and must be rebuilt whenever
 * the map changes. A standard exception from a tick drops the goal and is reported instead of
 * leaving update. Beside the goals, the agent starts the catch of a pass to its player and a
 * keeper's block of a shot.
 */
#include "ai/PlayerAgentAI.h"

#include "action/ActionRequests.h"
#include "ai/AIErrors.h"
#include "ai/GoalAccess.h"
#include "ai/GoalRecord.h"
#include "ai/KeeperBlockCheck.h"
#include "ball/BallModel.h"
#include "engine/BasicGame.h"
#include "engine/Goal.h"
#include "engine/ReplayRecord.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/Heading.h"
#include "movement/MovementParametrics.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <qapf/Archive.h>
#include <qapf/Environment.h>

#include <stdexcept>
#include <typeinfo>

#include "ai/BallGoals.h"
#include "ai/DefenceGoals.h"
#include "ai/FieldGoals.h"
#include "ai/KeeperGoals.h"
#include "ai/MoveGoals.h"

namespace ov::ai {

namespace {

// The exact type is compared first because static_cast is then valid and cheaper; dynamic_cast is
// left for classes derived from G. The result is null for a null goal or one of an unrelated type.
template <class G>
G* typed_goal(AgentGoal* found) {
  if (!found) return nullptr;
  AgentGoal& goal = *found;
  return typeid(goal) == typeid(G) ? static_cast<G*>(&goal) : dynamic_cast<G*>(&goal);
}

bool is_set_piece(eMatchStateId state) {
  return state == MS_KICKOFF || state == MS_THROWIN || state == MS_GOALTHROW ||
         state == MS_7MTHROW || state == MS_FREETHROW;
}

// Wing and pivot positions throw straight after an attack pass.
bool throws_after_catch(std::int32_t identifier) {
  return identifier == proto::LA || identifier == proto::RA || identifier == proto::KM;
}

}  // namespace

const char* get_agent_goal_name(std::int32_t id) {
  switch (id) {
    case AG_NONE:
      return "AG_NONE";
    case AG_MOVETO:
      return "AG_MOVETO";
    case AG_GETBALL:
      return "AG_GETBALL";
    case AG_GOONPOSITION:
      return "AG_GOONPOSITION";
    case AG_DEFEND:
      return "AG_DEFEND";
    case AG_MOVEPATH:
      return "AG_MOVEPATH";
    case AG_EXEC_MOVE:
      return "AG_EXEC_MOVE";
    case AG_PIVOT:
      return "AG_PIVOT";
    case AG_RUNFREE:
      return "AG_RUNFREE";
    case AG_HOLDENEMY:
      return "AG_HOLDENEMY";
    case AG_KEEPER:
      return "AG_KEEPER";
    case AG_TIMEPENALITY:
      return "AG_TIMEPENALITY";
    case AG_7M_KEEPER:
      return "AG_7M_KEEPER";
    case AG_7M_THROWER:
      return "AG_7M_THROWER";
    case AG_INTERCHANGE:
      return "AG_INTERCHANGE";
    case AG_LEAVEFIELD:
      return "AG_LEAVEFIELD";
    case AG_ENTERFIELD:
      return "AG_ENTERFIELD";
    case AG_ATTACKER:
      return "AG_ATTACKER";
    case AG_SIDEPLAYER:
      return "AG_SIDEPLAYER";
    case AG_LEAVEAREA:
      return "AG_LEAVEAREA";
    default:
      return "AG_???";
  }
}

PlayerAgentAI::PlayerAgentAI(PlayerModel& owner) : owner_(owner) {
  create_agent_goals(owner, goals_);
  index_goals();
}

// Clears the array first, so an id whose goal has gone reads as null. Ids outside the array are
// skipped and stay reachable through the map in get_goal.
void PlayerAgentAI::index_goals() {
  by_id_.fill(nullptr);
  for (const auto& entry : goals_)
    if (entry.first >= 0 && entry.first < static_cast<std::int32_t>(by_id_.size()))
      by_id_[static_cast<std::size_t>(entry.first)] = entry.second;
}

PlayerAgentAI::~PlayerAgentAI() {
  for (auto& entry : goals_) delete entry.second;
}

// Refused for the current goal, whose terminate is still due and which run may be using. When this
// throws, the unique_ptr still owns the new goal and destroys it.
void PlayerAgentAI::set_goal(std::int32_t id, std::unique_ptr<AgentGoal> goal) {
  if (id == current_goal_ && get_goal(id))
    throw std::logic_error("the current goal cannot be replaced");
  AgentGoal*& slot = goals_[id];
  delete slot;
  slot = goal.release();
  // Until this call by_id_ still holds the deleted pointer, so no look-up may come before it.
  index_goals();
}

AgentGoal* PlayerAgentAI::get_goal(std::int32_t id) const {
  if (id >= 0 && id < static_cast<std::int32_t>(by_id_.size()))
    return by_id_[static_cast<std::size_t>(id)];
  auto it = goals_.find(id);
  return it == goals_.end() ? nullptr : it->second;
}

AgentGoal* PlayerAgentAI::get_current_goal() const {
  return get_goal(current_goal_);
}

// --- The tick ------------------------------------------------------------------

void PlayerAgentAI::update(float dt) {
  try {
    run(dt);
  } catch (const std::exception& error) {
    // Read before recover, which sets current_goal_ to AG_NONE and would leave the report without
    // the goal's id.
    const std::int32_t failed = current_goal_;
    recover();
    report_ai_error("PlayerAgentAI::update", failed, error);
  }
}

void PlayerAgentAI::recover() {
  if (AgentGoal* goal = get_goal(current_goal_)) {
    // terminate may throw as well; that second exception is swallowed so that the ids below are
    // still reset.
    try {
      goal->terminate();
    } catch (const std::exception&) {
    }
  }
  // A goal that keeps the player (time penalty, interchange) stays his next
  // one; anything else is dropped.
  if (accepts_goals_) next_goal_ = AG_NONE;
  // If goals are not accepted and next_goal_ is 12, current_goal_ becomes 0, so the next run sees
  // two different ids and activates goal 12 again.
  current_goal_ = AG_NONE;
  last_result_ = GOAL_FAILED;
}

void PlayerAgentAI::run(float dt) {
  ITeamMatch* match = owner_.get_match();
  TeamModel* team = owner_.get_team();

  // The ball goes down at the other team's set piece.
  if (match && is_set_piece(match->get_current_state_id()) &&
      match->get_standard_situation_team() != static_cast<IBallTeam*>(team) &&
      owner_.holds_ball() && owner_.get_current_action_id() != action::AT_DROP)
    owner_.request_action(action::AT_DROP);

  // While the player has not yet taken up his team's new state, his goal
  // waits for him.
  bool run = true;
  if (current_goal_ == AG_GOONPOSITION) follow_adopted_state(*this);
  if (team) run = owner_.get_adopted_team_state() == team->get_actual_state();

  // The switch does not depend on run, so a new goal is activated even while its updates have to
  // wait. The old goal is terminated first, so its clean-up cannot undo what the new one sets up.
  // An id without a goal still becomes current, and nothing is updated until another id is
  // written.
  if (next_goal_ != current_goal_) {
    if (AgentGoal* old_goal = get_goal(current_goal_)) old_goal->terminate();
    if (AgentGoal* new_goal = get_goal(next_goal_)) new_goal->activate();
    current_goal_ = next_goal_;
    last_result_ = GOAL_RUNNING;
  }

  if (AgentGoal* goal = get_goal(current_goal_); goal && run) {
    if (!goal->is_active() && current_goal_ == AG_TIMEPENALITY && next_goal_ == current_goal_ &&
        !accepts_goals_) {
      // The match sent the player off again before his finished penalty
      // goal was cleared (a second penalty right after the first): it
      // starts afresh.
      goal->activate();
      last_result_ = GOAL_RUNNING;
    }
    if (goal->is_active()) {
      // An action that owns the body holds the goal for this tick.
      if (owner_.is_agent_enabled()) last_result_ = goal->update(dt);
    } else {
      // A goal that ends in its own update is cleared here a tick later, so its last result can be
      // read in between. With accepts_goals_ false clear_goal does nothing and the goal stays
      // current.
      clear_goal();
    }
  }

  // Comes after the goal and regardless of run, so a keeper can react to a shot even while his
  // goal waits.
  if (team) check_keeper_block();
}

void PlayerAgentAI::check_keeper_block() {
  ITeamMatch* match = owner_.get_match();
  BallModel* ball = owner_.get_ball();
  TeamModel* team = owner_.get_team();
  if (!match || !ball || !team || owner_.get_task() != PlayerModel::PT_KEEPER) return;
  if (ball->get_ball_holder() || owner_.get_current_action_id() == action::AT_BLOCK) return;
  if (match->get_current_state_id() != MS_PLAYING) return;
  ov::Goal* own_goal = team->get_own_goal();
  if (!own_goal) return;

  tShotOnGoal shot;
  shot.ball = ball->get_position();
  shot.target = ball->get_target();
  shot.velocity = ball->get_velocity();
  shot.goal = own_goal->get_position();
  if (!time_to_goal_line(shot)) return;
  // He moves once he has seen the ball leave the thrower's hand for his
  // reaction time: a shot from close range may beat him before his hands
  // get there. He reads a harder throw from its longer swing, so what beats
  // him is the chance (how near, how free), not who throws.
  if (BallCollector* thrower = ball->get_last_thrower()) {
    // seen is the ball's flight time so far, worked out from its position and velocity and the
    // thrower's place. Without a last thrower there is no reaction time to wait for.
    const float seen = seconds_since_release(shot.ball, shot.velocity, thrower->get_position());
    const float reaction = keeper_reaction_time(owner_.get_entry().get_status_values().reaction());
    if (seen < reaction_to_shot(reaction, shot.velocity.length())) return;
  }

  const Ogre::Vector2 heading =
      movement::direction_of_degrees(owner_.get_motion().get_heading_angle());
  // Ground vectors keep the world's z in their y, so heading.y becomes the z of the facing.
  const Ogre::Vector3 facing(heading.x, 0.0f, heading.y);
  float distance = 0.0f;
  const std::optional<Ogre::Vector2> direction =
      block_direction(shot, owner_.get_position(), facing, owner_.get_scale(), &distance);
  if (!direction) return;

  const movement::tMovementParametrics* motion = owner_.get_motion_parameters();
  if (!motion || !motion->keeper_block) return;
  const movement::KeeperBlockSpace::AnimationSample* sample =
      motion->keeper_block->find_best_sample(
          movement::DefaultAnimationEvaluators::make_keeper_hold_evaluator(*direction));
  if (!sample) return;
  // He starts when the time left is under twice the animation's block time. With a block time of
  // 0.3 and a speed of 20, a distance of 14 gives 0.7 and he waits for a later tick; 10 gives 0.5,
  // below 0.6, and he starts.
  if (distance / shot.velocity.length() < 2.0f * sample->block_time)
    owner_.start_keeper_block(*direction);
}

// Without a current goal nothing happens, and a next id still waiting survives; with one, the
// waiting id is dropped too. The ids are reset after terminate, so an id written there does not
// last.
void PlayerAgentAI::clear_goal() {
  AgentGoal* goal = get_goal(current_goal_);
  if (!goal || !accepts_goals_) return;
  goal->terminate();
  current_goal_ = AG_NONE;
  next_goal_ = AG_NONE;
}

// Messages go to the current goal, not to one waiting as the next; without a current goal they are
// lost.
void PlayerAgentAI::on_human_get_control() {
  if (AgentGoal* goal = get_current_goal()) goal->handle_message(tHumanGetControlMessage());
}

void PlayerAgentAI::send_get_ball_message(PlayerModel* player) {
  if (AgentGoal* goal = get_current_goal()) goal->handle_message(tGetBallMessage(player));
}

// Takes 0.25 to 0.5 off the timer: from 1.0, a draw of 0 leaves 0.75 and the highest draw 0.5. A
// timer shorter than that gives a negative result.
float PlayerAgentAI::throw_reaction_delay(float throw_timer, std::int32_t draw) {
  const float r = 0.25f + 0.25f * static_cast<float>(draw) / 2147483647.0f;
  return throw_timer - r;
}

void PlayerAgentAI::on_action_started(PlayerModel* actor, std::int32_t action) {
  TeamModel* team = owner_.get_team();
  if (!actor || actor == &owner_ || !team) return;
  if (!team->has_player(actor)) {
    // The reaction to an opponent's throw would come this much later; it has
    // nothing to do yet, but the draw keeps the game's random sequence.
    if (action == action::AT_THROW) {
      auto* game = dynamic_cast<BasicGame*>(owner_.get_environment());
      const action::Action* thrown = actor->get_action(action::AT_THROW);
      if (game && thrown) throw_reaction_delay(thrown->get_timer(), game->get_random().draw());
    }
    return;
  }
  if (action != action::AT_PASS) return;
  const action::Action* pass = actor->get_current_action();
  if (!pass || pass->get_target_player() != &owner_) return;
  const tPassParameter& order = pass->get_pass_parameters();
  tCatchBallParameter catch_order;
  catch_order.passer = actor;
  catch_order.point = Ogre::Vector3::ZERO;
  catch_order.quick = order.quick;
  // The follow-up throw needs both this kind of pass and one of the three positions in his adopted
  // formation; otherwise follow_up keeps its default.
  if (order.kind == 1 &&
      throws_after_catch(team->get_formation_position(owner_, TeamModel::FK_ADOPTED).identifier))
    catch_order.follow_up = tCatchBallParameter::FOLLOW_THROW;
  action::start_catch(owner_, catch_order);
}

// --- Single goals ------------------------------------------------------------------

GoOnPositionGoal* PlayerAgentAI::get_go_on_position_goal() const {
  // Null when the id has no goal or set_goal has put one of another type there, so callers have to
  // check. The getters below work alike.
  return typed_goal<GoOnPositionGoal>(get_goal(AG_GOONPOSITION));
}

GetBallGoal* PlayerAgentAI::get_get_ball_goal() const {
  return typed_goal<GetBallGoal>(get_goal(AG_GETBALL));
}

DefendGoal* PlayerAgentAI::get_defend_goal() const {
  return typed_goal<DefendGoal>(get_goal(AG_DEFEND));
}

HoldEnemyGoal* PlayerAgentAI::get_hold_enemy_goal() const {
  return typed_goal<HoldEnemyGoal>(get_goal(AG_HOLDENEMY));
}

InterceptionGoal* PlayerAgentAI::get_interception_goal() const {
  return typed_goal<InterceptionGoal>(get_goal(AG_INTERCEPTION));
}

InterchangeGoal* PlayerAgentAI::get_interchange_goal() const {
  return typed_goal<InterchangeGoal>(get_goal(AG_INTERCHANGE));
}

SevenMeterThrowerGoal* PlayerAgentAI::get_seven_meter_thrower_goal() const {
  return typed_goal<SevenMeterThrowerGoal>(get_goal(AG_7M_THROWER));
}

SevenMeterKeeperGoal* PlayerAgentAI::get_seven_meter_keeper_goal() const {
  return typed_goal<SevenMeterKeeperGoal>(get_goal(AG_7M_KEEPER));
}

// --- Snapshots ---------------------------------------------------------------------

void PlayerAgentAI::serialize(qapf::tArchive& archive) const {
  if (!archive.out) return;
  archive.write<std::int32_t>(owner_.get_instance_id());
}

void PlayerAgentAI::deserialize(qapf::tArchive& archive) {
  if (!archive.in) return;
  // The owner is fixed for the agent's life; the id only keeps the layout.
  archive.read<std::int32_t>();
}

// read_replay_state must read these fields in the same order. The result is stored as its distance
// from GOAL_FAILED, which makes that value 0. The map runs by ascending id, so the goals' records
// are matched by order alone.
void PlayerAgentAI::write_replay_state(qapf::tArchive& archive) const {
  record::write_small(archive, current_goal_);
  record::write_small(archive, next_goal_);
  record::write_small(archive, last_result_ - GOAL_FAILED);
  replay::write_flag(archive, accepts_goals_);
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(goals_.size()));
  for (const auto& entry : goals_) entry.second->write_replay_state(archive);
}

void PlayerAgentAI::read_replay_state(qapf::tArchive& archive) {
  const std::int32_t current = record::read_small(archive, AG_NONE, AG_LEAVEAREA, "a goal id");
  const std::int32_t next = record::read_small(archive, AG_NONE, AG_LEAVEAREA, "a goal id");
  const std::int32_t result =
      record::read_small(archive, 0, GOAL_COMPLETED - GOAL_FAILED, "a goal result") + GOAL_FAILED;
  const bool accepts = replay::read_flag(archive, "an agent's accepts-goals flag");
  // The records are matched by order, so a different number of goals would shift everything read
  // after this. The members are assigned after the check, so a failure thrown up to here leaves
  // them as they were.
  if (archive.read<std::uint8_t>() != goals_.size()) replay::fail("an agent's goal count differs");
  // No goal is terminated or activated here, as the goals' own records carry their state. If the
  // two ids differ, the next run makes the switch.
  current_goal_ = current;
  next_goal_ = next;
  last_result_ = result;
  accepts_goals_ = accepts;
  for (auto& entry : goals_) entry.second->read_replay_state(archive, owner_.get_environment());
}

PlayerAgentAI* agent_of(PlayerModel& player) {
  // Asked many times a tick: a match's agents are of this very class, which
  // a type comparison finds without the cross cast.
  IPlayerAgent& agent = player.get_agent();
  // A class derived from PlayerAgentAI fails this comparison and is found by the dynamic_cast
  // below.
  if (typeid(agent) == typeid(PlayerAgentAI)) return static_cast<PlayerAgentAI*>(&agent);
  return dynamic_cast<PlayerAgentAI*>(&agent);
}

}  // namespace ov::ai
