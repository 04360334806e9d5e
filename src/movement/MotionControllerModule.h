#pragma once
// A source of the body's motion that the motion controller blends: the
// physical mover (locomotion) or a special animation.

#include "movement/BoneSelection.h"

#include <qomgal/Pose.h>
#include <qomgal/Transform.h>

#include <cstdint>

namespace ov {
namespace movement {

enum eModuleKind : std::int32_t { MK_MOVER = 1, MK_SPECIAL = 2 };

class MotionControllerModule {
 public:
  explicit MotionControllerModule(std::int32_t kind) : kind_(kind) {}
  virtual ~MotionControllerModule() = default;
  MotionControllerModule(const MotionControllerModule&) = delete;
  MotionControllerModule& operator=(const MotionControllerModule&) = delete;

  // Advances by dt seconds.
  virtual void update(float dt) = 0;
  // Resets the pose and writes the module's pose into it with weight w.
  void get_pose(qomgal::tPose& pose, float w) { get_bones(pose, tBoneSelection::all(), w); }
  // As get_pose, for the root and the listed bone elements only; the other
  // elements are left alone. A bone comes out the same as from get_pose.
  virtual void get_bones(qomgal::tPose& pose, const tBoneSelection& bones, float w) = 0;
  // The root of the module's pose (cheap: nothing is sampled).
  virtual qomgal::tTransform get_root_transform() const = 0;
  // Whether the controller may switch away from this module now.
  virtual bool is_interruptible() const = 0;
  // The mover takes a tMoverParameters, a special animation a
  // tSpecialAnimationRequest.
  virtual bool set_parameters(const void* parameters) = 0;
  // Whether the event's annotation fired during the last update.
  virtual bool has_event(std::int32_t event) const = 0;
  // Places the module's root.
  virtual void set_transform(const qomgal::tTransform& transform) = 0;
  // Cross-fade time when the controller leaves this module, seconds.
  virtual float get_blend_time() const { return 0.0f; }

  std::int32_t get_kind() const { return kind_; }

 private:
  std::int32_t kind_;
};

}  // namespace movement
}  // namespace ov
