/*
 * Builds small lists of pose elements and applies pose operations to just those. A selection comes
 * from select_chain or all, both filling it through add, and is then walked by reset_bones or
 * interpolate_bones, which leave unlisted elements of the pose untouched.
 */
#include "movement/BoneSelection.h"

#include "movement/PoseMath.h"

#include <OgreException.h>

#include <string>

namespace ov {
namespace movement {

void tBoneSelection::add(std::uint32_t element) {
  // Refusing duplicates also keeps count within the array, as there are only POSE_BONE_COUNT
  // distinct values below the bound.
  if (element >= qomgal::POSE_BONE_COUNT || contains(element)) return;
  elements[count++] = static_cast<std::uint8_t>(element);
}

bool tBoneSelection::contains(std::uint32_t element) const {
  for (std::uint8_t e : *this)
    if (e == element) return true;
  return false;
}

const tBoneSelection& tBoneSelection::all() {
  static const tBoneSelection every = [] {
    tBoneSelection s;
    for (std::uint32_t k = 0; k < BLENDED_ELEMENT_COUNT; ++k) s.add(k);
    return s;
  }();
  return every;
}

tBoneSelection select_chain(const qomgal::tBoneTable& table, std::uint16_t handle) {
  tBoneSelection chain;
  std::uint16_t h = handle;
  for (std::uint32_t steps = 0; h != 0; ++steps) {
    // The range test comes first because h indexes parents next. The step limit ends a walk
    // through a cycle of several bones, which the self-parent test alone would miss.
    if (h >= qomgal::MAX_SKELETON_BONES || steps == qomgal::MAX_SKELETON_BONES ||
        table.parents[h] == h)
      OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                  "Bone " + std::to_string(handle) + " does not descend from bone 0",
                  "ov::movement::select_chain");
    // Element is handle less one: a chain 3, 1, 0 adds 2 and then 0, and the loop stops at the
    // root.
    chain.add(h - 1u);
    h = table.parents[h];
  }
  return chain;
}

void reset_bones(qomgal::tPose& pose, const tBoneSelection& bones) {
  for (std::uint8_t k : bones) {
    pose.bone_orientations[k] = Ogre::Quaternion::IDENTITY;
    pose.bone_positions[k] = Ogre::Vector3::ZERO;
  }
}

void interpolate_bones(qomgal::tPose& out, const qomgal::tPose& a, const qomgal::tPose& b, float t,
                       const tBoneSelection& bones) {
  const float s = 1.0f - t;
  for (std::uint8_t k : bones) {
    out.bone_orientations[k] = nlerp(t, a.bone_orientations[k], b.bone_orientations[k]);
    out.bone_positions[k] = a.bone_positions[k] * s + b.bone_positions[k] * t;
  }
}

}  // namespace movement
}  // namespace ov
