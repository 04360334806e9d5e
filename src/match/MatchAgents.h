#pragma once
// What the match, the seven-metre throw and the shoot-out ask of the
// players' computer agents: the goals that walk a suspended player off the
// court (goal 12), bring the seven-metre keeper (13) and thrower (14) to
// their spots and report them ready, and the team AI's reset of its agents.
// The AI implements it; StandInMatchAgents puts the players straight where
// those goals would walk them, so that a match runs without the AI.

#include <cstdint>

namespace ov {

class PlayerModel;
class SevenMeter;
class TeamModel;

// The agent goal of each seven-metre role.
enum eSevenMeterRole : std::int32_t {
  SMR_KEEPER = 13,
  SMR_THROWER = 14,
};

// The agent goal that serves a time penalty.
constexpr std::int32_t TIME_PENALTY_GOAL = 12;

class IMatchAgents {
 public:
  virtual ~IMatchAgents() = default;
  // The player's next goal becomes the time-penalty goal.
  virtual void send_off(PlayerModel& player) = 0;
  // The player's time penalty is over.
  virtual void end_time_penalty(PlayerModel& player) = 0;
  // The player's next goal becomes his seven-metre goal, which gets the throw.
  virtual void start_seven_meter(PlayerModel& player, eSevenMeterRole role,
                                 SevenMeter& throw_sequence) = 0;
  // The player's seven-metre goal reports him ready on his spot.
  virtual bool is_seven_meter_ready(PlayerModel& player, eSevenMeterRole role) = 0;
  // The throw is over: the thrower's get-ball goal drops its flag.
  virtual void end_seven_meter(PlayerModel& thrower) = 0;
  // Every field player's agent drops its goal.
  virtual void reset_agents(TeamModel& team) = 0;
  // The player's seven-metre goals follow this throw from now on, and
  // nothing else changes (a restored snapshot rebuilt the throw).
  virtual void follow_seven_meter(PlayerModel& /*player*/, SevenMeter& /*throw_sequence*/) {}
};

class StandInMatchAgents : public IMatchAgents {
 public:
  // How near his spot a player counts as ready, metres.
  static constexpr float READY_DISTANCE = 0.5f;

  // Takes the player off the court at once, beside it on his team's half.
  void send_off(PlayerModel& player) override;
  // Brings him back on court beside the substitution point; a disqualified
  // player leaves the field players and a substitute of the bench takes his
  // place.
  void end_time_penalty(PlayerModel& player) override;
  // Puts the player on his spot facing the goal; the thrower takes the ball.
  void start_seven_meter(PlayerModel& player, eSevenMeterRole role,
                         SevenMeter& throw_sequence) override;
  // Whether the player stands on the spot of the throw he was sent to.
  bool is_seven_meter_ready(PlayerModel& player, eSevenMeterRole role) override;
  void end_seven_meter(PlayerModel&) override {}
  void reset_agents(TeamModel& team) override;

 private:
  const SevenMeter* throw_sequence_ = nullptr;
};

}  // namespace ov
