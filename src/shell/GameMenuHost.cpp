/*
 * Carries the menu screens' requests to the application: its settings, match set-up, tournament,
 * team data and state stack. The main path is start_match_setup, which turns a menu choice into a
 * plan, has the match builder make a set-up from it, replaces the application's record and moves
 * on to the controller screen or to loading. start_tournament_match builds on it and then marks
 * the match as the tournament's. register_menu_screens supplies the factories of the screens,
 * which get plain pointers to the GUI service and the host, so both must outlive them.
 */
#include "shell/GameMenuHost.h"

#include "data/TeamDatabase.h"
#include "game/MatchBuilder.h"
#include "gui/MatchScreens.h"
#include "gui/MenuScreens.h"
#include "gui/Music.h"
#include "gui/SetupScreens.h"
#include "gui/TabMenuControl.h"
#include "gui/TournamentScreens.h"
#include "match/MatchStatus.h"
#include "play/AppLoading.h"
#include "play/AppMatchState.h"
#include "player/PlayerTweaks.h"
#include "rendering/OgreRootGuard.h"
#include "shell/AppData.h"
#include "shell/Application.h"
#include "shell/GameServices.h"
#include "shell/StateTable.h"
#include "shell/UserFiles.h"

#include <qapf/CommandlineParser.h>
#include <qapf/LogStream.h>
#include <qapf/Utf.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace ov {

namespace {

std::string upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so a plain char goes through unsigned
  // char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void GameMenuHost::set_music_mode(int mode) {
  application_.set_music_mode(mode);
}

void GameMenuHost::stop_all_sounds() {
  application_.set_music_mode(gui::MM_SILENCE);
}

GameMenuHost::GameMenuHost(VovuvozaApplication& application, GameInputService& input)
    : application_(application), input_(input) {
  // The writer captures `this`, while tournament_day belongs to the application; the destructor
  // therefore has to take it back.
  application_.tournament_day.set_files(get_tournament_folder(),
                                        [this](const std::string& path, const std::string& text) {
                                          return write_user_file(path, text);
                                        });
}

GameMenuHost::~GameMenuHost() {
  // Drops the writer that points to this host. The application must still exist at this point.
  application_.tournament_day.set_files(std::string(), nullptr);
}

// The first device with a map wins: once a map is active, later offers change nothing, and a
// device without a map is ignored.
void GameMenuHost::offer_menu_device(const qInput::InputDevice* device) {
  DeviceMaps& maps = input_.get_device_maps();
  if (maps.get_active_device_map()) return;
  const std::shared_ptr<DeviceMap> map = maps.get_device_map(device);
  if (map) maps.set_active_device_map(map);
}

void GameMenuHost::clear_match_result() {
  application_.tournament_day.set_tournament_match(false);
}

void GameMenuHost::apply_settings() {
  application_.apply_settings();
}

std::string GameMenuHost::version_text() const {
  return get_version_string();
}

void GameMenuHost::quit_application() {
  ov::g_log << "Quit from the menus" << qapf::logging::info;
  application_.request_quit();
}

ConfigurationManager* GameMenuHost::get_configuration_manager() {
  return &application_.configuration;
}

DeviceMap* GameMenuHost::get_first_device_map() {
  // The caller gets a plain pointer without a share in the map's ownership.
  return input_.get_device_maps().get_map_at(0).get();
}

std::vector<gui::tTeamInfo> GameMenuHost::get_teams() const {
  std::vector<gui::tTeamInfo> teams;
  const sb::MatchBuilder* data = application_.get_match_data();
  // Without match data the list is empty, not an error.
  if (!data) return teams;
  for (const db::TeamEntry* team : data->get_database().get_teams()) {
    gui::tTeamInfo info;
    // Codes leave here in upper case, so "ger" in the database becomes "GER";
    // start_tournament_match relies on the same form.
    info.code = upper(team->get_country_code());
    info.attack = team->get_attack_rating();
    info.defence = team->get_defence_rating();
    info.keeper = team->get_keeper_rating();
    info.overall = team->get_overall_rating();
    teams.push_back(std::move(info));
  }
  return teams;
}

