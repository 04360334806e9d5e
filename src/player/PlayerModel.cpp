/*
 * Keeps one player's state and carries him through each tick: stamina, gaze, agent and action,
 * then his body, the ball in his hand and the bounds of the court. begin_tick clears the contact
 * results, the separation callbacks gather pushes and near bodies, and update hands these to the
 * physical mover before the motion advances, so contacts belong between the two calls. The motion
 * and the agent can be exchanged but stay non-null. Snapshots and replay states are plain
 * sequences of fields, so a writer and its reader have to change together.
 */
#include "player/PlayerModel.h"

#include "engine/ReplayRecord.h"

#include "ball/BallModel.h"
#include "data/PlayerEntry.h"
#include "engine/Field.h"
#include "movement/MovementParametrics.h"
#include "player/AnimatedMotion.h"
#include "player/HumanControl.h"
#include "player/PlayerTweaks.h"
#include "player/TeamMatch.h"

#include <qapf/Environment.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

// Stands in for a player without an entry, so that get_entry can return a reference in every case.
// It is built at the first call and shared by all such players.
const db::PlayerEntry& default_entry() {
  static const db::PlayerEntry entry(nullptr);
  return entry;
}

// Runs in the base class initialisers, before statistics_ exists, and therefore works on the
// constructor's argument.
BallModel* ball_of(const tPlayerStatistics& statistics) {
  return statistics.team ? statistics.team->get_ball() : nullptr;
}

movement::tBodySetup body_of(const movement::tMovementParametrics* parametrics) {
  if (!parametrics) return {};
  return {parametrics->locomotion_configuration.get(), parametrics->skeleton};
}

}  // namespace

PlayerModel::PlayerModel(qapf::Environment* game, const tPlayerStatistics& statistics,
                         const movement::tMovementParametrics* motion_parameters)
    : BallCollector(game, ball_of(statistics), body_of(motion_parameters)),
      TeamMember(this, statistics.team),
      ActionExecutor(this),
      motion_parameters_(has_body() ? motion_parameters : nullptr),
      agent_(std::make_unique<NullPlayerAgent>()),
      statistics_(statistics),
      look_at_(this, ball_of(statistics)) {
  // His own, a human's and a set piece's controller come and go in play.
  reserve_controllers(4);
  // The bases are initialised first, so has_body already answers for the setup passed to
  // BallCollector. It decides between a motion that plays animations and a purely kinematic one.
  if (has_body()) {
    motion_ = std::make_unique<AnimatedMotion>(*this);
    SkeletonAnimatedModel::set_scale(get_scale());
    // A snapshot taken while a clip plays reads back with the clips at hand.
    if (motion_parameters_) set_playback_read_context(motion_parameters_->read_context.get());
  } else {
    motion_ = std::make_unique<KinematicMotion>(*this);
  }
  motion_->add_movement_listener(&tactical_);
  // reset reaches the motion through update_speed_factor, so the motion has to exist by now. It
  // also sets the task to PT_FIELD, which is why the entry's own task is set after it; a later
  // reset leaves the player with PT_FIELD.
  reset();
  task_ = get_entry().get_definition().standard_task();
}

PlayerModel::PlayerModel(qapf::Environment* game) : PlayerModel(game, tPlayerStatistics()) {}

PlayerModel::~PlayerModel() {
  // The motion holds a pointer to the tactical_ member, so it is taken off the list while both
  // still exist.
  motion_->remove_movement_listener(&tactical_);
}

const db::PlayerEntry& PlayerModel::get_entry() const {
  return statistics_.entry ? *statistics_.entry : default_entry();
}

float PlayerModel::get_scale() const {
  return get_entry().get_definition().visual_definition().body_scale();
}

void PlayerModel::set_motion(std::unique_ptr<IPlayerMotion> motion) {
  // A null motion is refused because the rest of the class uses motion_ without a check. The
  // listener has to leave the old motion before that is destroyed by the assignment below.
  if (!motion) return;
  motion_->remove_movement_listener(&tactical_);
  motion_ = std::move(motion);
  motion_->add_movement_listener(&tactical_);
}

void PlayerModel::set_agent(std::unique_ptr<IPlayerAgent> agent) {
  // Passing null takes the agent away: a NullPlayerAgent steps in, so update can call the agent
  // unconditionally.
  agent_ = agent ? std::move(agent) : std::make_unique<NullPlayerAgent>();
}

