#pragma once
// The options screen's entries in the application's configuration manager:
// the resolution, the settings the settings table puts on the screen
// (volumes, texture quality, stadium details, field reflection), the input
// device and the actions the action table puts there. Changes go into the
// edited settings record; volumes are heard at once.

#include "gui/ConfigurationManager.h"
#include "shell/Settings.h"

#include <functional>
#include <string>
#include <vector>

namespace ov {

// What the entries need of the application.
struct tOptionContext {
  ConfigurationManager* manager = nullptr;
  const tSettings* active = nullptr;
  tSettings* edited = nullptr;
  // The screen's modes (SDL's list).
  std::function<std::vector<tVideoMode>()> video_modes;
  // The language text of a key.
  std::function<std::wstring(const std::string&)> text;
  // The sound system's volumes: master, effects, music.
  std::function<void(float, float, float)> volumes;
  // The known input devices, the keyboard first.
  std::function<std::vector<std::string>()> device_names;
  // The device chosen in the controls tab, and an action rebound there.
  std::function<void(const std::string&)> select_input_device;
  std::function<void(const std::string&, const std::string&)> bind_input_action;
};

// The actions with an entry (the action table's options actions), in
// registration order.
const std::vector<std::string>& action_entry_names();

// The modes of 4:3, 16:10 or 16:9 (at least 640 wide or 480 high) as
// "WxH", in the given order. Never empty: without such a mode the current
// size stands alone.
std::vector<std::wstring> video_mode_names(const std::vector<tVideoMode>& modes,
                                           const tVideoMode& current);

// Registers (again) every entry with value texts from the active record.
void register_option_entries(const tOptionContext& context);

}  // namespace ov
