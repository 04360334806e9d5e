/*
 * Keeps one device's table from action to code, fills it from defaults or a text file, and uses it
 * to translate events and to poll the device. Events go through actions_of into the shared
 * translate function, while the held, pressed and axis queries look up the code and ask the device
 * directly. A pad is reached through its proxy, and the map listens for its disconnection. Once
 * device_ is null the polling methods report nothing, but the codes and the name remain, so the
 * map can still be edited and saved.
 */
#include "devices/DeviceMap.h"
#include <OgreConfigFile.h>
#include <OgreDataStream.h>
#include <OgreException.h>
#include <qInput/Gamepad.h>
#include <qInput/InputManager.h>
#include <qInput/Keyboard.h>
#include <qapf/LogStream.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include "common/TextFiles.h"
#include "devices/InputAction.h"

namespace ov {
namespace {
struct tDefault {
  int action;
  int code;
};

// An action may appear only once here, but a code may serve several: 33 is both IA_PASS and
// IA_GRAB.
const tDefault KEYBOARD_DEFAULTS[] = {
    {IA_UP, 200},
    {IA_DOWN, 208},
    {IA_LEFT, 203},
    {IA_RIGHT, 205},
    {IA_SELECT_PLAYER, 46},
    {IA_THROW, 47},
    {IA_PASS, 33},
    {IA_GRAB, 33},
    {IA_JUMP_THROW, 34},
    {IA_R_ZOOM_IN, 17},
    {IA_R_ZOOM_OUT, 31},
    {IA_R_YAW_NEG, 30},
    {IA_R_YAW_POS, 32},
    {IA_R_PITCH_NEG, 16},
    {IA_R_PITCH_POS, 18},
    {IA_R_NEXT_CAM, 54},
    {IA_R_PREV_CAM, 42},
    {IA_CONTINUE, 57},
    {IA_CANCEL, 1},
    {IA_SPRINT, 32},
    {IA_BLOCK, 47},
    {IA_HOLD, 35},
    {IA_R_PLAYPAUSE, 57},
    // Every action of the options screen has a key: Escape is the
    // keyboard's pause already; the feint and the attack pass sit next to
    // the throw keys.
    {IA_PAUSE, 1},
    {IA_DEKE, 49},
    {IA_ATTACKPASS, 48},
};

// Under qInput's pad layout: axis 2 left stick y, 3 left stick x; buttons
// 0 west, 1 south, 2 east, 3 north, 4/5 shoulders, 6/7 triggers, 9 start.
const tDefault GAMEPAD_DEFAULTS[] = {
    {IA_UP, 2},
    {IA_DOWN, 2},
    {IA_LEFT, 3},
    {IA_RIGHT, 3},
    {IA_SELECT_PLAYER, 4},
    {IA_THROW, 2},
    {IA_PASS, 1},
    {IA_GRAB, 1},
    {IA_JUMP_THROW, 3},
    {IA_R_ZOOM_IN, 5},
    {IA_R_ZOOM_OUT, 4},
    {IA_R_YAW_NEG, 3},
    {IA_R_YAW_POS, 3},
    {IA_R_PITCH_NEG, 2},
    {IA_R_PITCH_POS, 2},
    {IA_R_NEXT_CAM, 7},
    {IA_R_PREV_CAM, 6},
    {IA_R_TIME, 3},
    {IA_CONTINUE, 1},
    {IA_CANCEL, 2},
    {IA_SPRINT, 5},
    {IA_PAUSE, 9},
    {IA_BLOCK, 2},
    {IA_HOLD, 0},
    {IA_R_PLAYPAUSE, 0},
    // The triggers: the feint and the attack pass.
    {IA_DEKE, 6},
    {IA_ATTACKPASS, 7},
};

bool is_direction(int action) {
  return get_action_group(action) == AG_DIRECTION;
}

// The standard code of an action; -1 for an action without one.
int default_code(bool keyboard, int action) {
  // A generic lambda, because the two tables are arrays of different lengths.
  const auto find = [action](const auto& table) {
    for (const tDefault& d : table)
      if (d.action == action) return d.code;
    return -1;
  };
  return keyboard ? find(KEYBOARD_DEFAULTS) : find(GAMEPAD_DEFAULTS);
}

// A key-map value read as a decimal integer: leading blanks, a sign, the
// digits; a text that does not start with a number is 0. False for a
// number that does not fit an int.
bool parse_code_value(const std::string& text, int& value) {
  // For example, "  12ab" gives 12, while "abc" and a lone "-" give 0 and still count as read.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) {
    value = 0;
    return true;
  }
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  long long magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Checked after each digit, so a long run of digits can't overflow the 64-bit value. The limit
    // is one above the largest int to let -2147483648 through.
    if (magnitude > 2147483648LL) return false;
  }
  const long long signed_value = negative ? -magnitude : magnitude;
  // Catches the one magnitude the loop lets pass that fits only with a minus sign.
  if (signed_value > 2147483647LL) return false;
  value = static_cast<int>(signed_value);
  return true;
}
}  // namespace