// --- Reset and flags ------------------------------------------------------------

void PlayerModel::reset() {
  task_ = PT_FIELD;
  state_ = 0;
  human_controlled_ = false;
  agent_enabled_ = true;
  controllable_ = true;
  highlighted_ = false;
  highlight_time_ = 0.0f;
  set_position(Ogre::Vector3::ZERO);
  set_collidable_flag(false);
  separation_fixed_ = false;
  in_goal_area_ = false;
  colliding_ = false;
  in_separation_ = false;
  collision_partner_ = nullptr;
  capsule_radius_ = 0.5f;
  create_capsule();
  update_speed_factor();
  stamina_ = static_cast<float>(get_entry().get_status_values().stamina());
}

void PlayerModel::create_capsule() {
  // The collision object points at the shape without owning it, so it goes before the shape is
  // replaced; the new one is tied to the new shape at the end.
  collision_object_.reset();
  capsule_ = std::make_unique<btCapsuleShape>(capsule_radius_, 1.8f * get_scale());
  collision_object_ = std::make_unique<btCollisionObject>();
  collision_object_->setCollisionShape(capsule_.get());
}

void PlayerModel::set_state(int state) {
  // Views hear of changes only. deserialize relies on this too, as it sets the restored state
  // through this method.
  if (state == state_) return;
  state_ = state;
  tNotifyParameter notice(1, state);
  notify_views(&notice);
}

// The views are told only when the mark flips, while each call with `on` restarts the countdown.
// update counts down only from a time above 0, so a highlight given 0 seconds stays until it is
// switched off. When switching off, the seconds are ignored.
void PlayerModel::set_highlight(bool on, float seconds) {
  if (on != highlighted_) {
    highlighted_ = on;
    tNotifyParameter notice(0, 0);
    notify_views(&notice);
  }
  if (highlighted_) highlight_time_ = seconds;
}

void PlayerModel::begin_tick() {
  colliding_ = false;
  separation_push_ = Ogre::Vector3::ZERO;
  push_velocity_ = Ogre::Vector2::ZERO;
  near_count_ = 0;
}

void PlayerModel::set_separation_position(const Ogre::Vector3& p) {
  // A player with a motion controller is not shifted directly: his contacts become a push
  // velocity, which hand_push_to_mover passes on.
  if (get_motion_controller()) return;
  const Ogre::Vector3 before = get_position();
  set_position(p);
  // Measured from the position really reached, not from the one asked for, and without height, as
  // the push counts on the floor only.
  Ogre::Vector3 taken = get_position() - before;
  taken.y = 0.0f;
  separation_push_ += taken;
}

void PlayerModel::hand_push_to_mover(float dt) {
  // A near body counts even without a push, because it still limits the speed towards it.
  if (push_velocity_ == Ogre::Vector2::ZERO && near_count_ == 0) return;
  movement::MotionController* body = get_motion_controller();
  // The values are handed over only while the physical mover drives the body. In any other case
  // they are dropped at the end, so they never pile up until the mover returns.
  if (body && body->get_current() == &body->get_mover() && dt > 0.0f) {
    movement::PhysicalMover& mover = body->get_mover();
    // A receiver running to a pass in flight keeps his run: the ball was
    // played to where that run takes him, so no push bends it and no body
    // near him holds it back; the partner's own push parts them. The
    // player the human steers goes where he is steered: no body holds him
    // back, and a push adds to his run rather than cutting it.
    const bool receiving = get_current_action_id() == action::AT_CATCH;
    if (!receiving) {
      mover.set_push(push_velocity_, human_controlled_);
      // The way the push makes in this tick, in place of the sum gathered so far: 0.5 m/s over
      // 0.02 s gives 0.01 m.
      separation_push_ = Ogre::Vector3(push_velocity_.x, 0.0f, push_velocity_.y) * dt;
    }
    constexpr float braking = movement::PhysicalMover::MAX_BRAKING;
    for (std::size_t i = 0; i < near_count_ && !receiving && !human_controlled_; ++i) {
      const tNearBody& near = near_bodies_[i];
      // The room left before the two cores touch; once they overlap it is 0, and with it the speed
      // allowed towards the partner.
      const float room = std::max(near.distance - CORE_DISTANCE, 0.0f);
      // Alone in the room, or half of it each; a partner coming slower
      // than his half leaves the rest.
      const float alone = std::min(std::sqrt(2.0f * braking * room), room / dt);
      // From a speed v, braking at b takes v * v / (2 * b), so sqrt(2 * b * room) is the highest
      // speed that still stops within the room, and half the room gives sqrt(b * room). The second
      // bound keeps one tick from covering more than the room: 0.1 m at 0.02 s allows 5 m/s alone
      // and 2.5 m/s for half.
      const float half = std::min(std::sqrt(braking * room), 0.5f * room / dt);
      // With 5 alone and 2.5 for half, a partner coming at 1 m/s leaves 4, and one coming at 4 m/s
      // still leaves 2.5. A partner who moves away counts as standing, so the limit never exceeds
      // the value for a player alone.
      mover.limit_towards(near.direction, std::max(half, alone - std::max(near.coming, 0.0f)));
    }
  }
  push_velocity_ = Ogre::Vector2::ZERO;
  near_count_ = 0;
}

