/*
 * Turns the application's match set-up and its command-line options into a running game while a
 * picture is shown. render() only marks the screen as drawn; update() waits for that mark and
 * then, by mode, changes to the seven-metre state or waits for the requested devices and calls
 * build_match_game(). That method writes the options into the host's shared record, builds the
 * game from a copy of it and hands the game to AppMatchState. A stored replay is read before the
 * build and started after it, so a refused one never reaches set_game().
 */
#include "play/AppLoading.h"

#include "data/TeamEntry.h"
#include "devices/DeviceMaps.h"
#include "engine/StoredReplay.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "game/SandboxGame.h"
#include "gui/MatchScreens.h"
#include "gui/Music.h"
#include "match/MatchSetup.h"
#include "match/ModelClasses.h"
#include "play/AppMatchState.h"
#include "play/PlayHost.h"
#include "rendering/MVCRendererOgre3D.h"
#include "scripting/PythonScriptHost.h"

#include <OgreException.h>
#include <qapf/Archive.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ov {

namespace {
// An error's text without the place it was raised at.
std::string reason_of(const std::exception& e) {
  // Ogre's what() gives the full description with function and source file, so its bare
  // description is taken; other exceptions have just their what().
  if (const auto* ogre = dynamic_cast<const Ogre::Exception*>(&e)) return ogre->getDescription();
  return e.what();
}
}  // namespace

AppLoading::AppLoading() : AppGuiBaseState("AppLoading", "afterloading.layout", true) {}

void AppLoading::on_activate() {
  AppGuiBaseState::on_activate();
  if (MyGUI::Widget* parent = find_widget("parent_widget"))
    load_layout_into(mode != LM_MATCH ? "7m_control_image.layout" : "match_control_image.layout",
                     parent);
  gui::set_widget_visible(*this, "backtomenu", false);
  if (play_host_) play_host_->set_music_mode(gui::MM_NONE);
  // The same state object is entered again for later matches. With done_ left set from an earlier
  // one, update() would return at once and build nothing.
  drawn_ = false;
  done_ = false;
  waited_ = 0.0f;
}

void AppLoading::on_deactivate() {
  hide_widgets();
  AppGuiBaseState::on_deactivate();
}

void AppLoading::on_pause() {
  hide_widgets();
  AppGuiBaseState::on_pause();
}

void AppLoading::render(float /*interpolation*/) {
  // The build runs inside update() and holds up the loop until it is finished, so this mark is
  // what makes sure the picture is up before it.
  drawn_ = true;
}

void AppLoading::update(float dt) {
  AppGuiBaseState::update(dt);
  // Nothing is built before the screen has been drawn once.
  if (!drawn_ || done_) return;
  qapf::BasicApplication* app = get_application();
  if (mode == LM_SEVEN_METER) {
    done_ = true;
    if (app) app->change_state("SevenMeterState");
  } else if (mode == LM_MATCH) {
    // Devices named on the command line may still be coming (a pad being
    // plugged in): a few seconds at most.
    if (!devices_ready() && waited_ < 5.0f) {
      // Time counts only from the first drawn frame. Once five seconds have gone by, the match is
      // built even if a device still has no key map.
      waited_ += dt;
      return;
    }
    done_ = true;
    build_match_game();
  }
}

// Splits the option at commas and keeps, in order, the items that begin with a digit: "0,,x,2"
// gives 0 and 2. Without a host or the option the list is empty.
std::vector<int> AppLoading::home_devices() const {
  std::vector<int> devices;
  if (!play_host_ || !play_host_->has_option("match-home-devices")) return devices;
  std::istringstream list(play_host_->get_option("match-home-devices"));
  std::string item;
  while (std::getline(list, item, ','))
    if (!item.empty() && std::isdigit(static_cast<unsigned char>(item[0])))
      devices.push_back(std::atoi(item.c_str()));
  return devices;
}

// An empty list is ready at once because the loop has nothing to ask. With devices listed but no
// device maps it stays false, and update() relies on its time limit.
bool AppLoading::devices_ready() const {
  const DeviceMaps* maps = play_host_ ? play_host_->get_device_maps() : nullptr;
  for (const int device : home_devices())
    if (!maps || !maps->get_map_at(device)) return false;
  return true;
}

