/*
 * Directs a team through its throw-in, goal throw and free throw. Each of the three team goals
 * follows a match state: it has the ball fetched, moves the players involved to their places and
 * orders the pass, with a random delay on the way. An order has two steps: agent_goal_setup fills
 * in the goal's data, then orders::give hands the player its id. Players needed for the throw are
 * taken from human control and given back in terminate. activate has to come before update, and
 * replay records are read in the order they are written.
 */
#include "ai/SetPieceGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "ai/SituationInterpreter.h"
#include "engine/ReplayRecord.h"
#include "match/MatchBreakStates.h"
#include "match/MatchSevenMeterStates.h"

#include "ai/AgentOrders.h"
#include "ai/BallGoals.h"
#include "ai/MoveGoals.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "match/MatchModel.h"
#include "match/MatchSetPieceStates.h"
#include "player/Action.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace ov::ai {

namespace {

// As a float this rounds up to 2147483648, and so does the highest 31-bit draw, so unit_draw can
// return exactly 1. Code that turns a draw into an index has to allow for it.
constexpr float DRAW_RANGE = 2147483647.0f;

bool is_passing(PlayerModel& p) {
  return p.get_current_action_id() == action::AT_PASS || p.get_next_action_id() == action::AT_PASS;
}

// A uniform draw of the game's generator in [0, 1].
float unit_draw(TeamModel& team) {
  return static_cast<float>(team.get_random_generator().draw()) / DRAW_RANGE;
}

}  // namespace

float draw_set_piece_delay(TeamModel& team) {
  if (team.is_human_controlled())
    return team.random_range(ThrowInGoal::HUMAN_DELAY_MIN, ThrowInGoal::HUMAN_DELAY_MAX);
  return team.random_range(ThrowInGoal::COMPUTER_DELAY_MIN, ThrowInGoal::COMPUTER_DELAY_MAX);
}

// --- ThrowInGoal ---

ThrowInGoal::ThrowInGoal(TeamModel* team)
    : TeamGoal(team),
      throwin_state_(team ? dynamic_cast<MatchStateThrowin*>(orders::match_state(*team, MS_THROWIN))
                          : nullptr),
      get_ball_(team) {
  get_ball_.set_take_human_players(true);
}

void ThrowInGoal::activate() {
  active_ = true;
  // The look-up in the constructor may have found nothing, for instance without a team, so it is
  // repeated here.
  if (!throwin_state_)
    throwin_state_ = dynamic_cast<MatchStateThrowin*>(orders::match_state(*team_, MS_THROWIN));
  // terminate leaves these pointers set. A supporter left over from the last throw-in would make
  // choose_supporter return at once.
  thrower_ = nullptr;
  supporter_ = nullptr;
  thrower_found_ = false;
  pass_timer_ = draw_set_piece_delay(*team_);
  get_ball_.set_ball(team_->get_ball());
  get_ball_.set_take_human_players(true);
}

// Control goes back to all field players and not just the thrower, because the thrower can change
// during the throw-in.
void ThrowInGoal::terminate() {
  get_ball_.terminate();
  for (PlayerModel* p : team_->get_field_players()) orders::give_back_to_human(*p);
  if (thrower_) {
    orders::give_back_to_human(*thrower_);
    orders::give(*thrower_, AG_NONE);
    // Releases the lock that update set; a lock held under another value stays.
    if (thrower_->get_look_at().get_lock() == LOOK_LOCK) thrower_->get_look_at().unlock(LOOK_LOCK);
  }
  active_ = false;
}

// Stops looking once a holder has been found, so a team-mate who catches the throw does not become
// the thrower here.
void ThrowInGoal::take_thrower_from_holder() {
  if (thrower_found_) return;
  if (PlayerModel* holder = orders::ball_holder(*team_)) {
    thrower_ = holder;
    thrower_found_ = true;
  }
}

