#include "ai/AttackGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "engine/ReplayRecord.h"

#include "action/ActionMath.h"
#include "action/ActionRequests.h"
#include "ai/AgentOrders.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "player/ActionParameters.h"
#include "player/PlayerModel.h"
#include "player/TeamFormation.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <algorithm>
#include <cmath>

namespace ov::ai {

namespace {

constexpr float PLACEMENT_INTERVAL = 0.1f;  // seconds between two pivot placements
constexpr float SHOOTING_RANGE_SQ = 81.0f;  // 9 m to the enemy goal
// A back-court spot this far off the middle is a left or right back's (m).
constexpr float SIDE_BACK_ACROSS = 3.0f;
// Half the goal area's width: 1.5 m to a post and its 6 m arc (m).
constexpr float GOAL_AREA_HALF_WIDTH = 7.5f;
// Seconds a back-court player keeps a spot around his place before he
// draws the next: with a new spot every second he walked without pause
// through every set attack.
constexpr float OFFSET_AFTER_MIN = 4.0f;
constexpr float OFFSET_AFTER_SPAN = 2.0f;

Field* field_of(const PlayerModel& player) {
  const ITeamMatch* match = player.get_match();
  return match ? match->get_field() : nullptr;
}

// Whether the player fills his attack place now: on the court among the
// field players and not on his way off.
bool fills_place(const TeamModel& team, PlayerModel* player) {
  if (!player || player->get_presence() != PlayerModel::PRESENCE_ON_COURT) return false;
  const TeamModel::PlayerList& field = team.get_field_players();
  return std::find(field.begin(), field.end(), player) != field.end() &&
         !orders::is_changing(*player);
}

// Whether the wing beside a left or right back is on his way back out to
// his lane and still inside the goal area's width (after a restart or a
// rebound); false for everybody else. A wing in on a move is not: the
// move keeps its own width.
bool wing_inside_beside(const TeamModel& team, const PlayerModel& back) {
  const TeamFormation* formation = team.get_formation();
  if (!formation) return false;
  std::int32_t wing = proto::TH;
  for (const tPosition& p : formation->attack_positions)
    if (p.actual == &back)
      wing = p.identifier == proto::RL   ? proto::LA
             : p.identifier == proto::RR ? proto::RA
                                         : proto::TH;
  if (wing == proto::TH) return false;
  for (const tPosition& p : formation->attack_positions)
    if (p.identifier == wing) {
      if (!fills_place(team, p.actual) ||
          std::fabs(p.actual->get_position_2d().x) >= GOAL_AREA_HALF_WIDTH)
        return false;
      const PlayerAgentAI* agent = agent_of(*p.actual);
      return agent && agent->get_current_goal_id() == AG_SIDEPLAYER;
    }
  return false;
}

}  // namespace

const tPosition& attack_place_of(TeamModel& team, PlayerModel& player) {
  const tPosition& own = team.get_formation_position(player, TeamModel::FK_ATTACK);
  // Only the backs beside the wings and the pivot stand in.
  if (own.identifier != proto::KM && own.identifier != proto::RL && own.identifier != proto::RR)
    return own;
  TeamFormation& formation = *team.get_formation();
  auto free = [&](const tPosition* p) {
    return p && fills_place(team, p->actual) && !p->actual->is_human_controlled();
  };
  const tPosition* pivot = nullptr;
  for (const tPosition& p : formation.attack_positions)
    if (p.identifier == proto::KM) pivot = &p;
  bool pivot_free = free(pivot);
  // The left wing's lane first, then the right's.
  for (const std::int32_t wing : {proto::LA, proto::RA}) {
    const tPosition* empty = nullptr;
    const tPosition* back = nullptr;
    const std::int32_t back_id = wing == proto::LA ? proto::RL : proto::RR;
    for (const tPosition& p : formation.attack_positions) {
      if (p.identifier == wing && !fills_place(team, p.actual)) empty = &p;
      if (p.identifier == back_id) back = &p;
    }
    if (!empty) continue;
    PlayerModel* stand_in = nullptr;
    if (free(back)) {
      stand_in = back->actual;
    } else if (pivot_free) {
      stand_in = pivot->actual;
      pivot_free = false;
    }
    if (stand_in == &player) return *empty;
  }
  return own;
}

bool compute_ball_line_value(const TeamModel& defending, float& value) {
  const ITeamMatch* match = defending.get_match();
  const Field* field = match ? match->get_field() : nullptr;
  const ov::Goal* goal = defending.get_own_goal();
  BallModel* ball = defending.get_ball();
  if (!field || !goal || !ball) return false;
  const court::tCircleHit hit = field->intersect_circle(ball->get_position(), *goal);
  if (!hit.found) return false;
  const int anchor = defending.get_side() == FS_LEFT ? Field::PA_LEFT_GOAL : Field::PA_RIGHT_GOAL;
  value = field->get_circle_value_by_position(Ogre::Vector2(hit.x, hit.z), anchor);
  return true;
}

float pivot_line_parameter(float v) {
  if (v < 0.3f) return 0.225f;
  if (v <= 0.5f) return v - 0.075f;
  if (v <= 0.7f) return v + 0.075f;
  return 0.775f;
}

// --- PivotGoal -------------------------------------------------------------------

PivotGoal::PivotGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {
  move_.set_pace(MoveToGoal::PACE_REPOSITION);
}

void PivotGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

void PivotGoal::activate() {
  active_ = true;
  timer_ = 0.0f;
  // A ball he already holds was not caught under this goal.
  held_ = owner_ && owner_->holds_ball();
  caught_in_range_ = false;
}

void PivotGoal::terminate() {
  move_.terminate();
  if (owner_) face_movement_direction(*owner_);
  active_ = false;
}

void PivotGoal::place(float dt) {
  TeamModel* team = owner_->get_team();
  TeamModel* enemy = team ? team->get_enemy_team() : nullptr;
  const Field* field = field_of(*owner_);
  const ov::Goal* goal = team ? team->get_enemy_goal() : nullptr;
  if (!enemy || !field || !goal) return;
  compute_ball_line_value(*enemy, ball_line_value_);
  const Ogre::Vector2 g = goal->get_position_2d();
  const int anchor = g.y < 0.0f ? Field::PA_RIGHT_GOAL : Field::PA_LEFT_GOAL;
  const Ogre::Vector2 p =
      field->get_circle_position(pivot_line_parameter(ball_line_value_), anchor);
  move_.set_target(p + (p - g).normalisedCopy() * 1.5f);
  move_.activate();
  move_.update(dt);
  timer_ = PLACEMENT_INTERVAL;
}

void PivotGoal::shoot_or_look() {
  const TeamModel* team = owner_->get_team();
  const ov::Goal* goal = team ? team->get_enemy_goal() : nullptr;
  if (!goal) return;
  const float d2 = owner_->get_position_2d().squaredDistance(goal->get_position_2d());
  const bool holds = owner_->holds_ball();
  if (holds && !held_) caught_in_range_ = d2 < SHOOTING_RANGE_SQ;
  held_ = holds;
  if (!holds && d2 < SHOOTING_RANGE_SQ) {
    owner_->get_look_at().look_at_ball();
    return;
  }
  face_movement_direction(*owner_);
  if (!caught_in_range_) {
    pass_back();
  } else if (d2 < SHOOTING_RANGE_SQ) {
    // With his defender in the way the ball goes back out, if somebody is
    // free for it.
    const bool throwing = owner_->get_current_action_id() == action::AT_THROW ||
                          owner_->get_next_action_id() == action::AT_THROW;
    if (!throwing && !team->is_shot_on(*owner_) && pass_back()) return;
    tThrowParameter shot;
    shot.choose_target = true;
    shot.kind = tThrowParameter::KIND_JUMP;
    shot.player = owner_;
    shot.point = Ogre::Vector3::ZERO;
    action::start_throw(*owner_, shot);
  }
}

bool PivotGoal::pass_back() {
  if (owner_->get_current_action_id() == action::AT_PASS ||
      owner_->get_next_action_id() == action::AT_PASS)
    return true;
  TeamModel* team = owner_->get_team();
  PlayerModel* mate = team ? team->get_best_pass_partner(false) : nullptr;
  if (!mate || mate == owner_) return false;
  tPassParameter pass;
  pass.receiver = mate;
  pass.giver = owner_;
  return action::start_pass(*owner_, pass);
}

std::int32_t PivotGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  const ITeamMatch* match = owner_->get_match();
  if (match && match->get_current_state_id() == MS_FREETHROW) {
    const Ogre::Vector2 f = formation_position_of(*owner_, TeamModel::FK_ADOPTED);
    move_.set_target(Ogre::Vector2(f.x, f.y >= 0.0f ? 10.0f : -10.0f));
    move_.activate();
    move_.update(dt);
  } else {
    timer_ -= dt;
    if (timer_ <= 0.0f || !move_.is_active()) place(dt);
  }
  shoot_or_look();
  return GOAL_RUNNING;
}

