#pragma once
// Collision detection of a match over Bullet's collision world (no dynamics).
// A moving body is swept in sub-steps. In each sub-step the ball's deepest
// contact with a goal's inside and its deepest contact with a solid part
// (post, bar, net) are handed to both bodies, the inside first; of a post
// and a net that the ball meets equally deep (within POLE_TIE) the post
// wins. Only overlapping shapes are in contact. The sweep ends after the
// first solid contact.
//
// The ball sweeps its own move as soon as it has moved (sweep), so that no
// one sees it inside a goal part; the tick's pass (update) sweeps only the
// bodies whose move has not been swept yet.

#include "collision/CollisionObject.h"

#include <LinearMath/btVector3.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class btCollisionWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btCollisionObject;
class btPersistentManifold;
struct btCollisionAlgorithmCreateFunc;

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
  // Takes a registered collidable's objects out of the world and forgets
  // it; nothing for one that is not registered. A body that leaves the game
  // before the manager does goes out this way.
  void remove_object(Collidable* collidable);

  // Penetration depths closer than this (metres) count as equal when a
  // post competes with a net: the frame stands in front of the net.
  static constexpr float POLE_TIE = 0.001f;
  // Room for collision objects: a match has a few dozen. The world is
  // built for every seven-metre throw, so it is made small: its memory is
  // set up (and first touched) in the tick that starts the throw.
  static constexpr int MAX_OBJECTS = 1024;

  // The tick's collision pass over the bodies whose move has not been
  // swept; dt is not used. Returns the number of sub-steps run.
  virtual int update(float dt);
  // Sweeps one registered body's move now, in its own sub-steps, with only
  // its own contacts; the move counts as swept afterwards. Returns the
  // number of sub-steps run (0 for a body that is not registered).
  int sweep(Collidable& body);

  // Takes every object out of the world and enters it again, in
  // registration order: the world forgets its pairs and cached contact
  // points, so that what it finds from now on depends only on where the
  // objects stand. A game that restores a snapshot does this, and does it
  // at the moments its snapshots are taken.
  void reset_contacts();

  // Largest sub-step count asked for by a registered collidable, at least 1.
  int get_max_substep_count() const;
  // 0 outside a pass, 1..n while sub-step i of n runs.
  int get_current_substep() const { return current_substep_; }
  // n of the running pass, 0 outside a pass.
  int get_current_substep_count() const { return current_substep_count_; }

  btCollisionWorld* get_world() const { return world_; }
  const std::vector<Collidable*>& get_collidables() const { return collidables_; }
  // Changes whenever a collidable is added or removed, and differs between
  // managers: a list drawn from get_collidables() stays good while it is
  // the same.
  std::uint64_t get_revision() const { return revision_; }

 private:
  // A registered object as the sub-step pre-check sees it.
  struct tEntry {
    btCollisionObject* object;
    const Collidable* owner;
    std::uint16_t group;
    std::uint16_t mask;
    bool fixed;  // static: bounds taken once, at registration
    btVector3 lo, hi;
  };

  // The first registered collidable whose entries hold the object.
  Collidable* find_owner(const btCollisionObject* object) const;
  static bool is_ball(const Collidable& collidable);
  bool is_ball(const btCollisionObject* object) const;
  // Whether a manifold is one the running pass delivers: it involves a
  // moving ball (update), or the swept body (sweep).
  bool is_candidate(const btPersistentManifold* manifold, const Collidable* swept) const;
  // Whether bounds of the body's object `own` overlap those of an object
  // of another body that it can meet.
  bool overlaps_other(const Collidable& body, const CollisionObject& own, const btVector3& lo,
                      const btVector3& hi) const;
  // Whether any object of the body, where it stands, overlaps the bounds of
  // an object it can meet; without that a detection can find no contact.
  bool may_touch(const Collidable& body) const;
  // The same for the body's whole move of `steps` sub-steps (placing it at
  // its start and then at its end).
  bool move_may_touch(Collidable& body, int steps);
  // Sub-step i of n: detection, delivery; true when a solid contact ends the pass.
  bool run_substep(const Collidable* swept);
  // Hands every overlapping point of the manifold to both bodies; true when
  // a point was handed over and the contact is solid (neither side is a goal
  // inside), so that the pass must stop.
  bool deliver(btPersistentManifold* manifold);

  std::unique_ptr<btCollisionAlgorithmCreateFunc> sphere_box_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> box_sphere_;
  btDefaultCollisionConfiguration* configuration_ = nullptr;
  btCollisionDispatcher* dispatcher_ = nullptr;
  btBroadphaseInterface* broadphase_ = nullptr;
  btCollisionWorld* world_ = nullptr;
  std::vector<Collidable*> collidables_;  // registration order, not owned
  std::vector<tEntry> entries_;           // every registered object, registration order
  std::vector<Collidable*> movers_;       // scratch of update(): the unswept bodies
  std::vector<std::pair<btVector3, btVector3>> swept_bounds_;  // scratch of sweep()
  int current_substep_ = 0;
  int current_substep_count_ = 0;
  std::uint64_t revision_ = 0;
  // A new, never used revision.
  static std::uint64_t next_revision();
};

}  // namespace collision
}  // namespace ov
