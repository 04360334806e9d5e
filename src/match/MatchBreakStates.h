#pragma once
// The breaks around a period: the players leave the court after a period
// (the screen fades out, stamina recovers, the period table decides what
// follows) and walk on before the next one (the screen fades in, the teams
// take their sides, and the team on FS_LEFT kicks off).

#include "match/MatchState.h"

namespace ov {

class TeamModel;

class MatchStateLeaveField : public MatchState {
  QAPF_TYPE_RECORD(MatchStateLeaveField, MatchState)
 public:
  // Seconds before players still on court are taken off at once.
  static constexpr float TIME_LIMIT = 15.0f;

  using MatchState::MatchState;
  void enter() override;
  void update(float dt) override;
  // The period transition.
  void exit() override;
  // The base record, the fade duration, a spare float.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // + the time limit.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  const char* get_log_name() const override { return "ms_leavefield"; }
  float get_time_limit() const { return time_limit_; }
  // A snapshot's (the match's play state carries it).
  void set_time_limit(float seconds) { time_limit_ = seconds; }

 private:
  float fade_duration_ = 5.0f;
  float reserved_ = 0.0f;
  float time_limit_ = 0.0f;
};

class MatchStateGotoField : public MatchState {
  QAPF_TYPE_RECORD(MatchStateGotoField, MatchState)
 public:
  // Seconds before the teams are placed at once.
  static constexpr float TIME_LIMIT = 10.0f;

  using MatchState::MatchState;
  void enter() override;
  void update(float dt) override;
  // The team on FS_LEFT takes the kick-off.
  void exit() override;
  // The base record, the fade duration, the elapsed time.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // + the time limit.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  const char* get_log_name() const override { return "ms_gotofield"; }
  float get_time_limit() const { return time_limit_; }
  // A snapshot's (the match's play state carries it).
  void set_time_limit(float seconds) { time_limit_ = seconds; }

 private:
  // Puts the team on court at once (a suspended or disqualified player stays off).
  void place_team(TeamModel& team);

  float elapsed_ = 0.0f;
  float fade_duration_ = 5.0f;
  float time_limit_ = 0.0f;
};

}  // namespace ov
