/*
 * Answers what the match states ask of their surroundings by passing calls on to the application
 * or the input service, both held by reference. Sound calls do nothing when there is no sound, and
 * failed lookups answer -1, false or an empty string instead of raising an error. At start-up
 * register_play_screens ties the host to the state table and gives its ownership to the GUI
 * service.
 */
#include "shell/GamePlayHost.h"

#include "shell/AppData.h"
#include "shell/Application.h"
#include "shell/GameServices.h"
#include "shell/StateTable.h"
#include "sound/SoundManager.h"

#include <cctype>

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
  return application_.tournament_day.is_knock_out_match();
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

// The table is searched in upper case, so "ger" and "GER" find the same entry; a code without an
// entry gives -1.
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

// The setter takes a shared pointer, so the plain one is matched against the list; null or an
// unlisted map leaves the active one as it is.
void GamePlayHost::set_active_device_map(const DeviceMap* map) {
  if (!map) return;
  DeviceMaps& maps = input_.get_device_maps();
  for (const std::shared_ptr<DeviceMap>& m : maps.get_maps())
    if (m.get() == map) maps.set_active_device_map(m);
}

// An unknown state name and a state still served by PlaceholderState both count as not built.
bool GamePlayHost::is_screen_built(const std::string& state) const {
  const qapf::BasicApplicationState* s = application_.find_state(state);
  return s && !dynamic_cast<const PlaceholderState*>(s);
}

AppMessageDispatcher& GamePlayHost::get_messages() {
  return input_.get_app_messages();
}

void register_play_screens(VovuvozaApplication& application, GameGuiService& gui,
                           std::unique_ptr<GamePlayHost> host) {
  // This reference outlives the move of host below, which passes on ownership and leaves the
  // object in place.
  GamePlayHost& play = *host;
  play.get_screen_hosts().tournament_day = &application.tournament_day;
  add_play_states(play, &gui, application, play.get_screen_hosts(),
                  [&application](const std::string& name, PlayStateFactory factory) {
                    application.set_state_factory(name, std::move(factory));
                  });
  gui.keep_alive(std::shared_ptr<void>(std::move(host)));
}

}  // namespace ov