void PlayerModel::on_separation_contact(Separable* partner) {
  colliding_ = true;
  // Null when the partner is not a player; then, as for a player without a body or with a fixed
  // separation, nothing is pushed and only a running throw learns of the contact.
  collision_partner_ = as_player(partner);
  movement::MotionController* body = get_motion_controller();
  if (!collision_partner_ || !body || separation_fixed_) {
    if (get_current_action_id() == action::AT_THROW) get_current_action()->on_separation_contact();
    return;
  }
  const Ogre::Vector2 away = get_position_2d() - collision_partner_->get_position_2d();
  const float distance = away.length();
  // At distance 0 there is no direction to push in, and dividing by it would give no number.
  if (distance > 0.0f && distance < 1.0f) {
    const Ogre::Vector2 direction = away / distance;
    // The push falls evenly from PUSH_RATE at distance 0 to nothing at 1 m: at 0.75 m it is a
    // quarter of the rate. Pushes of several contacts add up.
    push_velocity_ += direction * ((1.0f - distance) * PUSH_RATE);
    // Each pair meets twice a tick: one limit for each partner.
    bool known = false;
    for (std::size_t i = 0; i < near_count_; ++i)
      known = known || near_bodies_[i].direction == -direction;
    // A partner is recognised by his direction alone. When the array is full, further partners
    // still push but set no limit.
    if (!known && near_count_ < near_bodies_.size()) {
      const movement::MotionController* other = collision_partner_->get_motion_controller();
      // The partner's velocity comes from his mover while that drives him, otherwise from the root
      // of his animation. Its share along the direction from him to this player is positive when
      // he approaches.
      const Ogre::Vector2 run = !other ? Ogre::Vector2::ZERO
                                : other->get_current() == &other->get_mover()
                                    ? other->get_mover().get_velocity()
                                    : other->get_root_velocity();
      near_bodies_[near_count_++] = tNearBody{-direction, distance, run.dotProduct(direction)};
    }
  }
  if (get_current_action_id() == action::AT_THROW) get_current_action()->on_separation_contact();
}

bool PlayerModel::is_in_contact() const {
  return presence_ == PRESENCE_ON_COURT && get_collidable_flag();
}

void PlayerModel::set_contact_position(const Ogre::Vector3& p) {
  set_position(p);
  // The ball moves along at once; otherwise it would stay at the old hand position until the next
  // update.
  if (holds_ball()) get_ball()->set_position(get_ball_hand_position());
}

void PlayerModel::on_body_contact(Separable* partner) {
  colliding_ = true;
  // Other than in on_separation_contact, a partner who is no player leaves the last collision
  // partner in place.
  if (PlayerModel* player = as_player(partner)) collision_partner_ = player;
}

void PlayerModel::consume_stamina(float amount) {
  stamina_ = std::max(0.0f, stamina_ - amount);
}

// --- Human control -------------------------------------------------------------

namespace {

template <class I>
I* find_controller(const qapf::GenericModel& model) {
  // Returns the first controller that also implements I, or null. The model keeps the ownership.
  for (const auto& controller : model.get_controllers())
    if (I* found = dynamic_cast<I*>(controller.get())) return found;
  return nullptr;
}

}  // namespace