// Chosen once per throw-in, as the first player in the list who is not the thrower. He goes 3
// units from the point towards the enemy goal: from (9, 8) with the goal at (0, 20) the way is
// (-9, 12), 15 long, and the target (7.2, 10.4).
void ThrowInGoal::choose_supporter(const Ogre::Vector2& point) {
  if (supporter_ || !thrower_) return;
  for (PlayerModel* p : team_->get_player_list(TeamModel::PL_BY_POINT_DISTANCE, point)) {
    if (p == thrower_) continue;
    supporter_ = p;
    break;
  }
  if (!supporter_) return;
  Ogre::Vector2 target = point;
  if (const ov::Goal* goal = team_->get_enemy_goal()) {
    Ogre::Vector2 way = goal->get_position_2d() - point;
    if (way.squaredLength() > 0.0f) target = point + way.normalisedCopy() * 3.0f;
  }
  const Field* field = team_->get_match() ? team_->get_match()->get_field() : nullptr;
  // A target inside either zone is replaced, not shifted: a point at y 12 gives y 9 and one at -12
  // gives -9, with x kept.
  if (field && (field->is_in_zone(0, target) || field->is_in_zone(1, target))) {
    // Beside the point, along the side line towards the centre line.
    target = point + Ogre::Vector2(0.0f, point.y > 0.0f ? -3.0f : 3.0f);
  }
  // The target is set before the order, so it is in place when the agent activates the goal.
  agent_goal_setup().move_to(*supporter_, Ogre::Vector3(target.x, 0.0f, target.y));
  orders::give(*supporter_, AG_MOVETO);
}

std::int32_t ThrowInGoal::update(float dt) {
  if (throwin_state_ && throwin_state_->get_thrower()) thrower_ = throwin_state_->get_thrower();
  if (thrower_) orders::take_from_human(*thrower_);

  // Without a state this counts as phase 0, which does not use the spot.
  const int phase = throwin_state_ ? throwin_state_->get_phase() : 0;
  const Ogre::Vector2 point = throwin_state_ ? throwin_state_->get_spot() : Ogre::Vector2::ZERO;
  switch (phase) {
    case 0:
      if (!get_ball_.is_active()) get_ball_.activate();
      get_ball_.update(dt);
      // get_ball_ can end during its update, so is_active is asked again before its choice is
      // used. When the choice changes, the former thrower gets his human control back.
      if (get_ball_.is_active() && get_ball_.get_chosen_player() &&
          get_ball_.get_chosen_player() != thrower_) {
        if (thrower_) orders::give_back_to_human(*thrower_);
        thrower_ = get_ball_.get_chosen_player();
        orders::take_from_human(*thrower_);
      }
      break;
    case 1:
      take_thrower_from_holder();
      if (thrower_ && !orders::has(*thrower_, AG_MOVETO)) {
        agent_goal_setup().move_to(*thrower_, Ogre::Vector3(point.x, 0.0f, point.y));
        orders::give(*thrower_, AG_MOVETO);
      }
      choose_supporter(point);
      break;
    case 2:
      take_thrower_from_holder();
      // The delay runs only while he holds the ball and no pass is current or queued. With 0.25
      // left and ticks of 0.1 it goes 0.15, 0.05, -0.05, and the pass is ordered on the third
      // tick.
      if (pass_timer_ != PASS_ORDERED && thrower_ && !is_passing(*thrower_) &&
          thrower_->holds_ball()) {
        if (orders::current_goal(*thrower_) == AG_NONE) orders::give(*thrower_, AG_WAIT);
        LookatInterestManager& look = thrower_->get_look_at();
        // The lock also marks this step as done, so the look is set once, and not at all while
        // another lock is in force.
        if (!look.is_locked()) {
          look.look_at_formation_point();
          look.lock(LOOK_LOCK);
        }
        pass_timer_ -= dt;
        if (pass_timer_ <= 0.0f) {
          tPassOrder order;
          order.first = true;
          order.quick = true;
          order.receiver = team_->get_best_pass_partner(true);
          agent_goal_setup().pass(*thrower_, order);
          if (look.get_lock() == LOOK_LOCK) look.unlock(LOOK_LOCK);
          look.look_at_movement_direction();
          orders::give(*thrower_, AG_PASS);
          // Keeps the branch above from being entered again in this throw-in. The exact float
          // comparison works because the value is assigned, not computed.
          pass_timer_ = PASS_ORDERED;
        }
      }
      break;
    default:
      break;
  }

  if (supporter_) supporter_->get_look_at().look_at_ball();
  if (PlayerModel* keeper = team_->get_keeper())
    if (orders::next_goal(*keeper) == AG_NONE) orders::give(*keeper, AG_KEEPER);
  // Comes after the phases, so players who were given an order there keep it and just the idle
  // ones are sent to their positions.
  for (PlayerModel* p : team_->get_field_players())
    if (orders::next_goal(*p) == AG_NONE) orders::give(*p, AG_GOONPOSITION);

  // Checked after the orders, so terminate has the last word on the thrower when the throw-in
  // ends.
  if (!orders::in_state(*team_, throwin_state_)) {
    terminate();
    return GOAL_COMPLETED;
  }
  return GOAL_RUNNING;
}

