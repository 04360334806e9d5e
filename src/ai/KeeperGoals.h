#pragma once
// The keeper's goals: KeeperGoal keeps him on an arc in front of his goal,
// at the point that suits the ball's angle, and throws the ball out to the
// best-placed team-mate; the two seven-metre goals bring thrower and keeper
// of a seven-metre throw to their spots and report when they stand ready.

#include "ai/BallGoals.h"
#include "ai/Goal.h"
#include "ai/MoveGoals.h"

#include <OgreVector.h>

#include <array>
#include <cstdint>

namespace ov {
class SevenMeter;
}

namespace ov::ai {

class KeeperGoal : public AgentGoal {
  QAPF_TYPE_RECORD(KeeperGoal, AgentGoal)

 public:
  // A point of the arc and the ball angles (radians) it covers.
  struct tKeeperPosition {
    Ogre::Vector2 point;
    float from;
    float to;
  };
  using tPositionTable = std::array<tKeeperPosition, 7>;
  // Farther than this from his formation place, metres, he runs back first.
  static constexpr float RETURN_DISTANCE = 5.0f;

  explicit KeeperGoal(PlayerModel* owner);
  // Never completes.
  std::int32_t update(float dt) override;
  // Hands the body back to the running set.
  void terminate() override;
  void set_owner(PlayerModel* owner) override;

  // The table for the goal at z = +20 (plus) or z = -20.
  static const tPositionTable& get_positions(bool goal_at_plus);
  // The ball's angle seen from the goal, radians: 0..pi for a ball in front.
  static float ball_angle(const Ogre::Vector2& ball, const Ogre::Vector2& goal);
  // The arc point for that angle; entry 1's when no range holds it.
  static Ogre::Vector2 position_for_angle(float angle, bool goal_at_plus);
  // Where the keeper stands for the ball: in line with where a free ball
  // coming at his goal will cross its line; with his own team on the ball
  // in the other half out towards the front of his area, following the
  // ball across (further out the further off it is); else his arc point.
  static Ogre::Vector2 spot_for_ball(const PlayerModel& keeper, BallModel& ball,
                                     const Ogre::Vector2& goal);
  // A free ball slower than this (m/s) coming at the goal draws him in line
  // with it (a shot is left to his save); within this many seconds of the line.
  static constexpr float ROLLING_SPEED = 12.0f;
  static constexpr float ROLLING_AHEAD = 4.0f;
  // Out from his line with his team on the ball in the other half: OUT_NEAR
  // metres with the ball at the centre line, OUT_FAR with it OUT_FAR_DEPTH
  // metres from his goal; across, OUT_ACROSS of the ball's x, at most
  // OUT_ACROSS_MOST.
  static constexpr float OUT_NEAR = 1.5f;
  static constexpr float OUT_FAR = 3.5f;
  static constexpr float OUT_FAR_DEPTH = 35.0f;
  static constexpr float OUT_ACROSS = 0.25f;
  static constexpr float OUT_ACROSS_MOST = 2.0f;
  // How well placed a team-mate is for the keeper's goal throw; higher is
  // better, a player in his own goal area is never wanted.
  static float rate_pass_receiver(const PlayerModel& candidate);

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  PassGoal pass_;
};

// Standing on his spot this long, seconds, a seven-metre player counts as
// ready even when he has not turned to his opponent yet.
constexpr float SEVEN_METER_READY_WAIT = 1.0f;
// Within this distance of his spot, metres, a seven-metre player stands on it.
constexpr float SEVEN_METER_SPOT_DISTANCE = 0.5f;
// The look-at lock of the seven-metre players.
constexpr int SEVEN_METER_LOOK_LOCK = 4;

class SevenMeterThrowerGoal : public AgentGoal {
  QAPF_TYPE_RECORD(SevenMeterThrowerGoal, AgentGoal)

 public:
  explicit SevenMeterThrowerGoal(PlayerModel* owner);
  void activate() override;
  void terminate() override;
  // Completes when the throw stops running.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;
  void set_seven_meter(SevenMeter* seven_meter) { seven_meter_ = seven_meter; }
  SevenMeter* get_seven_meter() const { return seven_meter_; }
  bool is_ready() const { return ready_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  SevenMeter* seven_meter_ = nullptr;
  GetBallGoal get_ball_;
  MoveToGoal move_;
  bool ready_ = false;
  float on_spot_time_ = 0.0f;  // seconds on the spot
};

class SevenMeterKeeperGoal : public AgentGoal {
  QAPF_TYPE_RECORD(SevenMeterKeeperGoal, AgentGoal)

 public:
  explicit SevenMeterKeeperGoal(PlayerModel* owner);
  void activate() override;
  void terminate() override;
  // Completes when the throw stops running.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;
  void set_seven_meter(SevenMeter* seven_meter) { seven_meter_ = seven_meter; }
  SevenMeter* get_seven_meter() const { return seven_meter_; }
  bool is_ready() const { return ready_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  SevenMeter* seven_meter_ = nullptr;
  MoveToGoal move_;
  bool ready_ = false;
  float on_spot_time_ = 0.0f;  // seconds on the spot
};

}  // namespace ov::ai