void PlayerModel::notify_human_control() {
  if (agent_->has_current_goal()) agent_->on_human_get_control();
}

void PlayerModel::release_human_control() {
  // Only the mark goes here, the same live and in a playback: the human's
  // team controller gives him his next player at its next update, through
  // commands that a replay repeats.
  human_controlled_ = false;
}

void PlayerModel::take_human_control() {
  TeamModel* team = get_team();
  if (!team || human_controlled_ || !controllable_) return;
  // The mark is not set here: the team's controller decides on the change. Without such a
  // controller the call does nothing.
  if (ITeamControl* team_control = find_controller<ITeamControl>(*team))
    team_control->change_player(*this, false);
}

// --- Ball ------------------------------------------------------------------------

bool PlayerModel::holds_ball() const {
  const BallModel* ball = get_ball();
  return ball && ball->get_ball_holder() == this;
}

void PlayerModel::on_got_ball() {
  // A player steered by a human keeps his state, so on_lost_ball has nothing to take back for him.
  if (!human_controlled_) set_state(STATE_HOLDS_BALL);
}

void PlayerModel::on_lost_ball() {
  // Only the state set by on_got_ball is cleared; any other state survives the loss. The running
  // action hears of the loss in either case.
  if (state_ == STATE_HOLDS_BALL) set_state(0);
  if (action::Action* running = get_current_action()) running->on_interrupt(action::IR_BALL_LOST);
}

bool PlayerModel::start_hold(const tHoldParameter& hold) {
  ITeamMatch* match = get_match();
  // Holding is allowed only while the match is being played; a player without a match is not
  // restricted.
  if (match && match->get_current_state_id() != MS_PLAYING) return false;
  return ActionExecutor::start_hold(hold);
}

bool PlayerModel::may_collect_loose_ball() {
  BallModel* ball = get_ball();
  // Stricter than may_grab_ball: the ball may have neither a holder nor an owner, since this test
  // lets a player go for it without an order.
  if (!ball || ball->get_ball_holder() || ball->get_ball_owner()) return false;
  if (get_current_action_id() == action::AT_GRAB) return false;
  TeamModel* team = get_team();
  if (ITeamMatch* match = get_match()) {
    const IBallTeam* executing = match->get_standard_situation_team();
    // During a set piece only the executing team may go; with no executing team both may.
    if (executing && executing != team) return false;
    const eMatchStateId state = match->get_current_state_id();
    if (state == MS_NONE || state == MS_LEAVEFIELD || state == MS_GOTOFIELD || state == MS_7MTHROW)
      return false;
    // At a throw-in the human has to order the grab himself; may_grab_ball has no such bar.
    if (human_controlled_ && state == MS_THROWIN) return false;
    if (match->is_serving_time_penalty(*this)) return false;
  }
  if (team) {
    // In his own goal area only the keeper collects. The test below bars everyone, the keeper
    // included, from the opponents' area.
    if (!is_keeper() && team->is_ball_in_goal_area(team->get_side())) return false;
    const TeamModel* opponents = team->get_enemy_team();
    // Sides are 0 and 1, so without an opposing team the other side is 1 minus the own one.
    const int other_side = opponents ? opponents->get_side() : 1 - team->get_side();
    if (team->is_ball_in_goal_area(other_side)) return false;
  }
  return true;
}

bool PlayerModel::is_serving_time_penalty() const {
  const ITeamMatch* match = get_match();
  return match && match->is_serving_time_penalty(*this);
}

bool PlayerModel::may_grab_ball() {
  BallModel* ball = get_ball();
  if (!ball || ball->get_ball_holder()) return false;
  TeamModel* team = get_team();
  // A ball that belongs to the opponents may be grabbed, one of the own team not. A player without
  // a team is refused a ball without an owner as well, because both pointers are null.
  if (ball->get_ball_owner() == team) return false;
  if (get_current_action_id() == action::AT_GRAB) return false;
  if (ITeamMatch* match = get_match()) {
    const IBallTeam* executing = match->get_standard_situation_team();
    if (executing && executing != team) return false;
    if (match->get_current_state_id() == MS_7MTHROW) return false;
    if (match->is_serving_time_penalty(*this)) return false;
  }
  return true;
}

