/*
 * Keeps a body's Bullet objects together and moves them as one to the position the derived class
 * reports. The defaults suit a body that needs no sub-steps and ignores its contacts; a moving or
 * reacting body overrides them.
 */
#include "collision/Collidable.h"

#include "collision/Contact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cmath>

namespace ov {
namespace collision {

Collidable::Collidable() = default;

Collidable::~Collidable() = default;

void Collidable::update(float) {
  place_collision_objects(get_collision_position());
}

void Collidable::set_substep_position(int, int) {}

int Collidable::get_substep_count() {
  // The collision manager takes the greatest count among the bodies it moves, so 1 leaves the
  // choice to the others.
  return 1;
}

void Collidable::on_collision(const tContact&) {}

void Collidable::place_collision_objects(const Ogre::Vector4& p) {
  // A damaged position (no number) never reaches the collision world; the
  // objects keep their last placement.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  // Every object gets the same origin, so a body with several shapes has them all centred on one
  // point.
  for (CollisionObject& entry : collision_objects_)
    entry.object->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
}

void Collidable::add_collision_object(const CollisionObject& entry) {
  if (has_collision_object(entry.object)) return;
  entry.object->setUserPointer(this);
  collision_objects_.push_back(entry);
}

// The result points into the vector, so adding another object may invalidate it.
const CollisionObject* Collidable::find_collision_object(const btCollisionObject* object) const {
  for (const CollisionObject& entry : collision_objects_)
    if (entry.object == object) return &entry;
  return nullptr;
}

bool Collidable::has_collision_object(const btCollisionObject* object) const {
  return find_collision_object(object) != nullptr;
}

}  // namespace collision
}  // namespace ov
