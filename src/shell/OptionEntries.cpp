/*
 * Builds the entries of the options screen and hands them to the configuration manager, each with
 * a start text and callbacks. Start texts are computed once from the active record, while the
 * callbacks run later, when the screen asks for a value list or reports a change. The callbacks
 * hold a copy of the context but only a pointer to the edited record, so that record must outlive
 * the entries.
 */
#include "shell/OptionEntries.h"

#include "devices/InputAction.h"

#include <qapf/Utf.h>

#include <cstdlib>

namespace ov {

namespace {

// Without a text source each key yields an empty string, so the list keeps its length and choice
// indexes still match.
std::vector<std::wstring> texts(const tOptionContext& c, const std::vector<const char*>& keys) {
  std::vector<std::wstring> list;
  for (const char* key : keys) list.push_back(c.text ? c.text(key) : std::wstring());
  return list;
}

tVideoMode active_mode(const tSettings& s) {
  return {s.resolution_width, s.resolution_height};
}

}  // namespace

const std::vector<std::string>& action_entry_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const int action : options_actions()) list.push_back(get_action_name(action));
    return list;
  }();
  return names;
}

// A mode is dropped for size only when both sides are too small: 640x400 stays because its width
// reaches 640.
std::vector<std::wstring> video_mode_names(const std::vector<tVideoMode>& modes,
                                           const tVideoMode& current) {
  static const float RATIOS[] = {4.0f / 3.0f, 16.0f / 10.0f, 16.0f / 9.0f};
  std::vector<std::wstring> names;
  for (const tVideoMode& m : modes) {
    // The test for positive sizes also keeps the division below away from a zero height.
    if (m.width <= 0 || m.height <= 0 || (m.width < 640 && m.height < 480)) continue;
    const float ratio = static_cast<float>(m.width) / static_cast<float>(m.height);
    bool kept = false;
    // Exact comparison works because equal fractions round to the same float: 1920/1080 equals
    // 16/9, while 1366/768 (about 1.7786) matches no ratio and is dropped.
    for (float r : RATIOS) kept = kept || ratio == r;
    if (kept) names.push_back(std::to_wstring(m.width) + L"x" + std::to_wstring(m.height));
  }
  if (names.empty())
    names.push_back(std::to_wstring(current.width) + L"x" + std::to_wstring(current.height));
  return names;
}

// The manager and the active record must not be null, as both are dereferenced at once. Later
// changes to the active record reach the start texts only when this runs again.
void register_option_entries(const tOptionContext& c) {
  using tEntry = ConfigurationManager::tEntry;
  ConfigurationManager& manager = *c.manager;
  const tSettings& active = *c.active;
  tSettings* edited = c.edited;

  // The list is rebuilt at each call, so it follows the screen's current modes; its fallback is
  // the edited size.
  const auto modes = [c, edited]() {
    return video_mode_names(c.video_modes ? c.video_modes() : std::vector<tVideoMode>(),
                            active_mode(*edited));
  };
  // The text is an index into the mode list, not a size. With the list 1920x1080, 1280x720, the
  // text "1" picks the second name, which is split at the "x" into 1280 and 720.
  const auto on_resolution = [edited, modes](const std::string&, const std::string& text) {
    const std::vector<std::wstring> list = modes();
    // An index beyond a list that shrank changes nothing.
    int index = 0;
    if (!read_entry_int(text, index) || index < 0 || index >= static_cast<int>(list.size())) return;
    const std::string mode = qapf::utf16_to_utf8(list[static_cast<std::size_t>(index)]);
    const std::size_t x = mode.find('x');
    int width = 0;
    int height = 0;
    // Both numbers are read before either is stored, so a failure never leaves a new width beside
    // an old height.
    if (x == std::string::npos || !read_entry_int(mode.substr(0, x), width) ||
        !read_entry_int(mode.substr(x + 1), height))
      return;
    edited->resolution_width = width;
    edited->resolution_height = height;
  };
  const std::vector<std::wstring> mode_list = video_mode_names(
      c.video_modes ? c.video_modes() : std::vector<tVideoMode>(), active_mode(active));
  const std::wstring current =
      std::to_wstring(active.resolution_width) + L"x" + std::to_wstring(active.resolution_height);
  // When the active size is not in the list, the index stays 0 and the entry starts on the first
  // mode.
  std::size_t resolution = 0;
  for (std::size_t i = 0; i < mode_list.size(); ++i)
    if (mode_list[i] == current) {
      resolution = i;
      break;
    }
  tEntry resolution_entry("Resolution", std::to_string(resolution), false);
  resolution_entry.set_value_list_callback(modes);
  resolution_entry.set_change_callback(on_resolution);
  manager.set_entry(resolution_entry);

  // Every other setting on the screen, as its row says: its value from the
  // active record, a change into the edited one (volumes are heard at once).
  for (const tSettingRow& row : settings_table()) {
    if (row.screen == SCREEN_NONE) continue;
    const bool slider = row.screen == SCREEN_SLIDER;
    tEntry entry(row.screen_entry, screen_value(row, active), slider);
    if (!slider) {
      const std::vector<const char*> choices = row.choices;
      entry.set_value_list_callback([c, choices] { return texts(c, choices); });
    }
    // The callback keeps the row's address, so the settings table has to outlive the entries.
    const tSettingRow* setting = &row;
    entry.set_change_callback(
        [c, edited, setting, slider](const std::string&, const std::string& text) {
          // The value is stored first, for sliders and choices alike; only a slider whose value
          // was accepted goes on to the volumes, which are passed all three whichever one moved.
          if (!set_screen_value(*setting, text, *edited) || !slider) return;
          if (c.volumes)
            c.volumes(edited->master_volume, edited->effects_volume, edited->music_volume);
        });
    manager.set_entry(entry);
  }

  tEntry devices("input_devices", "0", false);
  devices.set_value_list_callback([c] {
    std::vector<std::wstring> names;
    if (c.device_names)
      for (const std::string& name : c.device_names()) {
        try {
          names.push_back(qapf::utf8_to_utf16(name));
        } catch (const std::exception&) {
          // A name that fails to convert still takes its place, so the indexes after it keep
          // matching the device list.
          names.push_back(L"?");
        }
      }
    return names;
  });
  devices.set_change_callback([c](const std::string&, const std::string& value) {
    if (c.select_input_device) c.select_input_device(value);
  });
  manager.set_entry(devices);
  // Actions start with an empty value and get no value list; the entry's name is the action's
  // name, which tells the shared callback what to rebind.
  for (const std::string& action : action_entry_names()) {
    tEntry entry(action, std::string(), false);
    entry.set_change_callback([c](const std::string& name, const std::string& value) {
      if (c.bind_input_action) c.bind_input_action(name, value);
    });
    manager.set_entry(entry);
  }
}

}  // namespace ov
