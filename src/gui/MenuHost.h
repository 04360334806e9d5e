#pragma once
// What the menu screens ask of the application beyond the GUI: the music,
// the menu device, the settings, the version and quitting. The application
// implements it; tests use a recorder.
#include <string>

namespace qInput {
class InputDevice;
}

namespace ov {
class ConfigurationManager;
class DeviceMap;
namespace gui {

class IMenuHost {
 public:
  virtual ~IMenuHost() = default;
  // 0 menu music, 1 match, 2 silence.
  virtual void set_music_mode(int mode) = 0;
  virtual void stop_all_sounds() = 0;
  // Makes the device's key map the menu map when there is none yet.
  virtual void offer_menu_device(const qInput::InputDevice* device) = 0;
  // Forgets the last match's result (the splash starts afresh).
  virtual void clear_match_result() = 0;
  // Applies the edited settings (window, volumes, details) and saves them.
  virtual void apply_settings() = 0;
  virtual std::string version_text() const = 0;
  virtual void quit_application() = 0;
  // The application's own settings (the options screen edits them).
  virtual ConfigurationManager* get_configuration_manager() = 0;
  // The first map of the application's list: the keyboard's.
  virtual DeviceMap* get_first_device_map() = 0;
};

}  // namespace gui
}  // namespace ov
