#pragma once
// Agent goals of a team's attack build-up: the pivot on the goal-area line,
// the back-court attackers around their positions, the wings on theirs.
// They keep the player near his attacking position, choose where he looks,
// and let the pivot shoot when he gets the ball close to the goal.

#include "ai/Goal.h"
#include "ai/MoveGoals.h"

#include <OgreVector.h>

#include <cstdint>

namespace ov {
class Goal;
class TeamModel;
struct tPosition;
}  // namespace ov

namespace ov::ai {

// The pivot stands 1.5 m outside the enemy goal-area line, a little further
// from the middle than the ball, and jumps to throw when he got the ball
// within 9 m of the goal. A ball he carried there himself (picked up in
// his own half) he passes back out to the best placed mate. Never
// completes.
class PivotGoal : public AgentGoal {
  QAPF_TYPE_RECORD(PivotGoal, AgentGoal)

 public:
  explicit PivotGoal(PlayerModel* owner);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  MoveToGoal& get_move() { return move_; }
  float get_ball_line_value() const { return ball_line_value_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  void place(float dt);
  void shoot_or_look();
  // Whether a pass back out is under way (or has just been asked for).
  bool pass_back();

  MoveToGoal move_;
  float timer_ = 0.0f;            // seconds until the next placement
  float ball_line_value_ = 0.0f;  // kept from the last placement that could tell
  bool held_ = false;             // held the ball at the last update
  bool caught_in_range_ = false;  // got the ball he holds within 9 m of the goal
};

// A back-court attacker around his position, with a new random offset
// every 0.7 to 1 s. A left or right back whose wing is on his way back out
// to his lane inside the goal area's width takes a spot 8 m or more from
// the middle at once and keeps to such spots until the wing is out of that
// width. Never completes.
class AttackerGoal : public AgentGoal {
  QAPF_TYPE_RECORD(AttackerGoal, AgentGoal)

 public:
  explicit AttackerGoal(PlayerModel* owner);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  GoOnPositionGoal& get_position_goal() { return position_goal_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  void look();

  GoOnPositionGoal position_goal_;
  float timer_ = 0.0f;  // seconds until the next offset
};

// A wing walks to his spot whenever he is 0.9 m or more away (runs while
// he is inside the goal area's width and his spot is not, or from far
// off) and watches the ball while he stands on it. His spot is his position, and after he
// has stood there STEP_AFTER_MIN to STEP_AFTER_MIN + STEP_AFTER_SPAN
// seconds a point 1 to 2 m out of his corner (up the court or in along the
// line), and after as long again his position: a wing never stands rooted
// through a long attack. The spot and the time stood are kept when the
// goal is given again (late in an attack the team's AI may hand it out
// anew every few ticks). Never completes.
class SidePlayerGoal : public AgentGoal {
  QAPF_TYPE_RECORD(SidePlayerGoal, AgentGoal)

 public:
  static constexpr float STEP_AFTER_MIN = 4.0f;   // seconds
  static constexpr float STEP_AFTER_SPAN = 3.0f;  // seconds
  // Metres from the middle a wing's step in along the line keeps him at.
  static constexpr float WING_WIDTH = 8.0f;
  // Metres off his lane from which a wing goes straight to his place.
  static constexpr float LANE_REACH = 1.5f;

  explicit SidePlayerGoal(PlayerModel* owner);

  std::int32_t update(float dt) override;
  void set_owner(PlayerModel* owner) override;

  MoveToGoal& get_move() { return move_; }
  // His spot against his formation position (zero: on it).
  const Ogre::Vector2& get_offset() const { return offset_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  // The next spot: out of his corner when he stood on his position, else
  // back on it.
  void take_next_spot(const Ogre::Vector2& position);
  Ogre::Vector2 way_to(const Ogre::Vector2& spot) const;
  // Runs while he is inside the goal area's width and his spot is not.
  void pace_for(const Ogre::Vector2& spot);

  MoveToGoal move_;
  Ogre::Vector2 offset_ = Ogre::Vector2::ZERO;
  float standing_ = 0.0f;    // seconds he has stood on his spot
  float step_after_ = 0.0f;  // seconds of standing before the next spot; 0: not drawn yet
};

// The attack position a field player of the team plays: his own, unless a
// wing's place is empty (its player sitting out a suspension, on his way
// off in a change or off the court) and he stands in for him: the back on
// that side takes the empty wing's lane (the nearest to it), or the pivot
// when that back cannot (he is off too, or a human leads him). The team
// keeps its width on both sides while a player short.
const tPosition& attack_place_of(TeamModel& team, PlayerModel& player);

// Where the line from the ball to the defending team's own goal meets that
// goal's goal-area line, as the line parameter 0..1. Leaves value alone and
// returns false when it cannot be told (no match, no field, no crossing).
bool compute_ball_line_value(const TeamModel& defending, float& value);

// The goal-area-line parameter at which the pivot stands for a ball-line
// value: 0.075 further from the middle, kept within [0.225, 0.775].
float pivot_line_parameter(float ball_line_value);

}  // namespace ov::ai
