// keymapgen: the installation's key maps. Writes into the output folder
// keyboard.ini and generic/gamepad.ini with the default codes, and one
// default pad map per name of the names file, under the file name the game
// makes of that device name. Given a third path, also writes there the
// match's controls from the same defaults, one row a line for the controls
// pictures and the README: the row's actions joined by '_', then the
// keyboard's key names and the pad's controls ("button1", "axis2",
// "dpad_left"), each list split by blanks, the three fields by tabs.
#include <qInput/GamepadProxy.h>
#include <qInput/KeyNames.h>
#include <qInput/Keyboard.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include "control/TacticKeys.h"
#include "devices/DeviceMap.h"
#include "devices/InputAction.h"

namespace {
struct NoKeyboard : qInput::Keyboard {
  NoKeyboard() : qInput::Keyboard("Keyboard", nullptr) {}
  bool initialize() override { return true; }
  bool update() override { return true; }
  bool release() override { return true; }
};

bool write(const std::filesystem::path& path, const std::string& text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}
struct tControlRow {
  std::vector<int> actions;
  std::vector<std::string> keys, pad;
};

std::string joined(const std::vector<std::string>& items, const char* between) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : between) + item;
  return out;
}

// The match's controls: the directions, then the options screen's actions
// in its order (those sharing both their key and their button in one row),
// the defence systems' fixed keys, and pause. The menus' continue and
// cancel are no match controls.
std::string controls_table(const ov::DeviceMap& keyboard, const ov::DeviceMap& pad) {
  const auto pad_control = [&pad](int action) {
    const int code = pad.get_code(action);
    return (ov::is_pad_axis(action) ? "axis" : "button") + std::to_string(code);
  };
  std::vector<tControlRow> rows(1);
  for (const int action : {ov::IA_UP, ov::IA_DOWN, ov::IA_LEFT, ov::IA_RIGHT}) {
    rows[0].actions = {ov::IA_UP};
    rows[0].keys.push_back(qInput::get_key_name(keyboard.get_code(action)));
    const std::string axis = pad_control(action);
    if (std::find(rows[0].pad.begin(), rows[0].pad.end(), axis) == rows[0].pad.end())
      rows[0].pad.push_back(axis);
  }
  for (const int action : ov::options_actions()) {
    if (ov::get_action_group(action) == ov::AG_DIRECTION || action == ov::IA_CONTINUE ||
        action == ov::IA_CANCEL || action == ov::IA_PAUSE || keyboard.get_code(action) < 0)
      continue;
    const std::string key = qInput::get_key_name(keyboard.get_code(action));
    const std::string button = pad_control(action);
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const tControlRow& r) {
      return r.keys == std::vector<std::string>{key} && r.pad == std::vector<std::string>{button};
    });
    if (same != rows.end())
      same->actions.push_back(action);
    else
      rows.push_back({{action}, {key}, {button}});
  }
  rows.push_back(
      {{},
       {qInput::get_key_name(ov::KEY_TACTIC_6_0), qInput::get_key_name(ov::KEY_TACTIC_5_1)},
       {"dpad_left", "dpad_right"}});
  rows.push_back({{ov::IA_PAUSE},
                  {qInput::get_key_name(keyboard.get_code(ov::IA_PAUSE))},
                  {pad_control(ov::IA_PAUSE)}});
  std::ostringstream out;
  for (const tControlRow& row : rows) {
    std::vector<std::string> names;
    for (const int action : row.actions)
      names.push_back(action == ov::IA_UP ? std::string("move") : ov::get_action_name(action));
    if (row.actions.empty()) names.push_back("defence");
    out << joined(names, "_") << '\t' << joined(row.keys, " ") << '\t' << joined(row.pad, " ")
        << '\n';
  }
  return out.str();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: keymapgen <pad-names.txt> <output folder> [controls.txt]\n";
    return 2;
  }
  std::ifstream names(argv[1]);
  if (!names) {
    std::cerr << "keymapgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::filesystem::path out = argv[2];
  NoKeyboard keyboard;
  const ov::DeviceMap keyboard_map(&keyboard, false);
  const qInput::GamepadProxy no_pad;
  const ov::DeviceMap pad_map(no_pad);
  bool ok = write(out / "keyboard.ini", keyboard_map.to_text()) &&
            write(out / "generic" / "gamepad.ini", pad_map.to_text());
  for (std::string line; ok && std::getline(names, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    ok = write(out / (ov::DeviceMap::file_name_for(line) + ".ini"), pad_map.to_text());
  }
  if (ok && argc == 4) ok = write(argv[3], controls_table(keyboard_map, pad_map));
  if (!ok) {
    std::cerr << "keymapgen: cannot write into " << out << "\n";
    return 1;
  }
  return 0;
}
