#pragma once
// What the match and the seven-metre shoot-out show on screen, as the
// simulation sees it: the seven-metre camera, the shoot-out's heads-up
// display and the screen fade. Rendering and the GUI implement these; the
// null implementations here let a match run headless.

#include "engine/MatchTypes.h"

#include <map>
#include <memory>
#include <string>

namespace ov {

class SevenMeterGame;

// The camera manager as the seven-metre throw uses it.
class ISevenMeterCameras {
 public:
  virtual ~ISevenMeterCameras() = default;
  // A camera controller is active now.
  virtual bool has_active_controller() const = 0;
  // Creates the seven-metre camera for the defending side and makes it
  // active over `blend` seconds (0: at once), remembering the controller
  // that was active.
  virtual void start_seven_meter_camera(eFieldSide side, float blend) = 0;
  // Deletes the seven-metre camera. With `restore` the remembered controller
  // becomes active again over `blend` seconds (0 or less: at once); without,
  // no controller stays active.
  virtual void end_seven_meter_camera(bool restore, float blend) = 0;
};

// The shoot-out's score, flags and one mark per attempt.
class ISevenMeterHud {
 public:
  virtual ~ISevenMeterHud() = default;
  virtual void load() = 0;
  // Shows the current score and marks of the game.
  virtual void update() = 0;
  virtual void show_final_result(bool show) = 0;
  virtual void destroy_widgets() = 0;
};

// The full-screen fade overlay's material.
class IFadeMaterial {
 public:
  virtual ~IFadeMaterial() = default;
  // 0 clear .. 1 dark.
  virtual void apply_level(float level) = 0;
  // Makes the overlay transparent again (as when the match screen pauses).
  virtual void reset() = 0;
};

// The application's services a match and a shoot-out use.
class IMatchApplication {
 public:
  virtual ~IMatchApplication() = default;
  // The parameters games are initialised with ("working_dir", "seed", ...).
  virtual std::map<std::string, std::string> get_game_parameters() const = 0;
  // Null when no camera is available.
  virtual ISevenMeterCameras* get_cameras() = 0;
  // Null for none.
  virtual std::unique_ptr<ISevenMeterHud> create_seven_meter_hud(SevenMeterGame& game) = 0;
  virtual std::unique_ptr<IFadeMaterial> create_fade_material() = 0;
};

class NullSevenMeterHud : public ISevenMeterHud {
 public:
  void load() override {}
  void update() override {}
  void show_final_result(bool show) override { final_result_shown = show; }
  void destroy_widgets() override {}
  bool final_result_shown = false;
};

class NullFadeMaterial : public IFadeMaterial {
 public:
  void apply_level(float level) override { this->level = level; }
  void reset() override { level = 0.0f; }
  float level = 0.0f;
};

}  // namespace ov
