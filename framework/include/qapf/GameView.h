#pragma once
// A view of a game model: owns render resources and places itself between
// the last two steps.
#include "qapf/Game.h"
#include "qapf/GenericView.h"

namespace qapf {

class GameView : public SpecializedView<GameModel, Game> {
  using Base = SpecializedView<GameModel, Game>;
  QAPF_TYPE_RECORD(GameView, Base)
 public:
  explicit GameView(SmartPtr<GenericModel> model) : Base(model) {}
  virtual void create_resources() {}
  virtual void destroy_resources() {}
  // interpolation: how far the game clock is into the next step, 0..1.
  virtual void update(float /*interpolation*/) {}
};

}  // namespace qapf
