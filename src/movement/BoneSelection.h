#pragma once
// A set of pose bone elements (element k belongs to bone handle k + 1), so
// that a tick samples only the bones something reads instead of whole poses.

#include <qomgal/BoneTable.h>
#include <qomgal/Pose.h>

#include <array>
#include <cstdint>

namespace ov {
namespace movement {

// Elements an animation playback blends: handles 1 to 61.
constexpr std::uint32_t BLENDED_ELEMENT_COUNT = qomgal::MAX_SKELETON_BONES - 1;

struct tBoneSelection {
  std::array<std::uint8_t, qomgal::POSE_BONE_COUNT> elements{};
  std::uint32_t count = 0;

  const std::uint8_t* begin() const { return elements.data(); }
  const std::uint8_t* end() const { return elements.data() + count; }
  // Adds an element once; elements outside the pose are ignored.
  void add(std::uint32_t element);
  bool contains(std::uint32_t element) const;

  // Every element a playback blends (0 to 60), in order.
  static const tBoneSelection& all();
};

// The elements of the bones on the chain from `handle` up to the root (the
// root itself has none). Raises as qomgal::compute_model_space_pose does for
// a handle outside the table or a chain that does not reach the root.
tBoneSelection select_chain(const qomgal::tBoneTable& table, std::uint16_t handle);

// The listed elements to the binding pose (identity rotation, zero offset).
void reset_bones(qomgal::tPose& pose, const tBoneSelection& bones);

// qomgal::interpolate_poses for the listed elements only (same arithmetic).
void interpolate_bones(qomgal::tPose& out, const qomgal::tPose& a, const qomgal::tPose& b, float t,
                       const tBoneSelection& bones);

}  // namespace movement
}  // namespace ov