// --- AttackerGoal ----------------------------------------------------------------

AttackerGoal::AttackerGoal(PlayerModel* owner) : AgentGoal(owner), position_goal_(owner) {}

void AttackerGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  position_goal_.set_owner(owner);
}

void AttackerGoal::activate() {
  active_ = true;
  timer_ = 0.0f;
}

void AttackerGoal::terminate() {
  active_ = false;
  position_goal_.terminate();
}

std::int32_t AttackerGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  // While the wing beside him is inside the goal area's width, a left or
  // right back holds the attack's width on that side: at once when his
  // spot is not out wide already, and on the run while he is inside it.
  const TeamModel* team = owner_->get_team();
  const bool hold_width = team && wing_inside_beside(*team, *owner_);
  const bool inside = std::fabs(owner_->get_position_2d().x) < GOAL_AREA_HALF_WIDTH;
  position_goal_.get_move().set_pace(MoveToGoal::PACE_REPOSITION,
                                     hold_width && inside ? 0.0f : MoveToGoal::REPOSITION_REACH);
  if (position_goal_.is_active() && position_goal_.update(dt) == GOAL_COMPLETED)
    position_goal_.terminate();
  timer_ -= dt;
  if (hold_width && timer_ > 0.0f) {
    const Ogre::Vector2 f = formation_position_of(*owner_, TeamModel::FK_ADOPTED);
    if (std::fabs(f.x + position_goal_.get_offset().x) < GOAL_AREA_HALF_WIDTH) timer_ = 0.0f;
  }
  if (timer_ <= 0.0f) {
    const Ogre::Vector2 f = formation_position_of(*owner_, TeamModel::FK_ADOPTED);
    Ogre::Vector2 o = get_random_point_in_annulus(*owner_, 1.0f, 3.0f);
    // Never back towards the centre line; a left or right back never in
    // towards the middle, so that the back court keeps wider than the goal
    // area.
    if ((f.y < 0.0f && 0.0f < o.y) || (o.y < 0.0f && 0.0f < f.y)) o.y = -o.y;
    if (std::fabs(f.x) > SIDE_BACK_ACROSS && o.x * f.x < 0.0f) o.x = -o.x;
    if (hold_width) {
      const float side = f.x < 0.0f ? -1.0f : 1.0f;
      o.x = side * std::max(o.x * side, SidePlayerGoal::WING_WIDTH - std::fabs(f.x));
    }
    position_goal_.set_offset(o);
    if (position_goal_.is_active()) position_goal_.compute_target();
    position_goal_.activate();
    timer_ = OFFSET_AFTER_MIN + OFFSET_AFTER_SPAN * unit_draw(*owner_);
  }
  look();
  return GOAL_RUNNING;
}

