/*
 * Turns raw key, button, axis and hat events into action sets and fixed-key bits. The device_event
 * overloads first bring the library's events into one common form. start_of then fills in the
 * device, value and fixed keys, and translate adds the actions bound under a code lookup, whereas
 * unmapped stops after the first step. PadCodeActions chooses between those two by pad, and
 * ControlChord reads the finished events to recognise keys pressed with Control.
 */
#include "devices/ActionEvent.h"
#include <qInput/Gamepad.h>
#include <qInput/InputEvents.h>
#include <qInput/Keyboard.h>

namespace ov {
namespace {
// The fixed keys, sticks and buttons: the kind of event and its code, one
// row each, in eFixedKey order.
struct tFixedInput {
  eFixedKey key;
  eDeviceEventKind kind;
  int code;
};
// fixed_key_code indexes this table directly by eFixedKey, so a row's place matters as much as its
// content. Codes may repeat: 29 serves both FK_NEXT_TAB and FK_CONTROL.
constexpr tFixedInput FIXED_INPUTS[] = {
    {FK_RETURN, DE_KEY, 28},
    {FK_ESCAPE, DE_KEY, 1},
    {FK_NEXT_TAB, DE_KEY, 29},
    {FK_PREVIOUS_TAB, DE_KEY, 42},
    {FK_ARROW_LEFT, DE_KEY, 203},
    {FK_ARROW_RIGHT, DE_KEY, 205},
    {FK_TACTIC_6_0, DE_KEY, 2},
    {FK_TACTIC_5_1, DE_KEY, 3},
    {FK_FLY_FORWARD, DE_KEY, 17},
    {FK_FLY_LEFT, DE_KEY, 30},
    {FK_FLY_BACK, DE_KEY, 31},
    {FK_FLY_RIGHT, DE_KEY, 32},
    {FK_REPLAY_SPEED, DE_KEY, 57},
    {FK_HIDE_SCREEN, DE_KEY, 11},
    {FK_ERASE, DE_KEY, 14},
    {FK_PAD_LOOK_X, DE_AXIS, 0},
    {FK_PAD_LOOK_Y, DE_AXIS, 1},
    {FK_PAD_FLY_AHEAD, DE_AXIS, 2},
    {FK_PAD_FLY_ASIDE, DE_AXIS, 3},
    {FK_PAD_LOOK_TOGGLE, DE_BUTTON, 7},
    {FK_DEBUG_INFO, DE_KEY, 59},
    {FK_FREE_CAMERA, DE_KEY, 60},
    {FK_TRACKING_CAMERA, DE_KEY, 61},
    {FK_SCREENSHOT, DE_KEY, 66},
    {FK_COLLISION_VIEW, DE_KEY, 68},
    {FK_WIREFRAME, DE_KEY, 72},
    {FK_CONTROL, DE_KEY, 29},
    {FK_RESET, DE_KEY, 19},
    {FK_TWEAK_PANEL, DE_KEY, 20},
    {FK_SANDBOX_SOUND, DE_KEY, 16},
    {FK_SANDBOX_POSITION, DE_KEY, 25},
    {FK_SANDBOX_BALL, DE_KEY, 48},
    {FK_BALL_UP, DE_KEY, 200},
    {FK_BALL_DOWN, DE_KEY, 208},
    {FK_BALL_LEFT, DE_KEY, 203},
    {FK_BALL_RIGHT, DE_KEY, 205},
    {FK_BALL_LIFT, DE_KEY, 57},
};

constexpr bool rows_in_order() {
  int row = 0;
  for (const tFixedInput& input : FIXED_INPUTS)
    if (input.key != row++) return false;
  return row == FK_COUNT;
}
// A row missing, added or swapped stops the build here instead of giving a key its neighbour's
// code.
static_assert(rows_in_order(), "one row a fixed key, in eFixedKey order");

// The axis actions read below an axis' rest; their partners above it.
bool negative_side(int action) {
  return action == IA_UP || action == IA_LEFT || action == IA_R_YAW_NEG || action == IA_R_PITCH_NEG;
}

// Collects every matching row, so key 203 sets both FK_ARROW_LEFT and FK_BALL_LEFT. The kind must
// match too: code 1 is Escape as a key but FK_PAD_LOOK_Y as an axis.
tFixedKeys fixed_inputs_of(eDeviceEventKind kind, int code) {
  tFixedKeys fixed;
  for (int i = 0; i < FK_COUNT; ++i)
    if (FIXED_INPUTS[i].kind == kind && FIXED_INPUTS[i].code == code)
      fixed.set(static_cast<std::size_t>(i));
  return fixed;
}

tActionEvent start_of(const tDeviceEvent& event) {
  tActionEvent out;
  out.kind = event.kind;
  out.device = event.device;
  out.pressed = event.pressed;
  out.value = event.pressed ? 1.0f : 0.0f;
  if (event.kind != DE_HAT) out.fixed = fixed_inputs_of(event.kind, event.code);
  // An axis counts as pressed by its value alone, whatever the event's own flag says; negative
  // values count too.
  if (event.kind == DE_AXIS) {
    out.value = event.value;
    out.pressed = event.value != 0.0f;
  }
  if (event.kind == DE_HAT) {
    out.pressed = event.hat != 0;
    out.value = out.pressed ? 1.0f : 0.0f;
  }
  return out;
}

tDeviceEvent pad_event(eDeviceEventKind kind, const qInput::Gamepad* pad, int code) {
  tDeviceEvent out;
  out.kind = kind;
  out.device = pad;
  out.pad = pad;
  out.code = code;
  return out;
}

void set(tActionSet& actions, int action) {
  actions.set(static_cast<std::size_t>(action));
}
}  // namespace

int fixed_key_code(eFixedKey key) {
  // The range test comes first because it guards the table access after it.
  return key >= 0 && key < FK_COUNT && FIXED_INPUTS[key].kind == DE_KEY ? FIXED_INPUTS[key].code
                                                                        : -1;
}

tDeviceEvent device_event(const qInput::tKeyEvent& event, bool pressed) {
  tDeviceEvent out;
  out.kind = DE_KEY;
  out.device = event.keyboard;
  out.code = event.key;
  out.pressed = pressed;
  return out;
}

tDeviceEvent device_event(const qInput::tGamepadButtonEvent& event, bool pressed) {
  tDeviceEvent out = pad_event(DE_BUTTON, event.gamepad, event.button);
  out.pressed = pressed;
  return out;
}

tDeviceEvent device_event(const qInput::tGamepadAxisEvent& event) {
  tDeviceEvent out = pad_event(DE_AXIS, event.gamepad, event.axis);
  out.value = event.value;
  out.pressed = event.value != 0.0f;
  return out;
}

tDeviceEvent device_event(const qInput::tGamepadPovEvent& event) {
  tDeviceEvent out = pad_event(DE_HAT, event.gamepad, event.pov);
  // A missing state reads as no direction, which makes the event a release.
  out.hat = event.state ? event.state->directions : 0;
  out.pressed = out.hat != 0;
  return out;
}

tActionEvent unmapped(const tDeviceEvent& event) {
  return start_of(event);
}

tActionEvent translate(const tDeviceEvent& event, const tCodeOf& code_of) {
  tActionEvent out = start_of(event);
  out.mapped = true;
  switch (event.kind) {
    case DE_KEY:
      out.actions = actions_of_code(event.code, false, code_of);
      break;
    case DE_BUTTON:
      out.actions = actions_of_code(event.code, true, code_of);
      // The pad may report an axis pushed to one side as a virtual button. With IA_LEFT and
      // IA_RIGHT both on axis 3, that axis' negative button adds IA_LEFT but not IA_RIGHT.
      if (event.pad && event.code >= 0)
        for (int id = 0; id < IA_COUNT; ++id) {
          if (!is_pad_axis(id)) continue;
          const int axis = code_of(id);
          // An unbound action has no axis to ask the pad about.
          if (axis < 0) continue;
          const int side = negative_side(id) ? event.pad->get_axis_negative_button(axis)
                                             : event.pad->get_axis_positive_button(axis);
          if (side == event.code) set(out.actions, id);
        }
      break;
    case DE_AXIS:
      // Unbound actions also yield -1, so without this test an event without a code would match
      // all unbound axis actions.
      if (event.code >= 0)
        for (int id = 0; id < IA_COUNT; ++id)
          if (is_pad_axis(id) && code_of(id) == event.code) set(out.actions, id);
      break;
    case DE_HAT:
      if (event.code != 0) break;
      // Separate tests rather than a chain, so a diagonal gives two directions.
      if (event.hat & qInput::PD_LEFT) set(out.actions, IA_LEFT);
      if (event.hat & qInput::PD_RIGHT) set(out.actions, IA_RIGHT);
      if (event.hat & qInput::PD_UP) set(out.actions, IA_UP);
      if (event.hat & qInput::PD_DOWN) set(out.actions, IA_DOWN);
      break;
  }
  return out;
}

tActionEvent translate(const tDeviceEvent& event, const std::map<int, int>& codes) {
  return translate(event, [&codes](int action) {
    const auto it = codes.find(action);
    return it == codes.end() ? -1 : it->second;
  });
}

tActionEvent PadCodeActions::actions_of(const tDeviceEvent& event) const {
  // Keys and other pads go through unmapped, so their fixed keys still arrive although no action
  // does.
  const bool ours = event.kind != DE_KEY && event.pad && (!pad_ || event.pad == pad_);
  return ours ? translate(event, codes_) : unmapped(event);
}

bool ControlChord::pressed(const tActionEvent& event, eFixedKey key) {
  if (event.kind != DE_KEY) return false;
  // Noted before the chord is tested, so the press of Control itself already counts as held.
  // Callers must pass in every key press and release, not just the chord's second key, for this
  // flag to be right.
  if (event.fixed[FK_CONTROL]) control_down_ = true;
  // The cast holds because key events carry their keyboard as the device; a null device leaves
  // only the flag to go by.
  const auto* keyboard = static_cast<const qInput::Keyboard*>(event.device);
  const bool control =
      control_down_ || (keyboard && keyboard->is_key_held(fixed_key_code(FK_CONTROL)));
  return control && event.fixed[static_cast<std::size_t>(key)];
}

void ControlChord::released(const tActionEvent& event) {
  if (event.kind == DE_KEY && event.fixed[FK_CONTROL]) control_down_ = false;
}

}  // namespace ov
