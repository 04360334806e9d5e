#include "shell/OptionEntries.h"

#include <qapf/Utf.h>

#include <cstdlib>
#include <locale>
#include <sstream>

namespace ov {

namespace {

bool read_real(const std::string& text, float& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0.0;
  if (!(in >> v)) return false;
  value = static_cast<float>(v);
  return true;
}

bool read_int(const std::string& text, int& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  long long v = 0;
  if (!(in >> v) || !in.eof() || v < -1000000 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

std::string real_text(float value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

std::vector<std::wstring> texts(const tOptionContext& c, std::initializer_list<const char*> keys) {
  std::vector<std::wstring> list;
  for (const char* key : keys) list.push_back(c.text ? c.text(key) : std::wstring());
  return list;
}

tVideoMode active_mode(const tSettings& s) {
  return {s.resolution_width, s.resolution_height};
}

}  // namespace

const std::vector<std::string>& action_entry_names() {
  static const std::vector<std::string> names = {
      "left",  "right",         "up",    "down", "pass", "attackpass", "jump_throw",
      "throw", "select_player", "deke",  "grab", "hold", "block",      "continue",
      "pause", "cancel",        "sprint"};
  return names;
}

const std::vector<float>& detail_levels() {
  static const std::vector<float> levels = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  return levels;
}

std::vector<std::wstring> video_mode_names(const std::vector<tVideoMode>& modes,
                                           const tVideoMode& current) {
  static const float RATIOS[] = {4.0f / 3.0f, 16.0f / 10.0f, 16.0f / 9.0f};
  std::vector<std::wstring> names;
  for (const tVideoMode& m : modes) {
    if (m.width <= 0 || m.height <= 0 || (m.width < 640 && m.height < 480)) continue;
    const float ratio = static_cast<float>(m.width) / static_cast<float>(m.height);
    bool kept = false;
    for (float r : RATIOS) kept = kept || ratio == r;
    if (kept) names.push_back(std::to_wstring(m.width) + L"x" + std::to_wstring(m.height));
  }
  if (names.empty())
    names.push_back(std::to_wstring(current.width) + L"x" + std::to_wstring(current.height));
  return names;
}

std::string supporter_density_index(float density) {
  const std::vector<float>& levels = detail_levels();
  for (std::size_t i = levels.size(); i-- > 0;)
    if (levels[i] == density) return std::to_string(i);
  return "0";
}

void register_option_entries(const tOptionContext& c) {
  using tEntry = ConfigurationManager::tEntry;
  ConfigurationManager& manager = *c.manager;
  const tSettings& active = *c.active;
  tSettings* edited = c.edited;

  const auto on_volume = [c, edited](const std::string& name, const std::string& text) {
    float value = 0.0f;
    if (!read_real(text, value) || !(value >= 0.0f && value <= 1.0f)) return;
    if (name == "MasterVolume")
      edited->master_volume = value;
    else if (name == "MusicVolume")
      edited->music_volume = value;
    else if (name == "SoundVolume")
      edited->effects_volume = value;
    if (c.volumes) c.volumes(edited->master_volume, edited->effects_volume, edited->music_volume);
  };
  const auto modes = [c, edited]() {
    return video_mode_names(c.video_modes ? c.video_modes() : std::vector<tVideoMode>(),
                            active_mode(*edited));
  };
  const auto on_video = [c, edited, modes](const std::string& name, const std::string& text) {
    int index = 0;
    if (name == "Reflection") {
      if (text == "0" || text == "1") edited->reflection = text == "0";
    } else if (name == "StadionDetails") {
      if (read_int(text, index) && index >= 0 && index < static_cast<int>(detail_levels().size()))
        edited->supporter_density = detail_levels()[static_cast<std::size_t>(index)];
    } else if (name == "TextureQuality") {
      if (read_int(text, index) && index >= 0 && index <= 2) edited->texture_quality = index;
    } else if (name == "Resolution") {
      const std::vector<std::wstring> list = modes();
      // An index beyond a list that shrank changes nothing.
      if (!read_int(text, index) || index < 0 || index >= static_cast<int>(list.size())) return;
      const std::string mode = qapf::utf16_to_utf8(list[static_cast<std::size_t>(index)]);
      const std::size_t x = mode.find('x');
      int width = 0;
      int height = 0;
      if (x == std::string::npos || !read_int(mode.substr(0, x), width) ||
          !read_int(mode.substr(x + 1), height))
        return;
      edited->resolution_width = width;
      edited->resolution_height = height;
    }
  };

  const auto volume_entry = [&](const char* name, float value) {
    tEntry entry(name, real_text(value), true);
    entry.set_change_callback(on_volume);
    manager.set_entry(entry);
  };
  volume_entry("MasterVolume", active.master_volume);
  volume_entry("MusicVolume", active.music_volume);
  volume_entry("SoundVolume", active.effects_volume);

  const auto video_entry = [&](const char* name, const std::string& value,
                               tEntry::ValueListCallback list) {
    tEntry entry(name, value, false);
    entry.set_value_list_callback(std::move(list));
    entry.set_change_callback(on_video);
    manager.set_entry(entry);
  };
  const std::vector<std::wstring> mode_list = video_mode_names(
      c.video_modes ? c.video_modes() : std::vector<tVideoMode>(), active_mode(active));
  const std::wstring current =
      std::to_wstring(active.resolution_width) + L"x" + std::to_wstring(active.resolution_height);
  std::size_t resolution = 0;
  for (std::size_t i = 0; i < mode_list.size(); ++i)
    if (mode_list[i] == current) {
      resolution = i;
      break;
    }
  video_entry("Resolution", std::to_string(resolution), modes);
  video_entry("TextureQuality", std::to_string(active.texture_quality), [c] {
    return texts(c, {"LOW", "MIDDEL", "HIGH"});
  });
  video_entry("StadionDetails", supporter_density_index(active.supporter_density), [c] {
    return texts(c, {"VERY_LOW", "LOW", "MIDDEL", "HIGH", "VERY_HIGH"});
  });
  video_entry("Reflection", active.reflection ? "0" : "1", [c] { return texts(c, {"ON", "OFF"}); });

  tEntry devices("input_devices", "0", false);
  devices.set_value_list_callback([c] {
    std::vector<std::wstring> names;
    if (c.device_names)
      for (const std::string& name : c.device_names()) {
        try {
          names.push_back(qapf::utf8_to_utf16(name));
        } catch (const std::exception&) {
          names.push_back(L"?");
        }
      }
    return names;
  });
  devices.set_change_callback([c](const std::string&, const std::string& value) {
    if (c.select_input_device) c.select_input_device(value);
  });
  manager.set_entry(devices);
  for (const std::string& action : action_entry_names()) {
    tEntry entry(action, std::string(), false);
    entry.set_change_callback([c](const std::string& name, const std::string& value) {
      if (c.bind_input_action) c.bind_input_action(name, value);
    });
    manager.set_entry(entry);
  }
}

}  // namespace ov
