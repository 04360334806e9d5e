#pragma once
// A virtual pad with SDL's game-controller layout that shows its own name:
// SDL keys a virtual pad's layout and name by vendor and product, so each
// name gets a product of its own (the same name, the same product: two
// identical pads).
#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace vtest {

class NamedPad {
 public:
  explicit NamedPad(std::string name) : name_(std::move(name)) {
    unsigned hash = 2166136261u;
    for (unsigned char c : name_) hash = (hash ^ c) * 16777619u;
    desc_.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc_.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc_.vendor_id = 0x1209;
    desc_.product_id = static_cast<Uint16>(0x8000 | (hash & 0x3FFF));
    desc_.name = name_.c_str();
    desc_.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc_.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc_.button_mask = (1u << desc_.nbuttons) - 1;
    desc_.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    plug();
  }
  ~NamedPad() { unplug(); }
  NamedPad(const NamedPad&) = delete;
  NamedPad& operator=(const NamedPad&) = delete;

  void plug() {
    if (instance_ >= 0) return;
    const int index = SDL_JoystickAttachVirtualEx(&desc_);
    ASSERT_GE(index, 0) << SDL_GetError();
    instance_ = SDL_JoystickGetDeviceInstanceID(index);
  }
  void unplug() {
    for (int i = 0; instance_ >= 0 && i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
    }
    instance_ = -1;
  }

 private:
  std::string name_;
  SDL_VirtualJoystickDesc desc_{};
  SDL_JoystickID instance_ = -1;
};

}  // namespace vtest
