#pragma once
// One Bullet collision object of a collidable, with the broadphase group and
// mask it is entered into the world with. Two objects meet only when each
// one's group is in the other's mask. An object entered as fixed must not
// move once it is registered: the world keeps the bounds it had then and
// never brings them up to date.

#include <cstdint>

class btCollisionObject;

namespace ov {
namespace collision {

// Collision groups (bit flags).
enum eCollisionGroup : std::uint16_t {
  CG_BALL = 2,           // the ball's sphere
  CG_POLE = 4,           // goal posts and crossbar
  CG_GOALAREA = 0x1000,  // the box filling the inside of a goal
  CG_NET = 0x2000,       // the net boxes of a goal
};

// The mask the ball carries: posts, goal insides and nets.
constexpr std::uint16_t BALL_MASK = CG_POLE | CG_GOALAREA | CG_NET;

class CollisionObject {
 public:
  CollisionObject() = default;
  CollisionObject(btCollisionObject* object, std::uint16_t group, std::uint16_t mask,
                  bool fixed = false)
      : object(object), group(group), mask(mask), fixed(fixed) {}
  CollisionObject(const CollisionObject&) = default;
  CollisionObject& operator=(const CollisionObject&) = default;
  virtual ~CollisionObject() = default;

  // Owned by the collidable that created it, not by this entry.
  btCollisionObject* object = nullptr;
  std::uint16_t group = 0;
  std::uint16_t mask = 0;
  bool fixed = false;  // never moves (a goal's boxes)
};

}  // namespace collision
}  // namespace ov
