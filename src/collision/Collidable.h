#pragma once
// A body that takes part in collision detection: it owns a list of Bullet
// collision objects and answers the collision manager. Mixed into models
// (physical models, goals); for a model, update(dt) is also its per-tick update.

#include "collision/CollisionObject.h"

#include <OgreVector.h>

#include <vector>

class btCollisionObject;

namespace ov {
namespace collision {

struct tContact;

class Collidable {
 public:
  Collidable();
  Collidable(const Collidable&) = delete;
  Collidable& operator=(const Collidable&) = delete;
  virtual ~Collidable();

  // Places every collision object at get_collision_position (translation
  // only; the rotation stays).
  virtual void update(float dt);
  // Places the objects for sub-step `step` of `steps` (1-based); nothing here.
  virtual void set_substep_position(int step, int steps);
  virtual int get_substep_count();
  // (x, y, z, 0) in metres.
  virtual Ogre::Vector4 get_collision_position() = 0;
  virtual void on_collision(const tContact& contact);

  // Appends the entry unless its Bullet object is already present; sets the
  // object's user pointer to this collidable. Call before registration.
  void add_collision_object(const CollisionObject& entry);
  const CollisionObject* find_collision_object(const btCollisionObject* object) const;
  bool has_collision_object(const btCollisionObject* object) const;
  const std::vector<CollisionObject>& get_collision_objects() const { return collision_objects_; }

  bool get_collidable_flag() const { return collidable_flag_; }
  void set_collidable_flag(bool flag) { collidable_flag_ = flag; }

  // Whether the body's latest move has already been swept for contacts
  // (CollisionManager::sweep); the tick's collision pass leaves such a body
  // where it stands. A body that moves clears it.
  bool is_move_swept() const { return move_swept_; }
  void set_move_swept(bool swept) { move_swept_ = swept; }

 protected:
  // Translation of every entry's object := p (x, y, z); a position that is
  // not a number leaves the objects where they are.
  void place_collision_objects(const Ogre::Vector4& p);

 private:
  std::vector<CollisionObject> collision_objects_;  // in the order added
  bool collidable_flag_ = true;
  bool move_swept_ = false;
};

}  // namespace collision
}  // namespace ov
