#include "movement/SkeletonAnimatedModel.h"

namespace ov {

SkeletonAnimatedModel::SkeletonAnimatedModel(qapf::Environment* game) : PhysicalModel(game) {}

SkeletonAnimatedModel::~SkeletonAnimatedModel() = default;

std::uint16_t SkeletonAnimatedModel::find_bone_handle(const std::string&) const {
  return 0;
}

Ogre::Vector3 SkeletonAnimatedModel::get_bone_position(std::uint16_t) {
  return get_position();
}

void SkeletonAnimatedModel::set_locomotion_request(int) {}

}  // namespace ov
