#include "FakeDevices.h"
#include "devices/ActionEvent.h"

#include <gtest/gtest.h>

namespace {

ov::tDeviceEvent event_of(ov::eDeviceEventKind kind, int code, float value = 0.0f) {
  ov::tDeviceEvent event;
  event.kind = kind;
  event.code = code;
  event.pressed = true;
  event.value = value;
  return event;
}

// Each fixed input stands for its key, axis or button only: the same code
// of another kind of event is none of them.
TEST(FixedInputs, StandForTheirOwnKindOfEventOnly) {
  struct {
    ov::eDeviceEventKind kind;
    int code;
    ov::eFixedKey fixed;
  } const cases[] = {
      {ov::DE_KEY, 28, ov::FK_RETURN},
      {ov::DE_KEY, 1, ov::FK_ESCAPE},
      {ov::DE_KEY, 2, ov::FK_TACTIC_6_0},
      {ov::DE_KEY, 17, ov::FK_FLY_FORWARD},
      {ov::DE_KEY, 57, ov::FK_REPLAY_SPEED},
      {ov::DE_KEY, 11, ov::FK_HIDE_SCREEN},
      {ov::DE_AXIS, 0, ov::FK_PAD_LOOK_X},
      {ov::DE_AXIS, 1, ov::FK_PAD_LOOK_Y},
      {ov::DE_AXIS, 2, ov::FK_PAD_FLY_AHEAD},
      {ov::DE_AXIS, 3, ov::FK_PAD_FLY_ASIDE},
      {ov::DE_BUTTON, 7, ov::FK_PAD_LOOK_TOGGLE},
      {ov::DE_KEY, 59, ov::FK_DEBUG_INFO},
      {ov::DE_KEY, 60, ov::FK_FREE_CAMERA},
      {ov::DE_KEY, 61, ov::FK_TRACKING_CAMERA},
      {ov::DE_KEY, 66, ov::FK_SCREENSHOT},
      {ov::DE_KEY, 68, ov::FK_COLLISION_VIEW},
      {ov::DE_KEY, 72, ov::FK_WIREFRAME},
      {ov::DE_KEY, 19, ov::FK_RESET},
      {ov::DE_KEY, 20, ov::FK_TWEAK_PANEL},
      {ov::DE_KEY, 14, ov::FK_ERASE},
      {ov::DE_KEY, 200, ov::FK_BALL_UP},
      {ov::DE_KEY, 57, ov::FK_BALL_LIFT},
  };
  const ov::eDeviceEventKind kinds[] = {ov::DE_KEY, ov::DE_BUTTON, ov::DE_AXIS};
  for (const auto& c : cases)
    for (const ov::eDeviceEventKind kind : kinds) {
      const ov::tActionEvent event = ov::unmapped(event_of(kind, c.code));
      EXPECT_EQ(event.fixed[c.fixed], kind == c.kind) << c.code << " as kind " << kind;
      // Mapped or not, a device's fixed inputs are the same.
      EXPECT_EQ(ov::translate(event_of(kind, c.code), {{ov::IA_THROW, c.code}}).fixed, event.fixed);
    }
  EXPECT_EQ(ov::fixed_key_code(ov::FK_RETURN), 28);
  EXPECT_EQ(ov::fixed_key_code(ov::FK_PAD_LOOK_TOGGLE), -1) << "a button has no scan code";
  // Left Control turns a tab menu's page and holds the developer chords.
  const ov::tActionEvent control = ov::unmapped(event_of(ov::DE_KEY, 29));
  EXPECT_TRUE(control.fixed[ov::FK_NEXT_TAB]);
  EXPECT_TRUE(control.fixed[ov::FK_CONTROL]);
  EXPECT_EQ(control.fixed.count(), 2u);
}

// An axis' value travels with its fixed stick.
TEST(FixedInputs, AStickCarriesItsValue) {
  const ov::tActionEvent stick = ov::unmapped(event_of(ov::DE_AXIS, 2, -0.75f));
  EXPECT_TRUE(stick.fixed[ov::FK_PAD_FLY_AHEAD]);
  EXPECT_FLOAT_EQ(stick.value, -0.75f);
  EXPECT_TRUE(stick.pressed);
}

// Control+T: Control seen going down, or held on the keyboard; T alone or
// Control alone is no chord, and Control let go ends it.
TEST(ControlChord, NeedsControlHeldWithTheKey) {
  vtest::FakeKeyboard keyboard(nullptr);
  const auto key = [&keyboard](int code, bool pressed) {
    ov::tDeviceEvent event = event_of(ov::DE_KEY, code);
    event.device = &keyboard;
    event.pressed = pressed;
    return ov::unmapped(event);
  };
  ov::ControlChord chord;
  EXPECT_FALSE(chord.pressed(key(20, true), ov::FK_TWEAK_PANEL));
  EXPECT_FALSE(chord.pressed(key(29, true), ov::FK_TWEAK_PANEL));
  EXPECT_TRUE(chord.pressed(key(20, true), ov::FK_TWEAK_PANEL));
  EXPECT_FALSE(chord.pressed(key(19, true), ov::FK_TWEAK_PANEL)) << "another key";
  chord.released(key(29, false));
  EXPECT_FALSE(chord.pressed(key(20, true), ov::FK_TWEAK_PANEL));
  // Held on the keyboard before the chord heard it go down.
  keyboard.tables().set_state(29, true);
  EXPECT_TRUE(chord.pressed(key(20, true), ov::FK_TWEAK_PANEL));
  keyboard.tables().set_state(29, false);
  chord.pressed(key(29, true), ov::FK_TWEAK_PANEL);
  chord.reset();
  EXPECT_FALSE(chord.pressed(key(20, true), ov::FK_TWEAK_PANEL));
}

}  // namespace
