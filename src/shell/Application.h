#pragma once
// The game's application: a fixed-step loop (30 updates a second) over a
// stack of named states, owning the window, the renderers, the current
// match game, the match set-up, the settings and the services of the GUI,
// the input devices and the music. execute() runs its whole life under
// the crash handler and gives the process's exit status.

#include "engine/BasicGame.h"
#include "gui/AppMessage.h"
#include "gui/ConfigurationManager.h"
#include "match/MatchSetup.h"
#include "rendering/MVCDebugRenderer.h"
#include "rendering/MVCRendererOgre3D.h"
#include "shell/AppData.h"
#include "shell/Services.h"
#include "shell/Settings.h"
#include "shell/StateTable.h"
#include "tournament/TournamentDay.h"
#include "tournament/TournamentRecord.h"

#include <qapf/BasicApplication.h>
#include <qapf/CommandlineParser.h>
#include <qapf/SmartPtr.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ov {

class Ogre3DRenderer;
class OgreRootGuard;
class Sound;
class SdlWindow;
}  // namespace ov
namespace qapf {
namespace logging {
class TextOutputter;
}
}  // namespace qapf
namespace ov {

namespace sb {
class MatchBuilder;
}

// Set by the option "verbose": extra log lines and the developer keys F1
// and F10.
extern bool g_verbose;

class VovuvozaApplication : public qapf::BasicApplication, public IShellInputSink {
  QAPF_TYPE_RECORD(VovuvozaApplication, qapf::BasicApplication)
 public:
  struct tOptions {
    // The state activated at the end of start-up.
    std::string start_state = "SplashScreens";
    // Without: no OGRE, no window, nothing rendered (tests of the logic).
    bool window = true;
    // Read the team database and formations for the default match set-up.
    bool match_data = true;
    // A test's clock for the loop (ticks and ticks per second).
    qapf::CounterSource counter;
    std::int64_t counter_frequency = 0;
    // When the process started (steady clock, seconds; 0: at construction).
    double process_start = 0.0;
    // A sound manager to hand on instead of one of its own (not owned; a
    // test's recorder); without, the application makes one with its window.
    Sound* sound = nullptr;
  };

  VovuvozaApplication(const qapf::CommandlineParser& parser, tOptions options);
  ~VovuvozaApplication() override;

  // Start-up, the loop and shut-down, with the crash handler unless the
  // option "dont-catch-exceptions" is given. 0 after a normal end, 1 after
  // an error that the handler caught, 2 after a tUsageError (its text on
  // the standard error output, no crash folder) or quit_with_status(2).
  int execute();
  // A command line the game cannot start with.
  struct tUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // Ends the loop as request_quit does; execute() then returns the status.
  void quit_with_status(int status);

  // Later work plugs its services in before execute().
  void set_gui_service(std::unique_ptr<IGuiService> service);
  void set_input_service(std::unique_ptr<IInputService> service);
  void set_music_service(std::unique_ptr<IMusicService> service);
  IGuiService& get_gui() { return *gui_; }
  IInputService& get_input() { return *input_; }
  IMusicService& get_music() { return *music_; }
  // A real state for a name of the state table (else a placeholder).
  void set_state_factory(const std::string& name, StateFactory factory);

  // qapf::BasicApplication
  void initialize() override;
  void shutdown() override;
  void pre_update(float dt) override;
  void post_update(float dt) override;
  void pre_render(float interpolation) override;
  void post_render(float interpolation) override;
  void on_frame_end(float seconds) override;

  // IShellInputSink: the debug keys and the screenshot key.
  void on_key_released(const tActionEvent& key, bool control) override;
  void on_key_pressed(const tActionEvent& key, bool control) override;

  // The current game (null if none); the main renderer draws it.
  qapf::SmartPtr<BasicGame> get_game() const { return game_; }
  void set_game(qapf::SmartPtr<BasicGame> game);
  // The game is ticked only while this is set.
  bool game_running = false;
  // Ticks of the current game per update (the option "game-speed", 1 to 16).
  int get_game_speed() const { return game_speed_; }

  // Settings: the active record (the program uses it, config.ini stores
  // it) and the edited one (the options screen changes it).
  tSettings settings;
  tSettings edited_settings;
  // Makes the edited record the active one: window, textures, entries,
  // config.ini. A window size the system refuses falls back to the
  // default window and is not saved.
  void apply_settings();
  // What clamping refused at start-up, one line each.
  const std::vector<std::string>& get_refused_settings() const { return refused_; }
  ConfigurationManager configuration;

  // The next match.
  tMatchSetup match_setup;
  // The tournament being played (the list loads it, the headquarters
  // save it) and its day between two matches: whether the match set up
  // last is the tournament's and the result waiting for the headquarters.
  tTournament tournament;
  TournamentDay tournament_day{tournament};

  // Return and Escape (and a pad's "continue" and "pause", through the
  // input service) reach the listening states as messages.
  AppMessageDispatcher messages;
  void dispatch_app_message(int type, const DeviceMap* device_map);
  // Registers the options entries over settings and edited_settings.
  void register_options();

