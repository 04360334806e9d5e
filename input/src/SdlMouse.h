#pragma once
#include "ButtonEventQueue.h"
#include "qInput/Mouse.h"

namespace qInput {
// The mouse fed by SDL mouse events. Motion and wheel are summed between two
// updates, and an update adds them to whatever the manager has not delivered
// yet (it delivers only while an input listener is registered).
class SdlMouse : public Mouse {
 public:
  static constexpr int BUTTON_COUNT = 5;
  static constexpr float WHEEL_STEP = 120.0f;  // units per notch

  explicit SdlMouse(InputManager* manager) : Mouse("Mouse", manager) {}

  bool initialize() override;
  bool update() override;
  bool release() override;
  void show_cursor(bool show) override;

  void on_button(int button, bool down) { queue_.push(button, down); }
  void on_motion(int dx, int dy);
  // Notches, positive away from the user; fractions from smooth wheels add
  // up. A value that is not a number is ignored.
  void on_wheel(float notches);

 private:
  ButtonEventQueue queue_;
  long long pending_dx_ = 0;  // since the last update, device units
  long long pending_dy_ = 0;
  float pending_wheel_ = 0.0f;  // since the last update, 120 per notch
};

}  // namespace qInput
