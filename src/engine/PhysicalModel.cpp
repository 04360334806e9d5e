/*
 * Moves a body by its velocity and stores its motion. The update places the collision objects
 * before the body moves, then reads and sets the position through the virtual accessors, so
 * overrides of them take part; serialize and deserialize work on the fields directly.
 */
#include "engine/PhysicalModel.h"

#include <qapf/Archive.h>

namespace ov {

Ogre::Vector2 to_2d_position(const Ogre::Vector3& p) {
  return Ogre::Vector2(p.x, p.z);
}

PhysicalModel::PhysicalModel(qapf::Environment* game) : Model(game) {}

PhysicalModel::~PhysicalModel() = default;

void PhysicalModel::serialize(qapf::tArchive& archive) {
  Model::serialize(archive);
  // Without an output stream nothing is written and no error is raised.
  if (!archive.out) return;
  write_vector(archive, velocity_);
  write_vector(archive, position_);
  write_vector(archive, previous_position_);
}

void PhysicalModel::deserialize(qapf::tArchive& archive) {
  Model::deserialize(archive);
  if (!archive.in) return;
  // Same order as in serialize; no tags between the vectors would reveal a mismatch.
  velocity_ = read_vector(archive);
  position_ = read_vector(archive);
  previous_position_ = read_vector(archive);
}

void PhysicalModel::update(float dt) {
  collision::Collidable::update(dt);
  previous_position_ = get_position();
  if (velocity_.squaredLength() > 0.0f) set_position(previous_position_ + velocity_ * dt);
}

Ogre::Vector3 PhysicalModel::get_previous_position() {
  return previous_position_;
}

Ogre::Vector2 PhysicalModel::get_position_2d() {
  const Ogre::Vector3 p = get_position();
  return Ogre::Vector2(p.x, p.z);
}

Ogre::Vector3 PhysicalModel::get_position() {
  return position_;
}

Ogre::Vector3 PhysicalModel::get_velocity() {
  return velocity_;
}

void PhysicalModel::set_position(const Ogre::Vector3& p) {
  position_ = p;
}

void PhysicalModel::set_velocity(const Ogre::Vector3& v) {
  velocity_ = v;
}

bool PhysicalModel::is_near_position(const Ogre::Vector2& p) {
  // 0.81 is 0.9 squared, which saves the root; a distance of exactly 0.9 is not near.
  return get_position_2d().squaredDistance(p) < 0.81f;
}

Ogre::Vector4 PhysicalModel::get_collision_position() {
  const Ogre::Vector3 p = get_position();
  return Ogre::Vector4(p.x, p.y, p.z, 0.0f);
}

}  // namespace ov
