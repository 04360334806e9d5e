#pragma once
// A physical model whose body is a skeleton posed by the motion system. This
// is the part the ball and its collectors use: bone handles and positions and
// the locomotion request; the motion system fills it in.

#include "match/PhysicalModel.h"

#include <cstdint>
#include <string>

namespace ov {

class SkeletonAnimatedModel : public PhysicalModel {
  QAPF_TYPE_RECORD(SkeletonAnimatedModel, PhysicalModel)
 public:
  explicit SkeletonAnimatedModel(qapf::Environment* game);
  ~SkeletonAnimatedModel() override;

  // Handle of the named bone of the player skeleton; 0 without a skeleton.
  virtual std::uint16_t find_bone_handle(const std::string& name) const;
  // World position of a bone in the current pose; the body's position
  // without a skeleton.
  virtual Ogre::Vector3 get_bone_position(std::uint16_t handle);
  // Asks the motion controller for a locomotion set (0 running, 1 dribbling).
  virtual void set_locomotion_request(int request);
};

}  // namespace ov
