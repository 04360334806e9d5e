/*
 * Builds the bundle of callbacks and pointers through which the replay, statistics and award
 * states reach the application, then registers those states' factories. The callbacks look up the
 * game, renderer, match state and sound at each call, so they do not depend on what exists when
 * the bundle is made.
 */
#include "shell/GameReviewScreens.h"

#include "play/AppMatchState.h"
#include "review/ReviewServices.h"
#include "shell/AppData.h"
#include "shell/Application.h"
#include "shell/GameServices.h"
#include "sound/SoundManager.h"

namespace ov {

std::shared_ptr<tReviewServices> make_game_review_services(VovuvozaApplication& application,
                                                           gui::IGuiHost* gui,
                                                           GameInputService& input) {
  auto services = std::make_shared<tReviewServices>();
  // The lambdas keep plain pointers, so the application and the input service must outlive the
  // services.
  VovuvozaApplication* app = &application;
  GameInputService* in = &input;
  services->gui = gui;
  services->game = [app] { return app->get_game(); };
  services->renderer = [app] { return app->get_main_renderer(); };
  services->set_game_running = [app](bool running) { app->game_running = running; };
  services->set_time_scale = [app](float scale) { app->set_time_scale(scale); };
  // While the application has no AppMatchState, following and ending a replay both do nothing.
  services->follow_replay = [app](float seconds) {
    if (auto* match = app->get_state<AppMatchState>()) match->follow_replay(seconds);
  };
  services->end_replay = [app] {
    if (auto* match = app->get_state<AppMatchState>()) match->end_replay();
  };
  // The same output the pause menu pauses through the play host.
  services->pause_sounds = [app](bool paused) {
    if (Sound* sound = app->get_sound()) sound->get_engine().set_all_sounds_paused(paused);
  };
  services->device_maps = &input.get_device_maps();
  services->messages = &input.get_app_messages();
  services->flag_index = [](const std::string& code) {
    const tTeamCodeMap& flags = flag_index_map();
    const auto it = flags.find(code);
    return it == flags.end() ? -1 : it->second;
  };
  // The setter needs the shared pointer, so only a map found in the list can become active; null
  // changes nothing.
  services->set_menu_device_map = [in](const DeviceMap* map) {
    DeviceMaps& maps = in->get_device_maps();
    for (const std::shared_ptr<DeviceMap>& m : maps.get_maps())
      if (m.get() == map) maps.set_active_device_map(m);
  };
  return services;
}

void register_review_screens(VovuvozaApplication& application, GameGuiService& gui,
                             GameInputService& input) {
  // The services are made once here, for the whole set of review factories.
  for (auto& [name, factory] :
       make_review_states(make_game_review_services(application, &gui, input)))
    application.set_state_factory(name, std::move(factory));
}

}  // namespace ov
