/*
 * Moves a model along its velocity and remembers where it stood before the step. Each update runs
 * the collision part first, then records the position, then moves. The archive holds velocity,
 * position and previous position after the base model's data, in the same order both ways.
 */
#include "match/PhysicalModel.h"

#include <qapf/Archive.h>

namespace ov {

// Projects onto the ground plane: the height is dropped and z becomes the 2D y.
Ogre::Vector2 to_2d_position(const Ogre::Vector3& p) {
  return Ogre::Vector2(p.x, p.z);
}

PhysicalModel::PhysicalModel(qapf::Environment* game) : Model(game) {}

PhysicalModel::~PhysicalModel() = default;

void PhysicalModel::serialize(qapf::tArchive& archive) {
  Model::serialize(archive);
  if (!archive.out) return;
  write_vector(archive, velocity);
  write_vector(archive, position);
  write_vector(archive, previous_position);
}

void PhysicalModel::deserialize(qapf::tArchive& archive) {
  Model::deserialize(archive);
  if (!archive.in) return;
  velocity = read_vector(archive);
  position = read_vector(archive);
  previous_position = read_vector(archive);
}

void PhysicalModel::update(float dt) {
  collision::Collidable::update(dt);
  // Must be taken before the move. A resting model thus ends with both positions equal.
  previous_position = get_position();
  if (velocity.squaredLength() > 0.0f) set_position(previous_position + velocity * dt);
}

Ogre::Vector3 PhysicalModel::get_previous_position() {
  return previous_position;
}

Ogre::Vector2 PhysicalModel::get_position_2d() {
  const Ogre::Vector3 p = get_position();
  return Ogre::Vector2(p.x, p.z);
}

Ogre::Vector3 PhysicalModel::get_position() {
  return position;
}

Ogre::Vector3 PhysicalModel::get_velocity() {
  return velocity;
}

void PhysicalModel::set_position(const Ogre::Vector3& p) {
  position = p;
}

void PhysicalModel::set_velocity(const Ogre::Vector3& v) {
  velocity = v;
}

bool PhysicalModel::is_near_position(const Ogre::Vector2& p) {
  // 0.81 is 0.9 squared, which saves the root. Offsets of 0.5 and 0.7 give 0.74 and count as near;
  // exactly 0.9 does not.
  return get_position_2d().squaredDistance(p) < 0.81f;
}

Ogre::Vector4 PhysicalModel::get_collision_position() {
  const Ogre::Vector3 p = get_position();
  return Ogre::Vector4(p.x, p.y, p.z, 0.0f);
}

}  // namespace ov
