#pragma once
// Game commands: everything that changes a running match from outside the
// models is a command raised for a tick and dispatched to its target model
// when that tick comes.

#include "engine/Model.h"

#include <qapf/ModelCommand.h>

#include <cstdint>
#include <string>

namespace ov {

// Marks the start of a serialised command record ("SCSI" little-endian).
constexpr std::uint32_t COMMAND_MARKER = 0x49534353u;
// The tick of a command that has not been given one.
constexpr std::uint32_t NO_TICK = 0xFFFFFFFFu;

// The part of a command that the queue and the replay files see.
class ICommand {
 public:
  ICommand() = default;
  // Executes `delay` seconds from the current tick of the model's game (0:
  // this tick). A negative delay raises std::runtime_error; a model outside
  // a game raises InvalidParametersException.
  ICommand(Model* model, float delay);
  virtual ~ICommand() = default;

  // Marker, model id, tick (4 bytes each).
  virtual void serialize(qapf::tArchive& archive);
  // False, having read only the marker, when the marker is wrong.
  virtual bool deserialize(qapf::tArchive& archive);
  // Why a command read from outside (a replay file) must not be queued, or
  // empty when it may: the base wants a tick and a target id. Command
  // classes add the checks of their own fields.
  virtual std::string validate() const;

  std::uint32_t tick = NO_TICK;
  Model* model = nullptr;  // not held; resolved again by id before dispatch
  std::int32_t model_id = -1;
};

class GameCommand : public qapf::ModelCommand<Model>, public ICommand {
  using Base = qapf::ModelCommand<Model>;
  QAPF_TYPE_RECORD(GameCommand, Base)
 public:
  GameCommand() = default;
  GameCommand(Model* model, float delay) : ICommand(model, delay) {}
};

}  // namespace ov
