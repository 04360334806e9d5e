#pragma once
// The commands that act on one player (nested in PlayerModel): every
// change a controller makes to a player goes through them, so that a match
// replays from its commands. Each writes every field after the command
// record, so that a command read back from a replay writes the same bytes
// and does the same thing as the live one; player and ball references are
// written as model instance ids and resolved when the command is
// dispatched. A command that fails when dispatched (a bad value, a refused
// order) is logged and dropped; nothing leaves the tick.

#include "engine/GameCommand.h"
#include "player/ActionExecutor.h"
#include "player/ActionParameters.h"
#include "player/PlayerModel.h"

#include <OgreVector.h>

#include <cstdint>
#include <string>

namespace ov {

// BlockCommando: the executor's set_blocking.
class PlayerModel::BlockCommando : public GameCommand {
  QAPF_TYPE_RECORD(BlockCommando, GameCommand)
 public:
  BlockCommando() = default;
  BlockCommando(PlayerModel* player, bool on, float delay = 0.0f)
      : GameCommand(player, delay), on(on) {}
  void Dispatch(Model* model) override;
  // The command record, on (1 byte).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  bool on = false;
};

// HaltCommando: the body stops where it stands (0 through a move order, 1
// through a guard walk; other kinds do nothing).
class PlayerModel::HaltCommando : public GameCommand {
  QAPF_TYPE_RECORD(HaltCommando, GameCommand)
 public:
  HaltCommando() = default;
  HaltCommando(PlayerModel* player, std::int32_t kind, float delay = 0.0f)
      : GameCommand(player, delay), halt_kind(kind) {}
  void Dispatch(Model* model) override;
  // The command record, halt kind (int32).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::int32_t halt_kind = 0;
};

// MoveCommando: a movement order by move kind: 0 idle, 2 run (flag: the
// task's flag), 3 run and then face `point`, 4 sprint, 5 guard walk, 6
// guard walk standing; other kinds are refused ("Movekind not implemented
// in commando yet").
class PlayerModel::MoveCommando : public GameCommand {
  QAPF_TYPE_RECORD(MoveCommando, GameCommand)
 public:
  MoveCommando() = default;
  MoveCommando(PlayerModel* player, const Ogre::Vector2& target, std::int32_t move_kind,
               bool flag = false, const Ogre::Vector3& point = Ogre::Vector3::ZERO,
               float delay = 0.0f)
      : GameCommand(player, delay),
        point(point),
        target(target),
        flag(flag),
        move_kind(move_kind) {}
  void Dispatch(Model* model) override;
  // The command record, then 28 bytes: point (3 floats), target (2 floats),
  // flag (1 byte), three zero bytes, move kind (int32).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  Ogre::Vector3 point = Ogre::Vector3::ZERO;
  Ogre::Vector2 target = Ogre::Vector2::ZERO;  // court x and z
  bool flag = false;
  std::int32_t move_kind = 2;
};

// PlayAnimationCommando: carries a clip's name; dispatching does nothing.
class PlayerModel::PlayAnimationCommando : public GameCommand {
  QAPF_TYPE_RECORD(PlayAnimationCommando, GameCommand)
 public:
  PlayAnimationCommando() = default;
  PlayAnimationCommando(PlayerModel* player, const std::string& animation, float delay = 0.0f)
      : GameCommand(player, delay), animation(animation) {}
  void Dispatch(Model* model) override;
  // The command record, the name (int32 length, bytes).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::string animation;
};

// ThrowCommando: the executor's throw request. With `bounce`, a low point
// may first move into the floor before the thrower's enemy goal
// (Goal::bounce_low_throw); with `displace`, the point moves by a random
// step of at most 0.4 m whose components are never negative. Both are drawn
// from the game's generator when the command is dispatched (so a replay
// draws them too, and whoever raises it draws nothing).
class PlayerModel::ThrowCommando : public GameCommand {
  QAPF_TYPE_RECORD(ThrowCommando, GameCommand)
 public:
  ThrowCommando() = default;
  ThrowCommando(PlayerModel* player, const tThrowParameter& order, float delay = 0.0f);
  ThrowCommando(PlayerModel* player, const tThrowParameter& order, bool displace, float delay);
  ThrowCommando(PlayerModel* player, const tThrowParameter& order, bool displace, bool bounce,
                float delay);
  void Dispatch(Model* model) override;
  // The command record, order point (3 floats), throw kind (int32), the
  // order's player id (int32), choose-target (1 byte), displace (1 byte),
  // bounce (1 byte).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  tThrowParameter order;
  std::int32_t player_id = -1;  // resolved when dispatched
  bool displace = false;
  bool bounce = false;
};

// PassBallCommando: the executor's pass request (the pass checks it).
class PlayerModel::PassBallCommando : public GameCommand {
  QAPF_TYPE_RECORD(PassBallCommando, GameCommand)
 public:
  PassBallCommando() = default;
  PassBallCommando(PlayerModel* player, const tPassParameter& pass, float delay = 0.0f);
  void Dispatch(Model* model) override;
  // The command record, receiver id, giver id (int32 each), the vector (2
  // floats), pass kind (int32), the three flags (1 byte each).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  tPassParameter pass;
  std::int32_t receiver_id = -1;
  std::int32_t giver_id = -1;
};

// GrabBallCommando: the grab becomes the next action, unless it runs.
class PlayerModel::GrabBallCommando : public GameCommand {
  QAPF_TYPE_RECORD(GrabBallCommando, GameCommand)
 public:
  GrabBallCommando() = default;
  GrabBallCommando(PlayerModel* player, BallModel* ball, float delay = 0.0f);
  void Dispatch(Model* model) override;
  // The command record, the ball's id (int32), resolved when read.
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  tGrabParameter grab;
  std::int32_t ball_id = -1;
};

// DropBallCommando: the drop becomes the next action, unless it runs.
class PlayerModel::DropBallCommando : public GameCommand {
  QAPF_TYPE_RECORD(DropBallCommando, GameCommand)
 public:
  DropBallCommando() = default;
  explicit DropBallCommando(PlayerModel* player, float delay = 0.0f) : GameCommand(player, delay) {}
  void Dispatch(Model* model) override;
  // The command record alone.
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
};

// MarkerCommando: the player's marker number (display state).
class PlayerModel::MarkerCommando : public GameCommand {
  QAPF_TYPE_RECORD(MarkerCommando, GameCommand)
 public:
  MarkerCommando() = default;
  MarkerCommando(PlayerModel* player, std::int32_t marker, float delay = 0.0f)
      : GameCommand(player, delay), marker(marker) {}
  void Dispatch(Model* model) override;
  // The command record, marker (int32).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::int32_t marker = 0;
};

// HoldCommando: the player's hold request (refused outside Playing).
class PlayerModel::HoldCommando : public GameCommand {
  QAPF_TYPE_RECORD(HoldCommando, GameCommand)
 public:
  HoldCommando() = default;
  HoldCommando(PlayerModel* player, const tHoldParameter& hold, float delay = 0.0f);
  void Dispatch(Model* model) override;
  // The command record, the hold's name (string), the opponent's id (int32).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  tHoldParameter hold;
  std::int32_t opponent_id = -1;
};

// DekeCommando: the feint becomes the next action with its direction,
// unless a feint runs.
class PlayerModel::DekeCommando : public GameCommand {
  QAPF_TYPE_RECORD(DekeCommando, GameCommand)
 public:
  DekeCommando() = default;
  DekeCommando(PlayerModel* player, std::int32_t direction, float delay = 0.0f)
      : GameCommand(player, delay), direction(direction) {}
  void Dispatch(Model* model) override;
  // The command record, direction (int32: 0 left to right, 1 right to left).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::int32_t direction = 0;
};

// HumanStepCommando: what a human's tick sets on his player: the marker
// (display state), the locomotion request, and the look along his run.
class HumanStepCommando : public GameCommand {
  QAPF_TYPE_RECORD(HumanStepCommando, GameCommand)
 public:
  HumanStepCommando() = default;
  HumanStepCommando(PlayerModel* player, std::int32_t marker, std::int32_t locomotion,
                    float delay = 0.0f)
      : GameCommand(player, delay), marker(marker), locomotion(locomotion) {}
  void Dispatch(Model* model) override;
  // The command record, marker and locomotion request (int32 each).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::int32_t marker = 0;
  std::int32_t locomotion = 0;
};

// HumanControlCommando: a human's hand-over: whether a human steers the
// player. Taking him marks him steered and tells his agent (with
// TC_TAKE_LOOKING he looks along his run first, unless his look is
// locked); taking a player already steered does nothing. Releasing clears
// the mark (TC_RELEASE_STOPPING stops a block he runs first).
class HumanControlCommando : public GameCommand {
  QAPF_TYPE_RECORD(HumanControlCommando, GameCommand)
 public:
  enum eMode : std::int32_t {
    TC_RELEASE = 0,
    TC_RELEASE_STOPPING = 1,
    TC_TAKE = 2,
    TC_TAKE_LOOKING = 3,
  };
  HumanControlCommando() = default;
  HumanControlCommando(PlayerModel* player, std::int32_t mode, float delay = 0.0f)
      : GameCommand(player, delay), mode(mode) {}
  void Dispatch(Model* model) override;
  // What dispatching does, for a change that cannot wait for a tick.
  static void apply(PlayerModel& player, std::int32_t mode);
  // The command record, mode (int32).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::int32_t mode = TC_TAKE;
};

// LookUnlockCommando: the player's look is freed of the lock with that id;
// another lock (or none) stays as it is.
class LookUnlockCommando : public GameCommand {
  QAPF_TYPE_RECORD(LookUnlockCommando, GameCommand)
 public:
  LookUnlockCommando() = default;
  LookUnlockCommando(PlayerModel* player, std::int32_t lock, float delay = 0.0f)
      : GameCommand(player, delay), lock(lock) {}
  void Dispatch(Model* model) override;
  // The command record, the lock's id (int32).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::int32_t lock = 0;
};

}  // namespace ov