// --- DroppingGoal ---

DroppingGoal::DroppingGoal(TeamModel* team)
    : TeamGoal(team),
      dropping_state_(
          team ? dynamic_cast<MatchStateDropping*>(orders::match_state(*team, MS_GOALTHROW))
               : nullptr),
      get_ball_(team) {}

void DroppingGoal::choose_receiver() {
  const TeamModel::PlayerList& players = team_->get_field_players();
  auto qualifies = [](PlayerModel& p) {
    return !p.is_human_controlled() && !orders::has(p, AG_INTERCHANGE);
  };
  // Makes sure that a receiver exists before anything is drawn. The loops below then surely set
  // receiver_, which is used after them without a null check.
  bool any = false;
  for (PlayerModel* p : players) any = any || qualifies(*p);
  // Without anyone who may receive, there is no receiver (and no draw).
  if (!any) return;
  const std::size_t n = players.size();
  // Random draws as long as they hit someone who may not receive; bounded,
  // then the first one who may.
  constexpr int MAX_DRAWS = 64;
  for (int i = 0; i < MAX_DRAWS && !receiver_; ++i) {
    // With six players a draw of 0.5 gives index 3; a draw of exactly 1 gives 6, past the end, and
    // is pulled back to 5.
    std::size_t index = static_cast<std::size_t>(unit_draw(*team_) * static_cast<float>(n));
    if (index >= n) index = n - 1;
    if (qualifies(*players[index])) receiver_ = players[index];
  }
  for (std::size_t i = 0; i < n && !receiver_; ++i)
    if (qualifies(*players[i])) receiver_ = players[i];

  receiver_->set_controllable(false);
  // x lies between 0 and 3, and z is 5 units from the centre line, positive for the left side. The
  // point is kept because update may send him there again.
  const float x = unit_draw(*team_) * 3.0f;
  const float z = team_->get_side() == FS_LEFT ? 5.0f : -5.0f;
  receiver_target_ = Ogre::Vector3(x, 0.0f, z);
  agent_goal_setup().move_to(*receiver_, receiver_target_);
  orders::give(*receiver_, AG_MOVETO);
}

void DroppingGoal::activate() {
  active_ = true;
  if (!dropping_state_)
    dropping_state_ = dynamic_cast<MatchStateDropping*>(orders::match_state(*team_, MS_GOALTHROW));
  run_substitutions();
  start_delay_ = team_->random_range(0.2f, 0.5f);
  // terminate clears the receiver, so a new one is normally drawn; one still set, as after reading
  // a replay record, is kept with his target.
  if (!receiver_) choose_receiver();

  get_ball_.set_target_player(team_->get_keeper());
  get_ball_.set_quick_pass(true);
  GetBallTeamGoal& get_ball = get_ball_.get_ball_goal();
  get_ball.set_ignore_goal_areas(true);
  get_ball.set_rate_keeper(true);
  get_ball.set_take_human_players(true);

  // update compares the match with this state to see when the throw is over, so the goal cannot
  // work without it.
  if (!dropping_state_)
    raise_invalid_state(__LINE__, __FILE__, "DroppingGoal has no MatchStateDroppin Reference",
                        "DroppinGoal::activate()");

  if (receiver_) {
    LookatInterestManager& look = receiver_->get_look_at();
    if (receiver_->get_motion().is_idle()) {
      look.look_at_ball();
    } else if (!look.is_locked()) {
      look.look_at_movement_direction();
    }
  }
  if (PlayerModel* keeper = team_->get_keeper()) orders::take_from_human(*keeper);
}

void DroppingGoal::terminate() {
  get_ball_.terminate();
  if (receiver_) {
    orders::give_back_to_human(*receiver_);
    if (!receiver_->get_look_at().is_locked())
      receiver_->get_look_at().look_at_movement_direction();
    orders::give(*receiver_, AG_NONE);
  }
  if (PlayerModel* keeper = team_->get_keeper()) orders::give_back_to_human(*keeper);
  receiver_ = nullptr;
  active_ = false;
}

