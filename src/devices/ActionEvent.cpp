#include "devices/ActionEvent.h"
#include <qInput/Gamepad.h>
#include <qInput/InputEvents.h>
#include <qInput/Keyboard.h>

namespace ov {
namespace {
// Scan codes of the fixed keys, in eFixedKey order.
constexpr int FIXED_CODES[FK_COUNT] = {28, 1, 29, 42, 203, 205, 2, 3, 17, 30, 31, 32};

// The axis actions read below an axis' rest; their partners above it.
bool negative_side(int action) {
  return action == IA_UP || action == IA_LEFT || action == IA_R_YAW_NEG || action == IA_R_PITCH_NEG;
}

tFixedKeys fixed_keys_of(int key) {
  tFixedKeys fixed;
  for (int i = 0; i < FK_COUNT; ++i)
    if (FIXED_CODES[i] == key) fixed.set(static_cast<std::size_t>(i));
  return fixed;
}

tActionEvent start_of(const tDeviceEvent& event) {
  tActionEvent out;
  out.kind = event.kind;
  out.device = event.device;
  out.pressed = event.pressed;
  out.value = event.pressed ? 1.0f : 0.0f;
  if (event.kind == DE_KEY) out.fixed = fixed_keys_of(event.code);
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
  return key >= 0 && key < FK_COUNT ? FIXED_CODES[key] : -1;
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
      if (event.pad && event.code >= 0)
        for (int id = 0; id < IA_COUNT; ++id) {
          if (!is_pad_axis(id)) continue;
          const int axis = code_of(id);
          if (axis < 0) continue;
          const int side = negative_side(id) ? event.pad->get_axis_negative_button(axis)
                                             : event.pad->get_axis_positive_button(axis);
          if (side == event.code) set(out.actions, id);
        }
      break;
    case DE_AXIS:
      if (event.code >= 0)
        for (int id = 0; id < IA_COUNT; ++id)
          if (is_pad_axis(id) && code_of(id) == event.code) set(out.actions, id);
      break;
    case DE_HAT:
      if (event.code != 0) break;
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
  const bool ours = event.kind != DE_KEY && event.pad && (!pad_ || event.pad == pad_);
  return ours ? translate(event, codes_) : unmapped(event);
}

}  // namespace ov