// Both early returns, for missing team data and for a plan the builder rejects, leave the
// application's record and the state stack as they were.
void GameMenuHost::start_match_setup(const gui::tMatchChoice& choice) {
  const sb::MatchBuilder* data = application_.get_match_data();
  tMatchSetup& record = application_.match_setup;
  if (!data) {
    ov::g_log << "No team data: the match set-up stays as it was" << qapf::logging::error;
    return;
  }
  sb::tMatchPlan plan;
  plan.home = choice.home_code;
  plan.visitor = choice.visitor_code;
  plan.home_first_shirt = choice.home_first_shirt;
  plan.visitor_first_shirt = choice.visitor_first_shirt;
  plan.difficulty = choice.difficulty;
  plan.playfield_colour = choice.playfield_colour;
  // Passive play is taken from the current record, so its values carry over from one match to the
  // next.
  plan.passive_play = record.passive_play;
  plan.passive_play_time = record.passive_play_time;
  // The tweak variables as "data/tweaking.cfg" (or Ctrl+F1) left them.
  plan.tunables = player_tweaks::current_tunables();
  // The seven-metre set-up leaves these to the record.
  plan.half_time_length = choice.seven_meter ? record.half_time_length : choice.half_time_seconds;
  plan.violations = choice.seven_meter ? record.violations : choice.violations;
  plan.overtime_mode = choice.seven_meter ? record.overtime_mode : choice.overtime_mode;
  // The test options of a short match go into the set-up itself: a match
  // takes its set-up again after every pause, and would lose them there.
  if (!choice.seven_meter) {
    const qapf::CommandlineParser& options = application_.get_parser();
    const int seconds = qapf::get_option_int(options, "match-half-seconds", 0);
    // Only a positive number replaces the menu's choice: 60 gives halves of 60 seconds, while 0,
    // the default, leaves the chosen length.
    if (seconds > 0) plan.half_time_length = seconds;
    const int overtime = qapf::get_option_int(options, "match-overtime", -1);
    // A number outside OM_7M to OM_NONE leaves the chosen mode in place.
    if (overtime >= OM_7M && overtime <= OM_NONE) plan.overtime_mode = overtime;
  }
  // The set-up is built in a local, so that an exception cannot leave the application's record
  // half changed.
  tMatchSetup setup;
  try {
    setup = data->make_setup(plan);
  } catch (const std::exception& e) {
    ov::g_log << "The match set-up cannot be made: " << e.what() << qapf::logging::error;
    application_.show_error(qapf::utf8_to_utf16(e.what()));
    return;
  }
  // The assignment below replaces the whole record, so what was attached to the old one must be
  // copied over before it. The builder's formation list is used only if the record has none.
  setup.services = record.services;
  setup.controller_callback = record.controller_callback;
  setup.formation_list = record.formation_list ? record.formation_list : setup.formation_list;
  setup.binding_catalogue = record.binding_catalogue;
  record = std::move(setup);
  // Each new set-up starts as an ordinary match; start_tournament_match sets the mark again
  // afterwards.
  application_.tournament_day.set_tournament_match(false);
  ++setups_started_;
  ov::g_log << "Match set up: " << plan.home << " against " << plan.visitor << ", "
            << plan.half_time_length << " s a half" << (choice.seven_meter ? " (seven metres)" : "")
            << qapf::logging::info;
  // The controller assignment goes on to loading; until it is built the
  // set-up goes there itself.
  const qapf::BasicApplicationState* mapping = application_.find_state("AppControllerMapping");
  // A state can be found under this name and still be only a placeholder, so finding it is not
  // enough.
  const bool mapping_built = mapping && !dynamic_cast<const PlaceholderState*>(mapping);
  // The screen gets its layout and its next state before it is pushed below.
  if (auto* screen = application_.get_state<gui::AppControllerMapping>()) {
    screen->set_layout_file("teamselection.layout");
    screen->set_info_text_flag(true);
    screen->set_request({qapf::SR_CHANGE, "AppLoading"});
  }
  if (auto* loading = application_.get_state<AppLoading>())
    loading->mode = choice.seven_meter ? AppLoading::LM_SEVEN_METER : AppLoading::LM_MATCH;
  // The final statistics of a quick match go on to the main menu.
  if (auto* match = application_.get_state<AppMatchState>())
    match->set_request({qapf::SR_CHANGE, "MainMenu"});
  // The controller screen goes over the set-up, so that Escape there goes
  // back to it; its Return changes to loading, which leaves neither.
  if (mapping_built)
    application_.push_state("AppControllerMapping");
  else
    application_.change_state("AppLoading");
}

tTournament* GameMenuHost::get_tournament() {
  return &application_.tournament;
}

