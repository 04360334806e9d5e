#pragma once
// A model with a body that moves: position, velocity, the position at the
// start of the last update and a collision part. Metres, seconds.

#include "collision/Collidable.h"
#include "engine/ArchiveMath.h"
#include "engine/Model.h"

#include <OgreVector.h>

namespace ov {

class PhysicalModel : public Model, public collision::Collidable {
  QAPF_TYPE_RECORD(PhysicalModel, Model)
 public:
  explicit PhysicalModel(qapf::Environment* game);
  ~PhysicalModel() override;

  // Velocity, position, previous position: 3 x 12 bytes, little-endian floats.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // Places the collision objects, stores the previous position and moves by
  // velocity * dt through set_position (a body at rest is not moved).
  // Serves both the model and the collidable part.
  void update(float dt) override;

  virtual Ogre::Vector3 get_previous_position();
  virtual Ogre::Vector2 get_position_2d();
  virtual Ogre::Vector3 get_position();
  virtual Ogre::Vector3 get_velocity();
  virtual void set_position(const Ogre::Vector3& p);
  virtual void set_velocity(const Ogre::Vector3& v);

  // Closer than 0.9 m on the floor.
  bool is_near_position(const Ogre::Vector2& p);

  // (position, 0): where the collision objects stand.
  Ogre::Vector4 get_collision_position() override;

 protected:
  Ogre::Vector3 position_ = Ogre::Vector3::ZERO;
  Ogre::Vector3 velocity_ = Ogre::Vector3::ZERO;
  Ogre::Vector3 previous_position_ = Ogre::Vector3::ZERO;
};

// Court position (x, z) of a point (x, y, z).
Ogre::Vector2 to_2d_position(const Ogre::Vector3& p);

}  // namespace ov
