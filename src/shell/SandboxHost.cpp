/*
 * Connects the game-owning states to the application. The two hosts forward the states' requests
 * to the application, its sound engine and the device maps, and register_seven_meter_states
 * installs the factories that hand these hosts to each new state. The hosts refer to the
 * application without owning it, so it must outlive them.
 */
#include "shell/SandboxHost.h"

#include "devices/DeviceMaps.h"
#include "gui/Music.h"
#include "play/AppLoading.h"
#include "shell/AppData.h"
#include "shell/Application.h"
#include "shell/GameServices.h"
#include "sound/SoundManager.h"

#include <qapf/LogStream.h>

namespace ov {

std::map<std::string, std::string> ShellSandboxHost::get_game_parameters() const {
  return application_.get_game_parameters();
}

MVCRendererOgre3D* ShellSandboxHost::get_main_renderer() {
  return application_.get_main_renderer();
}

float ShellSandboxHost::get_update_interval() const {
  return application_.get_update_interval();
}

void ShellSandboxHost::set_game(qapf::SmartPtr<BasicGame> game) {
  application_.set_game(std::move(game));
}

void ShellSandboxHost::set_game_running(bool running) {
  application_.game_running = running;
}

// ---------------------------------------------------------------- seven metres

const tMatchSetup& ShellSevenMeterHost::get_match_setup() const {
  return application_.match_setup;
}

// Codes missing from the flag table give -1, which callers must handle before using the result as
// an index.
int ShellSevenMeterHost::get_flag_index(const std::string& country_code) const {
  const tTeamCodeMap& flags = flag_index_map();
  const auto it = flags.find(country_code);
  return it == flags.end() ? -1 : it->second;
}

// The caller has a bare pointer but activation takes the shared one, so the owner is looked up
// among the held maps. A null map, or one no longer held, changes nothing.
void ShellSevenMeterHost::set_menu_device_map(const DeviceMap* map) {
  if (!maps_ || !map) return;
  for (const std::shared_ptr<DeviceMap>& held : maps_->get_maps())
    if (held.get() == map) maps_->set_active_device_map(held);
}

qInput::InputManager* ShellSevenMeterHost::get_input_manager() {
  // The source is asked at every call and its result is not stored, so a manager created after
  // registration can still be found.
  return input_ ? input_() : nullptr;
}

std::shared_ptr<DeviceMap> ShellSevenMeterHost::get_device_map(int device) {
  return maps_ ? maps_->get_map_at(device) : nullptr;
}

void ShellSevenMeterHost::set_music_mode(int mode) {
  application_.set_music_mode(mode);
}

void ShellSevenMeterHost::pause_all_sounds(bool paused) {
  // Without a sound system this does nothing.
  if (Sound* sound = application_.get_sound()) sound->get_engine().set_all_sounds_paused(paused);
}

void ShellSevenMeterHost::stop_all_sounds() {
  if (Sound* sound = application_.get_sound()) sound->get_engine().stop_all_sounds();
}

// Goes through the loading state when the application has one, otherwise straight to the shootout.
// The mode is set before the change so that the loading state already has it when it is entered.
void ShellSevenMeterHost::restart_shootout() {
  if (auto* loading = application_.get_state<AppLoading>()) {
    loading->mode = AppLoading::LM_SEVEN_METER;
    application_.change_state("AppLoading");
    return;
  }
  application_.change_state("SevenMeterState");
}

// Does nothing when the mapping screen is not registered.
void ShellSevenMeterHost::open_controller_mapping() {
  if (application_.has_state("AppControllerMapping"))
    application_.push_state("AppControllerMapping");
}

// Both factories share one seven-metre host and hold it, like the sandbox host, through shared
// pointers. The states receive only raw pointers, so the hosts live at least as long as the
// factories do. The GUI and the device maps are not kept alive this way and must outlast their use
// by the states.
void register_seven_meter_states(VovuvozaApplication& application, GameGuiService& gui,
                                 std::shared_ptr<ShellSandboxHost> sandbox_host, DeviceMaps* maps,
                                 ShellSevenMeterHost::InputSource input) {
  auto seven_host = std::make_shared<ShellSevenMeterHost>(application, maps, std::move(input));
  gui::IGuiHost* gui_host = &gui;
  application.set_state_factory("SevenMeterState", [gui_host, sandbox_host, seven_host] {
    auto state = std::make_unique<SevenMeterState>();
    // The hosts are set before the state is handed over, so it never reaches the application
    // without them.
    state->set_gui_host(gui_host);
    state->set_sandbox_host(sandbox_host.get());
    state->set_mode_host(seven_host.get());
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
  application.set_state_factory("7mPauseMenu", [gui_host, seven_host] {
    auto state = std::make_unique<App7mPause>();
    state->set_gui_host(gui_host);
    // The pause menu gets the same host object as the shootout, here in its role as pause host.
    state->set_pause_host(seven_host.get());
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
}

}  // namespace ov