  // Data services.
  tTeamCodeMap get_flag_index_map() const { return flag_index_map(); }
  tTeamCodeMap get_menu_flag_index_map() const { return menu_flag_index_map(); }
  tTeamCodeMap get_shirt_index_map() const { return shirt_index_map(); }
  std::map<std::string, std::string> get_game_parameters() const;
  // The seed of the game's random draws (matches, the duel, the quick
  // match's random picks, a tournament's draw and simulated results): the
  // developer option "--seed=N" when given, so that a run with the same
  // seed and input script plays the same; the clock otherwise.
  std::uint32_t get_random_seed() const;
  void load_tournament_list();
  std::vector<std::string> get_tournament_names() const { return tournament_names_; }
  void load_tweak_values();
  void save_tweak_values();
  void set_music_mode(int mode) { music_->set_music_mode(mode); }
  // The team database and formations (null without match data).
  const sb::MatchBuilder* get_match_data() const { return match_data_.get(); }
  // Ends the loop as the window's close button does.
  void request_quit();

  // An error text shown (through the GUI, or logged without one) at the
  // next update, whatever state is on top.
  void show_error(const std::wstring& text) { pending_error_text_ = text; }
  void log_memory_usage();
  // Memory, OGRE's scene and resources, the GUI's widgets and open files
  // now; a line of them is logged whenever the top state changes.
  tResourceCounts count_resources() const;

  // Records of the loop.
  const TimingRecord& get_logic_timings() const { return logic_timings_; }
  const TimingRecord& get_render_timings() const { return render_timings_; }
  std::uint64_t get_frame_count() const { return frame_counter_; }
  // Seconds from the process's start to the first rendered frame (0 before).
  double get_first_frame_seconds() const { return first_frame_seconds_; }
  // When the loop was asked to end (steady clock, seconds; 0 before).
  double get_quit_time() const { return quit_time_; }
  // Seconds of the steady clock.
  static double clock_seconds();
  // The folder of the per-user files, ending in "/".
  const std::string& get_user_folder() const { return user_folder_; }
  const qapf::CommandlineParser& get_parser() const { return parser_; }

  Ogre3DRenderer* get_renderer() const { return renderer_.get(); }
  MVCRendererOgre3D* get_main_renderer() const { return main_renderer_.get(); }
  // The game's sound, handed to the renderer, the music and the states;
  // null without a window.
  Sound* get_sound() const { return options_.sound ? options_.sound : sound_.get(); }
  // The path of the last screenshot ("" before).
  const std::string& get_last_screenshot() const { return last_screenshot_; }
  // F8: a picture of the window in the pictures folder; without the GUI
  // when `without_gui`. Returns the file's path, "" without a window.
  std::string take_screenshot(bool without_gui);

 private:
  void create_renderer();
  void handle_unexpected_exception(const std::string& text);
  // Releases the game, renderers, services and window in order; runs once.
  void release_services() noexcept;
  void write_timing_files() noexcept;

  const qapf::CommandlineParser& parser_;
  tOptions options_;
  std::string user_folder_;
  std::vector<std::string> refused_;
  bool settings_saved_ = false;

  std::unique_ptr<qapf::logging::TextOutputter> log_file_;
  std::unique_ptr<OgreRootGuard> root_guard_;
  // Made after the root, gone before it.
  std::unique_ptr<Sound> sound_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<Ogre3DRenderer> renderer_;
  qapf::SmartPtr<MVCRendererOgre3D> main_renderer_;
  qapf::SmartPtr<MVCDebugRenderer> debug_renderer_;
  bool debug_attached_ = false;
  bool window_closed_ = false;
  bool released_ = false;

  std::unique_ptr<IGuiService> gui_;
  std::unique_ptr<IInputService> input_;
  std::unique_ptr<IMusicService> music_;
  std::map<std::string, StateFactory> factories_;

  std::unique_ptr<sb::MatchBuilder> match_data_;
  qapf::SmartPtr<BasicGame> game_;
  std::vector<std::string> tournament_names_;
  std::wstring pending_error_text_;

  TimingRecord logic_timings_;
  TimingRecord render_timings_;
  std::uint64_t logic_counter_ = 0;
  std::uint64_t frame_counter_ = 0;
  float memory_countdown_ = 0.0f;
  const void* counted_top_ = nullptr;
  FrameCpuRecord frame_cpu_;
  double views_cpu_ = 0.0;
  double ticks_cpu_ = 0.0;       // the game's ticks since the last render call
  double frame_cpu_mark_ = 0.0;  // the thread's CPU clock after it
  std::string counted_top_name_;
  bool screenshot_requested_ = false;
  bool screenshot_without_gui_ = false;
  std::string last_screenshot_;
  std::int64_t quit_after_frames_ = 0;
  bool fixed_seed_given_ = false;
  std::uint32_t fixed_seed_ = 0;
  int game_speed_ = 1;
  bool dummy_mode_ = false;
  double started_at_ = 0.0;
  double first_frame_seconds_ = 0.0;
  double quit_time_ = 0.0;
  int exit_status_ = 0;
};

}  // namespace ov
