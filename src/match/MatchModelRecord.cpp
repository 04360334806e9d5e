// The match model's snapshots: its status, clock and states as a snapshot
// records them, and what a replay needs besides (flags, penalties, fades).

#include "match/MatchModel.h"

#include "engine/ReplayRecord.h"
#include "match/MatchState.h"
#include "match/MatchStatus.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

namespace ov {

// The order of the writes is the record's layout, and deserialize reads it back step by step. The
// free throw is not among the states of the loop; its part goes into the replay state alone.
void MatchModel::serialize(qapf::tArchive& archive) {
  Model::serialize(archive);
  if (!archive.out) return;
  write_match_status(archive, status_);
  clock_.serialize(archive);
  archive.write<std::int32_t>(requested_);
  // The team is recorded by instance id, with -1 for none.
  archive.write<std::int32_t>(standard_team_ ? standard_team_->get_instance_id() : -1);
  for (std::int32_t id = MS_PLAYING; id <= MS_GOTOFIELD; ++id) {
    // After the match the states are gone: their records are those of new ones.
    if (states_[id])
      states_[id]->serialize(archive);
    else
      new_state(id)->serialize(archive);
  }
}

void MatchModel::deserialize(qapf::tArchive& archive) {
  Model::deserialize(archive);
  if (!archive.in) return;
  // Read into a local first: status_ takes the record only once its phase and state have passed
  // the range checks, as get_current_state_id casts the state without a check.
  const tMatchStatus status = read_match_status(archive);
  if (status.phase < MP_BEFORE_KICKOFF || status.phase > MP_OVER)
    replay::fail("the match phase is out of range");
  if (status.state < MS_NONE || status.state > MS_FREETHROW)
    replay::fail("the match state is out of range");
  status_ = status;
  clock_.deserialize(archive);
  requested_ = static_cast<eMatchStateId>(
      replay::read_range(archive, MS_NONE, MS_FREETHROW, "the requested match state"));
  standard_team_ =
      replay::read_model<TeamModel>(archive, get_environment(), true, "the set piece's team");
  // A state that no longer exists still has a record here, so a temporary one reads it and is
  // dropped; without that the next read would start in the wrong place.
  for (std::int32_t id = MS_PLAYING; id <= MS_GOTOFIELD; ++id) {
    if (states_[id])
      states_[id]->deserialize(archive);
    else
      new_state(id)->deserialize(archive);
  }
}

namespace {

// More entries than players in a match is a damaged count.
constexpr std::uint32_t MAX_TIME_PENALTIES = 64;

}  // namespace

// Flags go first, in an order deserialize_replay_state relies on by index: designated_ is flag 0,
// clock_running_ flag 5, period_siren_ flag 8.
void MatchModel::serialize_replay_state(qapf::tArchive& archive) {
  Model::serialize_replay_state(archive);
  if (!archive.out) return;
  for (bool flag : {designated_, home_offence_, home_defence_, visitor_offence_, visitor_defence_,
                    clock_running_, watch_disarmed_, over_notified_, period_siren_})
    replay::write_flag(archive, flag);
  archive.write<std::int32_t>(goals_at_arming_);
  archive.write<std::int32_t>(replay::id_of(last_scorer_));
  archive.write<float>(goal_cooldown_);
  archive.write<std::int32_t>(fade_.mode);
  for (float value : {fade_.elapsed, fade_.duration, fade_.level, fade_.delay})
    archive.write<float>(value);
  // The count goes ahead of the entries, as the reader needs it to know how many follow.
  archive.write<std::uint32_t>(static_cast<std::uint32_t>(penalties_.entries().size()));
  for (const TimePenaltyList::tEntry& entry : penalties_.entries()) {
    archive.write<std::int32_t>(replay::id_of(entry.player));
    archive.write<float>(entry.seconds_left);
    replay::write_flag(archive, entry.sent_off);
  }
  // One state stands for the whole set, since the states are created and deleted together. When
  // they are gone, the false flag ends the record.
  const bool states = static_cast<bool>(states_[MS_PLAYING]);
  replay::write_flag(archive, states);
  if (states)
    for (std::int32_t id = MS_PLAYING; id <= MS_FREETHROW; ++id)
      states_[id]->serialize_replay_state(archive);
}

// Values are read into locals and reach the members after the last read, so a damaged one raises
// before flags, timers or penalties change. The base class's part and the states are the
// exception: they are restored in place.
void MatchModel::deserialize_replay_state(qapf::tArchive& archive) {
  Model::deserialize_replay_state(archive);
  if (!archive.in) return;
  qapf::Environment* game = get_environment();
  bool flags[9];
  for (bool& flag : flags) flag = replay::read_flag(archive, "a flag of the match");
  const std::int32_t goals_at_arming = archive.read<std::int32_t>();
  PlayerModel* last_scorer =
      replay::read_model<PlayerModel>(archive, game, true, "the last scorer");
  const float goal_cooldown = replay::read_finite(archive, "the goal cooldown");
  Fadeable fade;
  fade.mode = replay::read_range(archive, Fadeable::FM_IDLE, Fadeable::FM_OUT, "the fade mode");
  for (float* value : {&fade.elapsed, &fade.duration, &fade.level, &fade.delay})
    *value = replay::read_finite(archive, "a fade value");
  const std::uint32_t count = archive.read<std::uint32_t>();
  // Checked before the loop, so that a damaged count cannot drive it: 64 entries pass, 65 raise.
  if (count > MAX_TIME_PENALTIES) replay::fail("too many time penalties");
  TimePenaltyList penalties;
  for (std::uint32_t i = 0; i < count; ++i) {
    PlayerModel* player =
        replay::read_model<PlayerModel>(archive, game, false, "a suspended player");
    const float seconds = replay::read_finite(archive, "a time penalty's time");
    const bool sent_off = replay::read_flag(archive, "a time penalty's sent-off flag");
    // add takes no sent-off flag, so it is set on the last entry afterwards; this relies on add
    // appending.
    penalties.add(player, seconds);
    penalties.entries().back().sent_off = sent_off;
  }
  const bool states = replay::read_flag(archive, "the states flag");
  if (states) {
    // A seek back from the end of the match: the states come again.
    if (!states_[MS_PLAYING])
      for (std::int32_t id = MS_PLAYING; id <= MS_FREETHROW; ++id) states_[id] = new_state(id);
    for (std::int32_t id = MS_PLAYING; id <= MS_FREETHROW; ++id)
      states_[id]->deserialize_replay_state(archive);
  }

  // A new flag needs the same place in the writer's list and here, and a larger array.
  designated_ = flags[0];
  home_offence_ = flags[1];
  home_defence_ = flags[2];
  visitor_offence_ = flags[3];
  visitor_defence_ = flags[4];
  clock_running_ = flags[5];
  watch_disarmed_ = flags[6];
  over_notified_ = flags[7];
  period_siren_ = flags[8];
  goals_at_arming_ = goals_at_arming;
  last_scorer_ = last_scorer;
  goal_cooldown_ = goal_cooldown;
  fade_.mode = fade.mode;
  fade_.elapsed = fade.elapsed;
  fade_.duration = fade.duration;
  fade_.level = fade.level;
  fade_.delay = fade.delay;
  penalties_ = penalties;
  // These pointers are not in the record and may stem from the time before the seek.
  ended_penalties_.clear();
  // A snapshot from after the match has no states, so those still present go, once nothing more
  // can fail to be read.
  if (!states) delete_states();
}

}  // namespace ov