void PlayerModel::check_auto_grab() {
  if (!may_collect_loose_ball()) return;
  // Squared distances are enough to find the nearer player. An equally distant team-mate does not
  // count as nearer, so two players at the same distance do not wait for each other.
  const float own = get_squared_distance_to_ball();
  if (TeamModel* team = get_team()) {
    for (PlayerModel* other : team->get_player_list(TeamModel::PL_BY_BALL_DISTANCE)) {
      if (other == this) continue;
      // Someone else goes: a team-mate already grabbing, or one nearer.
      if (other->get_current_action_id() == action::AT_GRAB ||
          other->get_squared_distance_to_ball() < own)
        return;
    }
  }
  if (get_current_action_id() != action::AT_GRAB) request_action(action::AT_GRAB);
}

// --- Court queries -------------------------------------------------------------

Ogre::AxisAlignedBox PlayerModel::bone_box(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  const Ogre::Vector3 p = get_bone_position(a);
  Ogre::AxisAlignedBox box(p, p);
  box.merge(get_bone_position(b));
  box.merge(get_bone_position(c));
  return box;
}

Ogre::AxisAlignedBox PlayerModel::get_left_foot_box() {
  // The bones are addressed by fixed numbers, so this and the right foot's box depend on the
  // skeleton's bone order.
  return bone_box(4, 5, 6);
}

Ogre::AxisAlignedBox PlayerModel::get_right_foot_box() {
  return bone_box(9, 10, 11);
}

eFieldSide PlayerModel::get_side() {
  // Tells the half the player stands in, not his team's side; the centre line itself counts as
  // FS_LEFT.
  return get_position().z >= 0.0f ? FS_LEFT : FS_RIGHT;
}

Ogre::Degree PlayerModel::get_angle_to_point(const Ogre::Vector2& point) const {
  return Ogre::Degree(motion_->get_angle_to_point(point));
}

bool PlayerModel::is_on_field() const {
  const TeamModel* team = get_team();
  if (!team) return false;
  const auto& field = team->get_field_players();
  // Goes by the team's list of field players, whereas update goes by presence_.
  return std::find(field.begin(), field.end(), this) != field.end();
}

bool PlayerModel::is_in_goal_area(int side) {
  ITeamMatch* match = get_match();
  Field* field = match ? match->get_field() : nullptr;
  if (!field || (side != 0 && side != 1)) return false;
  // Sides and zones are numbered crosswise: side 1 is looked up as zone 0, side 0 as zone 1.
  return field->is_in_zone(side == 1 ? 0 : 1, get_position_2d());
}

bool PlayerModel::has_foot_in_attacked_goal_area() {
  const TeamModel* team = get_team();
  ITeamMatch* match = get_match();
  Field* field = match ? match->get_field() : nullptr;
  if (!team || !field) return false;
  // Zone 0 is the goal area at +z; a team playing towards -z looks at it mirrored.
  const float sign = team->get_play_direction() ? -1.0f : 1.0f;
  // The middle of the leg's bones stands for where the foot is down.
  for (const Ogre::AxisAlignedBox& box : {get_left_foot_box(), get_right_foot_box()}) {
    // Even the lowest bone is above the floor limit, so this foot is in the air and does not
    // count.
    if (box.getMinimum().y > FOOT_ON_FLOOR) continue;
    const Ogre::Vector3 c = box.getCenter();
    // The sign turns both coordinates, half a turn about the centre of the court: with -1, a foot
    // at (2, -19) is tested at (-2, 19).
    if (field->is_in_zone(0, Ogre::Vector2(c.x, c.z) * sign)) return true;
  }
  return false;
}

bool PlayerModel::is_in_free_throw_zone(int which) {
  ITeamMatch* match = get_match();
  Field* field = match ? match->get_field() : nullptr;
  if (!field) return false;
  // Any value other than 1 selects zone set 2.
  return field->is_in_zone_set(which == 1 ? 1 : 2, get_position_2d());
}

bool PlayerModel::is_beyond_center_line() {
  // The y of the 2D position is the court's z. The line has a margin of half a metre, so between
  // -0.5 and 0.5 no player is beyond it, whatever his side.
  const float z = get_position_2d().y;
  const TeamModel* team = get_team();
  if (team && team->get_side() == FS_LEFT) return z < -0.5f;
  return z > 0.5f;
}