std::int32_t DroppingGoal::update(float dt) {
  // Nothing else happens during the delay, not even the check whether the match has left the goal
  // throw.
  if (start_delay_ > 0.0f) {
    start_delay_ -= dt;
    return GOAL_RUNNING;
  }

  if (receiver_) {
    // The last result belongs to the current goal, so it counts only while no other goal waits to
    // take over. Otherwise the wait would overwrite a new order because the old goal had
    // completed.
    if (orders::current_goal(*receiver_) == orders::next_goal(*receiver_) &&
        orders::last_result(*receiver_) == GOAL_COMPLETED)
      orders::give(*receiver_, AG_WAIT);
    // At 8 or more units from the centre line he is sent back to his target: at 8.4 he is, at 7.9
    // he is not. A walk or a fetch already ordered is left alone.
    if (std::fabs(receiver_->get_position_2d().y) >= 8.0f && !orders::has(*receiver_, AG_MOVETO) &&
        !orders::has(*receiver_, AG_GETBALL)) {
      agent_goal_setup().move_to(*receiver_, receiver_target_);
      orders::give(*receiver_, AG_MOVETO);
    }
  }

  PlayerModel* keeper = team_->get_keeper();
  // The tick that gives the pass order does not check for the end of the goal throw; once he has
  // AG_PASS, the second branch does.
  if (keeper && keeper->holds_ball() && !orders::has(*keeper, AG_PASS)) {
    tPassOrder order;
    order.first = true;
    order.quick = true;
    order.rate_receivers = true;
    agent_goal_setup().pass(*keeper, order);
    orders::give(*keeper, AG_PASS);
  } else if (!orders::in_state(*team_, dropping_state_)) {
    return GOAL_COMPLETED;
  }

  // A keeper with a pass order is left out, or the ball would be fetched again as soon as it left
  // his hands.
  if (keeper && !keeper->holds_ball() && !get_ball_.is_active() && !orders::has(*keeper, AG_PASS))
    get_ball_.activate();
  if (PlayerModel* holder = orders::ball_holder(*team_))
    if (holder->is_human_controlled()) holder->release_human_control();
  if (get_ball_.is_active()) {
    get_ball_.update(dt);
    if (keeper && !orders::has(*keeper, AG_GETBALL) && !orders::has(*keeper, AG_KEEPER))
      orders::give(*keeper, AG_KEEPER);
  }
  // The receiver is left out, or he would be sent off to his position when his order runs out.
  for (PlayerModel* p : team_->get_field_players())
    if (p != receiver_ && orders::next_goal(*p) == AG_NONE) orders::give(*p, AG_GOONPOSITION);
  return GOAL_RUNNING;
}

// --- FreeThrowGoal ---

FreeThrowGoal::FreeThrowGoal(TeamModel* team)
    : TeamGoal(team),
      get_ball_(team),
      freethrow_state_(
          team ? dynamic_cast<MatchStateFreeThrow*>(orders::match_state(*team, MS_FREETHROW))
               : nullptr) {}

void FreeThrowGoal::activate() {
  active_ = true;
  if (!freethrow_state_)
    freethrow_state_ =
        dynamic_cast<MatchStateFreeThrow*>(orders::match_state(*team_, MS_FREETHROW));
  pass_timer_ = draw_set_piece_delay(*team_);
}

void FreeThrowGoal::terminate() {
  active_ = false;
  for (PlayerModel* p : team_->get_field_players()) orders::give_back_to_human(*p);
}

