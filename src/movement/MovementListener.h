#pragma once
// Hears how a body's movement orders end.

namespace ov {

class MovementListener {
 public:
  virtual ~MovementListener() = default;
  // The current order reached its target.
  virtual void on_movement_finished() {}
  // The current order was replaced before it finished.
  virtual void on_movement_aborted() {}
};

}  // namespace ov
