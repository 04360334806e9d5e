#pragma once
// The state that plays a match: the loading screen hands it the built match
// game; while it is active the application ticks the game, the state draws
// it through the application's 3D view space with the broadcast camera,
// keeps the replay timeline and shows the head-up display. Escape or a
// pad's pause opens the pause menu; the end of the match opens the final
// statistics. Leaving the state releases the game.

#include "control/HumanControlServices.h"
#include "gui/AppMessage.h"
#include "gui/HudRecord.h"
#include "gui/TweakableAppstate.h"
#include "match/MatchListener.h"
#include "play/MatchOnScreen.h"

#include <qapf/SmartPtr.h>

#include <functional>
#include <memory>
#include <string>

namespace ov {

class CameraManager;
class ICameraKeyMap;
class HeadlessBallView;
class IMatchApplication;
class IMatchControllerFactory;
class IPlayHost;
class ISceneCamera;
class MVCRendererOgre3D;
class MatchCameras;
class MatchModel;
class Ogre3DViewCompoundTimeline;
class PlayerModel;
class SteeringView;
class TeamModel;
class TournamentDay;

namespace tweaking {
class LightSetupTweaking;
}
namespace sb {
class SandboxGame;
}

// Ctrl+T opens the developer panel with the scene's light colours.
class AppMatchState : public TweakableAppstate, public AppMessageListener, public MatchListener {
  QAPF_TYPE_RECORD(AppMatchState, TweakableAppstate)
 public:
  AppMatchState();
  ~AppMatchState() override;

  void set_play_host(IPlayHost* host) { play_host_ = host; }
  // The tournament's match, when it ends, is kept there for the
  // headquarters; null: no match is the tournament's.
  void set_tournament_day(TournamentDay* day) { tournament_day_ = day; }
  IPlayHost* get_play_host() const { return play_host_; }

  // --- What the loading screen hands over ---
  // The built match (replacing and releasing one still held).
  void set_game(qapf::SmartPtr<sb::SandboxGame> game);
  // The controllers of the next match's teams and humans, made once here.
  IMatchControllerFactory& get_controller_factory();
  // What the match asks of the application (the seven-metre cameras).
  IMatchApplication& get_match_application();
  // What the human controllers read: the host's input manager and key
  // maps, and the steering view this state turns with the camera. Lives
  // as long as the state.
  const tHumanControlServices& get_human_control_services();
  const SteeringView& get_steering_view() const;

  // --- What the screens over the match read ---
  // The match game; null when none is held.
  sb::SandboxGame* get_game() const;
  MatchModel* get_match_model() const;
  // The application's 3D view space that draws the match; null without a
  // window.
  MVCRendererOgre3D* get_match_views() const;
  // The replay timeline of the match shown, made on activation; null
  // before or without a window.
  Ogre3DViewCompoundTimeline* get_timeline() const;
  // Steers the scene camera (the broadcast camera while the match runs).
  CameraManager& get_camera_manager();
  MatchCameras* get_match_cameras() const;
  // The replay over the match: the camera follows the ball as the replay
  // draws it, frame by frame, until the replay ends.
  void follow_replay(float seconds);
  void end_replay();
  // What the match on screen is made of besides its game.
  const MatchOnScreen& get_screen() const { return *screen_; }
  // The debug keys: the free or the tracking camera on, or back to the
  // camera that steered before. False (nothing done) without a running
  // match.
  bool toggle_debug_camera(bool tracking);
  // A match is held and not over.
  bool is_match_running() const;
  bool is_match_over() const;
  // What an input script may wait for while the match runs: "home_ball"
  // (the home side owns the ball in open play or at its kick-off),
  // "human_ball" (a player steered by a human holds it in open play),
  // "human_kickoff" (he holds it at a kick-off), "home_scored" (the home
  // side has a goal), "human_chance" (the human's ball holder is within
  // 10 m of the goal he attacks and 6 m of its axis), "human_lane_ARROW"
  // (he is wide of that lane and the arrow key, "up", "down", "left" or
  // "right", leads back to it) and "human_goal_ARROW" (that arrow runs at
  // the goal he attacks), "human_restart" (he holds it at a throw-off,
  // throw-in, goal throw or free throw), "break" (the period has run out:
  // the teams leave the court, the statistics show between the periods or
  // after the match) and "over" (the match is over). "a|b" holds when
  // either does, "!a" when a does not. False for any other name and
  // outside those moments; under another state than the statistics
  // nothing holds, under the statistics only "break" and "over".
  bool holds(const std::string& situation) const;

  // --- Test options ---
  // Loop time scale while the match runs (1: real time).
  void set_time_scale(float scale) { time_scale_ = scale; }
  float get_time_scale() const { return time_scale_; }

  // --- The state ---
  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  void update(float dt) override;
  void render(float interpolation) override;
  void on_frame_end(float seconds) override;
  void on_message_box_shown() override;
  void on_message_box_result(int button) override;
  void on_cancel(const qInput::InputDevice* device) override;
  void on_tweak_ui_toggled(bool visible) override;
  // The light colours on the panel; null without a scene.
  tweaking::LightSetupTweaking* get_light_setup() const { return light_setup_.get(); }
  // The panel's "Restart Interpreter": runs the match's scripts again from
  // their start; false (logged) when the match has no started scripts.
  bool restart_scripts();

  // The back message (Escape, a pad's pause) opens the pause menu.
  void on_app_message(const AppMessage& message) override;
  // A gamepad came or went during the match: the controller assignment
  // opens over it.
  virtual void open_controller_mapping(int device);

  // MatchListener
  void on_warning(PlayerModel* player) override;
  void on_time_penalty(PlayerModel* player) override;
  void on_disqualification(PlayerModel* player) override;
  void on_defense_tactic_changed(TeamModel* team) override;
  void on_match_over() override;

  // The HUD record of the last update (the GUI shows it).
  const gui::tHudRecord& get_hud_record() const { return hud_; }
  // The referee panel's hold time left, seconds.
  float get_hold_time() const { return hold_time_; }
  // Updates the HUD record has been refreshed in.
  int get_hud_updates() const { return hud_updates_; }

 private:
  bool holds_on_top(const std::string& situation) const;
  void on_period_start();
  void refresh_hud(float dt);
  void show_event(const std::string& caption_key, const std::string& caption_arg,
                  const std::string& text, const std::string& picture, float hold);
  std::string offender_text(const PlayerModel& player) const;
  std::string text(const std::string& key) const;
  void start_cameras();
  void add_controlling_tweaks();
  void stop_cameras();
  // The host's devices, as the match on screen reads them.
  tMatchScreenDevices devices() const;
  void listen_to_messages(bool on);

  IPlayHost* play_host_ = nullptr;
  TournamentDay* tournament_day_ = nullptr;
  qapf::SmartPtr<sb::SandboxGame> game_;
  std::unique_ptr<IMatchApplication> match_application_;
  std::unique_ptr<MatchOnScreen> screen_;
  qapf::SmartPtr<Ogre3DViewCompoundTimeline> timeline_;
  std::unique_ptr<gui::IHudWidgets> hud_view_;
  std::unique_ptr<tweaking::LightSetupTweaking> light_setup_;
  gui::HudPresenter presenter_;
  gui::tHudRecord hud_;
  float hold_time_ = 0.0f;
  float time_scale_ = 1.0f;
  int hud_updates_ = 0;
  bool listening_ = false;
  bool over_ = false;
};

}  // namespace ov
