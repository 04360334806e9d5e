#pragma once
// The one road from a device event to the game's actions. A key, pad
// button, pad axis or hat event of the input library becomes a
// tDeviceEvent; `translate` turns it, under a key map's codes, into a
// tActionEvent: the device, the actions it stands for, whether it went
// down, its value. The controllers, the menus and the cameras read actions
// only, never codes.
//
// The inputs the game fixes (no key map holds them) are translated here
// too, from one table: Return and Escape, the tab menus' Left Control, Left
// Shift and arrows, the defence tactic keys 1 and 2, the free camera's W,
// A, S, D, pad sticks and look button, the replay's keys, a text field's
// Backspace and the developer keys.
#include <bitset>
#include <functional>
#include <map>
#include "devices/InputAction.h"

namespace qInput {
class Gamepad;
class InputDevice;
struct tKeyEvent;
struct tGamepadButtonEvent;
struct tGamepadAxisEvent;
struct tGamepadPovEvent;
}  // namespace qInput

namespace ov {

enum eFixedKey {
  FK_RETURN,        // Return (28): a menu's "continue" besides the mapped one
  FK_ESCAPE,        // Escape (1): a tab menu's way back, the application's "back"
  FK_NEXT_TAB,      // Left Control (29): a tab menu's next tab, a page forward
  FK_PREVIOUS_TAB,  // Left Shift (42): the previous tab, a page back
  FK_ARROW_LEFT,    // the arrows (203, 205): an option's value held down
  FK_ARROW_RIGHT,
  FK_TACTIC_6_0,   // "1" (2): the 6:0 defence
  FK_TACTIC_5_1,   // "2" (3): the 5:1 defence
  FK_FLY_FORWARD,  // W, A, S, D (17, 30, 31, 32): the free camera
  FK_FLY_LEFT,
  FK_FLY_BACK,
  FK_FLY_RIGHT,
  FK_REPLAY_SPEED,  // Space (57): the replay's speed
  FK_HIDE_SCREEN,   // "0" (11): the replay's buttons hidden and shown
  FK_ERASE,         // Backspace (14): a text field's erase, given to the GUI as a key
  // The free camera on a pad: the right stick looks (axes 0 and 1), the
  // left stick flies (axis 2 ahead and back, axis 3 aside), button 7 flips
  // between looking and flying.
  FK_PAD_LOOK_X,
  FK_PAD_LOOK_Y,
  FK_PAD_FLY_AHEAD,
  FK_PAD_FLY_ASIDE,
  FK_PAD_LOOK_TOGGLE,
  // The developer keys.
  FK_DEBUG_INFO,        // F1: the frame figures (with Control: the tweak values' file)
  FK_FREE_CAMERA,       // F2: a running match's free camera
  FK_TRACKING_CAMERA,   // F3: its tracking camera
  FK_SCREENSHOT,        // F8: a screenshot (with Control: without the GUI)
  FK_COLLISION_VIEW,    // F10: the collision drawing
  FK_WIREFRAME,         // keypad 8: the scene as wires
  FK_CONTROL,           // Left Control (29): held for the developer chords
  FK_RESET,             // R (19): with Control the scripts restart; a sandbox's reset
  FK_TWEAK_PANEL,       // T (20): with Control the tweak panel
  FK_SANDBOX_SOUND,     // Q (16): the sound test's sound
  FK_SANDBOX_POSITION,  // P (25): a sandbox's position in the log
  FK_SANDBOX_BALL,      // B (48): a sandbox's ball
  FK_BALL_UP,           // the arrows (200, 208, 203, 205): the ball sandbox's ball
  FK_BALL_DOWN,
  FK_BALL_LEFT,
  FK_BALL_RIGHT,
  FK_BALL_LIFT,  // Space (57): the ball lifted
  FK_COUNT
};
using tFixedKeys = std::bitset<FK_COUNT>;

// The scan code of a fixed key; -1 for a fixed stick or button.
int fixed_key_code(eFixedKey key);

enum eDeviceEventKind { DE_KEY, DE_BUTTON, DE_AXIS, DE_HAT };

// An event of one device, as it came: a key's scan code, a pad's button
// (virtual axis buttons included), an axis and its value, or a hat's
// direction bits (qInput::ePovDirection).
struct tDeviceEvent {
  eDeviceEventKind kind = DE_KEY;
  const qInput::InputDevice* device = nullptr;
  // The pad of a button event, which names its axis buttons; may be null
  // (then a button stands only for the actions bound to it as a button).
  const qInput::Gamepad* pad = nullptr;
  int code = -1;  // key, button, axis or hat index
  bool pressed = false;
  float value = 0.0f;  // an axis' value
  int hat = 0;         // a hat's direction bits
};

tDeviceEvent device_event(const qInput::tKeyEvent& event, bool pressed);
tDeviceEvent device_event(const qInput::tGamepadButtonEvent& event, bool pressed);
tDeviceEvent device_event(const qInput::tGamepadAxisEvent& event);
// Null `event.state`: a centred hat.
tDeviceEvent device_event(const qInput::tGamepadPovEvent& event);

// What an event stands for.
struct tActionEvent {
  eDeviceEventKind kind = DE_KEY;
  const qInput::InputDevice* device = nullptr;
  // The device has a key map (else `actions` is empty).
  bool mapped = false;
  // Some map steers the menus, and it is not this device's.
  bool other_than_menu_map = false;
  tActionSet actions;
  // Fixed keys, sticks and buttons (with or without a map).
  tFixedKeys fixed;
  // A key or button that went down, an axis off its rest, a hat pushed.
  bool pressed = false;
  // An axis' value; 1 or 0 for keys, buttons and hats.
  float value = 0.0f;
};

// An action's code under a key map; -1 unbound.
using tCodeOf = std::function<int(int action)>;

// The translation, under the codes of the event's device:
// - a key stands for every action bound to its scan code;
// - a pad button for every action bound to it as a button (never one the
//   pad gives as an axis), and, as a side of an axis, for the axis actions
//   bound to that axis on that side (up, left and the negative turns below
//   the rest, down, right and the positive turns above);
// - an axis for every axis action bound to it;
// - hat 0 for the directions it points to (the hat is not in key maps).
tActionEvent translate(const tDeviceEvent& event, const tCodeOf& code_of);
tActionEvent translate(const tDeviceEvent& event, const std::map<int, int>& codes);
// The event of a device without a key map: only its fixed keys.
tActionEvent unmapped(const tDeviceEvent& event);

// Whoever turns a device's events into actions with that device's codes:
// the application's key maps, or a table given by hand.
class IDeviceActions {
 public:
  virtual ~IDeviceActions() = default;
  virtual tActionEvent actions_of(const tDeviceEvent& event) const = 0;
};

// A pad's codes given by hand (null pad: any pad); keys and other pads
// stand for no action. The debug cameras use it without key maps.
class PadCodeActions : public IDeviceActions {
 public:
  PadCodeActions(const qInput::Gamepad* pad, std::map<int, int> codes)
      : pad_(pad), codes_(std::move(codes)) {}
  tActionEvent actions_of(const tDeviceEvent& event) const override;

 private:
  const qInput::Gamepad* pad_;
  std::map<int, int> codes_;
};

// Left Control held with another key: the developer chords (Control+T the
// tweak panel). Control counts as held when the keyboard says so or when
// this chord saw it go down since it last went up or was reset.
class ControlChord {
 public:
  // A key went down: whether it is the fixed key `key` with Control held.
  bool pressed(const tActionEvent& event, eFixedKey key);
  void released(const tActionEvent& event);
  void reset() { control_down_ = false; }

 private:
  bool control_down_ = false;
};

}  // namespace ov
