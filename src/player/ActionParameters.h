#pragma once
// The parameters an action request carries from whoever orders it (agents,
// orders, commandos, the executor) to the action, and into replays and
// snapshots with the action or commando that holds them. Players and the
// ball are written as their model instance id (int32, -1 for none) and
// resolved on reading through the game's models; an id that names no model,
// or a model of another class, reads back as none. Every field is written,
// so that a record read back equals the one written.

#include <qapf/Environment.h>

#include <OgreVector.h>

#include <cstdint>
#include <string>

namespace qapf {
struct tArchive;
}  // namespace qapf

namespace ov {

class BallModel;
class Model;
class PlayerModel;

// The order of a pass.
struct tPassParameter {
  virtual ~tPassParameter() = default;

  PlayerModel* receiver = nullptr;
  // Must be the player who performs the pass.
  PlayerModel* giver = nullptr;
  Ogre::Vector2 vector = Ogre::Vector2::ZERO;
  // 1: an attack pass (the giver's attack-pass quality; the receiver on
  // the wings or the circle throws straight after the catch).
  std::int32_t kind = 0;
  bool first = false;  // a standing pass: the clip is chosen without the giver's movement
  // Turns within 20 instead of 60 degrees, no aiming error, the receiver
  // takes the ball without the hand-distance test.
  bool quick = false;
  // The giver takes part in player separation again when the pass ends.
  bool reenable = false;

  // Vector (2 floats), kind, giver id, receiver id (int32 each), then the
  // three flags (1 byte each).
  virtual void deserialize(qapf::tArchive& archive, qapf::Environment* game);
  virtual void serialize(qapf::tArchive& archive) const;
};

// The order of a catch, built by the receiver's agent when a pass to him
// starts.
struct tCatchBallParameter {
  // What follows a catch.
  static constexpr std::int32_t FOLLOW_NONE = 0;
  static constexpr std::int32_t FOLLOW_THROW = 5;  // a jump throw at the enemy goal

  virtual ~tCatchBallParameter() = default;

  // None for a ball that nobody passed (a free ball or a block).
  PlayerModel* passer = nullptr;
  Ogre::Vector3 point = Ogre::Vector3::ZERO;
  std::int32_t follow_up = FOLLOW_NONE;
  bool quick = false;  // copied from the pass

  // Passer id (int32), point (3 floats), follow-up (int32), quick (1 byte).
  virtual void deserialize(qapf::tArchive& archive, qapf::Environment* game);
  virtual void serialize(qapf::tArchive& archive) const;
};

// The order to pick up a free ball.
struct tGrabParameter {
  virtual ~tGrabParameter() = default;

  BallModel* ball = nullptr;

  // Ball id (int32).
  virtual void serialize(qapf::tArchive& archive) const;
  virtual void deserialize(qapf::tArchive& archive, qapf::Environment* game);
};

// The order of a throw at goal.
struct tThrowParameter {
  // Throw kinds: 2 is a jump throw, any other value a standing throw.
  static constexpr std::int32_t KIND_STANDING = 0;
  static constexpr std::int32_t KIND_JUMP = 2;

  // The throw picks its own aim point in the attacked goal instead of the
  // order point.
  bool choose_target = false;
  std::int32_t kind = KIND_STANDING;
  // Carried for whoever reads the order; the throw itself does not use it.
  PlayerModel* player = nullptr;
  Ogre::Vector3 point = Ogre::Vector3::ZERO;

  // Kind (int32), point (3 floats), player id (int32), choose-target (1 byte).
  void serialize(qapf::tArchive& archive) const;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game);
};

namespace bind {
// Where a move order makes the player look (part of the move order's
// parameter block).
struct tLookAtParameter {
  // proto::eLookatKind: LK_BALL 1, LK_AGENT 2, LK_GOAL 4, LK_POSITION 8.
  std::int32_t kind = 1;
  std::string target;
  Ogre::Vector3 point = Ogre::Vector3::ZERO;
};
}  // namespace bind

// A model's instance id, -1 for none.
std::int32_t model_id_of(const Model* model);
void write_model_id(qapf::tArchive& archive, const Model* model);
// A flag as one byte of a record.
void write_flag(qapf::tArchive& archive, bool flag);
bool read_flag(qapf::tArchive& archive);
// The game's model of that id and class; none for -1, an unknown id,
// another class or no game.
template <class T>
T* find_model(qapf::Environment* game, std::int32_t id) {
  if (!game || id < 0) return nullptr;
  return dynamic_cast<T*>(game->get_model(id));
}
PlayerModel* find_player(qapf::Environment* game, std::int32_t id);
BallModel* find_ball(qapf::Environment* game, std::int32_t id);

}  // namespace ov
