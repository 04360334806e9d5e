#pragma once
// The camera actions of the game's own key maps: a pad's events read the
// map of that pad, keys the keyboard's map. The maps are read at every
// event, so a binding changed in the options holds at once, and a pad
// plugged in later drives the cameras with its own map.

#include "camera/InputCameraControllers.h"

namespace ov {

class DeviceMap;
class DeviceMaps;

class DeviceCameraKeyMap : public ICameraKeyMap {
 public:
  // Not owned; outlives this map.
  explicit DeviceCameraKeyMap(const DeviceMaps& maps) : maps_(maps) {}

  int get_button(const qInput::Gamepad* pad, eInputAction action) const override;
  eInputAction get_axis_action(const qInput::Gamepad* pad, int axis) const override;
  eInputAction get_key_action(int scan_code) const override;

 private:
  // The map of a pad; null for a pad without one.
  const DeviceMap* pad_map(const qInput::Gamepad* pad) const;
  const DeviceMaps& maps_;
};

}  // namespace ov
