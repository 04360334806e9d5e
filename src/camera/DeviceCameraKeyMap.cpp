#include "camera/DeviceCameraKeyMap.h"

#include "devices/DeviceMaps.h"
#include "devices/InputAction.h"

#include <qInput/Gamepad.h>

namespace ov {

namespace {

// The key map's action ids of the camera actions are the same numbers.
constexpr bool same_id(eCameraAction camera, eInputAction input) {
  return static_cast<int>(camera) == static_cast<int>(input);
}
static_assert(same_id(CA_ZOOM_IN, IA_R_ZOOM_IN) && same_id(CA_ZOOM_OUT, IA_R_ZOOM_OUT) &&
                  same_id(CA_YAW_NEG, IA_R_YAW_NEG) && same_id(CA_YAW_POS, IA_R_YAW_POS) &&
                  same_id(CA_PITCH_NEG, IA_R_PITCH_NEG) && same_id(CA_PITCH_POS, IA_R_PITCH_POS) &&
                  same_id(CA_NEXT_CAM, IA_R_NEXT_CAM) && same_id(CA_PREV_CAM, IA_R_PREV_CAM),
              "camera actions follow the key maps' ids");

constexpr eCameraAction AXIS_ACTIONS[] = {CA_YAW_NEG, CA_YAW_POS, CA_PITCH_NEG, CA_PITCH_POS};
constexpr eCameraAction KEY_ACTIONS[] = {CA_ZOOM_IN,   CA_ZOOM_OUT,  CA_YAW_NEG,  CA_YAW_POS,
                                         CA_PITCH_NEG, CA_PITCH_POS, CA_NEXT_CAM, CA_PREV_CAM};

}  // namespace

const DeviceMap* DeviceCameraKeyMap::pad_map(const qInput::Gamepad* pad) const {
  if (!pad) return nullptr;
  const std::shared_ptr<DeviceMap> map = maps_.get_device_map(pad);
  // The list keeps the map alive while it serves the pad.
  return map && !map->is_keyboard() ? map.get() : nullptr;
}

int DeviceCameraKeyMap::get_button(const qInput::Gamepad* pad, eCameraAction action) const {
  const DeviceMap* map = pad_map(pad);
  return map ? map->get_code(action) : -1;
}

eCameraAction DeviceCameraKeyMap::get_axis_action(const qInput::Gamepad* pad, int axis) const {
  const DeviceMap* map = pad_map(pad);
  if (!map || axis < 0) return CA_NONE;
  for (const eCameraAction action : AXIS_ACTIONS)
    if (map->get_code(action) == axis) return action;
  return CA_NONE;
}

eCameraAction DeviceCameraKeyMap::get_key_action(int scan_code) const {
  if (scan_code < 0) return CA_NONE;
  for (const std::shared_ptr<DeviceMap>& map : maps_.get_maps()) {
    if (!map->is_keyboard()) continue;
    for (const eCameraAction action : KEY_ACTIONS)
      if (map->get_code(action) == scan_code) return action;
    return CA_NONE;
  }
  return CA_NONE;
}

}  // namespace ov
