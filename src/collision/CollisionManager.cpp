#include "collision/CollisionManager.h"

#include "collision/Collidable.h"
#include "collision/Contact.h"
#include "common/Exceptions.h"

#include <btBulletCollisionCommon.h>
#include <qapf/LogStream.h>

#include <algorithm>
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

CollisionManager::CollisionManager() {
  configuration = new btDefaultCollisionConfiguration(btDefaultCollisionConstructionInfo());
  dispatcher = new btCollisionDispatcher(configuration);
  broadphase = new btAxisSweep3(btVector3(-100, -100, -100), btVector3(100, 100, 100), 16384);
  world = new btCollisionWorld(dispatcher, broadphase, configuration);
}

CollisionManager::~CollisionManager() {
  if (btIDebugDraw* drawer = world->getDebugDrawer()) {
    delete drawer;
    world->setDebugDrawer(nullptr);
  }
  // The objects belong to their collidables; take them out of the world
  // before it goes so that it does not touch them.
  for (Collidable* collidable : collidables)
    for (const CollisionObject& entry : collidable->get_collision_objects())
      world->removeCollisionObject(entry.object);
  delete world;
  delete broadphase;
  delete dispatcher;
  delete configuration;
}

void CollisionManager::add_object(Collidable* collidable) {
  if (std::find(collidables.begin(), collidables.end(), collidable) != collidables.end())
    raise_invalid_state(__LINE__, __FILE__, "Tried to add a collidable object more than once",
                        "ov::collision::CollisionManager::add_object");
  collidables.push_back(collidable);
  for (const CollisionObject& entry : collidable->get_collision_objects())
    world->addCollisionObject(entry.object, static_cast<int>(entry.group),
                              static_cast<int>(entry.mask));
}

int CollisionManager::get_max_substep_count() const {
  int n = 1;
  for (Collidable* collidable : collidables) n = std::max(n, collidable->get_substep_count());
  return n;
}

Collidable* CollisionManager::find_owner(const btCollisionObject* object) const {
  for (Collidable* collidable : collidables)
    if (collidable->has_collision_object(object)) return collidable;
  return nullptr;
}

bool CollisionManager::is_ball(const btCollisionObject* object) const {
  const Collidable* owner = find_owner(object);
  if (!owner) return false;
  // The ball is the one collidable whose sphere carries the ball group.
  for (const CollisionObject& entry : owner->get_collision_objects())
    if (entry.group == CG_BALL) return true;
  return false;
}

int CollisionManager::update(float) {
  current_substep = 0;
  const int n = get_max_substep_count();
  bool stop = false;
  int run = 0;
  for (int i = 1; i <= n && !stop; ++i) {
    current_substep = i;
    ++run;
    for (Collidable* collidable : collidables) collidable->set_substep_position(i, n);
    world->performDiscreteCollisionDetection();

    btPersistentManifold* chosen = nullptr;
    float best = 0.0f;
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
      if (!is_ball(manifold->getBody0()) && !is_ball(manifold->getBody1())) continue;
      float depth = 0.0f;
      for (int p = 0; p < manifold->getNumContacts(); ++p)
        depth = std::max(depth, std::fabs(manifold->getContactPoint(p).getDistance()));
      if (depth > best) {
        best = depth;
        chosen = manifold;
      }
    }
    if (chosen) {
      stop = deliver(chosen);
      chosen->clearManifold();
    }
  }
  current_substep = 0;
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
