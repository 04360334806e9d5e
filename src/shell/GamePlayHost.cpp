#include "shell/GamePlayHost.h"

#include "data/PlayerEntry.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"
#include "shell/AppData.h"
#include "shell/Application.h"
#include "shell/GameMenuHost.h"
#include "shell/GameServices.h"
#include "shell/StateTable.h"
#include "sound/SoundManager.h"
#include "tournament/TournamentDay.h"

#include <qapf/LogStream.h>

#include <cctype>
#include <cstdio>

namespace ov {

MVCRendererOgre3D* GamePlayHost::get_main_renderer() {
  return application_.get_main_renderer();
}

void GamePlayHost::set_game(qapf::SmartPtr<BasicGame> game) {
  application_.set_game(game);
}

void GamePlayHost::set_game_running(bool running) {
  application_.game_running = running;
}

tMatchSetup& GamePlayHost::get_match_setup() {
  return application_.match_setup;
}

const sb::MatchBuilder* GamePlayHost::get_match_data() const {
  return application_.get_match_data();
}

bool GamePlayHost::is_knock_out_match() const {
  return knock_out_match(application_);
}

std::map<std::string, std::string> GamePlayHost::get_game_parameters() const {
  return application_.get_game_parameters();
}

void GamePlayHost::set_music_mode(int mode) {
  application_.set_music_mode(mode);
}

void GamePlayHost::pause_sounds(bool paused) {
  if (Sound* sound = application_.get_sound()) sound->get_engine().set_all_sounds_paused(paused);
}

void GamePlayHost::stop_all_sounds() {
  if (Sound* sound = application_.get_sound()) sound->get_engine().stop_all_sounds();
}

int GamePlayHost::get_flag_index(const std::string& code) const {
  std::string upper = code;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const tTeamCodeMap& map = flag_index_map();
  const auto it = map.find(upper);
  return it == map.end() ? -1 : it->second;
}

bool GamePlayHost::has_option(const std::string& name) const {
  return application_.get_parser().has_option(name);
}

std::string GamePlayHost::get_option(const std::string& name) const {
  return application_.get_parser().get_option(name, "");
}

qInput::InputManager* GamePlayHost::get_input_manager() {
  return input_.get_manager();
}

DeviceMaps* GamePlayHost::get_device_maps() {
  return &input_.get_device_maps();
}

void GamePlayHost::set_active_device_map(const DeviceMap* map) {
  if (!map) return;
  DeviceMaps& maps = input_.get_device_maps();
  for (const std::shared_ptr<DeviceMap>& m : maps.get_maps())
    if (m.get() == map) maps.set_active_device_map(m);
}

bool GamePlayHost::is_screen_built(const std::string& state) const {
  const qapf::BasicApplicationState* s = application_.find_state(state);
  return s && !dynamic_cast<const PlaceholderState*>(s);
}

AppMessageDispatcher& GamePlayHost::get_messages() {
  return input_.get_app_messages();
}

void GamePlayHost::refuse_replay(const std::string& why) {
  ov::g_log << why << qapf::logging::error;
  set_game_running(false);
  if (application_.get_parser().get_option("start-state", "") == "AppLoading") {
    std::fprintf(stderr, "velmora: %s\n", why.c_str());
    application_.quit_with_status(2);
    return;
  }
  std::wstring text;
  for (const char c : why)  // a file name need not be text: its bytes as '?'
    text += static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?';
  application_.show_error(text);
  application_.change_state("MainMenu");
}

std::string GamePlayHost::record_played_match(const MatchModel& match) {
  if (!application_.tournament_match) return std::string();
  // The match's figures as they stand; the tournament makes its result of them.
  const tMatchStatus& status = match.get_status();
  const TeamModel* home = match.get_home_team();
  const TeamModel* visitor = match.get_visitor_team();
  tMatchSheet sheet;
  sheet.home = home ? home->get_country_code() : std::string();
  sheet.visitor = visitor ? visitor->get_country_code() : std::string();
  sheet.goals_home = status.home.goals;
  sheet.goals_visitor = status.visitor.goals;
  // The own nation plays at home in a tournament match.
  if (home)
    for (const PlayerModel* player : home->get_players()) {
      const tPlayerStatistics& stats = player->get_statistics();
      tSheetPlayer line;
      line.name = player->get_entry().get_short_name();
      line.keeper = player->is_keeper();
      line.goals = stats.goals;
      line.throws = stats.throws;
      line.seven_m_goals = stats.seven_m_goals;
      line.seven_m_throws = stats.seven_m_throws;
      line.time_penalties = stats.time_penalties;
      line.hold = stats.hold;
      line.keeper_throws = stats.keeper_throws;
      line.seven_m_hold = stats.seven_m_hold;
      line.keeper_seven_m_throws = stats.keeper_seven_m_throws;
      line.warning = stats.warning;
      line.disqualification = stats.disqualification;
      sheet.home_players.push_back(line);
    }
  return record_tournament_match(application_, tournament_result(sheet));
}

void register_play_screens(VovuvozaApplication& application, GameGuiService& gui,
                           std::unique_ptr<GamePlayHost> host) {
  GamePlayHost& play = *host;
  add_play_states(play, &gui, application, play.get_screen_hosts(),
                  [&application](const std::string& name, PlayStateFactory factory) {
                    application.set_state_factory(name, std::move(factory));
                  });
  gui.keep_alive(std::shared_ptr<void>(std::move(host)));
}

}  // namespace ov
