#pragma once
// The goals of a defending player. The team's defence goal splits its field
// players into line defenders (DefendGoal: a place on the own goal-area
// line, chosen by the defence script), interceptors (InterceptionGoal:
// cover an opponent in front of the line) and at most one defender who
// holds the ball carrier (HoldEnemyGoal).

#include "ai/Goal.h"
#include "ai/MoveGoals.h"

#include <OgreVector.h>

#include <cstdint>

namespace ov::ai {

class DefendTeamGoal;

class DefendGoal : public AgentGoal {
  QAPF_TYPE_RECORD(DefendGoal, AgentGoal)

 public:
  // 0 far from the own goal (run, look where he runs), 1 on the line, the
  // ball away (watch the nearest back-court player), 2 on the line, the
  // ball near (watch the ball).
  enum eMode : std::int32_t { MODE_FAR = 0, MODE_LINE = 1, MODE_BALL = 2 };

  explicit DefendGoal(PlayerModel* owner);
  void activate() override;
  void terminate() override;
  // Never completes.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  // Written by the team's defence goal.
  void set_index(std::int32_t index) { index_ = index; }
  void set_count(std::int32_t count) { count_ = count; }
  void set_ball_line_value(float value) { ball_line_value_ = value; }
  std::int32_t get_index() const { return index_; }
  std::int32_t get_count() const { return count_; }
  float get_ball_line_value() const { return ball_line_value_; }

  std::int32_t get_mode() const { return mode_; }
  float get_last_value() const { return last_value_; }
  const Ogre::Vector2& get_target() const { return move_.get_target(); }
  const MoveToGoal& get_move() const { return move_; }
  // How far outside the goal-area line a line defender stands.
  static constexpr float LINE_MARGIN = 0.5f;
  // How far a new place must lie from the one he goes to before he takes
  // it (m), and how far from his place he stands without walking (m).
  static constexpr float SHIFT_STEP = 1.5f;
  static constexpr float STAND_REACH = 0.5f;
  // The place on the line for a script value (clamped to 0..1): just
  // outside the goal-area line.
  Ogre::Vector2 place_for_value(float value) const;

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  void choose_mode();
  void choose_pace();
  void look();
  void place();

  float last_value_ = 0.0f;
  float ball_line_value_ = 0.0f;
  std::int32_t index_ = 0;
  std::int32_t count_ = 1;
  float timer_ = 0.0f;  // seconds until the next placement
  std::int32_t mode_ = MODE_FAR;
  MoveToGoal move_;
};

class HoldEnemyGoal : public AgentGoal {
  QAPF_TYPE_RECORD(HoldEnemyGoal, AgentGoal)

 public:
  explicit HoldEnemyGoal(PlayerModel* owner);
  // Without an enemy it raises InvalidStateException.
  void activate() override;
  void terminate() override;
  // Completes once the enemy has lost the ball, when asked to.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  void set_enemy(PlayerModel* enemy) { enemy_ = enemy; }
  PlayerModel* get_enemy() const { return enemy_; }
  void set_until_ball_lost(bool until) { until_ball_lost_ = until; }
  bool get_until_ball_lost() const { return until_ball_lost_; }
  const Ogre::Vector2& get_target() const { return move_.get_target(); }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  PlayerModel* enemy_ = nullptr;
  MoveToGoal move_;
  bool until_ball_lost_ = false;
};

class InterceptionGoal : public AgentGoal {
  QAPF_TYPE_RECORD(InterceptionGoal, AgentGoal)

 public:
  explicit InterceptionGoal(PlayerModel* owner);
  void activate() override;
  void terminate() override;
  // Fails when no opponent is left to cover.
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  // Keeps the team's list of attacked opponents up to date.
  void set_enemy(PlayerModel* enemy);
  PlayerModel* get_enemy() const { return enemy_; }
  // The opponent nearest the middle between ball and own position who is
  // neither on the ball nor attacked by a team-mate.
  void choose_enemy();
  // How much nearer the goal than his place in the system he covers.
  static constexpr float DEPTH_GIVE = 1.0f;
  // Stands between the enemy and the ball, at most 1.5 m from him, and no
  // nearer the own goal than his place less DEPTH_GIVE.
  void cover_enemy(float dt);
  void set_position(const Ogre::Vector2& position) { position_ = position; }
  const Ogre::Vector2& get_position() const { return position_; }
  const Ogre::Vector2& get_target() const { return move_.get_target(); }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  DefendTeamGoal* team_goal() const;

  float timer_ = 0.0f;
  PlayerModel* enemy_ = nullptr;
  Ogre::Vector2 position_ = Ogre::Vector2::ZERO;
  MoveToGoal move_;
  GoOnPositionGoal position_goal_;
};

}  // namespace ov::ai
