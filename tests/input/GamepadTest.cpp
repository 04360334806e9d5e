/*
 * Checks the arithmetic and lookup rules that pads share: hat angles to directions, dead zone,
 * axes acting as buttons, range scaling, ids and button flags. Pads are built directly on the
 * stack and polled by hand, so the manager only serves as their parent. Dead zone and threshold
 * are static settings shared by the whole program, which is why the fixture resets them after each
 * test.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "FakeDevices.h"

using namespace qInput;
using namespace vtest;

namespace {
// Restores the library-wide pad settings after each test.
class GamepadTest : public ::testing::Test {
 protected:
  // The expected numbers in the dead zone test rely on 0.2 being in force when it starts.
  void TearDown() override {
    Gamepad::dead_zone = 0.2f;
    Gamepad::axis_button_threshold = 0.5f;
  }
  FakeManager manager_;
};
}  // namespace

TEST_F(GamepadTest, PovDirectionsOfAngles) {
  // Diagonals are checked at their exact angle: 44 is still plain up, while 45 is up and right.
  // Centred, -1, gives no direction.
  const std::pair<int, int> cases[] = {
      {-1, 0},        {0, PD_UP},
      {44, PD_UP},    {45, PD_UP | PD_RIGHT},
      {90, PD_RIGHT}, {135, PD_RIGHT | PD_DOWN},
      {180, PD_DOWN}, {225, PD_DOWN | PD_LEFT},
      {270, PD_LEFT}, {315, PD_LEFT | PD_UP},
      {359, PD_UP},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Gamepad::pov_directions(c.first), c.second) << "angle " << c.first;
}

TEST_F(GamepadTest, DeadZoneCutsAndStretches) {
  FakePad pad(&manager_, "p", 1, 0, 0);
  // What remains beyond the dead zone is stretched to the full range. With 0.2, a raw 0.3 gives
  // 0.1 / 0.8 = 0.125, and a raw value exactly on the edge still reads 0.
  const std::pair<float, float> cases[] = {
      {0.0f, 0.0f},     {0.2f, 0.0f}, {-0.2f, 0.0f}, {0.3f, 0.125f},
      {-0.3f, -0.125f}, {0.6f, 0.5f}, {1.0f, 1.0f},  {-1.0f, -1.0f},
  };
  for (const auto& c : cases) {
    pad.axis_values[0] = c.first;
    EXPECT_NEAR(pad.get_axis_value_with_dead_zone(0), c.second, 1e-6f) << "raw " << c.first;
  }
  Gamepad::dead_zone = 0.5f;
  pad.axis_values[0] = 0.75f;
  EXPECT_NEAR(pad.get_axis_value_with_dead_zone(0), 0.5f, 1e-6f);
}

TEST_F(GamepadTest, VirtualAxisButtonsUseStrictThreshold) {
  Gamepad::axis_button_threshold = 0.75f;
  FakePad pad(&manager_, "p", 4, 10, 0);
  // Ten real buttons plus two for each of four axes.
  EXPECT_EQ(pad.get_button_count(), 18);
  EXPECT_EQ(pad.get_axis_positive_button(3), 17);
  EXPECT_EQ(pad.get_axis_negative_button(3), 16);
  EXPECT_EQ(pad.get_axis_positive_button(4), -1);
  EXPECT_EQ(pad.get_axis_negative_button(-1), -1);

  const int pos = pad.get_axis_positive_button(1);
  // 0.75 is exact in a float, so this tests equality: a value on the threshold does not press, and
  // returning to it later releases.
  pad.axis_values[1] = 0.75f;
  pad.update();
  EXPECT_FALSE(pad.is_button_held(pos));
  pad.axis_values[1] = 0.76f;
  pad.update();
  EXPECT_TRUE(pad.is_button_pressed(pos));
  pad.update();
  EXPECT_TRUE(pad.is_button_held(pos));
  EXPECT_FALSE(pad.is_button_pressed(pos));
  pad.axis_values[1] = 0.75f;
  pad.update();
  EXPECT_TRUE(pad.is_button_released(pos));
  EXPECT_FALSE(pad.is_button_held(pos));
}

TEST_F(GamepadTest, AxisNamesFallBackToUnknown) {
  FakePad pad(&manager_, "p", 2, 0, 0);
  pad.name_axis(0, L"X-Achse");
  EXPECT_EQ(pad.get_axis_name(0), L"X-Achse");
  EXPECT_EQ(pad.get_axis_name(1), L"unknown axis");
  EXPECT_EQ(pad.get_axis_name(7), L"unknown axis");
}

// A stick centres on the middle of its range whatever the range starts at,
// and an empty range reads 0 instead of dividing by zero.
TEST_F(GamepadTest, AxisValueFromRange) {
  struct tCase {
    long raw, min, max;
    float expected;
  };
  // The value is the distance from the middle divided by half the range: 100 in 100..300 gives
  // (100 - 200) / 100 = -1. A reversed range such as 7..3 reads 0, and 70000 in 0..65535 is
  // clamped to 1.
  const tCase cases[] = {
      {32767, 0, 65535, 0.0f},
      {0, 0, 65535, -1.0f},
      {65535, 0, 65535, 1.0f},
      {0, -1000, 1000, 0.0f},
      {-1000, -1000, 1000, -1.0f},
      {500, -1000, 1000, 0.5f},
      {-32768, -32768, 32767, -1.0f},
      {32767, -32768, 32767, 1.0f},
      {0, -32768, 32767, 0.0f},
      {100, 100, 300, -1.0f},
      {200, 100, 300, 0.0f},
      {0, 0, 0, 0.0f},
      {5, 7, 3, 0.0f},
      {70000, 0, 65535, 1.0f},
  };
  for (const tCase& c : cases) {
    const float v = Gamepad::axis_value_from_range(c.raw, c.min, c.max);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(v, c.expected, 1e-4f) << c.raw << " in " << c.min << ".." << c.max;
  }
}

TEST_F(GamepadTest, IdsCompareAndOrderAsText) {
  const GamepadId a = GamepadId::for_device("030000005e0400008e02000010010000");
  const GamepadId a2 = GamepadId::for_device("030000005e0400008e02000010010000");
  const GamepadId b = GamepadId::for_device("030000005e0400008e02000010010000#2");
  EXPECT_EQ(a, a2);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  // A device id's text ends in a NUL that get_printable leaves off. The default id has none, so a
  // device called "dummy" still differs from it.
  EXPECT_EQ(a.str().back(), '\0');
  EXPECT_EQ(a.get_printable(), "030000005e0400008e02000010010000");

  const GamepadId dummy;
  EXPECT_EQ(dummy.str(), "dummy");
  EXPECT_NE(GamepadId::for_device("dummy"), dummy);

  FakePad pad(&manager_, "pad-7", 0, 1, 0);
  EXPECT_EQ(GamepadId(pad), GamepadId::for_device("pad-7"));

  // Inserted in reverse, yet the shorter id comes first, so the map orders by text.
  std::map<GamepadId, int> by_id{{b, 2}, {a, 1}};
  EXPECT_EQ(by_id.begin()->second, 1);
}

TEST_F(GamepadTest, ButtonTablesSharedUpdate) {
  ButtonTables t(2);
  t.set_state(0, true);
  EXPECT_TRUE(t.pressed[0] && t.held[0] && !t.released[0]);
  // Repeating a state clears the pressed or released flag, since those mark a change against the
  // previous call.
  t.set_state(0, true);
  EXPECT_TRUE(!t.pressed[0] && t.held[0]);
  t.set_state(0, false);
  EXPECT_TRUE(t.released[0] && !t.held[0] && !t.pressed[0]);
  t.set_state(0, false);
  EXPECT_FALSE(t.released[0]);
  t.set_state(5, true);  // out of range: ignored
  EXPECT_FALSE(t.is_held(5));
  EXPECT_FALSE(t.is_held(-1));
}
