// The team goals' snapshot records: every member that outlives a tick;
// embedded goals write their own records in place. A set piece's state is
// written as a flag and found again in the match.
#include "ai/GoalRecord.h"
#include "ai/SituationInterpreter.h"
#include "ai/teamgoals/AgentOrders.h"
#include "ai/teamgoals/AttackTeamGoals.h"
#include "ai/teamgoals/BallWinningGoals.h"
#include "ai/teamgoals/DefendTeamGoal.h"
#include "ai/teamgoals/FieldTeamGoals.h"
#include "ai/teamgoals/SetPieceGoals.h"
#include "match/BallModel.h"
#include "match/MatchBreakStates.h"
#include "match/MatchSetPieceStates.h"
#include "match/MatchSevenMeterStates.h"
#include "match/ReplayRecord.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qapf/Archive.h>

namespace ov::ai {

namespace {

// More players than a team has is a damaged count.
constexpr std::uint32_t MAX_PLAYERS = 32;

void write_players(qapf::tArchive& archive, const std::vector<PlayerModel*>& players) {
  // The count is one byte, which is ample because the reader refuses more than MAX_PLAYERS.
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(players.size()));
  for (const PlayerModel* player : players) record::write_player(archive, player);
}

std::vector<PlayerModel*> read_players(qapf::tArchive& archive, qapf::Environment* game,
                                       const char* what) {
  const std::uint32_t count = archive.read<std::uint8_t>();
  // Checked before reserving and reading: a byte can claim up to 255 players, and 32 is the
  // highest count accepted.
  if (count > MAX_PLAYERS) replay::fail(std::string(what) + ": too many players");
  std::vector<PlayerModel*> players;
  players.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i)
    players.push_back(replay::read_model<PlayerModel>(archive, game, false, what));
  return players;
}

// The match's state of the given id as S, when the flag says the goal held it.
template <class S>
S* find_state(bool held, const TeamModel* team, std::int32_t id) {
  // Gives null when the flag is clear, when there is no team, or when the match's state under this
  // id is not an S. The caller then holds no state, just as if the flag had been clear.
  return held && team ? dynamic_cast<S*>(orders::match_state(*team, id)) : nullptr;
}

}  // namespace

// --- Winning the ball ------------------------------------------------------------

void GetBallTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  // The six flags take the bits 1 to 32 in this order. Callables cannot be stored, so the last one
  // only says that an evaluator was set, and the reader builds it anew.
  write_flags(archive, {listened_ != nullptr, ball_bounced_, ignore_goal_areas_, rate_keeper_,
                        take_human_players_, static_cast<bool>(evaluator_)});
  archive.write<std::int32_t>(replay::id_of(ball_));
  record::write_player(archive, chosen_);
  archive.write<float>(select_timer_);
}

void GetBallTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 6);
  // The ball, the player and the timer are read into locals, so an error in one of them leaves the
  // goal and its listener untouched.
  BallModel* ball = replay::read_model<BallModel>(archive, game, true, "a team goal's ball");
  PlayerModel* chosen = record::read_player(archive, game, "a chosen player");
  const float timer = replay::read_finite(archive, "a selection timer");
  // Unregisters from listened_ and not from ball_, as listened_ is the ball this goal is
  // registered with. It has to happen before the new registration, or the goal could be left
  // registered with the old ball or entered twice with the same one.
  if (listened_) listened_->remove_listener(this);
  listened_ = nullptr;
  ball_ = ball;
  // Needs both the flag and a ball that was found; otherwise listened_ stays null and the next
  // restore has nothing to remove.
  if ((flags & 1u) && ball_) {
    ball_->add_listener(this);
    listened_ = ball_;
  }
  ball_bounced_ = flags & 2u;
  ignore_goal_areas_ = flags & 4u;
  rate_keeper_ = flags & 8u;
  take_human_players_ = flags & 16u;
  chosen_ = chosen;
  select_timer_ = timer;
  // An enclosing goal gives its own evaluator back (see GetBallToPlayerGoal).
  custom_evaluator_ = nullptr;
  // The evaluator is rebuilt as this goal's own rating. If it came from an enclosing goal, that
  // goal replaces it after this call returns.
  if (flags & 32u)
    evaluator_ = [this](TeamModel* team, PlayerModel* player) { return rate_player(team, player); };
  else
    evaluator_ = nullptr;
}

void GetBallToPlayerGoal::write_replay_state(qapf::tArchive& archive) const {
  // Only this goal gives the embedded one an evaluator in a match.
  write_flags(archive, {quick_pass_, static_cast<bool>(get_ball_.custom_evaluator_)});
  record::write_player(archive, target_player_);
  get_ball_.write_replay_state(archive);
}

void GetBallToPlayerGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 2);
  target_player_ = record::read_player(archive, game, "a target player");
  // Has to run before the evaluator is set below, because the embedded goal's read clears
  // custom_evaluator_ and would wipe it out again.
  get_ball_.read_replay_state(archive, game);
  quick_pass_ = flags & 1u;
  if (flags & 2u) {
    // The lambda captures this enclosing goal, whose target player earns the bonus, so the
    // embedded goal must not outlive it.
    get_ball_.custom_evaluator_ = [this](TeamModel* team, PlayerModel* player) {
      return rate_with_target_bonus(team, player);
    };
    // A running embedded goal took it up at its activation.
    if (get_ball_.active_ && get_ball_.evaluator_)
      get_ball_.evaluator_ = get_ball_.custom_evaluator_;
  }
}

