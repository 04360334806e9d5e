#include "ai/FieldGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "ball/BallModel.h"
#include "engine/ReplayRecord.h"

#include "ai/AgentOrders.h"
#include "ai/DefenceSupport.h"
#include "ai/PlayerAgentAI.h"
#include "common/Exceptions.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <algorithm>
#include <vector>

namespace ov::ai {

namespace {

void set_accepts_goals(PlayerModel& player, bool accepts) {
  if (PlayerAgentAI* agent = support::agent(player)) agent->set_accepts_goals(accepts);
}

void give_up_human_control(PlayerModel& player) {
  if (player.is_human_controlled()) player.release_human_control();
}

// A point beside the court on the player's own half, 1 to 5 m from the
// centre line (one draw of the game's generator).
float drawn_band(PlayerModel& player) {
  return support::side_sign(player) * player.random_range(1.0f, 5.0f);
}

}  // namespace

// --- TimePenalityGoal ----------------------------------------------------------

TimePenalityGoal::TimePenalityGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {
  // He leaves the court at once: at full pace, so that he is off it within
  // seconds from anywhere on the court (running, he took over 10 s from the
  // far side).
  move_.set_pace(MoveToGoal::PACE_SPRINT);
}

void TimePenalityGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

Ogre::Vector2 TimePenalityGoal::bench_point(float side_sign) {
  // By the team's own bench in its own half, clear of the exchange point.
  return Ogre::Vector2(11.0f, 2.5f * side_sign);
}

void TimePenalityGoal::activate() {
  active_ = true;
  phase_ = PHASE_WALKING;
  PlayerModel& player = *owner_;
  player.set_controllable(false);
  // The match holds the agent while it hands out the penalty; no action
  // holds the player then, and this goal has to walk him off.
  player.set_agent_enabled(true);
  left_list_ = false;
  leave_field_list();
}

void TimePenalityGoal::leave_field_list() {
  // A ball holder stays a field player until he has dropped the ball, so
  // that his team never has a holder outside its field players.
  if (left_list_ || owner_->holds_ball()) return;
  if (TeamModel* team = owner_->get_team()) team->remove_field_player(owner_);
  left_list_ = true;
}

void TimePenalityGoal::terminate() {
  // Sending a returning player to the bench clears his goals again.
  if (!active_) return;
  active_ = false;
  if (!owner_) return;
  PlayerModel& player = *owner_;
  // A disqualified player does not come back, nor one whose goal is broken
  // off while he still serves.
  TeamModel* team = player.get_team();
  if (team && player.may_play()) team->return_from_time_penalty(player);
  player.set_controllable(true);
  LookatInterestManager& look = player.get_look_at();
  if (look.get_lock() == TIME_PENALTY_LOOK_LOCK) look.unlock(TIME_PENALTY_LOOK_LOCK);
  support::face_movement(player);
  set_accepts_goals(player, true);
}

std::int32_t TimePenalityGoal::update(float dt) {
  PlayerModel& player = *owner_;
  give_up_human_control(player);
  if (player.holds_ball() && player.get_current_action_id() != action::AT_DROP)
    player.request_action(action::AT_DROP);
  leave_field_list();

  const ITeamMatch* match = player.get_match();
  if (match && match->is_serving_time_penalty(player)) {
    if (phase_ == PHASE_WALKING) {
      if (!move_.is_active()) {
        move_.set_target(bench_point(support::side_sign(player)));
        move_.activate();
      }
      support::face_movement(player);
      if (move_.update(dt) == GOAL_COMPLETED) phase_ = PHASE_WAITING;
    } else if (player.get_position_2d().squaredDistance(bench_point(support::side_sign(player))) >
               1.0f) {
      // The change of ends put him by the side line of the other half.
      phase_ = PHASE_WALKING;
      move_.terminate();
      LookatInterestManager& look = player.get_look_at();
      if (look.get_lock() == TIME_PENALTY_LOOK_LOCK) look.unlock(TIME_PENALTY_LOOK_LOCK);
    } else {
      LookatInterestManager& look = player.get_look_at();
      if (!look.is_locked()) {
        look.look_at_ball();
        look.lock(TIME_PENALTY_LOOK_LOCK);
      }
    }
    return GOAL_RUNNING;
  }

  PlayerAgentAI* agent = support::agent(player);
  if (agent) {
    agent->set_accepts_goals(true);
    agent->set_next_goal_id(AG_NONE);
  }
  TeamModel* team = player.get_team();
  if (player.get_statistics().disqualification) {
    // Off the court for good; leaving it ends this goal. A team-mate from
    // the bench takes his place.
    terminate();
    if (team) {
      team->take_off_field(player);
      team->replace_disqualified(player);
    }
  } else {
    terminate();
  }
  return GOAL_COMPLETED;
}

// --- InterchangeGoal -----------------------------------------------------------

InterchangeGoal::InterchangeGoal(PlayerModel* owner)
    : AgentGoal(owner), pass_(owner), move_(owner) {
  move_.set_pace(MoveToGoal::PACE_RUN);
}

void InterchangeGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  pass_.set_owner(owner);
  move_.set_owner(owner);
}