// --- The tick ------------------------------------------------------------------

void PlayerModel::give_look_direction(const Ogre::Vector2& direction) {
  // While the motion has a catch mark, the body's direction is left to it.
  if (motion_->get_catch_mark()) return;
  // A direction that is no number would turn the body into no number.
  if (!std::isfinite(direction.x) || !std::isfinite(direction.y)) return;
  motion_->set_look_direction(direction);
}

const tMatchTunables& PlayerModel::get_tunables() const {
  // Static, because a reference is returned: a player without a team gets the default values.
  static const tMatchTunables defaults;
  const TeamModel* team = get_team();
  return team ? team->get_tunables() : defaults;
}

void PlayerModel::update_stamina(float dt) {
  // The entry's values and the tunables are looked up only where they count.
  const auto regeneration = [this] {
    return static_cast<float>(get_entry().get_status_values().regeneration());
  };
  if (presence_ == PRESENCE_ON_COURT) {
    // Above 5.5 m/s the sprint rate is deducted, above 0.1 m/s the run rate. A player who stands
    // gains stamina only with a regeneration of at least 50.
    const float speed = motion_->get_floor_velocity().length();
    if (speed > 5.5f) {
      stamina_ -= get_tunables().stamina_deduct_sprint_per_second * dt;
    } else if (speed > 0.1f) {
      stamina_ -= get_tunables().stamina_deduct_run_per_second * dt;
    } else if (const float r = regeneration(); r >= 50.0f) {
      const tMatchTunables& tunables = get_tunables();
      const float low = tunables.idle_stamina_gain_per_second_min;
      const float high = tunables.idle_stamina_gain_per_second_max;
      // Regeneration 50 gives the lowest gain, 100 the highest; 75 lies halfway, as (75 - 50) / 50
      // is 0.5.
      stamina_ += (low + (high - low) * (r - 50.0f) / 50.0f) * dt;
    }
    if (stamina_ < 0.0f) stamina_ = 0.0f;
  } else if (presence_ == PRESENCE_BENCH) {
    // On the bench a regeneration of 100 brings 1.5 points a second, one of 60 brings 0.9, up to
    // the stamina of the entry. With any other presence the value stands still.
    stamina_ += regeneration() / 100.0f * 1.5f * dt;
    const float most = static_cast<float>(get_entry().get_status_values().stamina());
    if (stamina_ > most) stamina_ = most;
  }
}

void PlayerModel::update_speed_factor() {
  const db::PlayerEntry& entry = get_entry();
  // The capacity is never 0, so an entry without stamina gives 70 % speed,
  // not a speed that is no number.
  const float capacity = static_cast<float>(entry.get_stamina_capacity());
  // Tiredness shows only below half the capacity: at a half, 0.5 * 0.6 + 0.7 reaches the limit of
  // 1, at a quarter it gives 0.85. With a velocity of 80 the other factor is 0.8 * 0.25 + 0.75 =
  // 0.95, so a quarter of the capacity leaves about 0.81.
  const float fitness = std::min(1.0f, stamina_ / capacity * 0.6f + 0.7f);
  const float velocity = static_cast<float>(entry.get_status_values().velocity());
  motion_->set_speed_factor((velocity / 100.0f * 0.25f + 0.75f) * fitness);
}