// Also false when a replay is refused. The state then does not change, and since update() has
// already set done_, it does not try again before the next activation.
bool AppLoading::build_match_game() {
  qapf::BasicApplication* app = get_application();
  AppMatchState* match_state = app ? app->get_state<AppMatchState>() : nullptr;
  const sb::MatchBuilder* data = play_host_ ? play_host_->get_match_data() : nullptr;
  if (!match_state || !data) {
    g_log << "No match can be built: " << (match_state ? "no team data" : "no match state")
          << qapf::logging::error;
    return false;
  }
  // The match's ties to the application go into its set-up.
  tMatchSetup& record = play_host_->get_match_setup();
  // The host's record keeps these pointers and the callback below after this method returns, so
  // the match state must live as long as the record is in use.
  record.services.controllers = &match_state->get_controller_factory();
  record.services.application = &match_state->get_match_application();
  record.services.human_control = &match_state->get_human_control_services();
  record.services.input_manager = play_host_->get_input_manager();
  record.controller_callback = [match_state](int device) {
    match_state->open_controller_mapping(device);
  };
  if (play_host_->has_option("match-home-devices")) {
    // The option replaces the home controllers. "0,2" enters device 0 with number 1 and device 2
    // with number 2, the list's size before each insertion plus one.
    record.home.controllers.clear();
    for (const int device : home_devices())
      record.home.controllers.emplace_back(
          device, static_cast<std::int32_t>(record.home.controllers.size()) + 1);
  }
  // Test options: a short match. They go into the record, which the match
  // takes again whenever it resumes.
  if (play_host_->has_option("match-half-seconds")) {
    const int seconds = std::atoi(play_host_->get_option("match-half-seconds").c_str());
    // atoi gives 0 for text without a number, so such a value, like a negative one, leaves the
    // half length of the set-up as it is.
    if (seconds > 0) record.half_time_length = seconds;
  }
  if (play_host_->has_option("match-overtime")) {
    int overtime = std::atoi(play_host_->get_option("match-overtime").c_str());
    // A knock-out match is decided on the court: "no decision" brings the
    // shoot-out right after the second half instead.
    if (overtime == OM_NONE && play_host_->is_knock_out_match()) overtime = OM_7M;
    if (overtime >= OM_7M && overtime <= OM_NONE) record.overtime_mode = overtime;
  }
  // Copied after the options are written; taken earlier, the copy would lack them and the match
  // would start without them.
  tMatchSetup setup = record;
  float scale = 1.0f;
  if (play_host_->has_option("match-time-scale")) {
    scale = std::strtof(play_host_->get_option("match-time-scale").c_str(), nullptr);
    // Written as a negated range so that NaN, which fails both comparisons, also falls back to 1.
    // Text that is no number reads as 0 and ends the same way; 64 itself is accepted.
    if (!(scale > 0.0f && scale <= 64.0f)) scale = 1.0f;
  }
  match_state->set_time_scale(scale);

  // The players' skeletons and the model classes (also for replays).
  sb::start_headless_ogre(".");
  register_model_classes();
  // The arena's views and their settings come with the view space.
  MVCRendererOgre3D* views = play_host_->get_main_renderer();
  qapf::SmartPtr<StoredReplay> replay;
  if (!read_replay(replay)) return false;
  sb::tMatchPlan plan;
  const std::map<std::string, std::string> parameters = play_host_->get_game_parameters();
  const auto seed = parameters.find("seed");
  if (seed != parameters.end()) plan.seed = static_cast<unsigned>(std::stoul(seed->second));
  plan.scripts = bind::python_script_host_factory();
  qapf::SmartPtr<sb::SandboxGame> game = data->build(setup, plan);
  // app cannot be null here, since match_state was obtained from it. The tick length has to be set
  // before start_replay(), which uses it to turn recorded ticks into seconds.
  game->set_seconds_per_tick(app->get_update_interval());
  // Comes before the views and the match state receive the game, so neither is left holding one
  // whose replay does not fit.
  if (replay && !start_replay(*game, replay)) return false;
  if (views) {
    views->set_game(game.get());
    game->attach_view_space(views);
  }
  match_state->set_game(game);
  ++builds_;
  const auto code = [](const tTeamSetup& side) {
    return side.team_entry ? side.team_entry->get_country_code() : std::string("?");
  };
  g_log << "Match built: " << code(setup.home) << " against " << code(setup.visitor) << ", "
        << setup.half_time_length << " s a half" << qapf::logging::info;
  if (!setup.home.controllers.empty() || !setup.visitor.controllers.empty())
    g_log << "Humans: " << setup.home.controllers.size() << " at home, "
          << setup.visitor.controllers.size() << " away" << qapf::logging::info;
  app->change_state("AppMatchState");
  return true;
}

bool AppLoading::read_replay(qapf::SmartPtr<StoredReplay>& replay) {
  replay = nullptr;
  if (!play_host_->has_option("replay")) return true;
  const std::string name = play_host_->get_option("replay");
  g_log << "Requested replay playback of " << name << qapf::logging::info;
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    g_log << "The replay " << name << " was not found on disk" << qapf::logging::warn;
    return true;
  }
  try {
    // Filled as a local and handed out after the snapshot check, so the caller's pointer stays
    // null when reading throws.
    qapf::SmartPtr<StoredReplay> read(new StoredReplay());
    qapf::tArchive archive(file);
    read->serialize(archive);
    if (!read->has_snapshots()) throw std::runtime_error("it holds no snapshot to start from");
    replay = read;
    return true;
  } catch (const std::exception& e) {
    play_host_->refuse_replay("The replay " + name + " cannot be read: " + reason_of(e));
  }
  return false;
}

bool AppLoading::start_replay(sb::SandboxGame& game, qapf::SmartPtr<StoredReplay> replay) {
  const std::string name = play_host_->get_option("replay");
  const auto range = replay->get_tick_range();
  const float tick = game.get_seconds_per_tick();
  const auto seconds = [this](const char* option, float fallback) {
    if (!play_host_->has_option(option)) return fallback;
    return std::strtof(play_host_->get_option(option).c_str(), nullptr);
  };
  // Without the option the recorded range is used, turned into seconds: a first tick of 100 at
  // 0.02 s a tick gives 2 s, which to_ticks() turns back below.
  const float begin = seconds("replay-begin", static_cast<float>(range.first) * tick);
  const float end = seconds("replay-end", static_cast<float>(range.second) * tick);
  // A damaged file can still read: its snapshots tell, as the playback
  // passes them.
  IPlayHost* host = play_host_;
  // The callback is called after this method has returned, so it holds its own copies of the host
  // pointer, the name and the tick length.
  game.set_check_failure([host, name, tick](std::uint32_t at) {
    std::ostringstream why;
    why << "The replay " << name << " is damaged: the match at " << static_cast<float>(at) * tick
        << " s is not the one it recorded";
    host->refuse_replay(why.str());
  });
  try {
    game.start_playback(replay, static_cast<std::uint32_t>(game.to_ticks(begin)),
                        static_cast<std::uint32_t>(game.to_ticks(end)));
  } catch (const std::exception& e) {
    play_host_->refuse_replay("The replay " + name + " cannot be played: " + reason_of(e));
    return false;
  }
  return true;
}

}  // namespace ov
