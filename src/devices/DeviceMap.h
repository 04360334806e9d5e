#pragma once
// The key map of one input device: for each game action the key, button or
// axis that stands for it. A keyboard map holds DirectInput scan codes; a
// gamepad map holds an axis index for the four directions and a button
// number (qInput's pad layout) for every other action. -1 is unbound.
#include <qInput/GamepadProxy.h>
#include <qInput/InputListener.h>
#include <map>
#include <string>
#include "devices/ActionEvent.h"

namespace qInput {
class InputDevice;
class InputManager;
struct ButtonTables;
}  // namespace qInput

namespace ov {

class DeviceMap : public qInput::InputDeviceListener {
 public:
  // Highest code a file may give: scan codes stop at 255, pad buttons
  // (real ones and two per axis) well below 512.
  static constexpr int MAX_KEY_CODE = 255;
  static constexpr int MAX_PAD_CODE = 511;

  // A keyboard's map with the default keyboard codes; with `load` set it
  // then reads "input/keyboard.ini" of the installation (a missing file
  // raises Ogre::FileNotFoundException).
  DeviceMap(qInput::InputDevice* keyboard, bool load);
  // A gamepad's map with the default pad codes, listening to the proxy's
  // manager for the pad's removal.
  explicit DeviceMap(const qInput::GamepadProxy& proxy);
  ~DeviceMap() override;
  DeviceMap(const DeviceMap&) = delete;
  DeviceMap& operator=(const DeviceMap&) = delete;

  // The map's own pad was removed: its device becomes null.
  void on_gamepad_disconnected(const qInput::GamepadProxy& proxy) override;
  // Stops listening and forgets the device; the codes stay readable. Called
  // when the map leaves the application's list or the input goes away.
  void detach();

  bool is_keyboard() const { return keyboard_; }
  // The pad of a gamepad map, or the proxy's empty pad (no buttons, no axes)
  // once the pad is gone; never null for a gamepad map, null for a keyboard
  // map.
  qInput::Gamepad* get_gamepad() const;
  qInput::InputDevice* get_device() const { return device_; }
  const qInput::GamepadProxy& get_proxy() const { return proxy_; }
  // The device's name, kept after the device is gone.
  const std::string& get_device_name() const { return device_name_; }

  // The code of an action, -1 when it has none.
  int get_code(int action) const;
  // On a gamepad map, up/down and left/right share their axis.
  void set_code(int action, int code);
  // Unbinds every action holding `code` whose group conflicts with `group`.
  void clear_conflicting_codes(int code, int group);
  static int get_action_group(int action);
  // An event of this map's device under this map's codes.
  tActionEvent actions_of(const tDeviceEvent& event) const;
  // Whether the action's key or button is held on the map's device now;
  // false when it is unbound or the device is gone.
  bool is_action_held(int action) const;
  // Whether the action's key or button went down this frame.
  bool was_action_pressed(int action) const;
  // A pad map's axis of the action, read with the pad's dead zone; false
  // (value unchanged) when unbound, beyond the pad's axes, on a keyboard map
  // or with the pad gone.
  bool read_axis(int action, float& value) const;
  // A pad map's hat 0 now, as the directions it points to; false when the
  // pad has no hat or is gone.
  bool read_hat(tActionSet& directions) const;
  const std::map<int, int>& get_codes() const { return codes_; }
  void reset_to_defaults();

  // Reads a key-map file. Raises Ogre::FileNotFoundException when the file
  // cannot be opened; false (logged, codes unchanged) when it is refused.
  bool load_from_file(const std::string& path);
  // The same for a text already read; `path` only names it in messages.
  bool load_from_text(const std::string& text, const std::string& path);
  // Writes the map to a temporary file beside `path` and renames it over
  // `path`; false (logged) when that fails, leaving any old file whole.
  bool save_to_file(const std::string& path) const;
  std::string to_text() const;

  // The map's file name without ".ini": "keyboard" for every keyboard, else
  // the device name made safe for a file name.
  std::string get_file_name() const;
  // A device name as a file name: blanks become '_', every character
  // outside letters, digits and "_-+()." becomes '_', a leading '.' gets a
  // '_' in front, at most 96 bytes; never empty.
  static std::string file_name_for(const std::string& device_name);

 private:
  // The key or button states of the map's device; null once it is gone.
  const qInput::ButtonTables* button_tables() const;

  qInput::GamepadProxy proxy_;
  std::map<int, int> codes_;
  qInput::InputDevice* device_ = nullptr;
  qInput::InputManager* listening_to_ = nullptr;
  std::string device_name_;
  bool keyboard_;
};

}  // namespace ov
