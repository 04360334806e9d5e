/*
 * Keeps the list of key maps, one per input device, and picks the file each map is loaded from. On
 * start the keyboard's map goes in first and a map per attached pad follows; from then on the plug
 * and unplug handlers grow and shrink the list. Input events go to the map of their device, while
 * the controls tab picks a map by list position and rebinds its codes. Menu device, remembered pad
 * and chosen map are tracked beside the list, so each removal has to keep them in step. The
 * folders must be set before start, and stop must run while the manager still exists.
 */
#include "devices/DeviceMaps.h"
#include <OgreException.h>
#include <qInput/Gamepad.h>
#include <qInput/InputManager.h>
#include <qInput/Keyboard.h>
#include <qapf/LogStream.h>
#include <qapf/Utf.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include "devices/InputAction.h"

namespace ov {
namespace {
constexpr float DEAD_ZONE = 0.2f;
constexpr float AXIS_BUTTON_THRESHOLD = 0.75f;

// Only a probe: the stream closes on return and load_from_file opens the path again, so that later
// open can still fail.
bool can_open(const std::string& path) {
  std::ifstream in(path);
  return static_cast<bool>(in);
}

// A decimal number that fills the whole text; false otherwise.
bool parse_index(const std::wstring& text, long& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + (c - L'0');
  }
  return true;
}

// Accepts "-1" for unbound and 0 to 511 otherwise: "-2" and "512" are refused. The tighter
// keyboard limit is left to the caller, which knows the map.
bool parse_code(const std::wstring& text, int& value) {
  if (!text.empty() && text[0] == L'-') {
    long v = 0;
    if (!parse_index(text.substr(1), v) || v != 1) return false;
    value = -1;
    return true;
  }
  long v = 0;
  if (!parse_index(text, v) || v > DeviceMap::MAX_PAD_CODE) return false;
  value = static_cast<int>(v);
  return true;
}

// For messages: a text from outside that may not convert.
std::string narrow(const std::wstring& text) {
  try {
    return qapf::utf16_to_utf8(text);
  } catch (const qapf::UtfConversionException&) {
    return "(no text)";
  }
}

std::wstring widen(const std::string& text) {
  try {
    return qapf::utf8_to_utf16(text);
  } catch (const qapf::UtfConversionException&) {
    std::wstring lossy;  // bytes as Latin-1 rather than no name
    // The unsigned type matters: byte 0xE9 becomes 233, where a signed char would turn negative
    // before it is widened.
    for (unsigned char c : text) lossy += static_cast<wchar_t>(c);
    return lossy;
  }
}
}  // namespace

DeviceMaps::DeviceMaps()
    : missing_map_text_([](const std::string& name) {
        return L"No key map was found for the device " + widen(name) + L".";
      }) {}

// Reaches the manager if stop has not run yet, so the manager must outlive this object or stop
// must be called first.
DeviceMaps::~DeviceMaps() {
  stop();
}

void DeviceMaps::set_folders(std::string user_folder, std::string install_folder) {
  user_folder_ = std::move(user_folder);
  install_folder_ = std::move(install_folder);
}

bool DeviceMaps::start(qInput::InputManager& manager) {
  if (manager_) return false;
  manager_ = &manager;
  manager.update();

  // Goes in before any pad because get_selected_device_map falls back to the front of the list,
  // which has to be the keyboard.
  auto keyboard = std::make_shared<DeviceMap>(manager.get_keyboard(), false);
  append(keyboard);
  load_key_map(*keyboard);
  for (unsigned i = 0; i < manager.get_gamepad_count(); ++i)
    create_device_map(manager.get_gamepad(i));

  manager.scan_for_devices(true);
  // Registered after the loop, so pads found by the update above get their map from the loop and
  // not from on_gamepad_connected as well.
  manager.add_device_listener(this);
  manager.show_cursor(false);
  // Both settings are static members of Gamepad, so they hold for all pads, including those
  // plugged in later.
  qInput::Gamepad::dead_zone = DEAD_ZONE;
  qInput::Gamepad::axis_button_threshold = AXIS_BUTTON_THRESHOLD;
  return true;
}

