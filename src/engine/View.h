#pragma once
// Base of every view of a match game. The game's tick calls pre_update before
// the models' per-tick hooks and post_update after the scheduled callbacks.

#include <qapf/GameView.h>

namespace ov {

class View : public qapf::GameView {
  QAPF_TYPE_RECORD(View, qapf::GameView)
 public:
  explicit View(qapf::SmartPtr<qapf::GenericModel> model) : qapf::GameView(std::move(model)) {}

  virtual void update_extra(float) {}
  // dt in seconds.
  virtual void pre_update(float) {}
  virtual void post_update(float) {}
  virtual void hide() = 0;
  virtual void show() = 0;
};

}  // namespace ov
