#pragma once
// Collision detection of a match over Bullet's collision world (no dynamics).
// Once per tick the fast bodies are swept in sub-steps; in each sub-step the
// deepest contact involving the ball is handed to both bodies, and the sweep
// ends after the first solid (non goal-inside) contact.

#include <memory>
#include <vector>

class btCollisionWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btCollisionObject;
class btPersistentManifold;

namespace ov {
namespace collision {

class Collidable;

class CollisionManager {
 public:
  CollisionManager();
  CollisionManager(const CollisionManager&) = delete;
  CollisionManager& operator=(const CollisionManager&) = delete;
  virtual ~CollisionManager();

  // Registers a collidable and enters its objects into the world with their
  // groups and masks. A second registration raises InvalidStateException.
  void add_object(Collidable* collidable);

  // One collision pass; dt is not used. Returns the number of sub-steps run.
  virtual int update(float dt);

  // Largest sub-step count asked for by a registered collidable, at least 1.
  int get_max_substep_count() const;
  // 0 outside update, 1..n while sub-step i runs.
  int get_current_substep() const { return current_substep; }

  btCollisionWorld* get_world() const { return world; }
  const std::vector<Collidable*>& get_collidables() const { return collidables; }

 private:
  // The first registered collidable whose entries hold the object.
  Collidable* find_owner(const btCollisionObject* object) const;
  bool is_ball(const btCollisionObject* object) const;
  // Hands every point of the manifold to both bodies; true when the contact
  // is solid (neither side is a goal inside) and the sweep must stop.
  bool deliver(btPersistentManifold* manifold);

  btDefaultCollisionConfiguration* configuration = nullptr;
  btCollisionDispatcher* dispatcher = nullptr;
  btBroadphaseInterface* broadphase = nullptr;
  btCollisionWorld* world = nullptr;
  std::vector<Collidable*> collidables;  // registration order, not owned
  int current_substep = 0;
};

}  // namespace collision
}  // namespace ov
