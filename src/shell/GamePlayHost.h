#pragma once
// The match states' view of the application (IPlayHost): its 3D view space,
// the game it ticks, the match set-up, the team data, the music and sounds,
// the command line and the input devices. register_play_screens hands the
// loading screen, the in-match state, its pause menu and the controller
// assignment to the state table.

#include "play/PlayHost.h"
#include "play/PlayScreens.h"

namespace ov {

class GameGuiService;
class GameInputService;
class VovuvozaApplication;

class GamePlayHost : public IPlayHost {
 public:
  GamePlayHost(VovuvozaApplication& application, GameInputService& input)
      : application_(application), input_(input) {}

  MVCRendererOgre3D* get_main_renderer() override;
  void set_game(qapf::SmartPtr<BasicGame> game) override;
  void set_game_running(bool running) override;
  tMatchSetup& get_match_setup() override;
  const sb::MatchBuilder* get_match_data() const override;
  std::map<std::string, std::string> get_game_parameters() const override;
  void set_music_mode(int mode) override;
  void pause_sounds(bool paused) override;
  void stop_all_sounds() override;
  int get_flag_index(const std::string& code) const override;
  bool is_knock_out_match() const override;
  bool has_option(const std::string& name) const override;
  std::string get_option(const std::string& name) const override;
  qInput::InputManager* get_input_manager() override;
  DeviceMaps* get_device_maps() override;
  void set_active_device_map(const DeviceMap* map) override;
  bool is_screen_built(const std::string& state) const override;
  AppMessageDispatcher& get_messages() override;
  // A tournament's match is kept for the headquarters.

  tPlayHosts& get_screen_hosts() { return screen_hosts_; }

 private:
  VovuvozaApplication& application_;
  GameInputService& input_;
  tPlayHosts screen_hosts_;
};

// The four states over the host; the GUI service keeps the host.
void register_play_screens(VovuvozaApplication& application, GameGuiService& gui,
                           std::unique_ptr<GamePlayHost> host);

}  // namespace ov
