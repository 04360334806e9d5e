#pragma once
// What the screens over a match need of the application, handed in by the
// shell as plain pointers and calls (this folder sits below the shell): the
// GUI, the current game and the 3D view space, the running flag and the
// game clock's speed, the device maps, the application messages and the
// flags' picture indices.

#include "engine/BasicGame.h"

#include <qapf/ApplicationState.h>
#include <qapf/SmartPtr.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ov {

class AppMessageDispatcher;
class DeviceMap;
class DeviceMaps;
class MVCRendererOgre3D;
namespace gui {
class IGuiHost;
}

struct tReviewServices {
  gui::IGuiHost* gui = nullptr;
  std::function<qapf::SmartPtr<BasicGame>()> game;
  std::function<MVCRendererOgre3D*()> renderer;
  std::function<void(bool)> set_game_running;
  std::function<void(float)> set_time_scale;
  // The replay's camera: one frame of following the ball the replay draws
  // (seconds), and its end; may be empty.
  std::function<void(float)> follow_replay;
  std::function<void()> end_replay;
  // true pauses every sound, false resumes them; may be empty.
  std::function<void(bool)> pause_sounds;
  DeviceMaps* device_maps = nullptr;
  AppMessageDispatcher* messages = nullptr;
  // The flag picture of a country code, -1 for none.
  std::function<int(const std::string&)> flag_index;
  // Makes the map the menus' device map.
  std::function<void(const DeviceMap*)> set_menu_device_map;
};

using ReviewStateFactory = std::function<std::unique_ptr<qapf::BasicApplicationState>()>;

// The replay, statistics and final scene states by their names, over the
// services (which must outlive the states).
std::vector<std::pair<std::string, ReviewStateFactory>> make_review_states(
    const std::shared_ptr<tReviewServices>& services);

}  // namespace ov
