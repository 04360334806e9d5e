/*
 * Translates between pad or keyboard codes and camera actions by searching the device maps at each
 * call; nothing is cached here. Pad lookups go through pad_map, which drops keyboard maps, while
 * key lookups walk the list themselves. A missing map gives -1 or IA_NONE.
 */
#include "camera/DeviceCameraKeyMap.h"

#include "devices/DeviceMaps.h"
#include "devices/InputAction.h"

#include <qInput/Gamepad.h>

namespace ov {

const DeviceMap* DeviceCameraKeyMap::pad_map(const qInput::Gamepad* pad) const {
  if (!pad) return nullptr;
  const std::shared_ptr<DeviceMap> map = maps_.get_device_map(pad);
  // The list keeps the map alive while it serves the pad.
  return map && !map->is_keyboard() ? map.get() : nullptr;
}

int DeviceCameraKeyMap::get_button(const qInput::Gamepad* pad, eInputAction action) const {
  const DeviceMap* map = pad_map(pad);
  return map ? map->get_code(action) : -1;
}

eInputAction DeviceCameraKeyMap::get_axis_action(const qInput::Gamepad* pad, int axis) const {
  const DeviceMap* map = pad_map(pad);
  if (!map || axis < 0) return IA_NONE;
  // Only the axis actions are searched, so a button action with code 2 is not taken for axis 2.
  for (const int action : camera_actions(CU_AXIS))
    if (map->get_code(action) == axis) return static_cast<eInputAction>(action);
  return IA_NONE;
}

eInputAction DeviceCameraKeyMap::get_key_action(int scan_code) const {
  if (scan_code < 0) return IA_NONE;
  // The first keyboard map decides: the loop ends there even when it does not bind the key.
  for (const std::shared_ptr<DeviceMap>& map : maps_.get_maps()) {
    if (!map->is_keyboard()) continue;
    for (const int action : camera_actions())
      if (map->get_code(action) == scan_code) return static_cast<eInputAction>(action);
    return IA_NONE;
  }
  return IA_NONE;
}

}  // namespace ov
