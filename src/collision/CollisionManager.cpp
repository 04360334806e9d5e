#include "collision/CollisionManager.h"

#include "collision/Collidable.h"
#include "collision/Contact.h"
#include "common/Exceptions.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>
#include <qapf/LogStream.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ov {
namespace collision {

namespace {

Ogre::Vector3 to_ogre(const btVector3& v) {
  return Ogre::Vector3(v.x(), v.y(), v.z());
}

// Unit vector, or zero for a zero vector.
Ogre::Vector3 safe_normalised(const Ogre::Vector3& v) {
  const float length = v.length();
  return length > 0.0f ? v / length : Ogre::Vector3::ZERO;
}

}  // namespace

std::uint64_t CollisionManager::next_revision() {
  // Games may run on threads of their own.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

CollisionManager::CollisionManager() : revision_(next_revision()) {
  // Pools for a few dozen objects; beyond them the library takes memory
  // from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  configuration_ = new btDefaultCollisionConfiguration(pools);
  dispatcher_ = new btCollisionDispatcher(configuration_);
  // The ball's sphere against a goal's boxes: the closed-form test, exact
  // and far cheaper than the general convex one, also for a ball deep
  // inside a goal.
  sphere_box_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  box_sphere_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  box_sphere_->m_swapped = true;
  dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           sphere_box_.get());
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           box_sphere_.get());
  broadphase_ = new btAxisSweep3(btVector3(-100, -100, -100), btVector3(100, 100, 100),
                                 static_cast<unsigned short>(MAX_OBJECTS));
  world_ = new btCollisionWorld(dispatcher_, broadphase_, configuration_);
  // Fixed objects keep the bounds they were registered with (they sleep);
  // only moving (active) ones are brought up to date before each detection.
  world_->setForceUpdateAllAabbs(false);
}

CollisionManager::~CollisionManager() {
  if (btIDebugDraw* drawer = world_->getDebugDrawer()) {
    delete drawer;
    world_->setDebugDrawer(nullptr);
  }
  // The objects belong to their collidables; take them out of the world
  // before it goes so that it does not touch them.
  for (Collidable* collidable : collidables_)
    for (const CollisionObject& entry : collidable->get_collision_objects())
      world_->removeCollisionObject(entry.object);
  delete world_;
  delete broadphase_;
  delete dispatcher_;
  delete configuration_;
}

void CollisionManager::add_object(Collidable* collidable) {
  if (std::find(collidables_.begin(), collidables_.end(), collidable) != collidables_.end())
    raise_invalid_state(__LINE__, __FILE__, "Tried to add a collidable object more than once",
                        "ov::collision::CollisionManager::add_object");
  if (entries_.size() + collidable->get_collision_objects().size() >
      static_cast<std::size_t>(MAX_OBJECTS))
    raise_invalid_state(__LINE__, __FILE__, "No room for more collision objects",
                        "ov::collision::CollisionManager::add_object");
  collidables_.push_back(collidable);
  revision_ = next_revision();
  movers_.reserve(collidables_.size());
  for (const CollisionObject& entry : collidable->get_collision_objects()) {
    btCollisionObject* object = entry.object;
    const bool fixed = entry.fixed;
    // A sleeping object is left out when the world brings bounds up to date.
    if (fixed) object->forceActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(object, static_cast<int>(entry.group), static_cast<int>(entry.mask));
    tEntry known{object, collidable, entry.group, entry.mask, fixed, btVector3(), btVector3()};
    object->getCollisionShape()->getAabb(object->getWorldTransform(), known.lo, known.hi);
    entries_.push_back(known);
  }
}

void CollisionManager::remove_object(Collidable* collidable) {
  const auto known = std::find(collidables_.begin(), collidables_.end(), collidable);
  if (known == collidables_.end()) return;
  collidables_.erase(known);
  revision_ = next_revision();
  movers_.erase(std::remove(movers_.begin(), movers_.end(), collidable), movers_.end());
  for (const CollisionObject& entry : collidable->get_collision_objects())
    world_->removeCollisionObject(entry.object);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [collidable](const tEntry& e) { return e.owner == collidable; }),
                 entries_.end());
}

void CollisionManager::reset_contacts() {
  // Out in reverse order and in again in order: the broadphase gives every
  // object back the handle it had, and pairs and manifolds start afresh.
  for (auto c = collidables_.rbegin(); c != collidables_.rend(); ++c) {
    const std::vector<CollisionObject>& entries = (*c)->get_collision_objects();
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
      world_->removeCollisionObject(e->object);
  }
  for (Collidable* collidable : collidables_)
    for (const CollisionObject& entry : collidable->get_collision_objects())
      world_->addCollisionObject(entry.object, static_cast<int>(entry.group),
                                 static_cast<int>(entry.mask));
}

