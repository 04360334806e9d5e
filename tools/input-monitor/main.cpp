// Prints every input event the library delivers: keys with their scan codes
// and names, characters, mouse motion, wheel and buttons, pad buttons, axes
// (when they change), hats, and pads being plugged in or out.
//
//   input-monitor [--no-window] [--seconds N]
//
// Escape (after it is printed) or closing the window ends the program.
// Without a window only pads can be tried.
#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include "qInput/Gamepad.h"
#include "qInput/GamepadProxy.h"
#include "qInput/KeyNames.h"
#include "qInput/SdlInputManager.h"

namespace {
constexpr int ESCAPE = 1;
constexpr Uint32 FRAME_MS = 10;

// Keeps ASCII and turns each other wchar_t into '?', so printf gets plain bytes whatever the
// console's encoding. A character stored as two UTF-16 units gives two question marks.
std::string narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

// The bits may be combined: up and left together give "up left", and no bit at all gives
// "centred". Each word brings a trailing blank, and the last one is cut off on return.
std::string directions(int bits) {
  std::string s;
  if (bits & qInput::PD_UP) s += "up ";
  if (bits & qInput::PD_DOWN) s += "down ";
  if (bits & qInput::PD_LEFT) s += "left ";
  if (bits & qInput::PD_RIGHT) s += "right ";
  return s.empty() ? "centred" : s.substr(0, s.size() - 1);
}

// Prints each event as the input manager calls back, and tells the main loop through quit when to
// stop. The only other state is the last printed value of each axis, which keeps resting sticks
// from flooding the output.
class Monitor : public qInput::InputListener, public qInput::InputDeviceListener {
 public:
  bool quit = false;

  void key_pressed(const qInput::tKeyEvent& e) override {
    std::printf("key pressed   %3d %s\n", e.key, qInput::get_key_name(e.key).c_str());
  }
  void key_released(const qInput::tKeyEvent& e) override {
    std::printf("key released  %3d %s\n", e.key, qInput::get_key_name(e.key).c_str());
    // Ends on release, not on press, so that both lines for Escape are printed first.
    if (e.key == ESCAPE) quit = true;
  }
  void character_typed(const qInput::tCharEvent& e) override {
    std::printf("character     U+%04X (last key %d)\n", static_cast<unsigned>(e.character), e.key);
  }
  void mouse_moved(const qInput::tMouseMoveEvent& e) override {
    std::printf("mouse moved   %d %d\n", e.dx, e.dy);
  }
  void mouse_wheel(const qInput::tMouseWheelEvent& e) override {
    std::printf("mouse wheel   %d\n", e.delta);
  }
  void mouse_button_pressed(const qInput::tMouseButtonEvent& e) override {
    std::printf("mouse pressed  %d\n", e.button);
  }
  void mouse_button_released(const qInput::tMouseButtonEvent& e) override {
    std::printf("mouse released %d\n", e.button);
  }
  void gamepad_button_pressed(const qInput::tGamepadButtonEvent& e) override {
    std::printf("%s button %d pressed\n", pad_tag(e.gamepad).c_str(), e.button);
  }
  void gamepad_button_released(const qInput::tGamepadButtonEvent& e) override {
    std::printf("%s button %d released\n", pad_tag(e.gamepad).c_str(), e.button);
  }
  void gamepad_axis_moved(const qInput::tGamepadAxisEvent& e) override {
    // Axis events come every frame; show changes only.
    float& last = last_axis_[{e.gamepad->get_id().str(), e.axis}];
    // A new axis starts at 0 in the map, so one at rest prints nothing. The stored value changes
    // only when a line is printed, so slow drift adds up: from 0, readings of 0.004 and 0.008 stay
    // silent and 0.012 is shown.
    if (std::fabs(last - e.value) < 0.01f) return;
    last = e.value;
    std::printf("%s axis %d (%s) %.3f\n", pad_tag(e.gamepad).c_str(), e.axis,
                narrow(e.gamepad->get_axis_name(e.axis)).c_str(), e.value);
  }
  void gamepad_pov_changed(const qInput::tGamepadPovEvent& e) override {
    // An event without a state counts as no direction and prints "centred".
    std::printf("%s hat %d %s (%d degrees)\n", pad_tag(e.gamepad).c_str(), e.pov,
                directions(e.state ? e.state->directions : 0).c_str(),
                e.gamepad->get_pov_angle(e.pov));
  }
  void on_gamepad_connected(const qInput::GamepadProxy& proxy) override {
    qInput::Gamepad* pad = proxy.get_gamepad();
    std::printf("pad connected    \"%s\" id %s: %d buttons (with axis buttons), %d axes, %d hats\n",
                pad->get_name().c_str(), proxy.get_id().get_printable().c_str(),
                pad->get_button_count(), pad->get_axis_count(), pad->get_pov_count());
    // Lists which button numbers stand for the two ends of each axis, so that later button lines
    // can be told apart from real buttons.
    for (int a = 0; a < pad->get_axis_count(); ++a)
      std::printf("    axis %d %s: buttons %d (-) and %d (+)\n", a,
                  narrow(pad->get_axis_name(a)).c_str(), pad->get_axis_negative_button(a),
                  pad->get_axis_positive_button(a));
  }
  void on_gamepad_disconnected(const qInput::GamepadProxy& proxy) override {
    std::printf("pad disconnected \"%s\" id %s\n", proxy.get_gamepad()->get_name().c_str(),
                proxy.get_id().get_printable().c_str());
    // Forgets the pad's axis values, so a pad that returns under the same id starts from 0 again.
    // erase hands back the next element, since the erased iterator may not be advanced.
    for (auto it = last_axis_.begin(); it != last_axis_.end();)
      it = it->first.first == proxy.get_id().str() ? last_axis_.erase(it) : std::next(it);
  }

