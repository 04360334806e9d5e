// Key-map files ("input/<device>.ini"): a keyboard's and a pad's map read
// any text without harm; a map that loads holds only codes in range and
// saves and loads back unchanged; a refused file changes nothing.

#include "FuzzSupport.h"

#include <qInput/GamepadProxy.h>
#include <qInput/Keyboard.h>

#include <map>
#include <string>

#include "devices/DeviceMap.h"
#include "devices/InputAction.h"

namespace {
struct FuzzKeyboard : qInput::Keyboard {
  FuzzKeyboard() : qInput::Keyboard("Keyboard", nullptr) {}
  bool initialize() override { return true; }
  bool update() override { return true; }
  bool release() override { return true; }
};

void check(ov::DeviceMap& map, const std::string& text) {
  const std::map<int, int> before = map.get_codes();
  if (!map.load_from_text(text, "fuzz.ini")) {
    VFUZZ_CHECK(map.get_codes() == before);
    return;
  }
  const int top = map.is_keyboard() ? ov::DeviceMap::MAX_KEY_CODE : ov::DeviceMap::MAX_PAD_CODE;
  for (const auto& [action, code] : map.get_codes()) {
    VFUZZ_CHECK(action >= 0 && action < ov::IA_COUNT);
    VFUZZ_CHECK(code >= -1 && code <= top);
  }
  const std::string saved = map.to_text();
  std::map<int, int> loaded = map.get_codes();
  map.reset_to_defaults();
  VFUZZ_CHECK(map.load_from_text(saved, "saved.ini"));
  for (int id = 0; id < ov::IA_COUNT; ++id) {
    const auto it = loaded.find(id);
    VFUZZ_CHECK(map.get_code(id) == (it == loaded.end() ? -1 : it->second));
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzKeyboard keyboard;
  static const qInput::GamepadProxy no_pad;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ov::DeviceMap keyboard_map(&keyboard, false);
  ov::DeviceMap pad_map(no_pad);
  check(keyboard_map, text);
  check(pad_map, text);
  return 0;
}