void AttackerGoal::look() {
  BallModel* ball = owner_->get_ball();
  PlayerModel* holder = ball ? as_player(ball->get_ball_holder()) : nullptr;
  const TeamModel* team = owner_->get_team();
  const Ogre::Vector2 at = owner_->get_position_2d();
  const bool deep = team && (team->get_side() == FS_LEFT ? at.y < -5.0f : at.y > 5.0f);
  if (holder != owner_ && deep && ball) {
    const Ogre::Vector2 other = holder ? holder->get_position_2d() : ball->get_position_2d();
    const float d2 = at.squaredDistance(other);
    if (d2 < 16.0f)
      owner_->get_look_at().look_at_ball();
    else if (!holder || d2 > 25.0f)
      owner_->get_look_at().look_at_enemy_goal();
    return;
  }
  face_movement_direction(*owner_);
}

// --- SidePlayerGoal --------------------------------------------------------------

SidePlayerGoal::SidePlayerGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {
  move_.set_pace(MoveToGoal::PACE_REPOSITION);
}

void SidePlayerGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

void SidePlayerGoal::take_next_spot(const Ogre::Vector2& position) {
  if (offset_ != Ogre::Vector2::ZERO) {
    offset_ = Ogre::Vector2::ZERO;
    return;
  }
  // Up the court is away from the goal he attacks, in is towards the middle.
  const ov::Goal* goal = owner_->get_team() ? owner_->get_team()->get_enemy_goal() : nullptr;
  const float goal_y = goal ? goal->get_position_2d().y : position.y;
  const float up = goal_y < 0.0f ? 1.0f : -1.0f;
  const float in = position.x < 0.0f ? 1.0f : -1.0f;
  const float length = 1.0f + unit_draw(*owner_);
  const float angle = 1.0472f * unit_draw(*owner_);  // 0 up the court .. 60 degrees in
  offset_ = Ogre::Vector2(in * std::sin(angle), up * std::cos(angle)) * length;
  // In along the line he stays out wide of the goal area (15 m across):
  // the wings give the attack its width.
  const float most_in = std::max(0.0f, std::fabs(position.x) - WING_WIDTH);
  offset_.x = std::clamp(offset_.x, -most_in, most_in);
}

