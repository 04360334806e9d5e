/*
 * Connects the GUI's pause menu and controller assignment to the play host, and registers the
 * factories of the four play states. Controller assignment translates in both directions: the
 * set-up stores a device as an index into the device maps, while the GUI handles it as an untyped
 * address. The pause host forwards sound calls and marks the loading state for a restart. The
 * factories capture plain pointers, so the hosts and the tPlayHosts record have to stay alive for
 * as long as states are made or used.
 */
#include "play/PlayScreens.h"

#include "data/TeamEntry.h"
#include "devices/DeviceMap.h"
#include "devices/DeviceMaps.h"
#include "play/AppLoading.h"
#include "play/AppMatchState.h"
#include "play/PlayHost.h"

#include <qInput/Gamepad.h>
#include <qInput/GamepadProxy.h>
#include <qInput/InputManager.h>
#include <qInput/Keyboard.h>
#include <qapf/BasicApplication.h>

namespace ov {

void PlayPauseHost::set_music_mode(int mode) {
  host_.set_music_mode(mode);
}

void PlayPauseHost::pause_sounds(bool paused) {
  host_.pause_sounds(paused);
}

void PlayPauseHost::stop_all_sounds() {
  host_.stop_all_sounds();
}

void PlayPauseHost::prepare_restart() {
  // This only sets the mode that the loading state will find when it is next entered; no state
  // change happens here. If the application has no such state, nothing is done.
  if (AppLoading* loading = application_.get_state<AppLoading>())
    loading->mode = AppLoading::LM_MATCH;
}

std::vector<gui::IControllerMappingHost::tDevice> PlayControllerMappingHost::list_devices() {
  std::vector<tDevice> devices;
  qInput::InputManager* input = host_.get_input_manager();
  if (!input) return devices;
  // Pads come first, the keyboard last. Each pointer is cast to InputDevice before it becomes an
  // untyped address, because a derived object and its base may have different addresses and the
  // other methods compare these values for identity.
  for (qInput::Gamepad* pad : input->get_gamepads())
    devices.push_back({static_cast<const qInput::InputDevice*>(pad), gui::RK_GAMEPAD});
  if (qInput::Keyboard* keyboard = input->get_keyboard())
    devices.push_back({static_cast<const qInput::InputDevice*>(keyboard), gui::RK_KEYBOARD});
  return devices;
}

void PlayControllerMappingHost::current_sides(std::vector<const void*>& home,
                                              std::vector<const void*>& visitor) {
  // Cleared before the early return, so that without device maps the caller gets two empty lists
  // rather than its old contents.
  home.clear();
  visitor.clear();
  DeviceMaps* maps = host_.get_device_maps();
  if (!maps) return;
  const tMatchSetup& setup = host_.get_match_setup();
  for (const bool home_side : {true, false})
    for (const tControllerEntry& entry : (home_side ? setup.home : setup.visitor).controllers)
      if (const std::shared_ptr<DeviceMap> map = maps->get_map_at(entry.device))
        if (map->get_device())
          (home_side ? home : visitor)
              .push_back(static_cast<const qInput::InputDevice*>(map->get_device()));
}

void PlayControllerMappingHost::apply_sides(const std::vector<gui::tSideEntry>& home,
                                            const std::vector<gui::tSideEntry>& visitor) {
  DeviceMaps* maps = host_.get_device_maps();
  tMatchSetup& setup = host_.get_match_setup();
  // Turns the GUI's devices back into map indices. With maps for keyboard, pad A and pad B, an
  // entry for pad B with marker m becomes (2, m). A device that no map holds is dropped, and
  // without maps the result is empty.
  const auto entries = [maps](const std::vector<gui::tSideEntry>& side) {
    std::vector<tControllerEntry> out;
    if (!maps) return out;
    const auto& list = maps->get_maps();
    for (const gui::tSideEntry& e : side)
      for (std::size_t i = 0; i < list.size(); ++i)
        if (static_cast<const void*>(
                static_cast<const qInput::InputDevice*>(list[i]->get_device())) == e.device) {
          out.emplace_back(static_cast<std::int32_t>(i), e.marker);
          // The first matching map wins, so one side entry never yields two controllers.
          break;
        }
    return out;
  };
  // Both lists are replaced whole: a controller missing from the new sides is no longer in the
  // set-up.
  setup.home.controllers = entries(home);
  setup.visitor.controllers = entries(visitor);
}

std::string PlayControllerMappingHost::team_code(bool home) const {
  const tMatchSetup& setup = host_.get_match_setup();
  const db::TeamEntry* team = (home ? setup.home : setup.visitor).team_entry;
  return team ? team->get_country_code() : std::string();
}

int PlayControllerMappingHost::flag_index(const std::string& code) const {
  return host_.get_flag_index(code);
}

const void* PlayControllerMappingHost::pad_device(const qInput::GamepadProxy& pad) {
  // The same cast as in list_devices(), so the result can be compared with the addresses listed
  // there; an unbound proxy gives null.
  return pad.is_bound()
             ? static_cast<const void*>(static_cast<const qInput::InputDevice*>(pad.get_gamepad()))
             : nullptr;
}

void add_play_states(IPlayHost& host, gui::IGuiHost* gui, qapf::BasicApplication& application,
                     tPlayHosts& keep,
                     const std::function<void(const std::string&, PlayStateFactory)>& add) {
  keep.pause = std::make_unique<PlayPauseHost>(host, application);
  keep.mapping = std::make_unique<PlayControllerMappingHost>(host);
  // Locals for the factories to copy: they may run long after this call has returned. Calling
  // again with the same `keep` replaces both hosts and leaves earlier factories with dangling
  // pointers.
  IPlayHost* play = &host;
  gui::IPauseMenuHost* pause = keep.pause.get();
  gui::IControllerMappingHost* mapping = keep.mapping.get();
  add("AppLoading", [play, gui] {
    auto state = std::make_unique<AppLoading>();
    state->set_gui_host(gui);
    state->set_play_host(play);
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
  // Read once, here: the tournament day has to be in `keep` before this call, as a later change
  // does not reach the factory.
  TournamentDay* tournament_day = keep.tournament_day;
  add("AppMatchState", [play, gui, tournament_day] {
    auto state = std::make_unique<AppMatchState>();
    state->set_gui_host(gui);
    state->set_play_host(play);
    state->set_tournament_day(tournament_day);
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
  add("AppMatchPause", [gui, pause] {
    auto state = std::make_unique<gui::AppMatchPause>();
    state->set_gui_host(gui);
    state->set_pause_host(pause);
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
  add("AppControllerMapping", [gui, mapping] {
    auto state = std::make_unique<gui::AppControllerMapping>();
    state->set_gui_host(gui);
    state->set_mapping_host(mapping);
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
}

}  // namespace ov
