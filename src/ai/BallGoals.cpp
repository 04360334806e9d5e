/*
 * Two agent goals turn a player's intentions towards the ball into movement and action requests:
 * one chases a ball and grabs it, the other gets rid of a held ball by a pass. Both embed a
 * MoveToGoal that does the walking and is driven from their own update. The chase aims through
 * plan(), which runs at activation, after the re-plan flag is set by a timer or a ball event, and
 * when the aim has drifted. The pass first leaves the goal mouth, then settles on a receiver and
 * starts the action. Options set for a run are cleared in terminate(), so callers set them again
 * before the next one.
 */
#include "ai/BallGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "ai/KeeperGoals.h"
#include "engine/ReplayRecord.h"

#include "action/ActionMath.h"
#include "action/ActionRequests.h"
#include "ai/AgentOrders.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/MotionController.h"
#include "player/ActionParameters.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <cmath>
#include <limits>

namespace ov::ai {

namespace {

// The score methods a pass goal can hold in a match.
enum eScoreMethod : std::int32_t { SM_NONE = 0, SM_KEEPER_PASS = 1, SM_KEEPER_GOAL = 2 };

// Contacts the ball reports that leave its flight alone.
constexpr std::int32_t UNCHANGED_FLIGHT = 4096;
constexpr float GRAB_REACH_SQ = 0.25f;  // 0.5 m between ball and player

// Null passes through at both steps, so a goal can be built without an owner or for a player
// without a team; set_ball() can supply a ball later.
BallModel* team_ball_of(const PlayerModel* player) {
  const TeamModel* team = player ? player->get_team() : nullptr;
  return team ? team->get_ball() : nullptr;
}

bool is_set_piece(eMatchStateId state) {
  return state == MS_KICKOFF || state == MS_THROWIN || state == MS_GOALTHROW ||
         state == MS_7MTHROW || state == MS_FREETHROW;
}

}  // namespace

// --- GetBallGoal -----------------------------------------------------------------

GetBallGoal::GetBallGoal(PlayerModel* owner)
    : AgentGoal(owner), ball_(team_ball_of(owner)), move_(owner) {
  // A loose ball is chased at full speed.
  move_.set_pace(MoveToGoal::PACE_SPRINT);
}

// The ball keeps a pointer to its listener, so the goal has to leave the list before it is gone.
GetBallGoal::~GetBallGoal() {
  listen(false);
}

// The registration is dropped while ball_ still names the old ball; after the swap it could no
// longer be found. Listening starts again only with the next activate().
void GetBallGoal::set_owner(PlayerModel* owner) {
  listen(false);
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
  ball_ = team_ball_of(owner);
}

// An existing registration moves along to the new ball. With null the goal ends up not listening,
// since listen() needs a ball.
void GetBallGoal::set_ball(BallModel* ball) {
  const bool was_listening = listening_;
  listen(false);
  ball_ = ball;
  if (was_listening) listen(true);
}

// The comparison with listening_ keeps the goal registered at most once, so repeated calls with
// the same value do nothing.
void GetBallGoal::listen(bool on) {
  if (!ball_ || on == listening_) return;
  if (on)
    ball_->add_listener(this);
  else
    ball_->remove_listener(this);
  listening_ = on;
}

// The ball is led by a quarter of a second per metre of distance. For a ball 8 m away rolling at 3
// m/s that is 2 s, so the aim lies 6 m ahead of it. The distance includes height, while the result
// is a floor point.
Ogre::Vector2 GetBallGoal::aim_point() const {
  const Ogre::Vector3 b = ball_->get_position();
  const float d = b.distance(owner_->get_position());
  const Ogre::Vector3 a = b + ball_->get_velocity() * (0.25f * d);
  return Ogre::Vector2(a.x, a.z);
}

// Fails only if the aim lies in one of the two zones while play is neither running nor stopped for
// the own team's set piece. During the opponents' free throw, for example, a ball outside the
// zones is still run after. With ignore_goal_areas_ the zones are not examined, so planning cannot
// fail.
std::int32_t GetBallGoal::plan() {
  const Ogre::Vector2 aim = aim_point();
  bool ok = false;
  bool in_area = false;
  if (const ITeamMatch* match = owner_->get_match()) {
    const eMatchStateId state = match->get_current_state_id();
    const IBallTeam* own_team = owner_->get_team();
    const bool own_set_piece =
        is_set_piece(state) && own_team && match->get_standard_situation_team() == own_team;
    if (ignore_goal_areas_) {
      ok = own_set_piece || state == MS_PLAYING;
    } else if (own_set_piece) {
      ok = true;
    } else {
      const Field* field = match->get_field();
      in_area = field && (field->is_in_zone(0, aim) || field->is_in_zone(1, aim));
      ok = state == MS_PLAYING;
    }
  }
  // The random share spreads the re-planning of several players over different frames; a draw of
  // 0.5 gives 0.1 s. The timer is renewed even when the plan then fails.
  timer_ = 0.05f + 0.1f * unit_draw(*owner_);
  if (!ok && in_area) return GOAL_FAILED;
  move_.set_target(aim);
  move_.issue_move();
  return GOAL_RUNNING;
}

// The keeper's exemption has to be set before plan(), which reads it, and plan() has to set the
// target before the move is activated. A failure noted in an earlier run is forgotten here.
void GetBallGoal::activate() {
  if (!ball_ || !owner_) return;
  active_ = true;
  if (owner_->is_keeper()) ignore_goal_areas_ = true;
  picking_ = false;
  plan();
  move_.set_allow_human_control(allow_human_control_);
  move_.set_move_flag(true);
  move_.activate();
  failed_ = false;
  listen(true);
}

// picking_ tells whether this goal asked for an action; only then is the player's current action
// stopped. The goal area exemption lasts for one run, so it must be set again before the next.
void GetBallGoal::terminate() {
  if (picking_) {
    picking_ = false;
    if (owner_->get_current_action_id() != action::AT_NONE) owner_->stop_current();
  }
  if (move_.is_active()) move_.terminate();
  if (owner_) owner_->get_motion().halt(0);
  listen(false);
  ignore_goal_areas_ = false;
  timer_ = 0.0f;
  active_ = false;
}

// A human taking over, a missing ball or another player named for the job gives GOAL_FAILED
// without a call to terminate(). The other endings clean up first.
std::int32_t GetBallGoal::update(float dt) {
  if (blocked_by_human() || !ball_ || failed_) return GOAL_FAILED;
  timer_ -= dt;
  if (timer_ <= 0.0f) replan_ = true;
  // A ball that may not be chased counts as completed for the caller, although plan() itself
  // reports a failure.
  if (replan_ && plan() == GOAL_FAILED) {
    terminate();
    return GOAL_COMPLETED;
  }
  if (!picking_) {
    owner_->get_look_at().look_at_movement_direction();
    if (movement::MotionController* body = owner_->get_motion_controller())
      if (!body->is_mover_locked()) body->set_locomotion_request(movement::LS_RUNNING);
    // An aim more than 5 cm from the current target is planned anew at once, without waiting for
    // the timer.
    if (move_.get_target().distance(aim_point()) > 0.05f && plan() == GOAL_FAILED) {
      terminate();
      return GOAL_COMPLETED;
    }
    move_.update(dt);
    // Reach is measured on the floor, so the ball's height does not count. Once picking_ is set
    // the running part is skipped, and the player no longer follows the ball.
    if (ball_->get_position_2d().squaredDistance(owner_->get_position_2d()) < GRAB_REACH_SQ) {
      owner_->get_look_at().look_at_ball();
      if (owner_->get_current_action_id() != action::AT_GRAB)
        owner_->request_action(action::AT_GRAB);
      picking_ = true;
    }
  }
  // The grab has ended once it neither runs nor waits to start.
  const bool grab_over = owner_->get_current_action_id() != action::AT_GRAB &&
                         owner_->get_next_action_id() != action::AT_GRAB;
  // This is also checked in the update that requested the grab: if the request left AT_GRAB
  // neither running nor waiting, the goal ends immediately instead of standing by the ball.
  if (owner_->holds_ball() || (picking_ && grab_over)) {
    terminate();
    return GOAL_COMPLETED;
  }
  return GOAL_RUNNING;
}

// The message only leaves a mark, and the next update reports the failure. One that names the
// owner changes nothing, but is still not passed on to the base class.
void GetBallGoal::handle_message(const tGoalMessage& message) {
  if (const auto* get_ball = dynamic_cast<const tGetBallMessage*>(&message)) {
    if (get_ball->player != owner_) failed_ = true;
    return;
  }
  AgentGoal::handle_message(message);
}

// Contacts with a player are left out along with those that keep the flight; the others make the
// aim stale.
void GetBallGoal::on_ball_event(std::int32_t kind, BallCollector*) {
  if (kind != UNCHANGED_FLIGHT && kind != BE_PLAYER) replan_ = true;
}

// --- PassGoal --------------------------------------------------------------------

PassGoal::PassGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {}

void PassGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

// The check covers the owner at the time of the call only. A later set_owner() can make both the
// same, which is why update() compares them again.
void PassGoal::set_receiver(PlayerModel* receiver) {
  if (receiver && receiver == owner_)
    raise_invalid_state(__LINE__, __FILE__,
                        "PassGoal gets my_entity as receiver (giver and receiver are the same)",
                        "PassGoal::set_receiver()");
  receiver_ = receiver;
}

// Storing a method also switches its use on, so no separate call is needed.
void PassGoal::set_score_method(ScoreMethod method) {
  use_score_method_ = true;
  score_method_ = std::move(method);
}

void PassGoal::set_use_score_method(bool use) {
  use_score_method_ = use;
  if (use && !score_method_) score_method_ = &PassGoal::rate_keeper_pass_receiver;
}

void PassGoal::activate() {
  // Without a receiver the player keeps the ball until one is set.
  active_ = true;
}

// The receiver survives, but the pass options and the score method do not; they have to be given
// again for each run.
void PassGoal::terminate() {
  quick_ = false;
  first_flag_ = false;
  reenable_separation_ = false;
  use_score_method_ = false;
  score_method_ = nullptr;
  if (move_.is_active()) move_.terminate();
  active_ = false;
}

// The strict comparison starts from the lowest float, so a candidate rated exactly that is not
// chosen, even if he is the only one.
PlayerModel* PassGoal::choose_receiver() const {
  const TeamModel* team = owner_->get_team();
  if (!team || !score_method_) return nullptr;
  PlayerModel* best = nullptr;
  float best_rating = std::numeric_limits<float>::lowest();
  for (PlayerModel* candidate : team->get_field_players()) {
    if (candidate == owner_ || !orders::can_take_pass(*candidate)) continue;
    const float rating = score_method_(candidate);
    if (rating > best_rating) {
      best_rating = rating;
      best = candidate;
    }
  }
  return best;
}

PlayerModel* PassGoal::nearest_staying_mate() const {
  const TeamModel* team = owner_->get_team();
  if (!team) return nullptr;
  PlayerModel* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (PlayerModel* candidate : team->get_field_players()) {
    if (candidate == owner_ || !orders::can_take_pass(*candidate)) continue;
    const float d = candidate->get_position_2d().squaredDistance(owner_->get_position_2d());
    if (d < best) {
      best = d;
      nearest = candidate;
    }
  }
  return nearest;
}

// The goal mouth is left along y with x unchanged: from (1.5, -19.6) the target is (1.5, -18). The
// walk is cut off as soon as |y| is down to 19, so the target one metre further on keeps him
// moving over the limit.
std::int32_t PassGoal::update(float dt) {
  const Ogre::Vector2 at = owner_->get_position_2d();
  if (std::fabs(at.y) > 19.0f && std::fabs(at.x) < 3.0f) {
    // Out of the goal mouth first.
    if (move_.is_active()) {
      move_.update(dt);
      return GOAL_RUNNING;
    }
    move_.set_target(Ogre::Vector2(at.x, at.y < 0.0f ? -18.0f : 18.0f));
    move_.activate();
    move_.issue_move();
    if (move_.is_active()) move_.update(dt);
    return GOAL_RUNNING;
  }
  // Out of the goal mouth he passes on the way: the walk out ends here.
  if (move_.is_active()) move_.terminate();
  const bool passing = owner_->get_current_action_id() == action::AT_PASS;
  const bool holds = owner_->holds_ball();
  if (!passing && holds && !owner_->is_human_controlled() &&
      owner_->get_next_action_id() != action::AT_PASS && !move_.is_active()) {
    // The rating is repeated in each update until a pass starts. If nobody qualifies, the receiver
    // set earlier stays.
    if (use_score_method_) {
      if (PlayerModel* best = choose_receiver()) receiver_ = best;
    }
    // A receiver on his way off the court, or standing off it, would leave
    // the ball to nobody: it goes to the nearest team-mate on the court.
    // With none there (all by the bench in a change) the pass waits for
    // one, keeping its receiver.
    bool reachable = receiver_ && orders::can_take_pass(*receiver_);
    if (receiver_ && !reachable)
      if (PlayerModel* mate = nearest_staying_mate()) {
        receiver_ = mate;
        reachable = true;
      }
    if (reachable && receiver_ != owner_) {
      tPassParameter pass;
      pass.receiver = receiver_;
      pass.giver = owner_;
      pass.vector = Ogre::Vector2::ZERO;
      pass.kind = 0;
      pass.first = first_flag_;
      pass.quick = quick_;
      pass.reenable = reenable_separation_;
      action::start_pass(*owner_, pass);
    }
    if (move_.is_active()) move_.update(dt);
    return GOAL_RUNNING;
  }
  // While the pass action runs with the ball still in his hand, nothing is chosen again; the goal
  // waits for the release.
  if (passing && holds) {
    if (move_.is_active()) move_.update(dt);
    return GOAL_RUNNING;
  }
  if (move_.is_active()) {
    move_.update(dt);
    return GOAL_RUNNING;
  }
  terminate();
  return GOAL_COMPLETED;
}

// At 10 m from the goal the rating is 300, at 19 m 39 and at 25 m 44. Within 8 m it is |y|, or the
// negative squared distance once |y| reaches 13.5. A mate in the goal area gets -10000, which
// still beats the starting value in choose_receiver(), so he is taken when there is nobody else.
// Without a goal the rating equals that starting value and he is passed over.
float PassGoal::rate_keeper_pass_receiver(const PlayerModel* candidate) {
  const TeamModel* team = candidate ? candidate->get_team() : nullptr;
  const ov::Goal* goal = team ? team->get_own_goal() : nullptr;
  if (!goal) return std::numeric_limits<float>::lowest();
  // The floor position is asked through the body, which is not const.
  const Ogre::Vector2 at = const_cast<PlayerModel*>(candidate)->get_position_2d();
  const ITeamMatch* match = team->get_match();
  const Field* field = match ? match->get_field() : nullptr;
  if (field && field->is_in_goal_area(team->get_side() == FS_LEFT ? 1 : 2, at)) return -10000.0f;
  const float d2 = at.squaredDistance(goal->get_position_2d());
  if (d2 < 64.0f) return std::fabs(at.y) >= 13.5f ? -d2 : std::fabs(at.y);
  if (d2 < 400.0f) return 400.0f - d2;
  // The root's argument is at least 175 here, because nearer distances have already returned.
  return 64.0f - std::sqrt(d2 - 225.0f);
}

// --- Snapshot records ------------------------------------------------------------

void GetBallGoal::write_replay_state(qapf::tArchive& archive) const {
  // The position in this list fixes the bit: failed_ is 1, listening_ is 16. Reading tests the
  // same bits, so both sides must change together.
  write_flags(archive, {failed_, picking_, ignore_goal_areas_, replan_, listening_});
  archive.write<std::int32_t>(replay::id_of(ball_));
  archive.write<float>(timer_);
  move_.write_replay_state(archive);
}

void GetBallGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  // Flags, ball and timer go into locals first, because the old ball_ and listening_ are still
  // needed to compare the registrations.
  const std::uint32_t flags = read_flags(archive, 5);
  BallModel* ball = replay::read_model<BallModel>(archive, game, true, "a goal's ball");
  const float timer = replay::read_finite(archive, "a ball goal's timer");
  const bool listening = (flags & 16u) && ball;
  failed_ = flags & 1u;
  picking_ = flags & 2u;
  ignore_goal_areas_ = flags & 4u;
  replan_ = flags & 8u;
  // The ball's listeners change only when the registration differs.
  if (listening_ && ball_ && (!listening || ball != ball_)) ball_->remove_listener(this);
  // With a registration at one ball and a record naming another, the goal leaves the first and
  // joins the second; with the same ball neither call is made.
  if (listening && (!listening_ || ball != ball_)) ball->add_listener(this);
  listening_ = listening;
  ball_ = ball;
  timer_ = timer;
  move_.read_replay_state(archive, game);
}

void PassGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {quick_, first_flag_, reenable_separation_, use_score_method_});
  record::write_player(archive, receiver_);
  using Rating = float (*)(const PlayerModel*);
  // target() gives a pointer only if the stored callable is exactly this function pointer type;
  // for a lambda it is null, which leads to the second method below.
  const Rating* rating = score_method_.target<Rating>();
  std::int32_t method = SM_NONE;
  if (rating && *rating == &PassGoal::rate_keeper_pass_receiver)
    method = SM_KEEPER_PASS;
  else if (score_method_)
    method = SM_KEEPER_GOAL;  // the only other method a match gives
  record::write_small(archive, method);
  move_.write_replay_state(archive);
}

// The fields come in the order they were written, the embedded move last. The lambda restored for
// SM_KEEPER_GOAL is recognised as that method again when the goal is next written.
void PassGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 4);
  receiver_ = record::read_player(archive, game, "a pass receiver");
  const std::int32_t method =
      record::read_small(archive, SM_NONE, SM_KEEPER_GOAL, "a pass goal's score method");
  quick_ = flags & 1u;
  first_flag_ = flags & 2u;
  reenable_separation_ = flags & 4u;
  use_score_method_ = flags & 8u;
  if (method == SM_KEEPER_PASS)
    score_method_ = &PassGoal::rate_keeper_pass_receiver;
  else if (method == SM_KEEPER_GOAL)
    score_method_ = [](const PlayerModel* c) { return KeeperGoal::rate_pass_receiver(*c); };
  else
    score_method_ = nullptr;
  move_.read_replay_state(archive, game);
}

}  // namespace ov::ai