// A null keyboard is allowed: the map then holds codes and translates events but has nothing to
// poll.
DeviceMap::DeviceMap(qInput::InputDevice* keyboard, bool load)
    : device_(keyboard),
      device_name_(keyboard ? keyboard->get_name() : "Keyboard"),
      keyboard_(true) {
  // The defaults go in first, so a file that load_from_file refuses leaves a usable map. A missing
  // file throws out of the constructor instead.
  reset_to_defaults();
  if (load) load_from_file("input/keyboard.ini");
}

// The proxy must still have its pad at this point, since the name is read from it at once.
DeviceMap::DeviceMap(const qInput::GamepadProxy& proxy) : proxy_(proxy), keyboard_(false) {
  device_ = proxy_.get_gamepad();
  device_name_ = device_->get_name();
  reset_to_defaults();
  if (qInput::InputManager* manager = proxy_.get_manager()) {
    // Remembered only if the registration succeeded, so that detach removes just what was added.
    if (manager->add_device_listener(this)) listening_to_ = manager;
  }
}

DeviceMap::~DeviceMap() {
  detach();
}

// Ends the registration and the polling but keeps the codes. The destructor calls it again, which
// does nothing further because listening_to_ is cleared.
void DeviceMap::detach() {
  // The proxy loses its manager when the manager goes first; then there is
  // nothing left to unregister from.
  if (listening_to_ && proxy_.get_manager() == listening_to_)
    listening_to_->remove_device_listener(this);
  listening_to_ = nullptr;
  device_ = nullptr;
}

void DeviceMap::on_gamepad_disconnected(const qInput::GamepadProxy& proxy) {
  // The ids are compared because the notice may concern another pad than this map's.
  if (!keyboard_ && proxy.get_id() == proxy_.get_id()) device_ = nullptr;
}

qInput::Gamepad* DeviceMap::get_gamepad() const {
  return keyboard_ ? nullptr : proxy_.get_gamepad();
}

void DeviceMap::reset_to_defaults() {
  codes_.clear();
  if (keyboard_) {
    for (const tDefault& d : KEYBOARD_DEFAULTS) codes_[d.action] = d.code;
  } else {
    for (const tDefault& d : GAMEPAD_DEFAULTS) codes_[d.action] = d.code;
  }
}

int DeviceMap::get_code(int action) const {
  const auto it = codes_.find(action);
  // An action without an entry and one stored as -1 look alike to callers: both are unbound.
  return it == codes_.end() ? -1 : it->second;
}

// On a pad, setting IA_LEFT to axis 3 moves IA_RIGHT there as well. On a keyboard each direction
// keeps its own key.
void DeviceMap::set_code(int action, int code) {
  codes_[action] = code;
  if (keyboard_ || !is_direction(action)) return;
  // Up and down, left and right: one axis each.
  const int partner = action ^ 1;
  // Flipping the lowest bit finds the partner only while each pair of direction ids starts at an
  // even number; renumbering the actions can break this.
  codes_[partner] = code;
}