void PlayerModel::update(float dt) {
  // A player who may no longer be controlled loses the human's mark before anything below asks for
  // it.
  if (!controllable_ && human_controlled_) release_human_control();
  update_stamina(dt);
  // Off court only the stamina goes on; agent, action and body rest.
  if (presence_ != PRESENCE_ON_COURT) return;

  // A ball holder looks where he moves, unless a lock keeps his gaze on something else.
  if (holds_ball() && !look_at_.is_locked()) {
    look_at_.set_kind(LookatInterestManager::LK_MOVEMENT);
    look_at_.update();
  }
  give_look_direction(look_at_.get_look_direction());
  set_member_position(get_position_2d());
  update_team_switch(dt);
  agent_->update(dt);
  update_executor(dt);
  if (highlight_time_ > 0.0f) {
    highlight_time_ -= dt;
    if (highlight_time_ <= 0.0f) set_highlight(false, 1.5f);
  }
  update_speed_factor();

  // The body: its motion, then the physical move and the time without ball.
  hand_push_to_mover(dt);
  // The push and the limits have to be with the mover before this call, as it is here that the
  // body moves.
  motion_->advance(dt);
  BallCollector::update(dt);
  // A push the mover did not take up (a clip took over the body in this
  // update) is dropped, not kept for a later tick.
  if (movement::MotionController* body = get_motion_controller()) body->get_mover().clear_outside();

  // Placed after the body has moved, so the ball does not trail the hand by a tick.
  if (holds_ball()) get_ball()->set_position(get_ball_hand_position());
  check_auto_grab();

  const Ogre::Vector3 p = get_position();
  // Keeps the player within 11 m across and 22 m along from the centre, at any height. The
  // argument order matters: std::max returns its first argument when the comparison fails, so an x
  // that is no number becomes -11 and such a z -22.
  const Ogre::Vector3 bounded(std::min(11.0f, std::max(-11.0f, p.x)), p.y,
                              std::min(22.0f, std::max(-22.0f, p.z)));
  if (bounded != p) set_position(bounded);
}

// --- Collision sub-steps -------------------------------------------------------

int PlayerModel::get_substep_count() {
  // Off court (collidable flag clear) the capsule follows nothing, and the
  // way from a position the player was carried away from is no movement.
  if (!get_collidable_flag()) return 1;
  // Each sub-step stays shorter than the capsule's radius, so a fast body does not jump over
  // another: 1.2 m with a radius of 0.5 m is 2.4 radii and gives 3 steps of 0.4 m.
  const float way = (position_ - previous_position_).length() / capsule_radius_;
  // Caught before the cast below, since converting a value that is no number or does not fit an
  // int is undefined.
  if (!std::isfinite(way) || way >= 1000.0f) return 1000;
  return static_cast<int>(way) + 1;
}

void PlayerModel::set_substep_position(int step, int steps) {
  if (steps <= 0 || !collision_object_ || !get_collidable_flag()) return;
  // Interpolates along the tick's way: step 1 of 3 over 1.2 m lies 0.4 m from the start, and the
  // last step lands on the current position.
  const Ogre::Vector3 p =
      previous_position_ +
      (position_ - previous_position_) * (static_cast<float>(step) / static_cast<float>(steps));
  if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
    collision_object_->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
}

// --- Snapshots -----------------------------------------------------------------

void PlayerModel::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  // The body's record comes twice, around the collidable flag; nothing
  // changes in between, so with a window the second is a copy of the first.
  if (archive.has_window()) {
    const std::size_t from = archive.position();
    BallCollector::serialize(archive);
    const std::size_t size = archive.position() - from;
    archive.write<std::uint8_t>(get_collidable_flag() ? 1 : 0);
    archive.repeat(from, size);
  } else {
    BallCollector::serialize(archive);
    archive.write<std::uint8_t>(get_collidable_flag() ? 1 : 0);
    BallCollector::serialize(archive);
  }
  serialize_executor(archive);
  serialize_member(archive);
  archive.write<std::int32_t>(get_instance_id());
  const tPlayerStatistics& s = statistics_;
  archive.write<float>(s.factor_a);
  // The team goes out as its instance id, with -1 for none, as a pointer would mean nothing on
  // reading.
  archive.write<std::int32_t>(s.team ? s.team->get_instance_id() : -1);
  archive.write<float>(s.factor_b);
  archive.write<std::int32_t>(s.goals);
  archive.write<std::int32_t>(s.throws);
  archive.write<std::uint8_t>(s.warning ? 1 : 0);
  archive.write<std::int32_t>(s.time_penalties);
  archive.write<std::uint8_t>(s.disqualification ? 1 : 0);
  for (std::int32_t count : {s.seven_m_goals, s.seven_m_throws, s.hold, s.keeper_throws,
                             s.seven_m_hold, s.keeper_seven_m_throws})
    archive.write<std::int32_t>(count);
  archive.write<std::int32_t>(task_);
  archive.write<std::int32_t>(state_);
  archive.write<std::uint8_t>(agent_enabled_ ? 1 : 0);
  archive.write<std::uint8_t>(human_controlled_ ? 1 : 0);
  archive.write<std::uint8_t>(highlighted_ ? 1 : 0);
  archive.write<float>(highlight_time_);
}