int CollisionManager::get_max_substep_count() const {
  int n = 1;
  for (Collidable* collidable : collidables_) n = std::max(n, collidable->get_substep_count());
  return n;
}

Collidable* CollisionManager::find_owner(const btCollisionObject* object) const {
  for (Collidable* collidable : collidables_)
    if (collidable->has_collision_object(object)) return collidable;
  return nullptr;
}

bool CollisionManager::is_ball(const Collidable& collidable) {
  // The ball is the one collidable whose sphere carries the ball group.
  for (const CollisionObject& entry : collidable.get_collision_objects())
    if (entry.group == CG_BALL) return true;
  return false;
}

bool CollisionManager::is_ball(const btCollisionObject* object) const {
  const Collidable* owner = find_owner(object);
  return owner && is_ball(*owner);
}

bool CollisionManager::is_candidate(const btPersistentManifold* manifold,
                                    const Collidable* swept) const {
  for (const btCollisionObject* body : {manifold->getBody0(), manifold->getBody1()}) {
    if (swept) {
      if (swept->has_collision_object(body)) return true;
    } else if (is_ball(body) && !find_owner(body)->is_move_swept()) {
      return true;
    }
  }
  return false;
}

bool CollisionManager::overlaps_other(const Collidable& body, const CollisionObject& own,
                                      const btVector3& lo, const btVector3& hi) const {
  for (const tEntry& other : entries_) {
    if (other.owner == &body || !(other.group & own.mask) || !(own.group & other.mask)) continue;
    btVector3 other_lo = other.lo;
    btVector3 other_hi = other.hi;
    if (!other.fixed)
      other.object->getCollisionShape()->getAabb(other.object->getWorldTransform(), other_lo,
                                                 other_hi);
    if (TestAabbAgainstAabb2(lo, hi, other_lo, other_hi)) return true;
  }
  return false;
}

bool CollisionManager::may_touch(const Collidable& body) const {
  for (const CollisionObject& own : body.get_collision_objects()) {
    btVector3 lo, hi;
    own.object->getCollisionShape()->getAabb(own.object->getWorldTransform(), lo, hi);
    if (overlaps_other(body, own, lo, hi)) return true;
  }
  return false;
}

bool CollisionManager::move_may_touch(Collidable& body, int steps) {
  // The bounds of a move that only translates: those at its start and end together.
  body.set_substep_position(0, steps);
  const std::vector<CollisionObject>& own = body.get_collision_objects();
  swept_bounds_.resize(own.size());
  for (std::size_t k = 0; k < own.size(); ++k)
    own[k].object->getCollisionShape()->getAabb(own[k].object->getWorldTransform(),
                                                swept_bounds_[k].first, swept_bounds_[k].second);
  body.set_substep_position(steps, steps);
  for (std::size_t k = 0; k < own.size(); ++k) {
    btVector3 lo, hi;
    own[k].object->getCollisionShape()->getAabb(own[k].object->getWorldTransform(), lo, hi);
    lo.setMin(swept_bounds_[k].first);
    hi.setMax(swept_bounds_[k].second);
    if (overlaps_other(body, own[k], lo, hi)) return true;
  }
  return false;
}

bool CollisionManager::run_substep(const Collidable* swept) {
  world_->performDiscreteCollisionDetection();

  // Contacts are overlaps: a point Bullet reports within its contact
  // threshold while the shapes are still apart is none. The deepest inside
  // and the deepest solid contact are chosen separately (the first of equal
  // depths wins); a post as deep as the deepest net, give or take POLE_TIE,
  // is the solid contact.
  btPersistentManifold* inside = nullptr;
  btPersistentManifold* solid = nullptr;
  btPersistentManifold* pole = nullptr;
  float inside_depth = 0.0f;
  float solid_depth = 0.0f;
  float pole_depth = 0.0f;
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    if (!is_candidate(manifold, swept)) continue;
    float depth = 0.0f;
    for (int p = 0; p < manifold->getNumContacts(); ++p)
      depth = std::max(depth, -manifold->getContactPoint(p).getDistance());
    if (depth <= 0.0f) continue;
    const Collidable* owner0 = find_owner(manifold->getBody0());
    const CollisionObject* entry0 =
        owner0 ? owner0->find_collision_object(manifold->getBody0()) : nullptr;
    const Collidable* owner1 = find_owner(manifold->getBody1());
    const CollisionObject* entry1 =
        owner1 ? owner1->find_collision_object(manifold->getBody1()) : nullptr;
    if (!entry0 || !entry1) continue;
    const std::uint16_t groups = entry0->group | entry1->group;
    if (groups & CG_GOALAREA) {
      if (depth > inside_depth) {
        inside = manifold;
        inside_depth = depth;
      }
      continue;
    }
    if (depth > solid_depth) {
      solid = manifold;
      solid_depth = depth;
    }
    if ((groups & CG_POLE) && depth > pole_depth) {
      pole = manifold;
      pole_depth = depth;
    }
  }
  if (pole && pole_depth >= solid_depth - POLE_TIE) solid = pole;

  bool stop = false;
  if (inside) deliver(inside);
  if (solid) stop = deliver(solid);
  // Every sub-step sees only its own contacts.
  for (int m = 0; m < dispatcher_->getNumManifolds(); ++m) {
    btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    if (is_candidate(manifold, swept)) manifold->clearManifold();
  }
  return stop;
}