// --- Attack ----------------------------------------------------------------------

void PrepareAttackGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  // The line is stored in its present order, and the reader rebuilds the list in the same order.
  write_players(archive, line_);
  archive.write<float>(move_probability_);
  record::write_player(archive, pass_target_);
}

void PrepareAttackGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  line_ = read_players(archive, game, "an attack line player");
  move_probability_ = replay::read_finite(archive, "a move probability");
  pass_target_ = record::read_player(archive, game, "a pass target");
}

void ExecuteMoveGoal::write_replay_state(qapf::tArchive& archive) const {
  // The flag tells whether an interpreter's record follows the mode.
  write_flags(archive, {static_cast<bool>(interpreter_)});
  record::write_small(archive, mode_);
  if (interpreter_) interpreter_->write_replay_state(archive);
}

void ExecuteMoveGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const bool interpreter = read_flags(archive, 1) & 1u;
  // A restore neither creates nor drops an interpreter. If only one side had one, its record would
  // be left unread or other data taken for it, so a difference is an error before the mode is
  // changed.
  if (interpreter != static_cast<bool>(interpreter_))
    replay::fail("a tactical move goal's interpreter differs");
  mode_ = record::read_small(archive, MODE_CHOOSING, MODE_RUNNING, "a tactical move goal's mode");
  if (interpreter_) interpreter_->read_replay_state(archive, game);
}

// --- Set pieces ------------------------------------------------------------------

void ThrowInGoal::write_replay_state(qapf::tArchive& archive) const {
  // thrower_found_ is bit 1 and the held state bit 2. The state's pointer is not stored; whether
  // it was set is enough to find it again by its id.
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
  pass_timer_ = replay::read_finite(archive, "a throw-in's pass timer");
  thrower_found_ = flags & 1u;
  // The mask gives 0 or 2, and 2 converts to true for find_state. The match must already have its
  // states when this runs, or the pointer stays null.
  throwin_state_ = find_state<MatchStateThrowin>(flags & 2u, team_, MS_THROWIN);
}

void DroppingGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {dropping_state_ != nullptr});
  get_ball_.write_replay_state(archive);
  record::write_player(archive, receiver_);
  // The target has three coordinates, written as x, y, z; the reader walks the same three in the
  // same order through their addresses.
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
  // The match state's id is MS_GOALTHROW although the goal and the state class are named after
  // dropping.
  dropping_state_ = find_state<MatchStateDropping>(flags & 1u, team_, MS_GOALTHROW);
}

void KickoffGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {kickoff_state_ != nullptr});
  // The kicker goes before the embedded ball goal, whereas the throw-in puts its players after it.
  // Each reader follows its own writer, so the layouts cannot be shared.
  record::write_player(archive, kicker_);
  get_ball_.write_replay_state(archive);
  archive.write<float>(choose_timer_);
}

void KickoffGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 1);
  kicker_ = record::read_player(archive, game, "a kick-off's taker");
  get_ball_.read_replay_state(archive, game);
  choose_timer_ = replay::read_finite(archive, "a kick-off's timer");
  // Looked up last, once the values from the archive are in place; the lookup itself reads nothing
  // from the archive.
  kickoff_state_ = find_state<MatchStateKickoff>(flags & 1u, team_, MS_KICKOFF);
}

void FreeThrowGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {freethrow_state_ != nullptr});
  // The timer comes ahead of the ball goal here, unlike in the throw-in's record, where it is the
  // last value.
  archive.write<float>(pass_timer_);
  get_ball_.write_replay_state(archive);
  record::write_player(archive, thrower_);
}

void FreeThrowGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t flags = read_flags(archive, 1);
  pass_timer_ = replay::read_finite(archive, "a free throw's pass timer");
  get_ball_.read_replay_state(archive, game);
  thrower_ = record::read_player(archive, game, "a free throw's thrower");
  // With the flag clear the pointer becomes null, so a state held before the restore is not kept.
  freethrow_state_ = find_state<MatchStateFreeThrow>(flags & 1u, team_, MS_FREETHROW);
}

// --- Field -----------------------------------------------------------------------

void SevenMeterTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {seven_meter_state_ != nullptr});
}

// The environment is not needed, as the state is found through the team's own match.
void SevenMeterTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  const std::uint32_t flags = read_flags(archive, 1);
  seven_meter_state_ = find_state<MatchState7M>(flags & 1u, team_, MS_7MTHROW);
}

void LeaveFieldTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {done_});
  archive.write<float>(delay_);
}

void LeaveFieldTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  // The flag has to be read before the delay, as the flags open the record.
  done_ = read_flags(archive, 1) & 1u;
  delay_ = replay::read_finite(archive, "a delay of leaving");
}

void EnterFieldTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<float>(delay_);
}

void EnterFieldTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  // The result is dropped since there are no flags to unpack, but the call keeps the archive in
  // step for the delay.
  read_flags(archive, 0);
  delay_ = replay::read_finite(archive, "a delay of walking on");
}

void DefendTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<float>(ball_line_value_);
  // The list has a varying length, so its count goes in front of the players.
  write_players(archive, striked_players_);
}

void DefendTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  ball_line_value_ = replay::read_finite(archive, "a defence's ball line value");
  // Replaces the whole list, so players struck before the restore do not linger in it. If reading
  // a player throws, the old list stays, as the new one is built apart.
  striked_players_ = read_players(archive, game, "a struck player");
}

}  // namespace ov::ai
