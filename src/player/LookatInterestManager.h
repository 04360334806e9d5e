#pragma once
// Decides where a player looks: at another model, the ball, along his own
// movement, at a point, at his own or the enemy goal, or at his team's
// formation centre, and hands that direction to the player's body. Actions
// and AI goals that must hold the body on a target lock it with their id;
// while locked every other request is refused. Each player owns one.

#include <OgreVector.h>

namespace qapf {
class Environment;
struct tArchive;
}  // namespace qapf

namespace ov {

class BallModel;
class PhysicalModel;
class PlayerModel;

class LookatInterestManager {
 public:
  enum eKind : int {
    LK_MODEL = 0,
    LK_BALL = 1,
    LK_MOVEMENT = 2,
    LK_POINT = 3,
    LK_OWN_GOAL = 4,
    LK_FORMATION = 5,
    LK_ENEMY_GOAL = 6
  };

  // Looks along the movement (+x while standing), no target, no lock.
  LookatInterestManager(PlayerModel* owner, BallModel* ball);

  // Requests: each does nothing while locked and returns whether the
  // manager was free (the request took effect).
  bool look_at_model(PhysicalModel* model);
  bool look_at_ball();
  bool look_at_movement_direction();
  // A point that is no number (or infinite) is logged and not taken; the
  // player keeps looking where he looked.
  bool look_at_position(const Ogre::Vector3& point);
  bool look_at_formation_point();
  // Only for a player of a team.
  bool look_at_enemy_goal();

  // Applies the current kind again (after the owner or the target moved).
  void update();
  // The direction (x, z) of the current kind; not normalised.
  Ogre::Vector2 get_look_direction();

  // True at once when free; a wrong id raises InvalidStateException.
  bool unlock(int id);
  void lock(int id) { lock_ = id; }
  int get_lock() const { return lock_; }
  bool is_locked() const { return lock_ != 0; }
  // Wanted look angle and current heading differ by less than 5 degrees.
  bool is_aligned() const;

  int get_kind() const { return kind_; }
  void set_kind(int kind) { kind_ = kind; }
  PhysicalModel* get_target() const { return target_; }
  const Ogre::Vector3& get_point() const { return point_; }
  void set_ball(BallModel* ball) { ball_ = ball; }
  // Snapshots: kind, target, point, lock and ball; references are model
  // ids, a damaged value raises qapf::ArchiveException.
  void write_state(qapf::tArchive& archive) const;
  void read_state(qapf::tArchive& archive, qapf::Environment* game);

 private:
  void apply();
  Ogre::Vector2 movement_direction();

  int kind_ = LK_MOVEMENT;
  PhysicalModel* target_ = nullptr;
  PlayerModel* owner_;
  BallModel* ball_;
  // The point of kind 3, and the remembered movement direction of kind 2.
  Ogre::Vector3 point_ = Ogre::Vector3::UNIT_X;
  int lock_ = 0;
};

}  // namespace ov
