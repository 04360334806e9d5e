#pragma once
// The menu screens' view of the application (gui::IMenuHost): the music
// service, the device maps' menu device, the shell's settings and options
// entries, the team database and the match set-up record. register_menu_
// screens hands the real screens to the application's state table.

#include "gui/MenuHost.h"

namespace ov {

class GameGuiService;
class GameInputService;
class VovuvozaApplication;

class GameMenuHost : public gui::IMenuHost {
 public:
  // The tournament's files go through this host's writer into its folder.
  GameMenuHost(VovuvozaApplication& application, GameInputService& input);
  ~GameMenuHost() override;

  void set_music_mode(int mode) override;
  void stop_all_sounds() override;
  void offer_menu_device(const qInput::InputDevice* device) override;
  // Also forgets that the last match set up was the tournament's (a match
  // left for the main menu counts for nothing).
  void clear_match_result() override;
  void apply_settings() override;
  std::string version_text() const override;
  void quit_application() override;
  ConfigurationManager* get_configuration_manager() override;
  DeviceMap* get_first_device_map() override;
  std::vector<gui::tTeamInfo> get_teams() const override;
  // Fills the application's match set-up from the team database and goes
  // on to the controller assignment when it is built, else to loading.
  void start_match_setup(const gui::tMatchChoice& choice) override;

  tTournament* get_tournament() override;
  std::string get_tournament_folder() const override;
  std::vector<std::string> get_tournament_names() const override;
  void reload_tournament_list() override;
  // Through the shell's temporary-file writer.
  bool write_user_file(const std::string& path, const std::string& text) override;
  const db::TeamDatabase* get_team_database() const override;
  const proto::FormationList* get_formations() const override;
  // Like start_match_setup, with the edited line-up of the own nation;
  // the match is marked as the tournament's.
  void start_tournament_match(const gui::tTournamentMatch& match) override;

  int get_setups_started() const { return setups_started_; }

 private:
  VovuvozaApplication& application_;
  GameInputService& input_;
  int setups_started_ = 0;
};

// The splash, main menu, credits, controls picture, options and both match
// set-ups as factories of the state table, over the GUI service and host.
void register_menu_screens(VovuvozaApplication& application, GameGuiService& gui,
                           GameMenuHost& host);

}  // namespace ov