std::int32_t FreeThrowGoal::update(float dt) {
  if (!orders::match_model(*team_)) return GOAL_RUNNING;
  // Comes before all orders, so none is given once the match has left the free throw. thrower_ is
  // still the holder from the last tick here.
  if (!orders::in_state(*team_, freethrow_state_)) {
    if (thrower_) orders::give_back_to_human(*thrower_);
    terminate();
    return GOAL_COMPLETED;
  }
  // Taken anew each tick, so it is null while nobody in the team has the ball; the steps below
  // check for that.
  thrower_ = orders::ball_holder(*team_);
  if (thrower_) orders::take_from_human(*thrower_);

  const Ogre::Vector2 spot = freethrow_state_->get_spot();
  // A computer team's pause before the throw runs from the whistle: a taker
  // who first fetched the ball and carried it to the spot throws once there.
  if (freethrow_state_->get_phase() < 2 && !team_->is_human_controlled()) pass_timer_ -= dt;
  switch (freethrow_state_->get_phase()) {
    case 0:
      if (!get_ball_.is_active()) get_ball_.activate();
      get_ball_.update(dt);
      break;
    case 1:
      if (thrower_) {
        if (thrower_->get_position_2d().squaredDistance(spot) <
            MatchStateFreeThrow::SPOT_REACHED_SQUARED) {
          // Near enough for the free throw: his walk ends here, even where
          // team-mates pressing round the spot keep him from the last steps.
          if (orders::has(*thrower_, AG_MOVETO)) orders::give(*thrower_, AG_NONE);
        } else {
          // Also a walk he was already on (a point of the move the whistle
          // broke off) goes to the spot: the free throw waits for it to end.
          agent_goal_setup().move_to(*thrower_, Ogre::Vector3(spot.x, 0.0f, spot.y));
          if (!orders::has(*thrower_, AG_MOVETO)) orders::give(*thrower_, AG_MOVETO);
        }
      }
      break;
    case 2:
      // A computer team that spent 2 seconds in the earlier phases on a delay of 1.5 arrives here
      // at -0.5 and passes on the first tick. A human team starts with its full delay.
      pass_timer_ -= dt;
      if (pass_timer_ <= 0.0f && thrower_) {
        // The thrower can be in this list himself, at distance 0, and is passed over. The first
        // other player becomes the receiver; if there is none, order.receiver keeps its default.
        const TeamModel::PlayerList& near =
            team_->get_player_list(TeamModel::PL_BY_POINT_DISTANCE, thrower_->get_position_2d());
        tPassOrder order;
        order.first = true;
        order.quick = true;
        for (PlayerModel* p : near)
          if (p != thrower_) {
            order.receiver = p;
            break;
          }
        agent_goal_setup().pass(*thrower_, order);
        // Nothing marks the pass as ordered, so the order is repeated on each tick of this phase
        // while a team member holds the ball.
        orders::give(*thrower_, AG_PASS);
      }
      break;
    default:
      break;
  }

  // The left side owns y from 0 up and the right side y below 0, so a spot at y 12 is in the left
  // team's own half, and so is one at exactly 0.
  const bool own_half = team_->get_side() == FS_RIGHT ? spot.y < 0.0f : spot.y >= 0.0f;
  // The thrower is on his way to the spot: team-mates by it make room.
  const bool walking = freethrow_state_->get_phase() == 1 && thrower_ &&
                       thrower_->get_position_2d().squaredDistance(spot) >=
                           MatchStateFreeThrow::SPOT_REACHED_SQUARED;
  // The checks run in turn and a later order replaces an earlier one: making room for the thrower
  // beats taking a position, which beats leaving the zone.
  for (PlayerModel* p : team_->get_field_players()) {
    if (p == thrower_) continue;
    const std::int32_t next = orders::next_goal(*p);
    // A walk of a move the whistle broke off is no order of this goal (it
    // orders walks to the thrower alone): such a walker leaves the zone too,
    // or he holds the thrower off the spot.
    if ((next == AG_DEFEND || next == AG_NONE || next == AG_MOVETO) &&
        p->is_in_free_throw_zone(p->get_position_2d().y >= 0.0f ? 1 : 2)) {
      agent_goal_setup().leave_area(*p, 1);
      orders::give(*p, AG_LEAVEAREA);
    }
    if (own_half && !orders::has(*p, AG_GOONPOSITION) && !orders::has(*p, AG_GETBALL) &&
        !p->holds_ball())
      orders::give(*p, AG_GOONPOSITION);
    // Bodies keep a metre apart: one left standing on the spot (often one
    // who left the free-throw zone by its nearest edge) kept the thrower
    // from it for good.
    if (walking && !p->is_human_controlled() && !p->holds_ball() && !orders::has(*p, AG_GETBALL) &&
        p->get_position_2d().squaredDistance(spot) < SPOT_ROOM * SPOT_ROOM) {
      const Ogre::Vector2 to = room_point(spot, p->get_position_2d());
      agent_goal_setup().move_to(*p, Ogre::Vector3(to.x, 0.0f, to.y));
      if (!orders::has(*p, AG_MOVETO)) orders::give(*p, AG_MOVETO);
    }
  }
  return GOAL_RUNNING;
}

