/*
 * Connects the replay and statistics screens to the application through a set of optional
 * services. Each call looks up the service it needs at that moment, so a missing renderer, pad or
 * game gives a neutral result such as 0 or an empty sheet instead of an error. The hosts keep only
 * a reference to the services, which must outlive them. Statistics flow from the current game's
 * match model through make_match_statistics into text and numbers for the sheet.
 */
#include "review/ReviewHosts.h"

#include "devices/DeviceMaps.h"
#include "devices/InputAction.h"
#include "game/SandboxGame.h"
#include "gui/GuiHost.h"
#include "rendering/MVCRendererOgre3D.h"

#include <qInput/Gamepad.h>
#include <qInput/InputManager.h>

namespace ov {

namespace {

gui::tStatisticSide sheet_side(const tSideStatistics& s,
                               const std::function<int(const std::string&)>& flags) {
  gui::tStatisticSide side;
  side.code = s.code;
  // The lookup is optional; without one the side gets -1, which means no flag picture.
  side.flag_index = flags ? flags(s.code) : -1;
  side.goals = std::to_string(s.goals);
  side.throws = std::to_string(s.throws);
  side.scoring_rate = s.scoring_rate;
  side.seven_meter_throws = std::to_string(s.seven_meter_throws);
  side.warned_players = std::to_string(s.warned_players);
  side.suspensions = std::to_string(s.suspensions);
  side.disqualified_players = std::to_string(s.disqualified_players);
  side.possession = s.possession;
  side.offence_time = s.offence_time;
  side.defence_time = s.defence_time;
  return side;
}

}  // namespace

gui::tStatisticSheet make_statistic_sheet(const tMatchStatistics& stats,
                                          const std::function<int(const std::string&)>& flags) {
  gui::tStatisticSheet sheet;
  sheet.home = sheet_side(stats.home, flags);
  sheet.visitor = sheet_side(stats.visitor, flags);
  switch (stats.caption) {
    case SC_END:
      sheet.caption = gui::SSC_END;
      break;
    case SC_HALFTIME:
      sheet.caption = gui::SSC_HALFTIME;
      break;
    case SC_OVERTIME:
      sheet.caption = gui::SSC_OVERTIME;
      break;
    // Any other caption value shows as no caption.
    default:
      sheet.caption = gui::SSC_NONE;
  }
  return sheet;
}

// ---------------------------------------------------------------- replay

float ReplayHost::get_recorded_time() const {
  // Two things can be absent: the function that finds the renderer, and the renderer it returns.
  MVCRendererOgre3D* r = services_.renderer ? services_.renderer() : nullptr;
  return r ? r->get_recorded_time() : 0.0f;
}

void ReplayHost::set_replay_mode(bool on) {
  if (MVCRendererOgre3D* r = services_.renderer ? services_.renderer() : nullptr)
    r->set_replay_mode(on);
  // The end callback runs after the renderer has left replay mode, and also when there is no
  // renderer at all. Switching replay on does not call it.
  if (!on && services_.end_replay) services_.end_replay();
}

void ReplayHost::set_replay_time(float seconds) {
  if (MVCRendererOgre3D* r = services_.renderer ? services_.renderer() : nullptr)
    r->set_replay_time(seconds);
}

void ReplayHost::set_game_running(bool running) {
  if (services_.set_game_running) services_.set_game_running(running);
}

void ReplayHost::follow_replay(float seconds) {
  if (services_.follow_replay) services_.follow_replay(seconds);
}

void ReplayHost::set_time_scale(float scale) {
  if (services_.set_time_scale) services_.set_time_scale(scale);
}

void ReplayHost::resume_sounds() {
  if (services_.pause_sounds) services_.pause_sounds(false);
}

float ReplayHost::read_stick(bool& play_pause_pressed) {
  // Cleared first, so that the early returns below never leave the caller with an old button
  // state.
  play_pause_pressed = false;
  qInput::InputManager* input = services_.gui ? services_.gui->get_input_manager() : nullptr;
  if (!input || input->get_gamepads().empty() || !services_.device_maps) return 0.0f;
  // Only the first pad in the list is read; a second one has no effect on the replay.
  qInput::Gamepad* pad = input->get_gamepads().front();
  const std::shared_ptr<DeviceMap> map = services_.device_maps->get_device_map(pad);
  if (!map) return 0.0f;
  play_pause_pressed = map->was_action_pressed(IA_R_PLAYPAUSE);
  float stick = 0.0f;
  map->read_axis(IA_LEFT, stick);
  return stick;
}

void ReplayHost::listen_to_messages(AppMessageListener* listener, bool on) {
  if (!services_.messages) return;
  if (on)
    services_.messages->add_listener(listener);
  else
    services_.messages->remove_listener(listener);
}

// ---------------------------------------------------------------- statistics

gui::tStatisticSheet StatisticHost::get_sheet() {
  // The local smart pointer holds the game while its figures are gathered.
  qapf::SmartPtr<BasicGame> game = services_.game ? services_.game() : qapf::SmartPtr<BasicGame>();
  auto* match_game = dynamic_cast<sb::SandboxGame*>(game.get());
  // The cast gives null both for no game and for a game of another kind, so either case yields the
  // default sheet, as does a match game whose model is not there.
  if (!match_game || !match_game->get_match_model()) return gui::tStatisticSheet();
  return make_statistic_sheet(make_match_statistics(*match_game->get_match_model()),
                              services_.flag_index);
}

tActionEvent StatisticHost::get_actions(const tDeviceEvent& event) const {
  // Without device maps the event still comes back as an action event, made by unmapped.
  return services_.device_maps ? services_.device_maps->actions_of(event) : unmapped(event);
}

}  // namespace ov
