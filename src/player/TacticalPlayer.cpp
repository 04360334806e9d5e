/*
 * Turns what the AI reads and orders into calls on one player model. Queries go to the owner, his
 * agent or his formation position; orders become a movement target, a pass or a throw. A run is
 * also tracked here: move_to marks it as running, and the movement callbacks turn that into
 * arrived or aborted. Two free functions lead from a model to its face and back.
 */
#include "player/TacticalPlayer.h"

#include "data/PlayerEntry.h"
#include "movement/MovementEnums.h"
#include "player/Action.h"
#include "player/PlayerModel.h"
#include "player/TacticalTeam.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

namespace ov {

namespace {

// Seconds before the passive-play whistle from which a shot is taken as it
// comes.
constexpr float LAST_CHANCE_SECONDS = 3.0f;

int locomotion_of(int movement_kind) {
  switch (movement_kind) {
    case 1:
      return movement::MLT_WALK;
    case 4:
      return movement::MLT_SPRINT;
    default:
      return movement::MLT_RUN;
  }
}

// The formation position the player follows now; null when he has none.
const tPosition* formation_position(PlayerModel& player) {
  TeamModel* team = player.get_team();
  if (!team || !team->get_formation()) return nullptr;
  // The team's current keeper is let through even when is_on_field() is false for him. Anyone else
  // off the field has no position, so is_pivot() and is_on_position() answer false for him.
  if (!player.is_on_field() && team->get_keeper() != &player) return nullptr;
  return &team->get_formation_position(player, TeamModel::FK_ADOPTED);
}

}  // namespace

bind::ITacticalTeam* TacticalPlayer::get_team() const {
  return tactical_of(owner_.get_team());
}

Ogre::Vector3 TacticalPlayer::get_position() const {
  return owner_.get_position();
}

const std::string& TacticalPlayer::get_name() const {
  // The caller gets a reference, so the text has to outlive the call; the next call overwrites it
  // for everyone who still holds that reference.
  name_ = owner_.get_entry().get_short_name();
  return name_;
}

bool TacticalPlayer::is_human_controlled() const {
  return owner_.is_human_controlled();
}

bool TacticalPlayer::is_field_player() const {
  return owner_.is_on_field();
}

bool TacticalPlayer::is_keeper() const {
  return owner_.get_task() == PlayerModel::PT_KEEPER;
}

bool TacticalPlayer::is_substitute() const {
  return owner_.get_task() == PlayerModel::PT_SUBSTITUTE;
}

bool TacticalPlayer::is_pivot() const {
  const tPosition* position = formation_position(owner_);
  return position && position->identifier == proto::KM;
}

bool TacticalPlayer::is_on_position() const {
  const tPosition* position = formation_position(owner_);
  return position && owner_.is_near_position(position->position_2d);
}

bool TacticalPlayer::accepts_goals() const {
  return owner_.get_agent().accepts_goals();
}

int TacticalPlayer::get_next_goal_id() const {
  return owner_.get_agent().get_next_goal_id();
}

void TacticalPlayer::set_next_goal_id(int id) {
  owner_.get_agent().set_next_goal_id(id);
}

// The court lies in the x-z plane: the point's y becomes the world's z, so (3, -5) turns into (3,
// 0, -5).
void TacticalPlayer::move_to(const Ogre::Vector2& court_point, int movement_kind) {
  const qomgal::tTransform target(Ogre::Vector3(court_point.x, 0.0f, court_point.y),
                                  Ogre::Quaternion::IDENTITY);
  // The order reports an unfinished run of ours aborted first.
  owner_.get_motion().move_to(target, locomotion_of(movement_kind), false);
  // Set only after the order: the abort of an earlier run arrives during the call above. Set
  // before it, the new run would be marked aborted at once.
  run_ = bind::RS_RUNNING;
}

void TacticalPlayer::start_pass(bind::ITacticalPlayer* receiver) {
  PlayerModel* to = model_of(receiver);
  if (!to || to == &owner_) return;
  tPassParameter pass;
  pass.receiver = to;
  pass.giver = &owner_;
  action::start_pass(owner_, pass);
}

void TacticalPlayer::start_throw(int throw_kind) {
  // From close in without an angle or a free way, the ball goes back out
  // to the best-placed team-mate, unless the passive-play whistle is near.
  TeamModel* team = owner_.get_team();
  const ITeamMatch* match = owner_.get_match();
  // At exactly 3.0 seconds left the comparison fails and the ball is thrown without judging the
  // shot; at 3.1 a shot that is not on is first tried as a pass.
  if (team && match && match->get_passive_time_left() > LAST_CHANCE_SECONDS &&
      !team->is_shot_on(owner_)) {
    PlayerModel* mate = team->get_best_pass_partner(false);
    // With no partner, or with the lane to him closed, control falls through to the throw: a poor
    // shot is taken rather than the order dropped.
    if (mate && mate != &owner_ && team->is_pass_lane_open(owner_, *mate)) {
      tPassParameter pass;
      pass.receiver = mate;
      pass.giver = &owner_;
      action::start_pass(owner_, pass);
      return;
    }
  }
  tThrowParameter order;
  order.kind = throw_kind;
  order.player = &owner_;
  order.choose_target = true;
  action::start_throw(owner_, order);
}

int TacticalPlayer::get_current_action() const {
  return owner_.get_current_action_id();
}

int TacticalPlayer::get_next_action() const {
  return owner_.get_next_action_id();
}

void TacticalPlayer::restore_run_state(int state) {
  // Relies on RS_NONE being the lowest state and RS_ABORTED the highest; a state added outside
  // that range would be restored as none.
  run_ = state >= bind::RS_NONE && state <= bind::RS_ABORTED ? static_cast<bind::eRunState>(state)
                                                             : bind::RS_NONE;
}

void TacticalPlayer::on_movement_finished() {
  // A report that comes while no ordered run is under way leaves the state as it stands, so an
  // aborted run cannot turn into an arrived one later.
  if (run_ == bind::RS_RUNNING) run_ = bind::RS_ARRIVED;
}

void TacticalPlayer::on_movement_aborted() {
  if (run_ == bind::RS_RUNNING) run_ = bind::RS_ABORTED;
}

bind::ITacticalPlayer* tactical_of(PlayerModel* player) {
  return player ? &player->get_tactical() : nullptr;
}

PlayerModel* model_of(bind::ITacticalPlayer* player) {
  // dynamic_cast gives null for a null pointer as well as for a face of another class, so one test
  // covers both.
  auto* face = dynamic_cast<TacticalPlayer*>(player);
  return face ? &face->get_model() : nullptr;
}

}  // namespace ov
