#pragma once
// Event records handed to input listeners. They live on the stack of the
// dispatch and are valid only during the call.

namespace qInput {
class Keyboard;
class Gamepad;

// Directions of a hat, as bits.
enum ePovDirection { PD_LEFT = 1, PD_RIGHT = 2, PD_UP = 4, PD_DOWN = 8 };

// One hat of a pad; owned by the pad and stable for its life.
struct tPovState {
  Gamepad* pad = nullptr;
  int index = 0;
  int directions = 0;  // set of ePovDirection bits, recomputed every update
};

struct tKeyEvent {
  Keyboard* keyboard;
  int key;  // DirectInput scan code 0..255
};

struct tCharEvent {
  Keyboard* keyboard;
  int key;             // scan code of the last key pressed, 255 if none
  char16_t character;  // one UTF-16 code unit
};

struct tMouseMoveEvent {
  int dx;  // relative motion in device units since the last delivery
  int dy;
};

struct tMouseWheelEvent {
  int delta;  // 120 per notch, positive away from the user
};

struct tMouseButtonEvent {
  int button;  // 0 left, 1 right, 2 middle, 3 and up further buttons
};

struct tGamepadButtonEvent {
  Gamepad* gamepad;
  int button;  // 0..button count - 1, virtual axis buttons included
};

struct tGamepadAxisEvent {
  Gamepad* gamepad;
  int axis;
  float value;  // -1..1 after the dead zone
};

struct tGamepadPovEvent {
  Gamepad* gamepad;
  int pov;                 // hat index
  const tPovState* state;  // the hat's direction record
};

}  // namespace qInput
