#pragma once
// The application as the states that own a game see it: the sandbox host
// (game parameters, main renderer, loop interval, current game, running
// flag, the dispatcher of Return and Escape), and for the seven-metre mode
// its set-up, flags, menu device, sounds and music.

#include "gui/ShootoutScreens.h"
#include "play/SandboxState.h"
#include "play/SevenMeterState.h"

#include <functional>
#include <memory>

namespace ov {

class DeviceMaps;
class GameGuiService;
class VovuvozaApplication;

class ShellSandboxHost : public sb::ISandboxHost {
 public:
  // messages: the dispatcher the input service fills (null: none).
  ShellSandboxHost(VovuvozaApplication& application, AppMessageDispatcher* messages)
      : application_(application), messages_(messages) {}

  std::map<std::string, std::string> get_game_parameters() const override;
  MVCRendererOgre3D* get_main_renderer() override;
  float get_update_interval() const override;
  void set_game(qapf::SmartPtr<BasicGame> game) override;
  void set_game_running(bool running) override;
  AppMessageDispatcher* get_app_messages() override { return messages_; }

  VovuvozaApplication& get_application() const { return application_; }

 private:
  VovuvozaApplication& application_;
  AppMessageDispatcher* messages_;
};

// The seven-metre mode's and its pause menu's view of the application.
class ShellSevenMeterHost : public ISevenMeterModeHost, public gui::IShootoutPauseHost {
 public:
  // The input service's devices, asked for when a shoot-out starts (the
  // service starts them after the states are registered); none: the
  // humans hear nothing.
  using InputSource = std::function<qInput::InputManager*()>;

  // maps: the input service's device maps (null: the menus keep theirs).
  ShellSevenMeterHost(VovuvozaApplication& application, DeviceMaps* maps,
                      InputSource input = nullptr)
      : application_(application), maps_(maps), input_(std::move(input)) {}

  // ISevenMeterModeHost
  const tMatchSetup& get_match_setup() const override;
  int get_flag_index(const std::string& country_code) const override;
  void set_menu_device_map(const DeviceMap* map) override;
  qInput::InputManager* get_input_manager() override;
  std::shared_ptr<DeviceMap> get_device_map(int device) override;

  // gui::IShootoutPauseHost
  void set_music_mode(int mode) override;
  void pause_all_sounds(bool paused) override;
  void stop_all_sounds() override;
  // Starts the mode afresh through the loading screen's seven-metre mode
  // (the old shoot-out is released first).
  void restart_shootout() override;
  void open_controller_mapping() override;

 private:
  VovuvozaApplication& application_;
  DeviceMaps* maps_;
  InputSource input_;
};

// The seven-metre mode and its pause menu as the state table's factories;
// the factories keep both hosts (the application deactivates its states
// only when it goes, after the services).
void register_seven_meter_states(VovuvozaApplication& application, GameGuiService& gui,
                                 std::shared_ptr<ShellSandboxHost> sandbox_host, DeviceMaps* maps,
                                 ShellSevenMeterHost::InputSource input = nullptr);

}  // namespace ov