void PlayerModel::deserialize(qapf::tArchive& archive) {
  if (!archive.in) return;
  qapf::Environment* game = get_environment();
  BallCollector::deserialize(archive);
  set_collidable_flag(archive.read<std::uint8_t>() != 0);
  // The second copy overwrites the first with the same values, but it has to be read to bring the
  // archive to the fields behind it.
  BallCollector::deserialize(archive);
  deserialize_executor(archive, game);
  deserialize_member(archive, game);
  archive.read<std::int32_t>();  // the agent's owner: this player
  tPlayerStatistics& s = statistics_;
  s.factor_a = archive.read<float>();
  const std::int32_t team_id = archive.read<std::int32_t>();
  // Null without an environment or when the id belongs to a model that is no team.
  s.team = team_id >= 0 && game ? dynamic_cast<TeamModel*>(game->get_model(team_id)) : nullptr;
  s.factor_b = archive.read<float>();
  s.goals = archive.read<std::int32_t>();
  s.throws = archive.read<std::int32_t>();
  s.warning = archive.read<std::uint8_t>() != 0;
  s.time_penalties = archive.read<std::int32_t>();
  s.disqualification = archive.read<std::uint8_t>() != 0;
  for (std::int32_t* count : {&s.seven_m_goals, &s.seven_m_throws, &s.hold, &s.keeper_throws,
                              &s.seven_m_hold, &s.keeper_seven_m_throws})
    *count = archive.read<std::int32_t>();
  task_ = archive.read<std::int32_t>();
  const std::int32_t state = archive.read<std::int32_t>();
  agent_enabled_ = archive.read<std::uint8_t>() != 0;
  human_controlled_ = archive.read<std::uint8_t>() != 0;
  highlighted_ = archive.read<std::uint8_t>() != 0;
  highlight_time_ = archive.read<float>();
  // Set last and through set_state, so that views told of a changed state find the other fields
  // already restored.
  set_state(state);
}

void PlayerModel::serialize_replay_state(qapf::tArchive& archive) {
  BallCollector::serialize_replay_state(archive);
  if (!archive.out) return;
  // Adds what serialize does not write itself, such as presence, stamina and the inner states of
  // gaze, motion and agent.
  serialize_run_state(archive);
  archive.write<std::int32_t>(presence_);
  archive.write<float>(stamina_);
  // The reader assigns these by index, so the order here has to match flags[0] to flags[4] there.
  for (bool flag : {controllable_, in_goal_area_, action_lock_, separation_fixed_, in_separation_})
    replay::write_flag(archive, flag);
  archive.write<std::int32_t>(statistics_.block_attempts);
  archive.write<std::int32_t>(statistics_.blocks);
  look_at_.write_state(archive);
  motion_->write_state(archive);
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(tactical_.get_run_state()));
  agent_->write_replay_state(archive);
}

void PlayerModel::deserialize_replay_state(qapf::tArchive& archive) {
  BallCollector::deserialize_replay_state(archive);
  if (!archive.in) return;
  deserialize_run_state(archive, get_environment());
  const std::int32_t presence =
      replay::read_range(archive, PRESENCE_NONE, PRESENCE_BENCH, "a player's presence");
  const float stamina = replay::read_finite(archive, "a player's stamina");
  bool flags[5];
  for (bool& flag : flags) flag = replay::read_flag(archive, "a player's flag");
  const std::int32_t block_attempts = archive.read<std::int32_t>();
  const std::int32_t blocks = archive.read<std::int32_t>();
  // The values went into locals first and reach the members together, after the last of them has
  // been read.
  presence_ = presence;
  stamina_ = stamina;
  controllable_ = flags[0];
  in_goal_area_ = flags[1];
  action_lock_ = flags[2];
  separation_fixed_ = flags[3];
  in_separation_ = flags[4];
  statistics_.block_attempts = block_attempts;
  statistics_.blocks = blocks;
  look_at_.read_state(archive, get_environment());
  motion_->read_state(archive);
  const std::int32_t run = archive.read<std::uint8_t>();
  // Read as an unsigned byte, the value cannot be negative, so the upper end of the range is the
  // only one to test.
  if (run > bind::RS_ABORTED) replay::fail("a player's tactical run state");
  tactical_.restore_run_state(run);
  agent_->read_replay_state(archive);
}

}  // namespace ov
