#pragma once
// What the human controllers of a match use of the application: the input
// manager they listen to, the view that tells forward, and the key map of
// each device index of the controller entries. The application fills one
// record and hands it to the match through tMatchServices::human_control.

#include <functional>
#include <memory>

namespace qInput {
class InputManager;
}

namespace ov {

class DeviceMap;
class SteeringView;

struct tHumanControlServices {
  // Not owned; null: the controllers hear no device.
  qInput::InputManager* input_manager = nullptr;
  // Not owned; null: forward is -z.
  const SteeringView* view = nullptr;
  // The key map of a device index; null for none. Empty: no device has one.
  std::function<std::shared_ptr<DeviceMap>(int device)> device_map;
};

}  // namespace ov