Ogre::Vector2 SidePlayerGoal::way_to(const Ogre::Vector2& spot) const {
  // A wing inside the goal area's width (after a break, from the other side
  // of the court) goes out to his lane nearly straight across, a metre down
  // the court for every four across, and then along it: he gives the attack
  // its width on the way instead of crossing the back court. (At 45 degrees
  // a third of the seeded matches' narrow looks stayed.)
  // Inside that width he goes out of it first however near his lane is.
  const Ogre::Vector2 at = owner_->get_position_2d();
  const bool in_lane = at.x * spot.x > 0.0f && std::fabs(at.x) >= WING_WIDTH;
  if (std::fabs(spot.x) < WING_WIDTH || in_lane) return spot;
  const float across = std::fabs(spot.x - at.x);
  const float along = spot.y - at.y;
  const bool inside = std::fabs(at.x) < GOAL_AREA_HALF_WIDTH;
  if ((across <= LANE_REACH && !inside) || std::fabs(along) <= across) return spot;
  return Ogre::Vector2(spot.x, at.y + std::copysign(0.25f * across, along));
}

void SidePlayerGoal::pace_for(const Ogre::Vector2& spot) {
  // Inside the goal area's width on his way out to his lane he runs: while
  // he walked there, the whole attack stood within that width.
  const bool inside =
      std::fabs(owner_->get_position_2d().x) < WING_WIDTH && std::fabs(spot.x) >= WING_WIDTH;
  move_.set_pace(MoveToGoal::PACE_REPOSITION, inside ? 0.0f : MoveToGoal::REPOSITION_REACH);
}

std::int32_t SidePlayerGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  if (!move_.is_active()) {
    const Ogre::Vector2 f = formation_position_of(*owner_, TeamModel::FK_ADOPTED);
    const Ogre::Vector2 spot = f + offset_;
    if (!owner_->is_near_position(spot)) {
      pace_for(spot);
      move_.set_target(way_to(spot));
      move_.activate();
    }
    if (!move_.is_active()) {
      owner_->get_look_at().look_at_ball();
      if (step_after_ <= 0.0f) step_after_ = STEP_AFTER_MIN + STEP_AFTER_SPAN * unit_draw(*owner_);
      standing_ += dt;
      if (standing_ >= step_after_) {
        take_next_spot(f);
        standing_ = 0.0f;
        step_after_ = 0.0f;
      }
      return GOAL_RUNNING;
    }
  }
  standing_ = 0.0f;
  const Ogre::Vector2 spot = formation_position_of(*owner_, TeamModel::FK_ADOPTED) + offset_;
  pace_for(spot);
  move_.set_target(way_to(spot));
  move_.update(dt);
  return GOAL_RUNNING;
}

// --- Snapshot records ------------------------------------------------------------

void PivotGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {held_, caught_in_range_});
  archive.write<float>(timer_);
  archive.write<float>(ball_line_value_);
  move_.write_replay_state(archive);
}

void PivotGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 2);
  held_ = flags & 1u;
  caught_in_range_ = flags & 2u;
  timer_ = replay::read_finite(archive, "a pivot's timer");
  ball_line_value_ = replay::read_finite(archive, "a pivot's ball line value");
  move_.read_replay_state(archive, game);
}

void AttackerGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<float>(timer_);
  position_goal_.write_replay_state(archive);
}

void AttackerGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  timer_ = replay::read_finite(archive, "an attacker's timer");
  position_goal_.read_replay_state(archive, game);
}

void SidePlayerGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<float>(offset_.x);
  archive.write<float>(offset_.y);
  archive.write<float>(standing_);
  archive.write<float>(step_after_);
  move_.write_replay_state(archive);
}

void SidePlayerGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  offset_.x = replay::read_finite(archive, "a wing's spot");
  offset_.y = replay::read_finite(archive, "a wing's spot");
  standing_ = replay::read_finite(archive, "a wing's standing time");
  step_after_ = replay::read_finite(archive, "a wing's standing time");
  move_.read_replay_state(archive, game);
}

}  // namespace ov::ai
