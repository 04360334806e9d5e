/*
 * Starts SDL once for the test binary and feeds it input without real devices: hand-built events
 * go straight into SDL's queue, and virtual joysticks act as pads. A pad keeps its descriptor for
 * life, so it can be plugged in again with the same layout, while instance id and handle belong to
 * one attachment. Pads need SDL initialised first, so build them inside a running test.
 */
#include "SdlTestSupport.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace vtest {
namespace {
// SDL once for the whole binary, with the dummy video driver.
class SdlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Must come before SDL_Init, which reads it; the final 0 leaves a driver already set in the
    // environment alone.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
};
// Registered during static initialisation, before the tests run; GoogleTest owns and deletes the
// object.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);
}  // namespace

VirtualPad::VirtualPad(bool mapped, int axes, int buttons, int hats, const char* name) {
  desc_.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc_.vendor_id = 0x1209;
  desc_.product_id = 0x0077;
  desc_.name = name;
  if (mapped) {
    desc_.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc_.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc_.nbuttons = 15;  // A .. D-pad right
    desc_.nhats = 0;
    // One bit per button: (1u << 15) - 1 is 0x7FFF, bits 0 to 14.
    desc_.button_mask = (1u << 15) - 1;
    desc_.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  } else {
    desc_.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc_.naxes = static_cast<Uint16>(axes);
    desc_.nbuttons = static_cast<Uint16>(buttons);
    desc_.nhats = static_cast<Uint16>(hats);
  }
  plug();
}

void VirtualPad::plug() {
  if (plugged()) return;
  const int index = SDL_JoystickAttachVirtualEx(&desc_);
  EXPECT_GE(index, 0) << SDL_GetError();
  // A device index shifts as devices come and go, so the instance id is kept instead.
  instance_ = SDL_JoystickGetDeviceInstanceID(index);
  handle_ = SDL_JoystickOpen(index);
  // A trigger's raw range starts at -32768, so an untouched 0 would read as half pressed.
  if (desc_.type == SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
    // Triggers at rest.
    set_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  }
}

int VirtualPad::device_index() const {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == instance_) return i;
  }
  return -1;
}

void VirtualPad::unplug() {
  if (!plugged()) return;
  const int index = device_index();
  if (index >= 0) SDL_JoystickDetachVirtual(index);
  SDL_JoystickClose(handle_);
  handle_ = nullptr;
  // Marks the pad as unplugged, so the destructor's own unplug does nothing more.
  instance_ = -1;
}

void VirtualPad::set_axis(int axis, Sint16 value) {
  // SDL applies the value at its next joystick update, not at once.
  SDL_JoystickSetVirtualAxis(handle_, axis, value);
}
void VirtualPad::set_button(int button, bool down) {
  SDL_JoystickSetVirtualButton(handle_, button, down ? 1 : 0);
}
void VirtualPad::set_hat(int hat, Uint8 value) {
  SDL_JoystickSetVirtualHat(handle_, hat, value);
}

void push_key(SDL_Scancode code, bool down, bool repeat) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&e);
}

void push_text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Cuts text that is too long for the event's fixed buffer and always terminates it.
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  SDL_PushEvent(&e);
}

void push_mouse_motion(int xrel, int yrel) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  SDL_PushEvent(&e);
}

void push_mouse_button(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

void push_wheel(int y, float precise_y, bool flipped) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.preciseY = precise_y;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

void push_window_event(SDL_Window* window, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&e);
}

void drain_events() {
  // Pumping first brings pending device events into the queue, so the flush drops them too.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace vtest