int CollisionManager::update(float) {
  current_substep_ = 0;
  movers_.clear();
  int n = 1;
  for (Collidable* collidable : collidables_)
    if (!collidable->is_move_swept()) {
      movers_.push_back(collidable);
      n = std::max(n, collidable->get_substep_count());
    }
  current_substep_count_ = n;
  bool stop = false;
  int run = 0;
  for (int i = 1; i <= n && !stop; ++i) {
    current_substep_ = i;
    ++run;
    bool touching = false;
    for (Collidable* mover : movers_) {
      mover->set_substep_position(i, n);
      touching = touching || (is_ball(*mover) && may_touch(*mover));
    }
    // Contacts are the moving ball's: without one that can meet anything
    // there is nothing to find.
    if (touching) stop = run_substep(nullptr);
  }
  current_substep_ = 0;
  current_substep_count_ = 0;
  movers_.clear();
  return run;
}

int CollisionManager::sweep(Collidable& body) {
  if (std::find(collidables_.begin(), collidables_.end(), &body) == collidables_.end()) return 0;
  const int n = std::max(1, body.get_substep_count());
  current_substep_count_ = n;
  int run = 0;
  // Far from everything the whole way, no sub-step can meet anything; the
  // body then ends where its last sub-step would have put it.
  if (move_may_touch(body, n)) {
    bool stop = false;
    for (int i = 1; i <= n && !stop; ++i) {
      current_substep_ = i;
      ++run;
      body.set_substep_position(i, n);
      if (may_touch(body)) stop = run_substep(&body);
    }
  } else {
    run = n;
  }
  current_substep_ = 0;
  current_substep_count_ = 0;
  body.set_move_swept(true);
  return run;
}

bool CollisionManager::deliver(btPersistentManifold* manifold) {
  const btCollisionObject* a = manifold->getBody0();
  const btCollisionObject* b = manifold->getBody1();
  Collidable* owner_a = find_owner(a);
  Collidable* owner_b = find_owner(b);
  const CollisionObject* entry_a = owner_a ? owner_a->find_collision_object(a) : nullptr;
  const CollisionObject* entry_b = owner_b ? owner_b->find_collision_object(b) : nullptr;
  if (!entry_a || !entry_b) return false;
  const int shape_a = a->getCollisionShape()->getShapeType();
  const int shape_b = b->getCollisionShape()->getShapeType();

  bool stop = false;
  for (int p = 0; p < manifold->getNumContacts(); ++p) {
    const btManifoldPoint& point = manifold->getContactPoint(p);
    if (point.getDistance() >= 0.0f) continue;  // apart, within Bullet's threshold
    Ogre::Vector3 raw;
    if (shape_a == BOX_SHAPE_PROXYTYPE && shape_b == SPHERE_SHAPE_PROXYTYPE) {
      raw = to_ogre(b->getWorldTransform().getOrigin() - point.getPositionWorldOnA());
    } else if (shape_a == SPHERE_SHAPE_PROXYTYPE && shape_b == BOX_SHAPE_PROXYTYPE) {
      raw = to_ogre(a->getWorldTransform().getOrigin() - point.getPositionWorldOnB());
    } else {
      ov::g_log << "Collision Shape Normal not supported, cobj1=" << shape_a << " cobj2=" << shape_b
                << qapf::logging::warn;
      continue;
    }
    const Ogre::Vector3 normal = safe_normalised(raw);

    tContact contact;
    contact.distance = point.getDistance();
    contact.normal_on_b = point.m_normalWorldOnB;
    contact.point_on_a = point.getPositionWorldOnA();
    contact.point = point;

    contact.other = owner_b;
    contact.other_object = b;
    contact.other_group = entry_b->group;
    contact.normal = -normal;
    owner_a->on_collision(contact);

    contact.other = owner_a;
    contact.other_object = a;
    contact.other_group = entry_a->group;
    contact.normal = normal;
    owner_b->on_collision(contact);

    if (entry_a->group != CG_GOALAREA && entry_b->group != CG_GOALAREA) stop = true;
  }
  return stop;
}

}  // namespace collision
}  // namespace ov
