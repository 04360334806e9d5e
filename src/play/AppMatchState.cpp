/*
 * Runs a built match on screen: it connects the game to the cameras, the HUD, the application's
 * messages and the loop's speed, and takes these apart again on leaving. set_game() has to come
 * before activation; on_activate() makes the connections, on_pause() and on_resume() suspend and
 * restart the match around the screens laid over it, and on_deactivate() drops the game. In
 * between, update() steps the on-screen helper and refresh_hud() copies the match's status into
 * the HUD data, where referee events keep their place for a hold time. holds() answers questions
 * about the situation by name, and on_match_over() leads on to the statistics or the tournament.
 */
#include "play/AppMatchState.h"

#include "ball/BallModel.h"
#include "camera/CameraManager.h"
#include "camera/InputCameraControllers.h"
#include "camera/MatchCameras.h"
#include "control/HumanPlayerControllers.h"
#include "control/SteeringView.h"
#include "data/PlayerEntry.h"
#include "devices/DeviceMap.h"
#include "devices/DeviceMaps.h"
#include "engine/Goal.h"
#include "engine/ScriptHost.h"
#include "game/SandboxGame.h"
#include "gui/LightSetupTweaking.h"
#include "gui/Localisation.h"
#include "gui/MatchScreens.h"
#include "match/MatchControllers.h"
#include "match/MatchModel.h"
#include "match/MatchPresentation.h"
#include "match/MatchSevenMeterStates.h"
#include "match/SevenMeterGame.h"
#include "play/MatchSheet.h"
#include "play/PlayHost.h"
#include "play/WingSpot.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DBallView.h"
#include "rendering/Ogre3DCamera.h"

#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>
#include <qapf/StringUtils.h>
#include <qapf/Utf.h>

#include <cmath>

namespace ov {

namespace {

// Hold times for show_event(), counted down by the dt that refresh_hud() receives. A card stays
// twice as long as a change of tactic.
constexpr float EVENT_HOLD_SECONDS = 3.0f;
constexpr float TACTIC_HOLD_SECONDS = 1.5f;
// The passive-play warning comes up when this much passive time or less is left, provided the
// set-up has passive play switched on.
constexpr float PASSIVE_WARNING_SECONDS = 8.0f;
// Upper limit of the goal cooldown for naming the scorer: he is shown while the cooldown is above
// 0 and no higher than this.
constexpr float SCORER_SECONDS = 10.0f;

// The match's view of the application: the seven-metre cameras are the
// match state's; a drawn match's shoot-out shows its board and fades the
// screen between its attempts as the seven-metre mode does.
class StateMatchApplication : public IMatchApplication {
 public:
  // The state owns this object through match_application_, so the reference lasts as long as the
  // object does. The host, cameras and views are asked for at call time because they can be absent
  // or change between matches.
  explicit StateMatchApplication(AppMatchState& state) : state_(state) {}
  std::map<std::string, std::string> get_game_parameters() const override {
    return state_.get_play_host() ? state_.get_play_host()->get_game_parameters()
                                  : std::map<std::string, std::string>();
  }
  ISevenMeterCameras* get_cameras() override { return state_.get_match_cameras(); }
  std::unique_ptr<ISevenMeterHud> create_seven_meter_hud(SevenMeterGame& game) override {
    const gui::IGuiHost* gui = state_.get_gui_host();
    // The flag lookup handed to the board captures the host pointer by value, not this object, and
    // answers -1 when there is no host.
    IPlayHost* host = state_.get_play_host();
    return make_shootout_hud(
        game, gui ? gui->get_localisation() : nullptr,
        [host](const std::string& code) { return host ? host->get_flag_index(code) : -1; });
  }
  std::unique_ptr<IFadeMaterial> create_fade_material() override {
    return make_shootout_fade(state_.get_match_views());
  }

