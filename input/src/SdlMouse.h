#pragma once
#include "ButtonEventQueue.h"
#include "qInput/Mouse.h"

namespace qInput
{
// The mouse fed by SDL mouse events. Motion and wheel are summed between two
// updates; an update replaces the values of the previous frame.
class SdlMouse : public Mouse
{
public:
    static constexpr int BUTTON_COUNT = 5;
    static constexpr float WHEEL_STEP = 120.0f;  // units per notch

    explicit SdlMouse(InputManager* manager) : Mouse("Mouse", manager) {}

    bool initialize() override;
    bool update() override;
    bool release() override;
    void show_cursor(bool show) override;

    void on_button(int button, bool down) { queue_.push(button, down); }
    void on_motion(int dx, int dy)
    {
        pending_dx_ += dx;
        pending_dy_ += dy;
    }
    // Notches, positive away from the user; fractions from smooth wheels add up.
    void on_wheel(float notches) { pending_wheel_ += notches * WHEEL_STEP; }

private:
    ButtonEventQueue queue_;
    int pending_dx_ = 0;
    int pending_dy_ = 0;
    float pending_wheel_ = 0.0f;
};

} // namespace qInput