std::string GameMenuHost::get_tournament_folder() const {
  // The closing slash lets callers append a file name directly.
  return application_.get_user_folder() + "tournaments/";
}

std::vector<std::string> GameMenuHost::get_tournament_names() const {
  return application_.get_tournament_names();
}

void GameMenuHost::reload_tournament_list() {
  application_.load_tournament_list();
}

bool GameMenuHost::write_user_file(const std::string& path, const std::string& text) {
  std::error_code error;
  const std::string::size_type slash = path.rfind('/');
  // Creates the folders up to the last slash: "a/b/c.txt" makes "a/b", and a path without a slash
  // makes none. The error code only keeps this call from throwing; the result comes from the
  // write.
  if (slash != std::string::npos) std::filesystem::create_directories(path.substr(0, slash), error);
  return write_file_atomically(path, text);
}

const db::TeamDatabase* GameMenuHost::get_team_database() const {
  const sb::MatchBuilder* data = application_.get_match_data();
  // The database lives inside the application's match data, so the pointer is valid only as long
  // as that is.
  return data ? &data->get_database() : nullptr;
}

const proto::FormationList* GameMenuHost::get_formations() const {
  const sb::MatchBuilder* data = application_.get_match_data();
  return data ? &data->get_formations() : nullptr;
}

// start_match_setup must run first, because it replaces the record and clears the tournament mark.
// It can also return early with an older match still in the record, so the home team is compared
// with the chosen one before the line-up and the mark are set. Only the record's code is converted
// to upper case; home_code must already be so.
void GameMenuHost::start_tournament_match(const gui::tTournamentMatch& match) {
  start_match_setup(match.choice);
  tMatchSetup& record = application_.match_setup;
  if (record.home.team_entry && match.home_line_up &&
      upper(record.home.team_entry->get_country_code()) == match.choice.home_code) {
    record.home.set_formation(*match.home_line_up);
    application_.tournament_day.set_tournament_match(true);
  }
}

void register_menu_screens(VovuvozaApplication& application, GameGuiService& gui,
                           GameMenuHost& host) {
  gui::IGuiHost* gui_host = &gui;
  gui::IMenuHost* menu_host = &host;
  // Takes a screen of any type that has both setters, attaches the two hosts and hands it on as a
  // base state. The factories keep a copy of this lambda, since they are called after this
  // function has returned.
  const auto hosted = [gui_host, menu_host](auto state) {
    state->set_gui_host(gui_host);
    state->set_menu_host(menu_host);
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  };
  application.set_state_factory("SplashScreens",
                                [hosted] { return hosted(std::make_unique<AppSplashScreens>()); });
  application.set_state_factory("MainMenu",
                                [hosted] { return hosted(std::make_unique<AppMainMenu>()); });
  application.set_state_factory("AppCredits",
                                [hosted] { return hosted(std::make_unique<AppCredits>()); });
  application.set_state_factory("AppOptions",
                                [hosted] { return hosted(std::make_unique<AppOptions>()); });
  // The random picks' seed comes from the clock (or "--seed").
  VovuvozaApplication* app = &application;
  application.set_state_factory("FastGameOptions", [hosted, app] {
    // The seed is fetched when the factory runs, not when it is registered.
    return hosted(std::make_unique<AppFastGameOptions>(app->get_random_seed()));
  });
  application.set_state_factory("SevenmeterMenu",
                                [hosted] { return hosted(std::make_unique<AppSevenmeterMenu>()); });
  application.set_state_factory("AppTournamentLoad",
                                [hosted] { return hosted(std::make_unique<AppTournamentLoad>()); });
  // The random draw and the simulated results are seeded from the clock
  // (or "--seed").
  application.set_state_factory("AppTournamentSave", [hosted, app] {
    return hosted(std::make_unique<AppTournamentSave>(app->get_random_seed()));
  });
  application.set_state_factory("TournamentHQ", [hosted, app] {
    auto state = std::make_unique<AppTournamentHQ>(app->get_random_seed());
    // The headquarters work on the application's own tournament day, the one
    // start_tournament_match marks.
    state->set_tournament_day(&app->tournament_day);
    return hosted(std::move(state));
  });
  // This screen is given the GUI host only, so it does not go through `hosted`.
  application.set_state_factory("AppControllerScreen", [gui_host] {
    auto state = std::make_unique<AppControllerScreen>();
    state->set_gui_host(gui_host);
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
}

}  // namespace ov
