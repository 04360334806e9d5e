// keymapgen: the installation's key maps. Writes into the output folder
// keyboard.ini and generic/gamepad.ini with the default codes, and one
// default pad map per name of the names file, under the file name the game
// makes of that device name.
#include <qInput/GamepadProxy.h>
#include <qInput/Keyboard.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include "devices/DeviceMap.h"

namespace {
struct NoKeyboard : qInput::Keyboard {
  NoKeyboard() : qInput::Keyboard("Keyboard", nullptr) {}
  bool initialize() override { return true; }
  bool update() override { return true; }
  bool release() override { return true; }
};

bool write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: keymapgen <pad-names.txt> <output folder>\n";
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
  if (!ok) {
    std::cerr << "keymapgen: cannot write into " << out << "\n";
    return 1;
  }
  return 0;
}
