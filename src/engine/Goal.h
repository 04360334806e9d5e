#pragma once
// One handball goal: posts, crossbar and nets as Bullet boxes the ball bounces
// off, and a box filling the inside of the goal where a ball wholly behind
// the line scores. The goal of side 1 (FS_LEFT) stands on the goal line
// z = +20, that of side 0 on z = -20. Its boxes are static: they never move.

#include "collision/Collidable.h"
#include "engine/Model.h"

#include <OgreVector.h>

#include <btBulletCollisionCommon.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ov {

class Goal : public Model, public collision::Collidable {
  QAPF_TYPE_RECORD(Goal, Model)
 public:
  // A goal without parts at the origin (the class registry's factory).
  explicit Goal(qapf::Environment* game);
  Goal(qapf::Environment* game, int side);
  ~Goal() override;

  // Nothing of a goal is stored and it never moves.
  void update(float dt) override;
  Ogre::Vector4 get_collision_position() override;

  // Centre of the goal on the goal line.
  Ogre::Vector3 get_position() const { return position_; }
  Ogre::Vector2 get_position_2d() const { return Ogre::Vector2(position_.x, position_.z); }
  int get_side() const { return side_; }
  bool is_left() const { return left_; }

  // Whether a ball with this centre and radius lies wholly behind the goal
  // line, between the posts, under the bar and in front of the back net:
  // it has crossed the line into the goal.
  bool holds_whole_ball(const Ogre::Vector3& centre, float radius) const;

  // Throw target for an aim in the goal mouth, aim components in [-1, 1]
  // (x: height, 1 low; y: across, 1 towards -x). With bounce a low aim now
  // and then becomes a shot into the floor before the goal.
  Ogre::Vector3 to_throw_offset(const Ogre::Vector2& aim, bool bounce);
  // The bounce of to_throw_offset alone, drawn from the game's generator: a
  // low target now and then moves into the floor before the goal.
  void bounce_low_throw(Ogre::Vector3& target);

  // Whether a ball centre lies on top of the goal: over the bar or the top
  // net, up to half a metre above them.
  bool holds_on_top(const Ogre::Vector3& centre) const;

  // Moves a ball centre that overlaps a post, the bar or a net out of it the
  // shortest way; true when it had to. Bodies and kicks may push a ball
  // lying at the frame into it, where the contacts could never free it.
  bool push_out_of_frame(Ogre::Vector3& centre, float radius) const;

  // The named parts ("Linker Pfosten", "Latte", ...), for display.
  const std::map<const btCollisionObject*, std::string>& get_names() const { return names_; }

 private:
  btCollisionObject* add_box(btBoxShape* shape, const Ogre::Vector3& centre, std::uint16_t group);

  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> parts_;  // inside box first, then the table order
  std::map<const btCollisionObject*, std::string> names_;
  Ogre::Vector3 position_ = Ogre::Vector3::ZERO;
  bool left_ = false;
  int side_ = 0;
};

}  // namespace ov
