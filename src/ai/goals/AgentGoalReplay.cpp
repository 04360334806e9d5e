// The agent goals' snapshot records: every member that outlives a tick, in
// declaration order; embedded goals write their own records in place.
#include "ai/GoalRecord.h"
#include "ai/goals/AttackGoals.h"
#include "ai/goals/BallGoals.h"
#include "ai/goals/DefenceGoals.h"
#include "ai/goals/FieldGoals.h"
#include "ai/goals/KeeperGoals.h"
#include "ai/goals/MoveGoals.h"
#include "match/BallModel.h"
#include "match/ReplayRecord.h"

#include <qapf/Archive.h>

namespace ov::ai {

namespace {

// Longest path a snapshot may hold.
constexpr std::uint32_t MAX_PATH_POINTS = 256;

// The score methods a pass goal can hold in a match.
enum eScoreMethod : std::int32_t { SM_NONE = 0, SM_KEEPER_PASS = 1, SM_KEEPER_GOAL = 2 };

}  // namespace

// --- Moves -----------------------------------------------------------------------

void MoveToGoal::write_replay_state(qapf::tArchive& archive) const {
  // The order in the braces fixes the bits the reader tests: finished_ is 1, move_flag_ is 2 and
  // ordered_ is 4. A finished, ordered move thus has the value 5. Adding or moving a flag means
  // changing the masks and the count in the reader as well.
  write_flags(archive, {finished_, move_flag_, ordered_});
  archive.write<float>(timer_);
  record::write_point(archive, target_);
}

void MoveToGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  const std::uint32_t flags = read_flags(archive, 3);
  finished_ = flags & 1u;
  // Any nonzero result converts to true, so the masked bit needs no shifting down.
  move_flag_ = flags & 2u;
  ordered_ = flags & 4u;
  timer_ = replay::read_finite(archive, "a move's timer");
  target_ = record::read_point(archive, "a move's target");
}

void GoOnPositionGoal::write_replay_state(qapf::tArchive& archive) const {
  // The goal has no flags of its own, but the call stays, because the reader makes the matching
  // read_flags call with a count of 0.
  write_flags(archive, {});
  record::write_point(archive, offset_);
  record::write_small(archive, formation_type_);
  move_.write_replay_state(archive);
}

void GoOnPositionGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  offset_ = record::read_point(archive, "a position offset");
  // The type must lie between FT_ATTACK and FT_ADOPTED, so a new formation type outside these
  // bounds needs them widened here.
  formation_type_ = record::read_small(archive, FT_ATTACK, FT_ADOPTED, "a formation type");
  move_.read_replay_state(archive, game);
}

void MovePathGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<std::uint32_t>(next_point_);
  // The length goes ahead of the points, so the reader knows how many to take before the embedded
  // move's record begins.
  archive.write<std::uint32_t>(static_cast<std::uint32_t>(path_.size()));
  for (const Ogre::Vector2& point : path_) record::write_point(archive, point);
  move_.write_replay_state(archive);
}

void MovePathGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  const std::uint32_t next = archive.read<std::uint32_t>();
  const std::uint32_t count = archive.read<std::uint32_t>();
  // Checked before the vector is made, so a damaged count cannot ask for a huge allocation. next
  // may equal count, meaning the position just past the last point: with 3 points, 0 to 3 pass and
  // 4 fails.
  if (count > MAX_PATH_POINTS || next > count) replay::fail("a path's length or next point");
  // The points are read into a local vector, so an error among them leaves the old path and its
  // next point as a matching pair.
  std::vector<Ogre::Vector2> path(count);
  for (Ogre::Vector2& point : path) point = record::read_point(archive, "a path point");
  next_point_ = next;
  path_ = std::move(path);
  move_.read_replay_state(archive, game);
}

void LeaveAreaGoal::write_replay_state(qapf::tArchive& archive) const {
  // The single flag is bit 1, which the reader masks out directly from the result of read_flags.
  write_flags(archive, {lock_human_control_});
  record::write_small(archive, area_);
  move_.write_replay_state(archive);
}

void LeaveAreaGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  lock_human_control_ = read_flags(archive, 1) & 1u;
  area_ = record::read_small(archive, LA_GOAL_AREA, LA_ENEMY_HALF, "an area to leave");
  move_.read_replay_state(archive, game);
}

// --- Attack ----------------------------------------------------------------------

void PivotGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {held_, caught_in_range_});
  archive.write<float>(timer_);
  archive.write<float>(ball_line_value_);
  move_.write_replay_state(archive);
}

void PivotGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  // The count of 2 matches the two flags written: held_ is bit 1 and caught_in_range_ is bit 2.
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
  // The position goal writes its whole record here, including whatever it embeds, so a change to
  // its layout also changes this one.
  position_goal_.write_replay_state(archive);
}

void AttackerGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  timer_ = replay::read_finite(archive, "an attacker's timer");
  position_goal_.read_replay_state(archive, game);
}

// Apart from the flags call, the state to restore is that of the embedded move.
void SidePlayerGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  move_.write_replay_state(archive);
}

void SidePlayerGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  move_.read_replay_state(archive, game);
}

// --- Ball ------------------------------------------------------------------------

void GetBallGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {failed_, picking_, ignore_goal_areas_, replan_, listening_});
  // The ball is stored as an id, since a pointer means nothing in another run; the reader looks
  // the model up again through the environment.
  archive.write<std::int32_t>(replay::id_of(ball_));
  archive.write<float>(timer_);
  move_.write_replay_state(archive);
}

// The goal's own values are read into locals first. If one of those reads throws, the fields and
// the listener registration are still as they were.
void GetBallGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 5);
  BallModel* ball = replay::read_model<BallModel>(archive, game, true, "a goal's ball");
  const float timer = replay::read_finite(archive, "a ball goal's timer");
  // The flag counts only if a ball was found, as there is nothing to register with otherwise.
  const bool listening = (flags & 16u) && ball;
  failed_ = flags & 1u;
  picking_ = flags & 2u;
  ignore_goal_areas_ = flags & 4u;
  replan_ = flags & 8u;
  // The ball's listeners change only when the registration differs.
  if (listening_ && ball_ && (!listening || ball != ball_)) ball_->remove_listener(this);
  // Removal uses the old ball_ and adding uses the new ball, so ball_ may only be overwritten
  // after both. Going from listening on one ball to listening on another runs both steps; staying
  // on the same ball runs neither, and the goal is not registered twice.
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
  // target() gives a pointer only if the stored callable has exactly this function pointer type. A
  // lambda yields null even when its signature fits, and so ends up in the second branch. An empty
  // function matches neither branch and stays SM_NONE.
  const Rating* rating = score_method_.target<Rating>();
  std::int32_t method = SM_NONE;
  if (rating && *rating == &PassGoal::rate_keeper_pass_receiver)
    method = SM_KEEPER_PASS;
  else if (score_method_)
    method = SM_KEEPER_GOAL;  // the only other method a match gives
  record::write_small(archive, method);
  move_.write_replay_state(archive);
}

void PassGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 4);
  receiver_ = record::read_player(archive, game, "a pass receiver");
  // Read straight after the receiver, as written; the flags are only unpacked once it has passed
  // the range check.
  const std::int32_t method =
      record::read_small(archive, SM_NONE, SM_KEEPER_GOAL, "a pass goal's score method");
  quick_ = flags & 1u;
  first_flag_ = flags & 2u;
  reenable_separation_ = flags & 4u;
  use_score_method_ = flags & 8u;
  // The keeper pass method has to be stored as a plain function pointer, because the writer
  // recognises it by that type and address. The keeper goal method is a lambda, which the writer
  // takes for the other case, so both survive being saved again after a restore.
  if (method == SM_KEEPER_PASS)
    score_method_ = &PassGoal::rate_keeper_pass_receiver;
  else if (method == SM_KEEPER_GOAL)
    score_method_ = [](const PlayerModel* c) { return KeeperGoal::rate_pass_receiver(*c); };
  else
    score_method_ = nullptr;
  move_.read_replay_state(archive, game);
}

// --- Defence ---------------------------------------------------------------------

void DefendGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<float>(last_value_);
  archive.write<float>(ball_line_value_);
  // The index and the count go through write_small, and the reader accepts 0 to 255 for each;
  // larger values would not restore.
  record::write_small(archive, index_);
  record::write_small(archive, count_);
  archive.write<float>(timer_);
  record::write_small(archive, mode_);
  move_.write_replay_state(archive);
}

void DefendGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  last_value_ = replay::read_finite(archive, "a defender's last value");
  ball_line_value_ = replay::read_finite(archive, "a defender's ball line value");
  index_ = record::read_small(archive, 0, 255, "a defender's index");
  count_ = record::read_small(archive, 0, 255, "a defender's count");
  timer_ = replay::read_finite(archive, "a defender's timer");
  // The mode is checked against MODE_FAR and MODE_BALL, which therefore have to stay the lowest
  // and highest of the modes in use.
  mode_ = record::read_small(archive, MODE_FAR, MODE_BALL, "a defender's mode");
  move_.read_replay_state(archive, game);
}

void HoldEnemyGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {until_ball_lost_});
  // The enemy is written as a reference to a player, not as a copy of his state.
  record::write_player(archive, enemy_);
  move_.write_replay_state(archive);
}

void HoldEnemyGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  until_ball_lost_ = read_flags(archive, 1) & 1u;
  // Looked up in the given environment, so the restored pointer refers to that environment's
  // player and not to the one of the match that was saved.
  enemy_ = record::read_player(archive, game, "a held enemy");
  move_.read_replay_state(archive, game);
}

void InterceptionGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<float>(timer_);
  record::write_player(archive, enemy_);
  record::write_point(archive, position_);
  // Two embedded goals follow each other with nothing between them. Swapping them here without
  // swapping them in the reader would feed one the other's record.
  move_.write_replay_state(archive);
  position_goal_.write_replay_state(archive);
}

void InterceptionGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  timer_ = replay::read_finite(archive, "an interceptor's timer");
  enemy_ = record::read_player(archive, game, "a covered enemy");
  position_ = record::read_point(archive, "an interceptor's position");
  // The move is restored before the position goal, in the order they were written.
  move_.read_replay_state(archive, game);
  position_goal_.read_replay_state(archive, game);
}

// --- Keepers and seven-metre throws ----------------------------------------------

void KeeperGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  // The keeper adds no values of its own; what must survive, such as the receiver and the score
  // method, sits in the embedded pass goal.
  pass_.write_replay_state(archive);
}

void KeeperGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  pass_.read_replay_state(archive, game);
}

void SevenMeterThrowerGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {ready_});
  archive.write<float>(on_spot_time_);
  // The ball goal comes before the move, both after the time on the spot; the reader keeps this
  // order.
  get_ball_.write_replay_state(archive);
  move_.write_replay_state(archive);
}

void SevenMeterThrowerGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  // Only one flag is expected here, so the result is masked and stored without a local.
  ready_ = read_flags(archive, 1) & 1u;
  on_spot_time_ = replay::read_finite(archive, "a thrower's time on the spot");
  get_ball_.read_replay_state(archive, game);
  move_.read_replay_state(archive, game);
}

void SevenMeterKeeperGoal::write_replay_state(qapf::tArchive& archive) const {
  // The layout is the thrower's without the embedded ball goal, so the two records are not
  // interchangeable.
  write_flags(archive, {ready_});
  archive.write<float>(on_spot_time_);
  move_.write_replay_state(archive);
}

void SevenMeterKeeperGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  ready_ = read_flags(archive, 1) & 1u;
  on_spot_time_ = replay::read_finite(archive, "a keeper's time on the spot");
  move_.read_replay_state(archive, game);
}

// --- Field changes ---------------------------------------------------------------

void TimePenalityGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {left_list_});
  record::write_small(archive, phase_);
  move_.write_replay_state(archive);
}

void TimePenalityGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  left_list_ = read_flags(archive, 1) & 1u;
  // The phase has to lie between PHASE_WALKING and PHASE_WAITING; a phase added outside these two
  // would be written but not accepted back.
  phase_ = record::read_small(archive, PHASE_WALKING, PHASE_WAITING, "a suspension's phase");
  move_.read_replay_state(archive, game);
}

void InterchangeGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  pass_.write_replay_state(archive);
  move_.write_replay_state(archive);
  // The player follows the two embedded goals here, while other goals put their player first. The
  // reader depends on that place.
  record::write_player(archive, player_to_change_);
}

void InterchangeGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  pass_.read_replay_state(archive, game);
  move_.read_replay_state(archive, game);
  // Comes last because both embedded records have to be consumed before the player's reference is
  // next in the archive.
  player_to_change_ = record::read_player(archive, game, "a player to change");
}

void LeaveFieldGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  move_.write_replay_state(archive);
}

void LeaveFieldGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  // Reads no flags, but must still consume what the writer's empty flags call produced before the
  // move's record starts.
  read_flags(archive, 0);
  move_.read_replay_state(archive, game);
}

void EnterFieldGoal::write_replay_state(qapf::tArchive& archive) const {
  // Same layout as for leaving the field: an empty flags call, then the embedded move.
  write_flags(archive, {});
  move_.write_replay_state(archive);
}

void EnterFieldGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  move_.read_replay_state(archive, game);
}

}  // namespace ov::ai