 private:
  static std::string pad_tag(qInput::Gamepad* pad) { return "pad \"" + pad->get_name() + "\""; }
  // Keyed by pad id and axis number, not by name, because two pads of one model can share a name.
  std::map<std::pair<std::string, int>, float> last_axis_;
};
}  // namespace

int main(int argc, char** argv) {
  bool with_window = true;
  double seconds = 0.0;  // 0: until Escape or close
  // "--seconds" as the last word has no value and falls through to the usage text. atof makes 0 of
  // a word that is no number, which means no time limit.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-window") == 0)
      with_window = false;
    else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else {
      std::fprintf(stderr, "usage: %s [--no-window] [--seconds N]\n", argv[0]);
      return 2;
    }
  }

  // SDL's video subsystem brings the event subsystem with it, so one flag is enough in either
  // case.
  const Uint32 systems = with_window ? SDL_INIT_VIDEO : SDL_INIT_EVENTS;
  if (SDL_Init(systems) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  // Stays null with --no-window; the manager is then built without a window and there is none to
  // destroy at the end.
  SDL_Window* window = nullptr;
  if (with_window) {
    window = SDL_CreateWindow("Velmora input monitor", SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, 480, 270, 0);
    if (!window) {
      std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
      SDL_Quit();
      return 1;
    }
  }

  // Declared before the manager, which is given its address, so that it is destroyed after it.
  Monitor monitor;
  qInput::SdlInputManager manager(window);
  // Both listeners are added before the start and the scan, so that whatever these report already
  // finds a receiver.
  manager.add_input_listener(&monitor);
  manager.add_device_listener(&monitor);
  if (!manager.initialize()) {
    std::fprintf(stderr, "input could not be started\n");
    SDL_Quit();
    return 1;
  }
  manager.scan_for_devices(true);
  // Static settings, shared by all pads and set before the first update.
  qInput::Gamepad::dead_zone = 0.2f;
  qInput::Gamepad::axis_button_threshold = 0.75f;
  std::printf("%u pad(s) attached. Escape or closing the window ends.\n",
              manager.get_gamepad_count());
  std::fflush(stdout);

  const Uint32 start = SDL_GetTicks();
  while (!monitor.quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) monitor.quit = true;
    }
    manager.update();
    // Flushed on each pass, so that events show at once even when the output goes to a pipe or a
    // file.
    std::fflush(stdout);
    // The unsigned difference stays right when the tick counter wraps. With --seconds 2.5 the loop
    // ends once 2500 ms have passed.
    if (seconds > 0.0 && SDL_GetTicks() - start >= seconds * 1000.0) break;
    SDL_Delay(FRAME_MS);
  }

  // Teardown runs backwards: listeners off, then the manager, then the window it was given, and
  // SDL last.
  manager.remove_input_listener(&monitor);
  manager.remove_device_listener(&monitor);
  manager.release();
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