void InterchangeGoal::set_player_to_change(PlayerModel* player) {
  const TeamModel* team = owner_ ? owner_->get_team() : nullptr;
  if (team && player) {
    const TeamModel::PlayerList& field = team->get_field_players();
    if (std::find(field.begin(), field.end(), player) != field.end())
      raise_invalid_state(99, "InterchangeGoal",
                          "You cannot interchange with another player who is on the field. (only "
                          "with players on bank)",
                          "InterchangeGoal::set_player_to_change");
  }
  player_to_change_ = player;
}

void InterchangeGoal::activate() {
  active_ = true;
  PlayerModel& player = *owner_;
  player.set_controllable(false);
  give_up_human_control(player);
  set_accepts_goals(player, false);
}

void InterchangeGoal::terminate() {
  if (owner_) {
    owner_->set_controllable(true);
    set_accepts_goals(*owner_, true);
  }
  if (pass_.is_active()) pass_.terminate();
  if (move_.is_active()) move_.terminate();
  active_ = false;
}

PlayerModel* InterchangeGoal::choose_receiver() const {
  PlayerModel& player = *owner_;
  TeamModel* team = player.get_team();
  if (!team) return nullptr;
  const Ogre::Vector2 at = player.get_position_2d();
  // The nearest team-mate on the court takes the ball: a long ball across
  // the court from a player on his way off is often lost. The first of
  // equally near mates in the team's order wins; nothing is allocated, as a
  // tick must not.
  PlayerModel* nearest = nullptr;
  float best = 0.0f;
  for (PlayerModel* mate : team->get_field_players()) {
    if (mate == &player || mate->get_agent().get_next_goal_id() == AG_INTERCHANGE ||
        !orders::can_take_pass(*mate))
      continue;
    const float d = mate->get_position_2d().squaredDistance(at);
    if (!nearest || d < best) {
      nearest = mate;
      best = d;
    }
  }
  return nearest;
}

std::int32_t InterchangeGoal::update(float dt) {
  PlayerModel& player = *owner_;
  if (!player_to_change_) {
    terminate();
    return GOAL_FAILED;
  }
  if (player_to_change_->get_presence() == PlayerModel::PRESENCE_ON_COURT) {
    terminate();
    return GOAL_COMPLETED;
  }
  if (player.holds_ball()) {
    // At a set piece the ball may not be passed on before the whistle: he
    // takes the set piece, and the team sends him off later.
    const ITeamMatch* match = player.get_match();
    if (match && match->get_current_state_id() != MS_PLAYING) {
      terminate();
      return GOAL_FAILED;
    }
    // Without a team-mate to take it he keeps the ball until one qualifies.
    if (!pass_.is_active())
      if (PlayerModel* receiver = choose_receiver()) {
        pass_.set_receiver(receiver);
        pass_.activate();
      }
    if (pass_.is_active()) pass_.update(dt);
    return GOAL_RUNNING;
  }
  support::face_movement(player);
  // By the shortest way to his own substitution area, running: the team is
  // short until he is off.
  const Ogre::Vector2 point =
      TeamModel::exchange_point(player.get_position_2d(), support::side_sign(player));
  if (!move_.is_active()) {
    move_.set_target(point);
    move_.activate();
  }
  if (move_.update(dt) != GOAL_COMPLETED &&
      player.get_position_2d().squaredDistance(point) > 0.5625f)
    return GOAL_RUNNING;

  TeamModel* team = player.get_team();
  if (!team || !team->interchange(&player, player_to_change_)) return GOAL_RUNNING;
  terminate();
  // On the bench his agent no longer runs: it drops the finished goal now.
  if (PlayerAgentAI* agent = support::agent(player)) agent->clear_goal();
  return GOAL_COMPLETED;
}

