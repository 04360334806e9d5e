#pragma once
// Base of every controller of a match game; the game calls update once per tick.

#include "engine/Model.h"

#include <qapf/GenericController.h>

namespace ov {

class Game;

class IGameController : public qapf::SpecializedController<Model, Game> {
  using Base = qapf::SpecializedController<Model, Game>;
  QAPF_TYPE_RECORD(IGameController, Base)
 public:
  explicit IGameController(qapf::SmartPtr<qapf::GenericModel> model = nullptr)
      : Base(std::move(model)) {}
  ~IGameController() override = default;
  // dt in seconds; nothing here.
  virtual void update(float) {}
};

}  // namespace ov
