#pragma once
// What the states that own a match (loading, the match, its pause menu and
// the controller assignment) need of the application. The shell implements
// it; tests use a stand-in without a window.

#include "match/MatchSetup.h"

#include <qapf/SmartPtr.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qInput {
class InputDevice;
class InputManager;
}  // namespace qInput

namespace ov {

class AppMessageDispatcher;
class BasicGame;
class DeviceMap;
class DeviceMaps;
class MatchModel;
class MVCRendererOgre3D;

namespace sb {
class MatchBuilder;
}

class IPlayHost {
 public:
  virtual ~IPlayHost() = default;
  // The application's 3D view space; null without a window.
  virtual MVCRendererOgre3D* get_main_renderer() = 0;
  // The game the application draws (null: none) and whether it ticks it.
  virtual void set_game(qapf::SmartPtr<BasicGame> game) = 0;
  virtual void set_game_running(bool running) = 0;
  // The next match's set-up; the loading screen builds from it.
  virtual tMatchSetup& get_match_setup() = 0;
  // The team database and formations; null without match data.
  virtual const sb::MatchBuilder* get_match_data() const = 0;
  // "seed", "working_dir", "scripts_folder" for a new game.
  virtual std::map<std::string, std::string> get_game_parameters() const = 0;
  // The music modes of gui/Music.h.
  virtual void set_music_mode(int mode) = 0;
  virtual void pause_sounds(bool paused) = 0;
  virtual void stop_all_sounds() = 0;
  // The tile of the code in the match screens' flag picture (-1: none).
  virtual int get_flag_index(const std::string& code) const = 0;
  // Command-line options: whether given, and the value ("" when none).
  virtual bool has_option(const std::string& name) const = 0;
  virtual std::string get_option(const std::string& name) const = 0;
  // The input devices; null without input.
  virtual qInput::InputManager* get_input_manager() = 0;
  // The devices' key maps; null without input.
  virtual DeviceMaps* get_device_maps() = 0;
  // The map becomes the menus' device (null: nothing changes).
  virtual void set_active_device_map(const DeviceMap* map) = 0;
  // Whether the state of that name is a real screen (not a placeholder).
  virtual bool is_screen_built(const std::string& state) const = 0;
  // The confirm and back messages of the keys and pads.
  virtual AppMessageDispatcher& get_messages() = 0;
  // The match to be played is a knock-out match (a tournament's final
  // round): it must not end drawn.
  virtual bool is_knock_out_match() const { return false; }
};

}  // namespace ov