// --- LeaveFieldGoal ------------------------------------------------------------

LeaveFieldGoal::LeaveFieldGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {}

void LeaveFieldGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

void LeaveFieldGoal::activate() {
  active_ = true;
  owner_->set_controllable(false);
}

void LeaveFieldGoal::terminate() {
  if (owner_) owner_->set_controllable(true);
  active_ = false;
}

std::int32_t LeaveFieldGoal::update(float dt) {
  PlayerModel& player = *owner_;
  if (!move_.is_active()) {
    support::face_movement(player);
    move_.set_target(Ogre::Vector2(11.0f, drawn_band(player)));
    move_.activate();
  }
  if (move_.update(dt) != GOAL_COMPLETED) return GOAL_RUNNING;
  terminate();
  if (TeamModel* team = player.get_team())
    team->take_off_field(player);
  else
    player.set_presence(PlayerModel::PRESENCE_BENCH);
  if (PlayerAgentAI* agent = support::agent(player)) agent->clear_goal();
  return GOAL_COMPLETED;
}

// --- EnterFieldGoal ------------------------------------------------------------

EnterFieldGoal::EnterFieldGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {}

void EnterFieldGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

void EnterFieldGoal::activate() {
  active_ = true;
  owner_->set_controllable(false);
  give_up_human_control(*owner_);
}

void EnterFieldGoal::terminate() {
  active_ = false;
  if (owner_) owner_->set_controllable(true);
}

std::int32_t EnterFieldGoal::update(float dt) {
  PlayerModel& player = *owner_;
  if (!move_.is_active()) {
    const Ogre::Vector2 formation = support::formation_position(player);
    move_.set_target(Ogre::Vector2(formation.x, drawn_band(player)));
    move_.activate();
  }
  if (move_.update(dt) != GOAL_COMPLETED) {
    move_.issue_move();
    return GOAL_RUNNING;
  }
  LookatInterestManager& look = player.get_look_at();
  if (player.get_team() && !look.is_locked()) {
    look.look_at_enemy_goal();
    look.update();
  }
  terminate();
  return GOAL_COMPLETED;
}

// --- Snapshot records ------------------------------------------------------------

void TimePenalityGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {left_list_});
  record::write_small(archive, phase_);
  move_.write_replay_state(archive);
}

void TimePenalityGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  left_list_ = read_flags(archive, 1) & 1u;
  phase_ = record::read_small(archive, PHASE_WALKING, PHASE_WAITING, "a suspension's phase");
  move_.read_replay_state(archive, game);
}

void InterchangeGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  pass_.write_replay_state(archive);
  move_.write_replay_state(archive);
  record::write_player(archive, player_to_change_);
}

void InterchangeGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  pass_.read_replay_state(archive, game);
  move_.read_replay_state(archive, game);
  player_to_change_ = record::read_player(archive, game, "a player to change");
}

void LeaveFieldGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  move_.write_replay_state(archive);
}

void LeaveFieldGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  move_.read_replay_state(archive, game);
}

void EnterFieldGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  move_.write_replay_state(archive);
}

void EnterFieldGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  move_.read_replay_state(archive, game);
}

}  // namespace ov::ai