// Meant to run before set_code: afterwards, the new binding holds the code too and is cleared if
// its group conflicts with itself.
void DeviceMap::clear_conflicting_codes(int code, int group) {
  for (auto& [action, held] : codes_) {
    // Sets -1 rather than erasing, which would invalidate the running loop. A code shared between
    // groups that don't conflict stays bound to both.
    if (held == code && groups_conflict(group, ov::get_action_group(action))) held = -1;
  }
}

int DeviceMap::get_action_group(int action) {
  // The namespace prefix is needed: without it the name would mean this member, which would call
  // itself forever.
  return ov::get_action_group(action);
}

tActionEvent DeviceMap::actions_of(const tDeviceEvent& event) const {
  return translate(event, [this](int action) { return get_code(action); });
}

const qInput::ButtonTables* DeviceMap::button_tables() const {
  if (!device_) return nullptr;
  // In a keyboard map device_ comes only from the constructor's keyboard argument, which must
  // therefore really be a qInput::Keyboard for this cast to hold.
  if (keyboard_) return &static_cast<const qInput::Keyboard*>(device_)->get_tables();
  const qInput::Gamepad* pad = get_gamepad();
  return pad ? &pad->get_tables() : nullptr;
}

bool DeviceMap::is_action_held(int action) const {
  const int code = get_code(action);
  // An unbound action skips the device altogether, so -1 never reaches the tables as an index.
  const qInput::ButtonTables* tables = code < 0 ? nullptr : button_tables();
  return tables && tables->is_held(code);
}

bool DeviceMap::was_action_pressed(int action) const {
  const int code = get_code(action);
  const qInput::ButtonTables* tables = code < 0 ? nullptr : button_tables();
  return tables && tables->is_pressed(code);
}

// Leaves value untouched when it returns false, as for a keyboard, a detached pad, an unbound
// action or an axis number the pad doesn't have.
bool DeviceMap::read_axis(int action, float& value) const {
  const int axis = get_code(action);
  const qInput::Gamepad* pad = keyboard_ || !device_ ? nullptr : get_gamepad();
  if (!pad || axis < 0 || axis >= pad->get_axis_count()) return false;
  value = pad->get_axis_value_with_dead_zone(axis);
  return true;
}

bool DeviceMap::read_hat(tActionSet& directions) const {
  const qInput::Gamepad* pad = keyboard_ || !device_ ? nullptr : get_gamepad();
  const qInput::tPovState* hat = pad && pad->get_pov_count() > 0 ? pad->get_pov(0) : nullptr;
  if (!hat) return false;
  tDeviceEvent event;
  event.kind = DE_HAT;
  event.code = 0;
  event.hat = hat->directions;
  // Hat directions don't depend on the key map, so the lookup can answer -1 throughout. Going
  // through translate keeps a polled hat and a hat event in agreement.
  directions = translate(event, [](int) { return -1; }).actions;
  return true;
}

bool DeviceMap::load_from_file(const std::string& path) {
  // Failure comes in two forms: a file that can't be opened here throws, while one that can't be
  // read or parsed is logged and returns false. Callers have to handle both.
  if (!std::ifstream(path)) {
    OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "Couldnt find the file " + path,
                "DeviceMap::load_from_file");
  }
  std::string text;
  if (!read_text_file(path, text)) {
    // Too large (or unreadable): refused like any other unusable map.
    g_log << "INPUT - " << path << " ist nicht lesbar oder größer als 1 MB, kann " << path
          << " nicht laden." << qapf::logging::error;
    return false;
  }
  return load_from_text(text, path);
}

