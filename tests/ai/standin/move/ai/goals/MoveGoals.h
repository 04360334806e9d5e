#pragma once
// Temporary stand-in for the movement goals, used only while the real ones
// are not in the tree: the few operations the defence, keeper and field
// goals embed. Removed when the real header lands.

#include "ai/Goal.h"

#include <OgreVector.h>

namespace ov::ai {

class MoveToGoal : public AgentGoal {
  QAPF_TYPE_RECORD(MoveToGoal, AgentGoal)

 public:
  explicit MoveToGoal(PlayerModel* owner) : AgentGoal(owner) {}
  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;
  void issue_move();
  void set_target(const Ogre::Vector2& target) { target_ = target; }
  const Ogre::Vector2& get_target() const { return target_; }
  void set_move_flag(bool flag) { move_flag_ = flag; }

 private:
  float timer_ = 0.0f;
  bool finished_ = false;
  bool move_flag_ = false;
  Ogre::Vector2 target_ = Ogre::Vector2::ZERO;
};

class GoOnPositionGoal : public AgentGoal {
  QAPF_TYPE_RECORD(GoOnPositionGoal, AgentGoal)

 public:
  explicit GoOnPositionGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {}
  void activate() override;
  std::int32_t update(float dt) override;
  void set_offset(const Ogre::Vector2& offset) { offset_ = offset; }
  void set_formation_type(std::int32_t type) { formation_type_ = type; }

 private:
  void compute_target();

  Ogre::Vector2 offset_ = Ogre::Vector2::ZERO;
  std::int32_t formation_type_ = 3;
  MoveToGoal move_;
};

}  // namespace ov::ai
