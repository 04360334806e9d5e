#pragma once
// The team goals of the match states without open play: the seven-metre
// throw (both teams), the players leaving the court at the end of a period
// and entering it again one by one.

#include "ai/Goal.h"

namespace ov {
class MatchState7M;
}

namespace ov::ai {

class SevenMeterTeamGoal : public TeamGoal {
  QAPF_TYPE_RECORD(SevenMeterTeamGoal, TeamGoal)

 public:
  // How far in front of their goal the defenders line up (metres).
  static constexpr float WALL_DISTANCE = 9.25f;

  explicit SevenMeterTeamGoal(TeamModel* team);

  std::int32_t update(float dt) override;
  void executor_update(PlayerModel& thrower);
  void defender_update();

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  MatchState7M* seven_meter_state_ = nullptr;
};

class LeaveFieldTeamGoal : public TeamGoal {
  QAPF_TYPE_RECORD(LeaveFieldTeamGoal, TeamGoal)

 public:
  explicit LeaveFieldTeamGoal(TeamModel* team);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;

  float get_delay() const { return delay_; }
  bool is_done() const { return done_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  float delay_ = 0.0f;  // seconds
  bool done_ = false;
};

class EnterFieldTeamGoal : public TeamGoal {
  QAPF_TYPE_RECORD(EnterFieldTeamGoal, TeamGoal)

 public:
  explicit EnterFieldTeamGoal(TeamModel* team);

  void activate() override;
  std::int32_t update(float dt) override;

  float get_delay() const { return delay_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  float delay_ = 0.0f;  // seconds until the next player enters
};

}  // namespace ov::ai