bool DeviceMap::load_from_text(const std::string& text, const std::string& path) {
  Ogre::ConfigFile file;
  try {
    // The stream reads straight from text without copying or freeing it, so text must outlive the
    // load. The cast only satisfies the parameter type, as the stream is opened read-only.
    Ogre::DataStreamPtr stream(
        new Ogre::MemoryDataStream(const_cast<char*>(text.data()), text.size(), false, true));
    // Tab, colon and equals sign all separate a key from its value, and surrounding blanks are
    // trimmed.
    file.load(stream, "\t:=", true);
  } catch (const Ogre::Exception& e) {
    g_log << "INPUT - " << path << " ist nicht lesbar: " << e.getDescription()
          << qapf::logging::error;
    return false;
  }
  const std::string device = file.getSetting("device");
  // A keyboard map accepts only "keyboard" and a pad map only "gamepad", so a file without a
  // device line is refused by both.
  if (keyboard_ != (device == "keyboard") || (!keyboard_ && device != "gamepad")) {
    g_log << "INPUT - Der DeviceType des erstellten Devices und der Konfigurationsdatei: " << path
          << " stimmen nicht überein" << qapf::logging::error;
    return false;
  }
  // Filled aside and swapped in at the end, so a refused file leaves the current codes as they
  // were. It starts empty, not from the defaults: an action the file doesn't list becomes unbound.
  std::map<int, int> codes;
  const Ogre::ConfigFile::SettingsBySection_& sections = file.getSettingsBySection();
  const auto section = sections.find("MAP");
  if (section != sections.end()) {
    // Ogre keeps a section's settings ordered by key; a repeated key keeps
    // its lines in file order, so the last line wins as it should.
    for (const auto& [key, value] : section->second) {
      const int id = get_action_id(key);
      // An unknown action name rejects the whole file, whereas a bad value further down costs only
      // that one setting.
      if (id < 0) {
        g_log << "INPUT - Die Aktion: " << key << " ist nicht vorhanden, kann " << path
              << " nicht laden." << qapf::logging::error;
        return false;
      }
      int code = 0;
      const int top = keyboard_ ? MAX_KEY_CODE : MAX_PAD_CODE;
      // -1 is a legal value, because to_text writes it for unbound actions.
      if (!parse_code_value(value, code) || code < -1 || code > top) {
        // A refused value keeps the action on its standard key.
        code = default_code(keyboard_, id);
        g_log << "INPUT - Der Wert: " << value << " liegt außerhalb -1.." << top << ", " << key
              << " behält in " << path << " seine Standardtaste " << code << "."
              << qapf::logging::warn;
      }
      codes[id] = code;
    }
  }
  codes_.swap(codes);
  g_log << "INPUT - " << path << " erfolgreich geladen." << qapf::logging::info;
  return true;
}

std::string DeviceMap::to_text() const {
  std::ostringstream out;
  out << "device=" << (keyboard_ ? "keyboard" : "gamepad") << "\n[MAP]\n";
  // Writes every action, bound or not, so that loading the text restores the whole table. This
  // needs get_action_id to recognise each name that get_action_name gives.
  for (int id = 0; id < IA_COUNT; ++id) out << get_action_name(id) << "=" << get_code(id) << "\n";
  return out.str();
}

bool DeviceMap::save_to_file(const std::string& path) const {
  std::string reason;
  if (!write_text_file_atomically(path, to_text(), reason)) {
    g_log << "INPUT - " << path << " konnte nicht geschrieben werden: " << reason
          << qapf::logging::error;
    return false;
  }
  return true;
}

std::string DeviceMap::get_file_name() const {
  // The keyboard's file name is fixed, whatever the device calls itself; pads are told apart by
  // their names.
  return keyboard_ ? "keyboard" : file_name_for(device_name_);
}

std::string DeviceMap::file_name_for(const std::string& device_name) {
  std::string name;
  for (char c : device_name) {
    // The cap counts bytes and applies before the prefix below, so a result can reach 97.
    if (name.size() >= 96) break;
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '+' || c == '(' || c == ')' || c == '.';
    // Replaces byte by byte: "Pad #1" becomes "Pad__1", and a letter of two bytes in UTF-8 becomes
    // two underscores.
    name += safe ? c : '_';
  }
  // Guards against a name that is empty or begins with a dot: ".pad" becomes "_.pad", and an empty
  // device name becomes "_".
  if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
  return name;
}

}  // namespace ov
