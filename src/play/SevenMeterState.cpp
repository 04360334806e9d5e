/*
 * Runs the seven-metre shoot-out as a mode of its own: it sets up and starts the game, adds
 * cameras and a score board, and opens the pause menu on a back message or at the end. Set-up and
 * services go to the game before it is initialised; cameras and board follow, as they need the
 * finished game. Two flags steer the rest: stopped_ holds cameras and interpolation still while
 * another state is on top, and over_ keeps a finished shoot-out from resuming. Teardown runs in
 * reverse, with the agents released after the game that uses them.
 */
#include "play/SevenMeterState.h"

#include "ai/AgentFactory.h"
#include "ai/MatchAgentsAI.h"
#include "ball/BallModel.h"
#include "camera/MatchCameras.h"
#include "game/MatchBuilder.h"
#include "gui/GuiSystem.h"
#include "gui/ShootoutScreens.h"
#include "match/MatchSetup.h"
#include "play/MatchOnScreen.h"
#include "play/SevenMeterHud.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "scripting/PythonScriptHost.h"

#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

namespace ov {

namespace {

// The button value on which on_message_box_result() leaves for the main menu.
constexpr int ANSWER_NO = 4;

}  // namespace

SevenMeterState::SevenMeterState()
    : BasicSandboxState("SevenMeterState"), screen_(std::make_unique<MatchOnScreen>()) {}

// The base destructor cannot reach this class's overrides or members, so a game still held is
// taken down here.
SevenMeterState::~SevenMeterState() {
  // Everything that looks at the game, and the agents it uses, go with it.
  if (get_game()) SevenMeterState::on_deactivate();
  // Needed for the case without a game, where on_deactivate() was not called.
  stop_cameras();
  hud_.reset();
}

std::map<std::string, std::string> SevenMeterState::get_game_parameters() const {
  return game_parameters();
}

ISevenMeterCameras* SevenMeterState::get_cameras() {
  return screen_->get_cameras().get_match_cameras();
}

MatchCameras* SevenMeterState::get_match_cameras() const {
  return screen_->get_cameras().get_match_cameras();
}

const SteeringView& SevenMeterState::get_steering_view() const {
  return screen_->get_steering_view();
}

std::unique_ptr<ISevenMeterHud> SevenMeterState::create_seven_meter_hud(SevenMeterGame& game) {
  const LocalisationManager* texts = get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
  ISevenMeterModeHost* host = mode_host_;
  // Captures the host pointer as it is now; a host set later does not reach this display.
  return make_shootout_hud(game, texts, [host](const std::string& code) {
    return host ? host->get_flag_index(code) : -1;
  });
}

std::unique_ptr<IFadeMaterial> SevenMeterState::create_fade_material() {
  return make_shootout_fade(get_sandbox_host() ? get_sandbox_host()->get_main_renderer() : nullptr);
}

// Builds a complete set-up each time. It runs before initialisation and again in on_resume(), so
// changes made to the match set-up in between reach the game. Without a mode host only the
// application is filled in.
void SevenMeterState::apply_setup() {
  tSevenMeterSetup setup;
  setup.application = this;
  if (mode_host_) {
    const tMatchSetup& match = mode_host_->get_match_setup();
    setup.stadium_parameter = match.stadium_parameter;
    setup.home = match.home;
    setup.visitor = match.visitor;
    setup.tunables = match.tunables;
  }
  get_game()->set_setup(setup);
}

void SevenMeterState::initialize_game() {
  SevenMeterGame& game = *get_game();
  apply_setup();
  tMatchServices services = mode_host_ ? mode_host_->get_match_setup().services : tMatchServices();
  services.application = this;
  // The computer shoots and keeps for every side no human plays.
  agents_ = std::make_unique<ai::AgentFactory>();
  match_agents_ = std::make_unique<ai::MatchAgentsAI>();
  // Only gaps are filled: agents or motion parameters that came with the host's set-up take
  // precedence over the ones made here.
  if (!services.agents) services.agents = agents_.get();
  if (!services.match_agents) services.match_agents = match_agents_.get();
  if (!services.motion_parameters) services.motion_parameters = &sb::staged_motion_data();
  // The human thrower and keeper read the host's devices, forward being the
  // camera's view.
  ISevenMeterModeHost* host = mode_host_;
  tMatchScreenDevices devices;
  devices.input = host ? host->get_input_manager() : nullptr;
  devices.device_map = [host](int device) -> std::shared_ptr<DeviceMap> {
    return host ? host->get_device_map(device) : nullptr;
  };
  // Unlike the agents, these three are overwritten even if the host's set-up brought its own.
  services.human_control = &screen_->get_human_control_services(devices);
  services.controllers = &screen_->get_controller_factory();
  services.input_manager = devices.input;
  game.set_services(services);
  game.set_finished_callback([this] { on_shootout_finished(); });
  // The cameras' scripts, where the game's scripts are staged.
  if (game_parameters().count("scripts_folder"))
    game.set_script_host_factory(bind::python_script_host_factory());
  // Comes last, because initialisation has to find the set-up, services, callback and script
  // factory already in place.
  BasicSandboxState::initialize_game();
}

void SevenMeterState::on_activate() {
  // Reset before the base builds and starts the new game, so that nothing left from an earlier
  // shoot-out affects it.
  over_ = false;
  stopped_ = false;
  BasicSandboxState::on_activate();
  // Only now do the ball and, where scripts are staged, the script host exist, both of which the
  // cameras take from the game.
  start_cameras();
  const LocalisationManager* texts = get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
  ISevenMeterModeHost* host = mode_host_;
  hud_ = std::make_unique<SevenMeterHud>(*get_game(), texts, [host](const std::string& code) {
    return host ? host->get_flag_index(code) : -1;
  });
  hud_->load();
}

void SevenMeterState::on_deactivate() {
  // The board and the cameras refer to the game, so they go before the base class releases it. The
  // agents follow afterwards, since the game holds plain pointers to them.
  if (hud_) hud_->destroy_widgets();
  hud_.reset();
  stop_cameras();
  BasicSandboxState::on_deactivate();
  match_agents_.reset();
  agents_.reset();
  over_ = false;
  stopped_ = false;
}

void SevenMeterState::start_cameras() {
  sb::ISandboxHost* host = get_sandbox_host();
  MVCRendererOgre3D* renderer = host ? host->get_main_renderer() : nullptr;
  Ogre3DCamera* camera = renderer ? renderer->get_camera() : nullptr;
  SevenMeterGame* game = get_game();
  // Without a window there is no camera and the shoot-out runs without a camera manager; update()
  // checks for that.
  if (!camera || !game || !game->get_ball()) return;
  // The debug cameras hear no device here.
  screen_->get_camera_manager(camera, tMatchScreenDevices());
  // Null when the game has no script host, which is the case without a "scripts_folder" parameter.
  const bind::tScriptMethods* methods =
      game->get_script_host() ? game->get_script_host()->get_script_methods() : nullptr;
  screen_->get_cameras().start_cameras(*game->get_ball(), methods, window_aspect(renderer));
}

void SevenMeterState::stop_cameras() {
  screen_->get_cameras().release();
}

void SevenMeterState::on_pause() {
  BasicSandboxState::on_pause();
  stopped_ = true;
  // The application drops the game and so neither draws nor ticks it, but this state still holds
  // it for on_resume().
  if (get_sandbox_host()) get_sandbox_host()->set_game(nullptr);
  if (SevenMeterGame* game = get_game()) game->reset_fade_material();
}

void SevenMeterState::on_resume() {
  BasicSandboxState::on_resume();
  // Over, the shoot-out would only start again: it stays still.
  if (over_ || !get_game()) return;
  apply_setup();
  stopped_ = false;
  // Giving the game back is enough to continue: on_pause() left the running flag alone.
  if (get_sandbox_host()) get_sandbox_host()->set_game(qapf::SmartPtr<BasicGame>(get_game()));
}

void SevenMeterState::update(float dt) {
  BasicSandboxState::update(dt);
  SevenMeterGame* game = get_game();
  if (!game || !hud_) return;
  // Checked on each tick, so the final result appears as soon as the regular attempts are used up,
  // even if the shoot-out goes on.
  if (game->get_attempts() >= SevenMeterGame::REGULAR_ATTEMPTS) hud_->show_final_result(true);
  hud_->update();
  // The board is refreshed even while stopped; only the cameras and the steering wait.
  if (stopped_ || !screen_->get_cameras().find_camera_manager()) return;
  screen_->update(dt);
}

void SevenMeterState::render(float interpolation) {
  if (!stopped_) screen_->interpolate(interpolation);
}

void SevenMeterState::on_frame_end(float seconds) {
  if (!stopped_) screen_->frame_update(seconds);
}

void SevenMeterState::on_app_message(const AppMessage& message) {
  // Replaces the base class's reaction, which would go straight to the main menu: here back opens
  // the pause menu over the running game.
  if (message.type != AM_BACK || !is_active()) return;
  // Done before the menu opens, so that the device that sent the message is the one to steer it.
  if (mode_host_) mode_host_->set_menu_device_map(message.device_map);
  qapf::BasicApplication* application = get_application();
  if (!application || !application->has_state(PAUSE_MENU)) return;
  // One menu state serves both the pause and the end, so the flag is set anew before each push;
  // here it clears what an earlier end may have left.
  if (auto* menu = dynamic_cast<App7mPause*>(application->find_state(PAUSE_MENU)))
    menu->set_finished(false);
  application->push_state(PAUSE_MENU);
}

void SevenMeterState::on_shootout_finished() {
  // Set before the menu is pushed, since on_resume() relies on it once the menu closes.
  over_ = true;
  SevenMeterGame* game = get_game();
  // The board keeps the end: the game clears its cells after this call.
  if (game && hud_) {
    if (game->get_attempts() >= SevenMeterGame::REGULAR_ATTEMPTS) hud_->show_final_result(true);
    hud_->update();
  }
  g_log << "Shoot-out over: " << (game ? game->get_home_goals() : 0) << ":"
        << (game ? game->get_visitor_goals() : 0) << qapf::logging::info;
  qapf::BasicApplication* application = get_application();
  if (!application || !application->has_state(PAUSE_MENU)) return;
  if (auto* menu = dynamic_cast<App7mPause*>(application->find_state(PAUSE_MENU)))
    menu->set_finished(true);
  application->push_state(PAUSE_MENU);
}

void SevenMeterState::set_clock_speed(float speed) {
  // Has an effect only if the application is this kind of game loop; otherwise the speed stays as
  // it is.
  if (auto* loop = dynamic_cast<qapf::ConstantUpdateVariableFPSGameLoop*>(get_application()))
    loop->set_time_scale(speed);
}

void SevenMeterState::on_message_box_shown() {
  // A time scale of 0 holds the game clock while the box is open; on_message_box_result() sets it
  // back to 1.
  set_clock_speed(0.0f);
  if (gui::GuiSystem* gui = get_gui_host() ? get_gui_host()->get_gui_system() : nullptr)
    gui->set_pointer_visible(true);
}

void SevenMeterState::on_message_box_result(int button) {
  // Any other button simply continues the shoot-out. The lines below run in both cases, so the
  // halted clock is not carried over into the main menu.
  if (button == ANSWER_NO)
    if (qapf::BasicApplication* application = get_application())
      application->change_state("MainMenu");
  if (gui::GuiSystem* gui = get_gui_host() ? get_gui_host()->get_gui_system() : nullptr)
    gui->set_pointer_visible(false);
  set_clock_speed(1.0f);
}

}  // namespace ov
