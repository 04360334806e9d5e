#pragma once
// The seven-metre mode ("SevenMeterState"): a shoot-out of its own between
// the two sides of the application's match set-up, with the computer's
// players, the seven-metre camera, the screen fade and the shoot-out's
// display. Escape, and the end of the shoot-out, bring up its pause menu
// ("7mPauseMenu"); the shoot-out stands still beneath it.

#include "control/HumanControlServices.h"
#include "match/MatchPresentation.h"
#include "match/SevenMeterGame.h"
#include "play/MatchOnScreen.h"
#include "play/SandboxState.h"

#include <memory>
#include <string>

namespace ov {

class CameraManager;
class DeviceMap;
class HeadlessBallView;
class IAgentFactory;
class IMatchAgents;
class MatchCameras;
class IMatchControllerFactory;
class SevenMeterHud;
class SteeringView;
struct tMatchSetup;

// What the seven-metre mode needs of the application besides the sandbox
// host.
class ISevenMeterModeHost {
 public:
  virtual ~ISevenMeterModeHost() = default;
  // Both sides with their humans, the court's colour and the services, as
  // the seven-metre set-up screen wrote them.
  virtual const tMatchSetup& get_match_setup() const = 0;
  // A nation's tile in the match screens' flag picture (-1: none).
  virtual int get_flag_index(const std::string& country_code) const = 0;
  // The map of the device that asked for the pause menu leads the menus.
  virtual void set_menu_device_map(const DeviceMap* map) = 0;
  // The devices the human thrower and keeper listen to; null: none.
  virtual qInput::InputManager* get_input_manager() { return nullptr; }
  // The key map of a controller entry's device index; null: none.
  virtual std::shared_ptr<DeviceMap> get_device_map(int /*device*/) { return nullptr; }
};

class SevenMeterState : public sb::BasicSandboxState<SevenMeterGame>, public IMatchApplication {
  QAPF_TYPE_RECORD(SevenMeterState, sb::BasicSandboxState<SevenMeterGame>)
 public:
  static constexpr const char* PAUSE_MENU = "7mPauseMenu";

  SevenMeterState();
  ~SevenMeterState() override;

  void set_mode_host(ISevenMeterModeHost* host) { mode_host_ = host; }

  // The shoot-out with its display; the cameras when there is a renderer.
  void on_activate() override;
  void on_deactivate() override;
  // The shoot-out stops beneath the pause menu (no current game) and its
  // fade clears.
  void on_pause() override;
  // Goes on with the set-up applied again (changed controllers take
  // effect); a shoot-out that is over stays still.
  void on_resume() override;
  // Key repeat; the display, with its final look from the tenth attempt on;
  // the cameras' tick.
  void update(float dt) override;
  void render(float interpolation) override;
  void on_frame_end(float seconds) override;
  // Back: the pause menu, led by the device that asked.
  void on_app_message(const AppMessage& message) override;
  // The game's clock stands while a message box is open; "No" leaves to
  // the main menu.
  void on_message_box_shown() override;
  void on_message_box_result(int button) override;

  // The shoot-out is decided: the pause menu, as the menu of its end.
  void on_shootout_finished();
  bool is_over() const { return over_; }
  SevenMeterHud* get_hud() const { return hud_.get(); }
  MatchCameras* get_match_cameras() const;
  // Forward for the humans' direction input: the camera's view.
  const SteeringView& get_steering_view() const;
  // What the shoot-out on screen is made of besides its game.
  const MatchOnScreen& get_screen() const { return *screen_; }

  // IMatchApplication
  std::map<std::string, std::string> get_game_parameters() const override;
  ISevenMeterCameras* get_cameras() override;
  std::unique_ptr<ISevenMeterHud> create_seven_meter_hud(SevenMeterGame& game) override;
  std::unique_ptr<IFadeMaterial> create_fade_material() override;

 protected:
  // Fills the game's set-up and services and its finished callback, then
  // initialises it.
  void initialize_game() override;

 private:
  // The application's set-up into the game (both rotations back to 0).
  void apply_setup();
  void start_cameras();
  void stop_cameras();
  void set_clock_speed(float speed);

  ISevenMeterModeHost* mode_host_ = nullptr;
  std::unique_ptr<IAgentFactory> agents_;
  std::unique_ptr<IMatchAgents> match_agents_;
  std::unique_ptr<MatchOnScreen> screen_;
  std::unique_ptr<SevenMeterHud> hud_;
  bool over_ = false;
  bool stopped_ = false;
};

}  // namespace ov