// For an attack towards positive y, a spot at (4, 10) and a player at (4, 10.5), the offset (0,
// 0.5) points at the goal and becomes 0. As the spot's x is positive he is sent to (-1, 0), which
// the backward lean turns into about (-0.89, -0.45).
Ogre::Vector2 FreeThrowGoal::room_point(const Ogre::Vector2& spot, const Ogre::Vector2& at) const {
  // Away from the spot and a little back, never towards the goal under
  // attack: behind the spot's line, outside the free-throw zone.
  const ov::Goal* goal = team_->get_enemy_goal();
  const float attack = goal && goal->get_position_2d().y < 0.0f ? -1.0f : 1.0f;
  Ogre::Vector2 away = at - spot;
  if (away.y * attack > 0.0f) away.y = 0.0f;
  // An offset shorter than 0.1 gives no usable direction, so he steps sideways towards the middle
  // of the court.
  if (away.squaredLength() < 0.01f) away = Ogre::Vector2(spot.x > 0.0f ? -1.0f : 1.0f, 0.0f);
  away.normalise();
  away.y -= 0.5f * attack;
  away.normalise();
  // One unit beyond the radius that triggers the order in update, so he is out of the way before
  // his walk ends.
  Ogre::Vector2 to = spot + away * (SPOT_ROOM + 1.0f);
  // Near the side line this can bring the point closer to the spot again; y is not limited.
  to.x = std::max(-COURT_EDGE_X, std::min(COURT_EDGE_X, to.x));
  return to;
}

// --- Snapshot records ------------------------------------------------------------

void ThrowInGoal::write_replay_state(qapf::tArchive& archive) const {
  // The order of the flags fixes their bits: the reader takes thrower_found_ from bit value 1 and
  // the state from 2. The state is stored as a mere yes or no, since a pointer means nothing in
  // another run.
  write_flags(archive, {thrower_found_, throwin_state_ != nullptr});
  get_ball_.write_replay_state(archive);
  record::write_player(archive, thrower_);
  record::write_player(archive, supporter_);
  archive.write<float>(pass_timer_);
}

void ThrowInGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 2);
  get_ball_.read_replay_state(archive, game);
  thrower_ = record::read_player(archive, game, "a throw-in's thrower");
  supporter_ = record::read_player(archive, game, "a throw-in's supporter");
  // A timer that is not a number would never compare as at or below 0, and the pass would never be
  // ordered.
  pass_timer_ = replay::read_finite(archive, "a throw-in's pass timer");
  thrower_found_ = flags & 1u;
  throwin_state_ = record::find_state<MatchStateThrowin>(flags & 2u, team_, MS_THROWIN);
}

// The target is stored as well, because its x came from a random draw and cannot be worked out
// again.
void DroppingGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {dropping_state_ != nullptr});
  get_ball_.write_replay_state(archive);
  record::write_player(archive, receiver_);
  for (float value : {receiver_target_.x, receiver_target_.y, receiver_target_.z})
    archive.write<float>(value);
  archive.write<float>(start_delay_);
}

void DroppingGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 1);
  get_ball_.read_replay_state(archive, game);
  receiver_ = record::read_player(archive, game, "a goal throw's receiver");
  for (float* value : {&receiver_target_.x, &receiver_target_.y, &receiver_target_.z})
    *value = replay::read_finite(archive, "a receiver's target");
  start_delay_ = replay::read_finite(archive, "a goal throw's start delay");
  dropping_state_ = record::find_state<MatchStateDropping>(flags & 1u, team_, MS_GOALTHROW);
}

// Here the timer comes before the record of get_ball_, unlike in the throw-in, and the reader
// follows that order.
void FreeThrowGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {freethrow_state_ != nullptr});
  archive.write<float>(pass_timer_);
  get_ball_.write_replay_state(archive);
  record::write_player(archive, thrower_);
}

void FreeThrowGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 1);
  pass_timer_ = replay::read_finite(archive, "a free throw's pass timer");
  get_ball_.read_replay_state(archive, game);
  // Restored although update looks for the holder anew, because its end check comes first and
  // gives control back to the thrower of the last tick.
  thrower_ = record::read_player(archive, game, "a free throw's thrower");
  freethrow_state_ = record::find_state<MatchStateFreeThrow>(flags & 1u, team_, MS_FREETHROW);
}

}  // namespace ov::ai