void DeviceMaps::stop() {
  if (!manager_) return;
  manager_->remove_device_listener(this);
  // Maps held elsewhere outlive the clear below, so each must let go of its device first.
  // Listeners get no removal call here.
  for (const auto& map : maps_) map->detach();
  maps_.clear();
  active_.reset();
  selected_.reset();
  manager_ = nullptr;
}

// A pad that returns gets a new map. If its id is the remembered one, that map becomes the menu
// device again, which also clears the remembered id.
void DeviceMaps::on_gamepad_connected(const qInput::GamepadProxy& proxy) {
  const std::shared_ptr<DeviceMap> map = create_device_map(proxy);
  if (!remembered_id_.empty() && device_map_has_gamepad_id(*map, remembered_id_))
    set_active_device_map(map);
}

void DeviceMaps::on_gamepad_disconnected(const qInput::GamepadProxy& proxy) {
  const std::string id = proxy.get_id().str();
  auto it = maps_.begin();
  while (it != maps_.end() && !device_map_has_gamepad_id(**it, id)) ++it;
  if (it == maps_.end()) return;
  // This copy keeps the map alive after the erase, for the detach and the listeners below.
  const std::shared_ptr<DeviceMap> map = *it;
  if (map == active_) {
    set_active_device_map(nullptr);
    // Must follow the call above, since set_active_device_map clears the remembered id.
    remembered_id_ = id;
  }
  maps_.erase(it);
  map->detach();
  listeners_.for_each([&](DeviceMapListener& l) { l.on_device_map_removed(map); });
}

bool DeviceMaps::device_map_has_gamepad_id(const DeviceMap& map, const std::string& id_text) {
  return !map.is_keyboard() && map.get_proxy().get_id().str() == id_text;
}

std::shared_ptr<DeviceMap> DeviceMaps::get_device_map(const qInput::InputDevice* device) const {
  // A map whose pad is gone has a null device too, so without this check a null argument could
  // match it.
  if (!device) return nullptr;
  for (const auto& map : maps_) {
    if (map->get_device() == device) return map;
  }
  return nullptr;
}

tActionEvent DeviceMaps::actions_of(const tDeviceEvent& event) const {
  const std::shared_ptr<DeviceMap> map = get_device_map(event.device);
  if (!map) return unmapped(event);
  tActionEvent out = map->actions_of(event);
  // Stays false while no menu device is set, so then every mapped device may steer the menus.
  out.other_than_menu_map = active_ && active_ != map;
  return out;
}

std::shared_ptr<DeviceMap> DeviceMaps::create_device_map(const qInput::GamepadProxy& proxy) {
  auto map = std::make_shared<DeviceMap>(proxy);
  append(map);
  load_key_map(*map);
  return map;
}

std::shared_ptr<DeviceMap> DeviceMaps::get_map_at(long index) const {
  if (index < 0 || index >= static_cast<long>(maps_.size())) return nullptr;
  return maps_[static_cast<std::size_t>(index)];
}

void DeviceMaps::append(const std::shared_ptr<DeviceMap>& map) {
  // Added before the announcement, so a listener that looks at the list already finds the map. Its
  // key map is loaded only afterwards; until then it has the default codes.
  maps_.push_back(map);
  listeners_.for_each([&](DeviceMapListener& l) { l.on_device_map_added(map); });
}

void DeviceMaps::set_active_device_map(std::shared_ptr<DeviceMap> map) {
  active_ = std::move(map);
  remembered_id_.clear();
}

std::wstring DeviceMaps::take_pending_error_text() {
  std::wstring text;
  text.swap(pending_error_);
  return text;
}

std::string DeviceMaps::user_map_path(const DeviceMap& map) const {
  return user_folder_ + map.get_file_name() + ".ini";
}