 private:
  AppMatchState& state_;
};

}  // namespace

AppMatchState::AppMatchState()
    : TweakableAppstate("AppMatchState", "ingame.layout"),
      screen_(std::make_unique<MatchOnScreen>()) {}

AppMatchState::~AppMatchState() {
  // Covers a state destroyed without having been deactivated; after an ordinary on_deactivate() it
  // merely repeats the stop.
  stop_cameras();
  timeline_ = nullptr;
}

void AppMatchState::set_game(qapf::SmartPtr<sb::SandboxGame> game) {
  game_ = game;
  // The flag belongs to the match before. Left set, is_match_over() would call the new game
  // finished until on_activate() clears it as well.
  over_ = false;
}

IMatchControllerFactory& AppMatchState::get_controller_factory() {
  return screen_->get_controller_factory();
}

tMatchScreenDevices AppMatchState::devices() const {
  IPlayHost* host = play_host_;
  tMatchScreenDevices devices;
  devices.input = host ? host->get_input_manager() : nullptr;
  devices.camera_keys = host ? host->get_device_maps() : nullptr;
  // Looks the maps up at the time of the call, not now, so a device plugged in later is found too.
  // Without a host or its maps the answer is null.
  devices.device_map = [host](int device) -> std::shared_ptr<DeviceMap> {
    DeviceMaps* maps = host ? host->get_device_maps() : nullptr;
    return maps ? maps->get_map_at(device) : nullptr;
  };
  return devices;
}

const tHumanControlServices& AppMatchState::get_human_control_services() {
  return screen_->get_human_control_services(devices());
}

const SteeringView& AppMatchState::get_steering_view() const {
  return screen_->get_steering_view();
}

MatchCameras* AppMatchState::get_match_cameras() const {
  return screen_->get_cameras().get_match_cameras();
}

// Gives the replay camera the ball as it is drawn, interpolated between ticks, and not the model's
// own state. The drawn ball is the view registered under the model's instance id; if the cameras,
// views, ball or that view are absent, nothing happens.
void AppMatchState::follow_replay(float seconds) {
  MatchCameras* cameras = screen_->get_cameras().get_match_cameras();
  MVCRendererOgre3D* views = get_match_views();
  BallModel* ball = game_ ? game_->get_ball() : nullptr;
  if (!cameras || !views || !ball) return;
  const auto* drawn =
      dynamic_cast<const Ogre3DBallView*>(views->find_view(ball->get_instance_id()));
  if (drawn) cameras->follow_replay(drawn->get_interpolated_state(), seconds);
}

void AppMatchState::end_replay() {
  if (MatchCameras* cameras = screen_->get_cameras().get_match_cameras())
    cameras->end_replay_camera();
}

IMatchApplication& AppMatchState::get_match_application() {
  // Created at the first request and then kept, so the address that AppLoading writes into the
  // match set-up stays valid as long as this state exists.
  if (!match_application_) match_application_ = std::make_unique<StateMatchApplication>(*this);
  return *match_application_;
}

sb::SandboxGame* AppMatchState::get_game() const {
  return game_.get();
}

MatchModel* AppMatchState::get_match_model() const {
  return game_ ? game_->get_match_model() : nullptr;
}

MVCRendererOgre3D* AppMatchState::get_match_views() const {
  return play_host_ ? play_host_->get_main_renderer() : nullptr;
}

Ogre3DViewCompoundTimeline* AppMatchState::get_timeline() const {
  return timeline_.get();
}

CameraManager& AppMatchState::get_camera_manager() {
  MVCRendererOgre3D* views = get_match_views();
  return screen_->get_camera_manager(views ? views->get_camera() : nullptr, devices());
}

bool AppMatchState::toggle_debug_camera(bool tracking) {
  CameraManager* cameras = screen_->get_cameras().find_camera_manager();
  // False tells the caller that nothing was switched: no match is running or there is no camera
  // manager.
  if (!is_match_running() || !cameras) return false;
  if (tracking)
    cameras->toggle_tracking_camera();
  else
    cameras->toggle_free_camera();
  return true;
}

// Either source is enough: over_, set by on_match_over(), or the model's phase. over_ also keeps
// the answer true after on_deactivate() has dropped the game, until the next set_game() or
// activation.
bool AppMatchState::is_match_over() const {
  const MatchModel* match = get_match_model();
  return over_ || (match && match->get_status().phase == MP_OVER);
}

// Not simply the opposite of is_match_over(): with no game and over_ unset, both are false.
bool AppMatchState::is_match_running() const {
  return get_match_model() && !is_match_over();
}

namespace {

// How near the enemy goal a chance is (m) and how far to either side of the
// goal's axis it may be, and how far the lane to the goal reaches.
constexpr float CHANCE_RANGE = 10.0f;
constexpr float CHANCE_ASIDE = 6.0f;
constexpr float LANE_HALF_WIDTH = 3.0f;
// The court direction of an arrow key ("up", "down", "left", "right").
Ogre::Vector2 arrow_on_court(const SteeringView& view, const std::string& arrow) {
  // The input's y runs down the screen, so "up" is -1. An unknown word gives the zero vector,
  // which the lane and goal tests of holds_on_top() do not accept.
  if (arrow == "up") return view.to_court(0.0f, -1.0f);
  if (arrow == "down") return view.to_court(0.0f, 1.0f);
  if (arrow == "left") return view.to_court(-1.0f, 0.0f);
  if (arrow == "right") return view.to_court(1.0f, 0.0f);
  return Ogre::Vector2::ZERO;
}

// The arrow as a direction input (x right, y down).
Ogre::Vector2 arrow_input(const std::string& arrow) {
  if (arrow == "up") return Ogre::Vector2(0.0f, -1.0f);
  if (arrow == "down") return Ogre::Vector2(0.0f, 1.0f);
  if (arrow == "left") return Ogre::Vector2(-1.0f, 0.0f);
  if (arrow == "right") return Ogre::Vector2(1.0f, 0.0f);
  return Ogre::Vector2::ZERO;
}

bool starts_with(const std::string& text, const std::string& prefix) {
  // compare() cuts the length to what the text has, so a text shorter than the prefix simply
  // differs and needs no check of its own.
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Which state is on top decides what can be answered. With this one on top holds_on_top() takes
// over; under the statistics "break" is true and "over" depends on the match; under another screen
// the answer is false.
bool AppMatchState::holds(const std::string& situation) const {
  const qapf::BasicApplication* app = get_application();
  const qapf::BasicApplicationState* top = app ? app->get_current_state() : nullptr;
  if (top == this) return holds_on_top(situation);
  // Under another state only the breaks are told: the statistics between
  // the periods or after the match.
  if (get_status() == qapf::SS_INACTIVE || !top || top->get_name() != "AppStatistic") return false;
  // Split here too because this path does not reach holds_on_top(): under the statistics
  // "home_ball|break" becomes "home_ball", which is false, or "break", which is true.
  const std::size_t bar = situation.find('|');
  if (bar != std::string::npos)
    return holds(situation.substr(0, bar)) || holds(situation.substr(bar + 1));
  return situation == "break" || (situation == "over" && is_match_over());
}

bool AppMatchState::holds_on_top(const std::string& situation) const {
  // "a|b": either; "!a": not a.
  const std::size_t bar = situation.find('|');
  // The bar is split before the exclamation mark is looked at, so the mark belongs to its own
  // alternative: "!over|break" reads as (not over) or break. The recursion takes care of further
  // bars.
  if (bar != std::string::npos)
    return holds_on_top(situation.substr(0, bar)) || holds_on_top(situation.substr(bar + 1));
  // A plain negation: "!home_ball" also holds when no match is running, since "home_ball" itself
  // is false then.
  if (!situation.empty() && situation[0] == '!') return !holds_on_top(situation.substr(1));
  if (situation == "over") return is_match_over();
  const MatchModel* match = get_match_model();
  // The period is run out: the teams leave the court, or the match is over.
  if (situation == "break")
    return is_match_over() || (match && (match->get_current_state_id() == MS_LEAVEFIELD ||
                                         match->get_status().period_time_left <= 0.0f));
  // A finished match is treated like none, which makes the situations below false. "over" and
  // "break" therefore have to be answered before this line.
  if (!is_match_running()) match = nullptr;
  const BallModel* ball = match ? match->get_ball() : nullptr;
  if (!ball) return false;
  const eMatchStateId state = match->get_current_state_id();
  if (situation == "home_scored") return match->get_status().home.goals > 0;
  // A human's throw in open play has scored.
  if (situation == "human_scored") {
    for (const auto& controller : game_->get_controllers())
      if (auto* human = dynamic_cast<const HumanPlayerMatchController*>(controller.get()))
        if (human->get_goals() > 0) return true;
    return false;
  }
  if (situation == "home_ball")
    return (state == MS_PLAYING || state == MS_KICKOFF) && match->get_home_team() &&
           ball->get_ball_owner() == match->get_home_team();
  const auto* holder = dynamic_cast<const PlayerModel*>(ball->get_ball_holder());
  const bool human = holder && holder->is_human_controlled();
  if (situation == "human_kickoff") return state == MS_KICKOFF && human;
  // A throw-off, throw-in, goal throw or free throw that waits for him.
  if (situation == "human_restart")
    return human && (state == MS_KICKOFF || state == MS_THROWIN || state == MS_GOALTHROW ||
                     state == MS_FREETHROW);
  // From here on a human-controlled player holds the ball in open play, and holder is not null.
  // The restarts had to be tested above because they belong to other match states.
  if (state != MS_PLAYING || !human) return false;
  if (situation == "human_ball") return true;
  if (situation == "human_throwing") return holder->get_current_action_id() == action::AT_THROW;
  // Where the holder stands against the goal he attacks.
  PlayerModel& player = const_cast<PlayerModel&>(*holder);
  const Goal* goal = player.get_enemy_goal();
  if (!goal) return false;
  const Ogre::Vector2 at = player.get_position_2d();
  const Ogre::Vector2 to_goal = goal->get_position_2d() - at;
  // The goal line runs along x: the lane is measured across it.
  const float aside = at.x - goal->get_position_2d().x;
  // Both limits count. From 5 m out and 7 m aside the goal is about 8.6 m away, within range, yet
  // the 6 m limit to the side refuses it; 8 m out and 5 m aside, about 9.4 m, passes.
  if (situation == "human_chance")
    return to_goal.length() <= CHANCE_RANGE && std::abs(aside) <= CHANCE_ASIDE;
  const Ogre::Vector2 centre = goal->get_position_2d();
  if (situation == "human_near") return wing_spot::is_near(at, centre);
  // "human_corner_ARROW": that arrow, held while he throws, aims at the far
  // corner (steered as the running throw is, whatever the camera).
  const std::string corner = "human_corner_";
  if (starts_with(situation, corner)) {
    // What follows the prefix is the arrow's name: "human_corner_left" gives the input (-1, 0).
    // The enemy team's side then turns it into a throw direction, with FS_RIGHT standing in if
    // there is no enemy team.
    const Ogre::Vector2 input = arrow_input(situation.substr(corner.size()));
    const TeamModel* team = player.get_team();
    const TeamModel* enemy = team ? team->get_enemy_team() : nullptr;
    return wing_spot::aims_far(at, centre,
                               HumanPlayerController::throw_direction(
                                   input.x, input.y, enemy ? enemy->get_side() : FS_RIGHT));
  }
  // "human_lane_ARROW": off the lane, and that arrow leads back to it.
  // "human_goal_ARROW": that arrow runs at the enemy goal.
  const std::string lane = "human_lane_";
  const std::string towards = "human_goal_";

  // "human_spot_ARROW": that arrow runs towards the wing spot.
  const std::string spot = "human_spot_";
  if (starts_with(situation, spot))
    return wing_spot::leads_there(
        at, centre, arrow_on_court(get_steering_view(), situation.substr(spot.size())));
  if (situation.compare(0, lane.size(), lane) == 0) {
    const Ogre::Vector2 d = arrow_on_court(get_steering_view(), situation.substr(lane.size()));
    // The product is negative when the arrow leads back towards the goal's axis. At 4 m to the
    // side d.x * 4 must be below -2, so d.x below -0.5; at -4 m it must be above 0.5. A mostly
    // lengthwise arrow fails.
    return std::abs(aside) > LANE_HALF_WIDTH && d.x * aside < -0.5f * std::abs(aside);
  }
  if (situation.compare(0, towards.size(), towards) == 0) {
    const Ogre::Vector2 d = arrow_on_court(get_steering_view(), situation.substr(towards.size()));
    // The same measure along the court: with the goal at -8 m in y, d.y * -8 must exceed 4, so d.y
    // must be below -0.5. Exactly on the goal line both sides are 0 and the test is false.
    return d.y * to_goal.y > 0.5f * std::abs(to_goal.y);
  }
  return false;
}

std::string AppMatchState::text(const std::string& key) const {
  const LocalisationManager* texts = get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
  // Without localisation the key itself is shown, so the HUD still has something in the place of
  // the text.
  if (!texts) return key;
  return qapf::utf16_to_utf8(texts->get_text(key));
}

void AppMatchState::listen_to_messages(bool on) {
  // listening_ keeps adding and removing in pairs. Leaving from a paused match asks for false
  // twice, in on_pause() and in on_deactivate(), and just the first of them removes the listener.
  if (!play_host_ || on == listening_) return;
  if (on)
    play_host_->get_messages().add_listener(this);
  else
    play_host_->get_messages().remove_listener(this);
  listening_ = on;
}

void AppMatchState::on_activate() {
  TweakableAppstate::on_activate();
  if (MVCRendererOgre3D* views = get_match_views())
    if (Ogre::SceneManager* scene = views->get_scene_manager())
      light_setup_ = std::make_unique<tweaking::LightSetupTweaking>(*this, *scene);
  if (!game_ || !get_match_model()) {
    g_log << "The match state was entered without a match" << qapf::logging::error;
    return;
  }
  hold_time_ = 0.0f;
  over_ = false;
  if (play_host_) play_host_->set_game_running(true);
  hud_view_ = std::make_unique<gui::MyGuiHudWidgets>(*this);
  // The widgets are new but the presenter outlives them, so what it remembers of an earlier
  // display must not be carried over to these.
  presenter_.forget();
  listen_to_messages(true);
  if (play_host_) play_host_->set_game(game_);
  MatchModel& match = *get_match_model();
  // The callback and the listener both lead back into this state, so on_deactivate() has to take
  // them off while it still holds the game.
  match.set_period_callback([this] { on_period_start(); });
  match.add_listener(this);
  start_cameras();
  add_controlling_tweaks();
  // Team codes and flags.
  for (const bool home : {true, false}) {
    // Set once per activation, since refresh_hud() does not touch these fields. A missing team
    // gives an empty code.
    TeamModel* team = home ? match.get_home_team() : match.get_visitor_team();
    const std::string code = team ? team->get_country_code() : std::string();
    (home ? hud_.home_code : hud_.visitor_code) = code;
    (home ? hud_.home_flag : hud_.visitor_flag) =
        play_host_ ? play_host_->get_flag_index(code) : -1;
  }
  if (MVCRendererOgre3D* views = get_match_views()) {
    timeline_ = views->create_timeline();
    views->set_timeline(timeline_);
  }
  if (qapf::BasicApplication* app = get_application()) {
    // The timer is reset along with the speed so that the time spent on building and connecting
    // the match is not made up for in a burst of ticks.
    app->set_time_scale(time_scale_);
    app->reset_timer();
  }
  // Fills the HUD before the first update(), with no time passing.
  refresh_hud(0.0f);
}

// The panel's window "Controlling": its button restarts the match's scripts
// (a developer edits them while the match runs).
void AppMatchState::add_controlling_tweaks() {
  guitweaking::TweakUI* panel = get_tweak_ui();
  if (!panel) return;
  guitweaking::TweakableGroup& controlling = panel->get_group("Controlling");
  guitweaking::ButtonTweak& restart = controlling.add_button();
  restart.label = "Restart Interpreter";
  restart.set_callback([this] { restart_scripts(); }).create_button();
  controlling.place(0, 0, 200, 300);
  controlling.update_layout();
}

bool AppMatchState::restart_scripts() {
  ScriptHost* scripts = game_ ? game_->get_script_host() : nullptr;
  // A missing game, a missing script host and a reload that fails are all reported as the same
  // warning.
  if (!scripts || !scripts->reload()) {
    g_log << "Script reload: the running game has no started scripts" << qapf::logging::warn;
    return false;
  }
  g_log << "Scripts of the running game restarted" << qapf::logging::info;
  return true;
}

// Takes back what on_activate() set up. The game is dropped at the very end because the listener,
// the cameras and the views still refer to its objects while they are being removed.
void AppMatchState::on_deactivate() {
  hold_time_ = 0.0f;
  // The base saves the tweak values, the lights' among them: the light
  // set-up goes after it.
  TweakableAppstate::on_deactivate();
  light_setup_.reset();
  listen_to_messages(false);
  if (qapf::BasicApplication* app = get_application()) {
    // The speed belongs to the application, not to this state; without this the next screen would
    // run at the match's time scale.
    app->set_time_scale(1.0f);
    app->reset_timer();
  }
  if (MatchModel* match = get_match_model()) {
    match->remove_listener(this);
    match->set_period_callback(nullptr);
  }
  if (play_host_) {
    play_host_->set_game(nullptr);
    play_host_->set_game_running(false);
  }
  stop_cameras();
  // The free camera listens to the input manager: the cameras go with the
  // match, never after the application's services.
  screen_->get_cameras().release();
  hud_view_.reset();
  if (MVCRendererOgre3D* views = get_match_views())
    if (game_) game_->detach_view_space(views);
  // game_ is one reference to a shared game, so clearing it need not destroy the match. Its states
  // are deleted explicitly first, while the model can still be reached.
  if (MatchModel* match = get_match_model()) match->delete_states();
  game_ = nullptr;
}

void AppMatchState::on_pause() {
  TweakableAppstate::on_pause();
  // The picture stands as last drawn: no controller steps the camera while
  // the screens over the match are shown.
  if (MVCRendererOgre3D* views = get_match_views())
    if (Ogre3DCamera* camera = views->get_camera())
      camera->cut_to_state(camera->get_interpolated_state());
  listen_to_messages(false);
  if (play_host_) play_host_->set_game_running(false);
  // Real time again, and no backlog of a match the machine could not keep
  // up with reaches the screens over it.
  if (qapf::BasicApplication* app = get_application()) {
    app->set_time_scale(1.0f);
    app->reset_timer();
  }
  if (MatchModel* match = get_match_model()) {
    // A shoot-out's fade goes before the match stops.
    if (match->get_current_state_id() == MS_7MDECISION)
      if (auto* decision = dynamic_cast<MatchState7MDecision*>(match->get_current_state()))
        if (SevenMeterGame* shootout = decision->get_shootout()) shootout->reset_fade_material();
    // The match is kept and merely made inactive; on_resume() makes it active again.
    match->set_active(false);
  }
}

void AppMatchState::on_resume() {
  TweakableAppstate::on_resume();
  MatchModel* match = get_match_model();
  // Line-ups, controllers and options changed while paused take effect.
  if (match && play_host_) match->apply_match_setup(play_host_->get_match_setup());
  listen_to_messages(true);
  if (play_host_) play_host_->set_game_running(match != nullptr);
  if (qapf::BasicApplication* app = get_application()) {
    app->set_time_scale(time_scale_);
    app->reset_timer();
  }
  // Comes last, so that the match runs on with the new set-up already applied and without the time
  // spent under the other screen.
  if (match) match->set_active(true);
}

void AppMatchState::start_cameras() {
  // Clears away cameras left from an earlier start, so the new ones are not added to them.
  stop_cameras();
  get_camera_manager();  // the manager before its cameras
  // game_ needs no test: on_activate() has already returned if there was no game or no match
  // model.
  BallModel* ball = game_->get_ball();
  if (!ball) return;  // a match without a ball is not supported
  // A game without a script host is allowed; the cameras are then started with null in place of
  // the script methods.
  ScriptHost* host = game_->get_script_host();
  MatchCameras& match_cameras = screen_->get_cameras().start_cameras(
      *ball, host ? host->get_script_methods() : nullptr, window_aspect(get_match_views()));
  screen_->get_cameras().track_match(*get_match_model());
  match_cameras.start_match_camera();
  screen_->feed_steering();
}

void AppMatchState::stop_cameras() {
  screen_->get_cameras().stop_cameras();
}

void AppMatchState::update(float dt) {
  TweakableAppstate::update(dt);
  // Once the match is over neither the helper nor the HUD is stepped, so the panel keeps its last
  // contents beneath the statistics.
  if (!game_ || is_match_over()) return;
  screen_->update(dt);
  refresh_hud(dt);
}

void AppMatchState::render(float interpolation) {
  if (game_) screen_->interpolate(interpolation);
}

void AppMatchState::on_frame_end(float seconds) {
  if (game_) screen_->frame_update(seconds);
}

void AppMatchState::on_message_box_shown() {
  gui::show_pointer(true);
  // A scale of 0 makes the match stand still while the box is open. The result handler restores
  // time_scale_ and not 1, so a match run faster by option keeps its speed.
  if (qapf::BasicApplication* app = get_application()) app->set_time_scale(0.0f);
}

void AppMatchState::on_message_box_result(int /*button*/) {
  gui::show_pointer(false);
  if (qapf::BasicApplication* app = get_application()) app->set_time_scale(time_scale_);
}

void AppMatchState::on_cancel(const qInput::InputDevice* /*device*/) {}

void AppMatchState::on_tweak_ui_toggled(bool visible) {
  gui::show_pointer(visible);
}

void AppMatchState::on_app_message(const AppMessage& message) {
  if (message.type != AM_BACK || !is_active()) return;
  qapf::BasicApplication* app = get_application();
  // Being active is not enough: a back message that arrives while another screen is on top must
  // not push the pause screen over it.
  if (!app || app->get_current_state() != this) return;
  // The device that asked for the pause is made the active one before the pause screen is entered.
  if (play_host_ && message.device_map) play_host_->set_active_device_map(message.device_map);
  app->push_state("AppMatchPause");
}

// Reached through the callback that AppLoading stores in the match set-up. It does nothing while
// this state is inactive, so the screen is not opened a second time over a match already covered.
void AppMatchState::open_controller_mapping(int device) {
  qapf::BasicApplication* app = get_application();
  if (!app || !is_active() || !app->has_state("AppControllerMapping")) return;
  g_log << "Pad " << device << " came or went: the controller assignment opens"
        << qapf::logging::info;
  if (auto* mapping = app->get_state<gui::AppControllerMapping>()) {
    mapping->set_info_text_flag(false);
    // The pop request leads back to this match, where on_resume() applies the set-up with the
    // controllers assigned meanwhile.
    mapping->set_request({qapf::SR_POP, ""});
  }
  app->push_state("AppControllerMapping");
}

void AppMatchState::on_period_start() {
  qapf::BasicApplication* app = get_application();
  // The statistics between periods, once that screen exists.
  if (!app || !play_host_ || !play_host_->is_screen_built("AppStatistic")) return;
  // The statistics screen is shared with on_match_over(), which gives it a different request. The
  // way back to the match therefore has to be set before each push.
  if (qapf::BasicApplicationState* statistics = app->find_state("AppStatistic"))
    statistics->set_request({qapf::SR_POP, ""});
  app->push_state("AppStatistic");
}

void AppMatchState::on_match_over() {
  // Set first, so that is_match_over() is already true for whatever the calls below set off, and
  // update() stops stepping the match.
  over_ = true;
  qapf::BasicApplication* app = get_application();
  const MatchModel* match = get_match_model();
  // A tournament's match is kept for the headquarters, which come next.
  const bool kept = tournament_day_ && match && tournament_day_->is_tournament_match() &&
                    tournament_day_->keep_match(match_sheet(*match));
  // Stays empty for a match outside a tournament and also when keep_match() declines the sheet;
  // both then take the ordinary way on.
  const std::string next = kept ? "TournamentHQ" : std::string();
  if (!app) return;
  // Without a statistics screen a kept tournament match goes straight to the headquarters. Any
  // other match remains in this state, finished.
  if (!app->has_state("AppStatistic")) {
    if (!next.empty()) app->change_state(next);
    return;
  }
  // The result as the statistics show it, a shoot-out's goals included.
  if (match)
    g_log << "The match is over: " << match->get_status().home.goals << ":"
          << match->get_status().visitor.goals << qapf::logging::info;
  // Whoever started the match set where the final statistics go on to.
  if (qapf::BasicApplicationState* statistics = app->find_state("AppStatistic"))
    statistics->set_request(next.empty() ? get_request()
                                         : qapf::tStateRequest{qapf::SR_CHANGE, next});
  // Pushed on top instead of replacing this state, so the game still exists while its result is
  // shown and holds() can answer "over" from below.
  app->push_state("AppStatistic");
}

// ---------------------------------------------------------------- HUD

std::string AppMatchState::offender_text(const PlayerModel& player) const {
  const TeamModel* team = player.get_team();
  // The formatter works on UTF-16 while the HUD's strings are UTF-8, so the pattern and both
  // arguments are converted on the way in and the result on the way out. The short name fills the
  // first placeholder and the country code the second.
  const std::wstring pattern = qapf::utf8_to_utf16(text("pen_name_offender"));
  return qapf::utf16_to_utf8(
      qapf::format_placeholders(pattern, qapf::utf8_to_utf16(player.get_entry().get_short_name()),
                                qapf::utf8_to_utf16(team ? team->get_country_code() : "")));
}

// Writes the message into the HUD data, which refresh_hud() then passes to the view. The caption
// comes as a key to be translated here, with caption_arg put in if it is not empty; event_text
// must already be translated. A later event replaces the current one and starts its own hold time.
void AppMatchState::show_event(const std::string& caption_key, const std::string& caption_arg,
                               const std::string& event_text, const std::string& picture,
                               float hold) {
  hud_.referee_shown = true;
  std::string caption = text(caption_key);
  if (!caption_arg.empty())
    caption = qapf::utf16_to_utf8(
        qapf::format_placeholders(qapf::utf8_to_utf16(caption), qapf::utf8_to_utf16(caption_arg)));
  hud_.referee_caption = caption;
  hud_.referee_text = event_text;
  hud_.referee_picture = picture;
  hold_time_ = hold;
}

void AppMatchState::on_warning(PlayerModel* player) {
  // An event without a player shows nothing and leaves a message already on the panel alone; the
  // next two handlers keep the same rule.
  if (player)
    show_event("pen_yellow_card", "", offender_text(*player), "referee_yellowcard.png",
               EVENT_HOLD_SECONDS);
}

void AppMatchState::on_time_penalty(PlayerModel* player) {
  if (player)
    show_event("pen_time_penality", "", offender_text(*player), "referee_twofingers.png",
               EVENT_HOLD_SECONDS);
}

void AppMatchState::on_disqualification(PlayerModel* player) {
  if (player)
    show_event("pen_red_card", "", offender_text(*player), "referee_redcard.png",
               EVENT_HOLD_SECONDS);
}

void AppMatchState::on_defense_tactic_changed(TeamModel* team) {
  if (!team) return;
  const std::string tactic = qapf::utf16_to_utf8(
      qapf::format_placeholders(qapf::utf8_to_utf16(text("tactic_change_text")),
                                qapf::utf8_to_utf16(team->get_defense_tactic_name())));
  // Here the country code goes into the caption and the tactic's name into the text. The empty
  // picture name takes away a card shown before.
  show_event("tactic_change_caption", team->get_country_code(), tactic, "", TACTIC_HOLD_SECONDS);
}

// Rebuilds the HUD data from the match's status at each call, then shows it. dt serves just to run
// down the hold time, so a call with 0 refreshes without ageing a message.
void AppMatchState::refresh_hud(float dt) {
  const MatchModel* match = get_match_model();
  if (!match) return;
  ++hud_updates_;
  const tMatchStatus& status = match->get_status();
  // The last scorer for ten seconds after the goal.
  const PlayerModel* scorer = match->get_last_scorer();
  hud_.scorer_shown =
      scorer && match->get_goal_cooldown() > 0.0f && match->get_goal_cooldown() <= SCORER_SECONDS;
  // While no scorer is shown, the fields below keep their old values; scorer_shown alone decides
  // whether they count.
  if (hud_.scorer_shown) {
    const tPlayerStatistics& stats = scorer->get_statistics();
    const TeamModel* team = scorer->get_team();
    hud_.scorer_flag =
        play_host_ && team ? play_host_->get_flag_index(team->get_country_code()) : -1;
    hud_.scorer_name = scorer->get_entry().get_short_name();
    hud_.scorer_goals = std::to_string(stats.goals);
    hud_.scorer_ratio = gui::goal_ratio_text(stats.goals, stats.throws);
    hud_.scorer_rate = gui::success_rate_text(stats.goals, stats.throws);
  }
  // Scoreboard.
  hud_.home_goals = std::to_string(status.home.goals);
  hud_.visitor_goals = std::to_string(status.visitor.goals);
  hud_.clock = match->get_clock_text(status.period_time_left);
  hud_.period = gui::period_label(status.phase);
  hud_.shootout_shown = match->get_current_state_id() == MS_7MDECISION;
  // Penalty lines.
  hud_.home_penalties.clear();
  // Both lists are rebuilt from the match's entries at each refresh, so a penalty that has run out
  // disappears without being removed here.
  hud_.visitor_penalties.clear();
  for (const TimePenaltyList::tEntry& entry : match->get_time_penalties().entries()) {
    const bool home = entry.player && entry.player->get_team() == match->get_home_team();
    std::vector<std::string>& list = home ? hud_.home_penalties : hud_.visitor_penalties;
    // Penalties beyond the panel's lines are left out of the display alone; the match's own list
    // is not changed, and they move up when an earlier one ends.
    if (static_cast<int>(list.size()) < gui::HUD_PENALTY_LINES)
      list.push_back(gui::penalty_time_text(entry.seconds_left));
  }
  // Referee panel: a card or tactic message stays up for its hold time.
  if (hold_time_ > 0.0f) {
    // While time is left, the branches below are skipped and cannot overwrite the event. With a
    // hold of 1.5 and a dt of 0.5, three refreshes bring it to 0 and the fourth returns the panel
    // to its ordinary contents.
    hold_time_ -= dt;
  } else if (status.state == MS_PLAYING) {
    // In open play the passive warning goes before the replay mark, and with neither the panel is
    // hidden.
    if (match->get_setup().passive_play && status.passive_time_left <= PASSIVE_WARNING_SECONDS) {
      // The cast drops the fraction, so 7.9 s left shows as 7, and max() keeps a time that has run
      // below zero at 0.
      const int seconds = std::max(0, static_cast<int>(status.passive_time_left));
      hud_.referee_shown = true;
      hud_.referee_caption = text("ms_passiv_play_caption");
      hud_.referee_text = qapf::utf16_to_utf8(
          qapf::format_placeholders(qapf::utf8_to_utf16(text("ms_passiv_play_text")),
                                    qapf::utf8_to_utf16(MatchModel::format_clock(0, seconds))));
      hud_.referee_text_red = true;
      hud_.referee_picture = "referee_passiv.png";
    } else if (game_ && game_->is_replaying()) {
      hud_.referee_shown = true;
      hud_.referee_text = "Replay";
      hud_.referee_text_red = false;
    } else {
      hud_.referee_shown = false;
      hud_.referee_picture.clear();
    }
  } else {
    // Outside open play the panel names the match state. In the shoot-out it is hidden, as that
    // has a board of its own.
    hud_.referee_shown = status.state != MS_7MDECISION;
    hud_.referee_caption = text("ms_caption_actual");
    hud_.referee_text = text(MatchModel::get_state_name(status.state));
    hud_.referee_text_red = false;
    switch (status.state) {
      case MS_KICKOFF:
        hud_.referee_picture = "referee_passiv.png";
        break;
      case MS_THROWIN:
      case MS_FREETHROW: {
        // The picture's direction is the opposite of the standard team's side: a team on FS_RIGHT
        // gets the left one. Without a team the right one is used.
        const TeamModel* team = match->get_standard_team();
        hud_.referee_picture = team && team->get_side() == FS_RIGHT ? "referee_throwin_left.png"
                                                                    : "referee_throwin_right.png";
        break;
      }
      case MS_GOALTHROW:
        hud_.referee_picture = "referee_goalthrow.png";
        break;
      default:
        // States without a picture of their own must clear the name, or the one from the state
        // before would stay on the panel.
        hud_.referee_picture.clear();
    }
  }
  // The view exists from on_activate() to on_deactivate(). Without it the HUD data is still
  // brought up to date but not shown.
  if (hud_view_) presenter_.show(hud_, *hud_view_);
}

}  // namespace ov
