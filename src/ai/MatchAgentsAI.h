#pragma once
// The match's requests to the players' agents, carried out by the AI's
// goals: the time-penalty goal walks a suspended player off and back, the
// seven-metre goals bring thrower and keeper to their spots and say when
// they stand ready. Players without an AI agent (a test's, a replay's) are
// treated as the stand-in does: placed at once, ready on their spot.

#include "match/MatchAgents.h"

namespace ov::ai {

class MatchAgentsAI : public IMatchAgents {
 public:
  // The next goal becomes the time-penalty goal if the agent accepts goals;
  // from now on it takes no other until the goal ends.
  void send_off(PlayerModel& player) override;
  // The time-penalty goal sees the end of the penalty by itself.
  void end_time_penalty(PlayerModel& player) override;
  // The seven-metre goal of the role gets the throw; it becomes the next
  // goal if the agent accepts goals.
  void start_seven_meter(PlayerModel& player, eSevenMeterRole role,
                         SevenMeter& throw_sequence) override;
  // The goal of the role runs and reports its player ready.
  bool is_seven_meter_ready(PlayerModel& player, eSevenMeterRole role) override;
  // The thrower's get-ball goal stops ignoring the goal areas.
  void end_seven_meter(PlayerModel& thrower) override;
  // The team AI clears its field players' goals (the keeper keeps his).
  void reset_agents(TeamModel& team) override;
  // Both seven-metre goals of the player's agent take the throw.
  void follow_seven_meter(PlayerModel& player, SevenMeter& throw_sequence) override;

 private:
  StandInMatchAgents stand_in_;
};

}  // namespace ov::ai
