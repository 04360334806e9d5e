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
  // How far from the goal (the nearest point between its posts) the
  // defenders line up and the thrower's team-mates wait for a rebound:
  // outside the 9 m line (metres).
  static constexpr float WALL_DISTANCE = 9.5f;
  // The point on the ray from the goal's centre along `way` that lies
  // `distance` from the goal's mouth, inside the side lines.
  static Ogre::Vector2 spot_from_goal(const Ogre::Vector2& goal_centre, Ogre::Vector2 way,
                                      float distance);

  explicit SevenMeterTeamGoal(TeamModel* team);

  std::int32_t update(float dt) override;
  void executor_update(PlayerModel& thrower);
  void defender_update();
  // A player this near his place needs no walk there (metres).
  static constexpr float PLACE_REACHED = 1.0f;
  // The free-throw line's distance from the goal's mouth (m); a way to a
  // place that passes within WAY_MARGIN of it (tested at WAY_SAMPLES points)
  // goes round the goal through points ROUND_DISTANCE from its mouth, at
  // most ROUND_STEP degrees about the goal's centre apart.
  static constexpr float FREE_LINE = 9.0f;
  static constexpr float WAY_MARGIN = 0.2f;
  static constexpr int WAY_SAMPLES = 16;
  static constexpr float ROUND_DISTANCE = 10.0f;
  static constexpr float ROUND_STEP = 20.0f;
  // Distance (m) from the goal's mouth: from the nearest point between its
  // posts.
  static float from_mouth(const Ogre::Vector2& goal_centre, const Ogre::Vector2& p);
  // Where a player at `from` heads for his place `spot` outside the 9 m
  // line: the place, or the next point of a way round the line.
  static Ogre::Vector2 way_round(const Ogre::Vector2& goal_centre, const Ogre::Vector2& from,
                                 const Ogre::Vector2& spot);

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  void walk_to_place(PlayerModel& player, const Ogre::Vector2& goal_centre,
                     const Ogre::Vector2& spot);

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
