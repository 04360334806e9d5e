#pragma once
#include "qInput/ButtonTables.h"
#include "qInput/InputDevice.h"

namespace qInput {
// The mouse: button tables, relative motion and wheel since the last
// dispatch. The manager zeroes motion and wheel once it has delivered them.
class Mouse : public InputDevice {
 public:
  Mouse(std::string name, InputManager* manager) : InputDevice(std::move(name), manager) {}

  virtual void show_cursor(bool show) = 0;

  const ButtonTables& get_tables() const { return tables_; }
  int get_button_count() const { return static_cast<int>(tables_.size()); }
  int get_dx() const { return dx_; }
  int get_dy() const { return dy_; }
  int get_wheel() const { return wheel_; }  // 120 per notch

  // Called by the manager after delivering motion and wheel.
  void clear_motion() { dx_ = dy_ = wheel_ = 0; }

 protected:
  ButtonTables tables_;
  int wheel_ = 0;
  int dx_ = 0;
  int dy_ = 0;
};

}  // namespace qInput
