// One input update allocates nothing once the devices have warmed up: global
// operator new counts the allocations made while a test is counting.
#include "AllocationCounter.h"
#include "SdlTestSupport.h"
#include "qInput/SdlInputManager.h"

#include <gtest/gtest.h>

using namespace qInput;
using namespace vtest;

namespace {
// Counts events without keeping anything.
class Counter : public InputListener {
 public:
  void key_pressed(const tKeyEvent&) override { ++events; }
  void key_released(const tKeyEvent&) override { ++events; }
  void mouse_moved(const tMouseMoveEvent&) override { ++events; }
  void mouse_wheel(const tMouseWheelEvent&) override { ++events; }
  void mouse_button_pressed(const tMouseButtonEvent&) override { ++events; }
  void mouse_button_released(const tMouseButtonEvent&) override { ++events; }
  void gamepad_axis_moved(const tGamepadAxisEvent&) override { ++events; }
  void gamepad_button_pressed(const tGamepadButtonEvent&) override { ++events; }
  void gamepad_button_released(const tGamepadButtonEvent&) override { ++events; }
  void gamepad_pov_changed(const tGamepadPovEvent&) override { ++events; }
  long events = 0;
};
}  // namespace

TEST(InputAllocations, AnUpdateWithKeysMouseAndPadsAllocatesNothing) {
  drain_events();
  if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real pad is attached";
  VirtualPad mapped;
  VirtualPad plain(false, 3, 4, 1, "Plain Stick");
  SdlInputManager manager;
  Counter counter;
  ASSERT_TRUE(manager.initialize());
  manager.scan_for_devices(true);
  manager.add_input_listener(&counter);
  ASSERT_EQ(manager.get_gamepad_count(), 2u);

  // One frame's worth of everything: a key tap, a click, motion, a notch,
  // sticks, buttons and hats moving.
  const auto frame = [&](int n) {
    const bool down = n % 2 == 0;
    push_key(SDL_SCANCODE_A, down);
    push_key(SDL_SCANCODE_RSHIFT, !down);
    push_mouse_button(SDL_BUTTON_LEFT, down);
    push_mouse_motion(3, -1);
    push_wheel(1, 1.0f);
    mapped.set_axis(SDL_CONTROLLER_AXIS_LEFTX, down ? 30000 : -30000);
    mapped.set_button(SDL_CONTROLLER_BUTTON_A, down);
    mapped.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, down);
    plain.set_axis(1, down ? 32767 : 0);
    plain.set_button(2, down);
    plain.set_hat(0, down ? SDL_HAT_LEFT : SDL_HAT_CENTERED);
    manager.update();
    drain_events();
  };
  for (int n = 0; n < 4; ++n) frame(n);

  counter.events = 0;
  vtest::start_counting_allocations();
  for (int n = 0; n < 40; ++n) frame(n);
  EXPECT_EQ(vtest::stop_counting_allocations(), 0);
  // The frames were not empty: keys, mouse and both pads spoke each time.
  EXPECT_GT(counter.events, 40 * 10);

  manager.remove_input_listener(&counter);
  manager.release();
  drain_events();
}