std::string DeviceMaps::install_map_path(const DeviceMap& map) const {
  return install_folder_ + map.get_file_name() + ".ini";
}

std::string DeviceMaps::generic_pad_map_path() const {
  return install_folder_ + "generic/gamepad.ini";
}

bool DeviceMaps::load_key_map(DeviceMap& map) {
  std::string path = user_map_path(map);
  // The empty-folder check keeps a bare file name from being looked up in the working directory.
  if (user_folder_.empty() || !can_open(path)) path = install_map_path(map);
  if (!map.is_keyboard() && !can_open(path)) path = generic_pad_map_path();
  try {
    // The result is dropped on purpose of the contract: a refused file leaves the default codes
    // and still counts as loaded. Only an exception, as for a file that cannot be opened, leads to
    // the message.
    map.load_from_file(path);
    return true;
  } catch (const Ogre::Exception&) {
    report_missing_map(map);
    return false;
  }
}

void DeviceMaps::report_missing_map(const DeviceMap& map) {
  // Holds one message: a second device without a key map replaces the text of the first if nobody
  // has taken it yet.
  pending_error_ = missing_map_text_(map.get_device_name());
  std::string text;
  try {
    text = qapf::utf16_to_utf8(pending_error_);
  } catch (const qapf::UtfConversionException&) {
    text = "no key map for " + map.get_device_name();
  }
  g_log << text << qapf::logging::warn;
}

std::vector<std::wstring> DeviceMaps::get_input_device_names() const {
  std::vector<std::wstring> names;
  names.reserve(maps_.size());
  // One name per map with none skipped, because select_input_device takes the position in this
  // list as its index: "0" is the keyboard, "1" the first pad.
  for (const auto& map : maps_) names.push_back(widen(map->get_device_name()));
  return names;
}

std::shared_ptr<DeviceMap> DeviceMaps::select_input_device(const std::string& entry,
                                                           const std::wstring& value) {
  long index = 0;
  std::shared_ptr<DeviceMap> map;
  if (parse_index(value, index)) map = get_map_at(index);
  if (!map) {
    g_log << "INPUT - " << entry << ": no input device at list position " << narrow(value)
          << qapf::logging::warn;
    return nullptr;
  }
  selected_ = map;
  return map;
}

std::shared_ptr<DeviceMap> DeviceMaps::get_selected_device_map() const {
  if (const std::shared_ptr<DeviceMap> map = selected_.lock()) {
    // A live pointer is not enough: a match may still hold the map of an unplugged pad, so it must
    // also be in the list.
    for (const auto& listed : maps_) {
      if (listed == map) return map;
    }
  }
  return maps_.empty() ? nullptr : maps_.front();
}

void DeviceMaps::reset_selected_device() {
  selected_.reset();
}

std::shared_ptr<DeviceMap> DeviceMaps::bind_input_action(const std::string& entry,
                                                         const std::wstring& value) {
  const std::shared_ptr<DeviceMap> map = get_selected_device_map();
  const int action = get_action_id(entry);
  int code = -1;
  if (!map || action < 0) return nullptr;
  // A code such as 300 is accepted for a pad but refused for a keyboard, whose scan codes end at
  // 255.
  if (!parse_code(value, code) || (map->is_keyboard() && code > DeviceMap::MAX_KEY_CODE)) {
    g_log << "INPUT - " << entry << ": no code " << narrow(value) << qapf::logging::warn;
    return nullptr;
  }
  // Clearing comes first: a group conflicts with itself, so in the reverse order the action just
  // bound would lose its new code.
  map->clear_conflicting_codes(code, DeviceMap::get_action_group(action));
  map->set_code(action, code);
  // A failed save does not undo the binding, which then lasts only as long as the map.
  if (!user_folder_.empty()) map->save_to_file(user_map_path(*map));
  return map;
}

}  // namespace ov
