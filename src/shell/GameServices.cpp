/*
 * Runs the shell's GUI, input and music for the application and wires them together at start-up.
 * plug_in_game_services builds the three, registers the screens' factories and then hands
 * ownership to the application, keeping plain pointers in the returned record. Each frame, input
 * events pass through the device maps to the sink and the app message listeners, while the GUI
 * follows the state on top and writes the optional dump. Each service guards its start against a
 * second call and has a shutdown that undoes it.
 */
#include "shell/GameServices.h"

#include "devices/InputAction.h"
#include "devices/ScriptedInput.h"
#include "game/MatchBuilder.h"
#include "gui/GuiWidgets.h"
#include "gui/MessageBox.h"
#include "gui/SimpleMenuControl.h"
#include "gui/TabMenuControl.h"
#include "play/AppMatchState.h"
#include "rendering/SdlWindow.h"
#include "sandboxes/DeveloperSandboxes.h"
#include "shell/Application.h"
#include "shell/GameMenuHost.h"
#include "shell/GamePlayHost.h"
#include "shell/GameReviewScreens.h"
#include "shell/SandboxHost.h"
#include "shell/StateTable.h"
#include "sound/SoundManager.h"

#include <qInput/Gamepad.h>
#include <qInput/Keyboard.h>
#include <qInput/SdlInputManager.h>
#include <qapf/BasicApplication.h>
#include <qapf/CommandlineParser.h>
#include <qapf/LogStream.h>
#include <qapf/Paths.h>
#include <qapf/Utf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace ov {

namespace {

std::string to_utf8(const std::wstring& text) {
  try {
    return qapf::utf16_to_utf8(text);
  } catch (const std::exception&) {
    return "(a text that is no valid UTF-16)";
  }
}

// The address of the top state marks which state a message box belongs to; frame reports the
// current top to the box, which closes once that differs.
const void* top_state_token(const qapf::BasicApplication& application) {
  return application.get_current_state();
}

}  // namespace

// ---------------------------------------------------------------- GUI

GameGuiService::GameGuiService(qapf::BasicApplication& application,
                               const std::string& language_code)
    : application_(application), language_code_(language_code) {}

void GameGuiService::load_language() {
  // A missing or damaged file ends the start: without its texts every
  // screen would show bare text ids.
  texts_.load_language_file(language_file_path(language_code_));
}

GameGuiService::~GameGuiService() {
  GameGuiService::shutdown();
}

void GameGuiService::start(Ogre::RenderWindow* window, Ogre::SceneManager* scene) {
  // Needs both a window and a scene; without them the GUI stays unstarted and show_message falls
  // back to stderr.
  if (!window || !scene || gui_.is_started()) return;
  gui::tGuiOptions options;
  options.log_file = qapf::user_file_path("MyGUI.log");
  gui_.start(window, scene, options);
  gui_.set_localisation(&texts_);
  gui_.get_message_box().set_localisation(&texts_);
}

void GameGuiService::shutdown() {
  if (!gui_.is_started()) return;
  // The placeholder and the message box live in the GUI, so they go while it still runs and
  // gui_.shutdown comes last. Clearing shown_top_ makes the first frame after a new start choose
  // the placeholder again.
  placeholder_.hide();
  shown_top_ = nullptr;
  gui_.get_message_box().destroy();
  gui_.shutdown();
}

void GameGuiService::window_resized(unsigned width, unsigned height) {
  if (!gui_.is_started()) return;
  gui_.window_resized(static_cast<int>(width), static_cast<int>(height));
  shown_top_ = nullptr;  // the next frame picks the background anew
}

void GameGuiService::frame(float seconds) {
  if (!gui_.is_started()) return;
  // A box whose state is no longer on top closes unanswered.
  const qapf::BasicApplicationState* top = application_.get_current_state();
  gui_.get_message_box().on_top_state_changed(top);
  if (top != shown_top_) {
    shown_top_ = top;
    // The cast gives null for a built screen and for an empty stack alike, so either one hides the
    // placeholder.
    if (dynamic_cast<const PlaceholderState*>(top))
      placeholder_.show(gui_, qapf::utf8_to_utf16(top->get_name()),
                        L"This screen is not built yet.");
    else
      placeholder_.hide();
  }
  gui_.frame(seconds);
  // The GUI's frame event: the state on top runs its real-time fades.
  if (auto* screen = dynamic_cast<AppGuiBaseState*>(application_.get_current_state()))
    screen->on_frame_end(seconds);
  if (dump_path_.empty()) return;
  const gui::tGuiDumpState state = make_dump_state();
  std::string json = gui::gui_dump_json(state, &gui_.get_message_box());
  // The dump is compared as text with the last one, so the files change only when the dumped state
  // does: sixty equal frames after a change add one history line, not sixty.
  if (json == last_dump_) return;
  if (gui::write_gui_dump(dump_path_, state, &gui_.get_message_box())) ++dumps_written_;
  // The history is opened with the first dump and drops what an earlier run left there; while
  // opening fails, each changed dump tries again.
  if (!dump_history_.is_open()) {
    const std::string history = gui::gui_dump_history_path(dump_path_);
    dump_history_.open(history, std::ios::binary | std::ios::trunc);
    if (!dump_history_)
      ov::g_log << "The GUI dump history " << history << " cannot be written"
                << qapf::logging::error;
  }
  // Whole lines at once: a reader takes a line only once it ends.
  if (dump_history_) dump_history_ << gui::gui_dump_line(json) + "\n" << std::flush;
  last_dump_ = std::move(json);
}

// The text is logged in every case, but goes to stderr only when the GUI is not running or the box
// does not take it.
void GameGuiService::show_message(const std::wstring& text) {
  const std::string utf8 = to_utf8(text);
  ov::g_log << "Message: " << utf8 << qapf::logging::error;
  if (gui_.is_started() && gui_.get_message_box().show(text, gui::MB_OK, std::wstring(), false,
                                                       top_state_token(application_), nullptr))
    return;
  std::fprintf(stderr, "velmora: %s\n", utf8.c_str());
}

void GameGuiService::set_in_scene(bool in_scene) {
  gui_.set_in_scene(in_scene);
}

std::wstring GameGuiService::get_text(const std::string& key) {
  return texts_.get_text(key);
}

long GameGuiService::count_widgets() const {
  return gui_.is_started() ? gui_.count_widgets() : -1;
}

qInput::InputManager* GameGuiService::get_input_manager() {
  return input_ ? input_->get_manager() : nullptr;
}

tActionEvent GameGuiService::get_actions(const tDeviceEvent& event) const {
  return input_ ? input_->get_device_maps().actions_of(event) : unmapped(event);
}

bool GameGuiService::is_message_box_open() const {
  return const_cast<gui::GuiSystem&>(gui_).get_message_box().is_open();
}

void GameGuiService::close_message_box() {
  if (gui_.is_started()) gui_.get_message_box().close_request();
}

gui::tGuiDumpState GameGuiService::make_dump_state() const {
  gui::tGuiDumpState state;
  for (const qapf::BasicApplicationState* s : application_.get_stack())
    state.stack.push_back(s->get_name());
  if (!state.stack.empty()) state.top_state = state.stack.back();
  const qapf::BasicApplicationState* top = application_.get_current_state();
  // Only the top state is asked, so these two fields stay at their defaults unless it is a menu of
  // the matching type.
  if (const auto* menu = dynamic_cast<const SimpleMenuControl*>(top))
    state.selected_button = menu->get_selected_button_name();
  if (const auto* tabs = dynamic_cast<const TabMenuControl*>(top))
    state.option_values = tabs->get_option_values();
  return state;
}

// ---------------------------------------------------------------- input

GameInputService::GameInputService(qapf::BasicApplication& application, IGuiService& gui,
                                   tFolders folders)
    : application_(application), gui_(gui), folders_(std::move(folders)) {
  // Makes the text for a device without a map. The first "$1" gives way to the device name, so "No
  // map for $1" with the device "Pad" becomes "No map for Pad". A name that is not valid UTF-8
  // turns into "?" so that the message still appears.
  maps_.set_missing_map_text([this](const std::string& device_name) {
    std::wstring text = gui_.get_text("err_no_gamepad_profile");
    const std::wstring::size_type at = text.find(L"$1");
    if (at != std::wstring::npos) {
      std::wstring name;
      try {
        name = qapf::utf8_to_utf16(device_name);
      } catch (const std::exception&) {
        name = L"?";
      }
      text.replace(at, 2, name);
    }
    return text;
  });
}

GameInputService::~GameInputService() {
  GameInputService::shutdown();
}

// script_ is replaced only after the file has loaded, so a failed load keeps the former script and
// its flags.
bool GameInputService::load_script(const std::string& path, std::string& error) {
  auto script = std::make_unique<ScriptedInput>();
  if (!script->load_file(path, error)) return false;
  script->set_state_name([this] {
    const qapf::BasicApplicationState* top = application_.get_current_state();
    return top ? top->get_name() : std::string();
  });
  // Answers the script's questions about the game: first the tournament, then the state on top.
  // Anything else goes to the match state, so it is false while there is none.
  script->set_probe([this](const std::string& situation) {
    if (situation == "tournament_over") {
      // The tournament the headquarters hold has ended (saved as finished).
      const auto* game = dynamic_cast<const VovuvozaApplication*>(&application_);
      return game && !game->tournament.name.empty() &&
             game->tournament.match_progress == TP_FINISHED;
    }
    // "top_NAME": the state NAME is on top; "!top_NAME": it is not.
    const bool negated = !situation.empty() && situation[0] == '!';
    // For "!top_MainMenu" the comparison starts at 1 and the name at 5, giving "MainMenu"; negated
    // then turns the answer round. On an empty stack the plain form is false and the negated one
    // true.
    if (situation.compare(negated ? 1 : 0, 4, "top_") == 0) {
      const qapf::BasicApplicationState* top = application_.get_current_state();
      return negated != (top && top->get_name() == situation.substr(negated ? 5 : 4));
    }
    const AppMatchState* match = application_.get_state<AppMatchState>();
    return match && match->holds(situation);
  });
  script_ = std::move(script);
  script_finished_ = false;
  script_failed_ = false;
  return true;
}

// After a success further calls return at once. After a failure manager_ is still null, so the
// service runs without devices and a later call tries again.
void GameInputService::start(std::size_t /*window_handle*/, IShellInputSink* sink) {
  if (manager_) return;
  sink_ = sink;
  // The manager takes every event of the process: the game has one window.
  auto manager = std::make_unique<qInput::SdlInputManager>(nullptr);
  if (!(manager_start_ ? manager_start_(*manager) : manager->initialize())) {
    // The game goes on without input devices (a script or the window's
    // close still ends it).
    ov::g_log << "InputManager konnte während des Startes nicht initialisiert werden."
              << qapf::logging::info;
    return;
  }
  manager_ = std::move(manager);
  const std::string user =
      folders_.user.empty() ? qapf::get_common_app_data_path("input") : folders_.user;
  // Folders and listener are set before maps_.start, so the start already has both. Key events are
  // subscribed last, once the maps can translate them.
  maps_.set_folders(user, folders_.install);
  maps_.add_listener(this);
  maps_.start(*manager_);
  manager_->add_input_listener(this);
}

void GameInputService::update() {
  // The script's steps of this frame reach SDL before the manager reads it.
  if (script_ && !script_finished_) {
    script_->tick();
    if (script_->is_done()) {
      // Done covers failure too: this flag stops further ticks, so the quit below is requested
      // once per script, whatever the outcome.
      script_finished_ = true;
      script_failed_ = script_->has_failed();
      if (script_failed_) {
        ov::g_log << "Input script failed: " << script_->get_failure() << qapf::logging::error;
        std::fprintf(stderr, "velmora: input script failed: %s\n", script_->get_failure().c_str());
      } else {
        ov::g_log << "Input script done after " << script_->get_tick() << " frames"
                  << qapf::logging::info;
      }
      SdlWindow::request_quit();
    }
  }
  if (!manager_) return;
  manager_->update();
  const std::wstring missing = maps_.take_pending_error_text();
  if (!missing.empty()) gui_.show_message(missing);
}

void GameInputService::shutdown() {
  if (manager_) {
    // Input events stop first. The maps stop while this listener is still attached, so it can hear
    // of removals, and the manager goes last because the maps were started on it.
    manager_->remove_input_listener(this);
    maps_.stop();
    maps_.remove_listener(this);
    manager_->release();
    manager_.reset();
  }
  script_.reset();
  sink_ = nullptr;
}

std::vector<std::string> GameInputService::get_device_names() const {
  std::vector<std::string> names;
  for (const std::shared_ptr<DeviceMap>& map : maps_.get_maps())
    names.push_back(map->get_device_name());
  // The list is never empty: with no maps, as before the devices start, it names the keyboard
  // alone.
  if (names.empty()) names.push_back("Keyboard");
  return names;
}

void GameInputService::select_input_device(const std::string& entry, const std::string& value) {
  maps_.select_input_device(entry, std::wstring(value.begin(), value.end()));
}

void GameInputService::bind_input_action(const std::string& entry, const std::string& value) {
  maps_.bind_input_action(entry, std::wstring(value.begin(), value.end()));
}

qInput::InputManager* GameInputService::get_manager() {
  return manager_.get();
}

bool GameInputService::control_held() const {
  const qInput::Keyboard* keyboard = manager_ ? manager_->get_keyboard() : nullptr;
  return keyboard && keyboard->is_key_held(fixed_key_code(FK_CONTROL));
}

// A press goes to the sink only; app messages are made on release, so a key held down sends none.
void GameInputService::key_pressed(const qInput::tKeyEvent& event) {
  if (sink_) sink_->on_key_pressed(maps_.actions_of(device_event(event, true)), control_held());
}

// The sink hears the release before the message listeners. The shared pointer is kept for the
// whole loop because each message carries only a plain pointer to the map.
void GameInputService::key_released(const qInput::tKeyEvent& event) {
  const tActionEvent key = maps_.actions_of(device_event(event, false));
  if (sink_) sink_->on_key_released(key, control_held());
  const std::shared_ptr<DeviceMap> map = maps_.get_device_map(event.keyboard);
  for (const int type : app_messages_of(key)) dispatch(AppMessage(type, map.get()));
}

// Gamepad buttons feed the app messages and not the sink; a pad without a map has nothing to
// translate its buttons, so they are dropped.
void GameInputService::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  const std::shared_ptr<DeviceMap> map = maps_.get_device_map(event.gamepad);
  if (!map || map->is_keyboard()) return;
  for (const int type : app_messages_of(map->actions_of(device_event(event, false))))
    dispatch(AppMessage(type, map.get()));
}

void GameInputService::on_device_map_added(const std::shared_ptr<DeviceMap>& map) {
  ov::g_log << "Input device added: " << map->get_device_name() << qapf::logging::info;
}

void GameInputService::on_device_map_removed(const std::shared_ptr<DeviceMap>& map) {
  ov::g_log << "Input device removed: " << map->get_device_name() << qapf::logging::info;
}

// The gate is asked for each message anew, so if one message of a key changes the state, the next
// is judged by whatever is on top by then.
void GameInputService::dispatch(const AppMessage& message) {
  if (!app_message_gate_open(application_.get_current_state())) return;
  messages_.dispatch(message);
}

// ---------------------------------------------------------------- music

GameMusicService::GameMusicService(Sound* sound) : sound_(sound), random_(20261215u) {}

GameMusicService::~GameMusicService() {
  // The sound manager may be gone already: only the player goes.
  player_.reset();
  // The output goes after the player, which was built on a reference to it.
  output_.reset();
}

// Does nothing without sound or when already started. A mode chosen before the start waits in
// mode_ and reaches the player at the end.
void GameMusicService::start(const tSettings& settings) {
  Sound* sound = sound_;
  if (!sound || player_) return;
  gui::MusicPlayer::start_sound(*sound, settings.master_volume, settings.effects_volume,
                                settings.music_volume);
  output_ = std::make_unique<gui::SoundMusicOutput>(*sound);
  player_ = std::make_unique<gui::MusicPlayer>(
      *output_, [this] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); });
  sound->add_listener(player_.get());
  if (mode_ != gui::MM_NONE) player_->set_music_mode(mode_);
}

void GameMusicService::set_music_mode(int mode) {
  mode_ = mode;
  if (player_) player_->set_music_mode(mode);
}

void GameMusicService::set_volumes(float master, float effects, float music) {
  if (Sound* sound = sound_) gui::MusicPlayer::start_sound(*sound, master, effects, music);
}

// Has to run while the sound manager still exists: the player must leave its listener list before
// it is destroyed, and the output is silenced before both go.
void GameMusicService::shutdown() {
  if (!player_) return;
  if (Sound* sound = sound_) {
    sound->remove_listener(player_.get());
    output_->stop_all();
  }
  player_.reset();
  output_.reset();
}

int GameMusicService::get_music_mode() const {
  return player_ ? player_->get_music_mode() : mode_;
}

// ---------------------------------------------------------------- wiring

void PlaceholderNavigation::on_app_message(const AppMessage& message) {
  if (message.type != AM_CONFIRM) return;
  const qapf::BasicApplicationState* top = application_.get_current_state();
  if (!dynamic_cast<const PlaceholderState*>(top)) return;
  // While a box is open a confirm only closes it; a second confirm is needed to leave the splash
  // placeholder.
  if (gui_.is_message_box_open()) {
    gui_.close_message_box();
    return;
  }
  if (top->get_name() == "SplashScreens") application_.change_state("MainMenu");
}

GameServices::GameServices() = default;
GameServices::~GameServices() = default;

std::unique_ptr<GameServices> plug_in_game_services(VovuvozaApplication& application,
                                                    const qapf::CommandlineParser& parser) {
  auto services = std::make_unique<GameServices>();
  std::string language = choose_language_code(&parser, "data/lang/language.ini");
  // A code on the command line without a file is a mistyped option: the
  // installation's language stands. Its own language without a file still
  // ends the start, naming the file.
  std::error_code no_file;
  // Passing no_file selects the overload that reports errors instead of throwing, so a path that
  // cannot be examined counts as no file.
  if (parser.has_option("language") &&
      !std::filesystem::is_regular_file(language_file_path(language), no_file)) {
    const std::string refused = "Command-line option language: \"" + language + "\" has no file " +
                                language_file_path(language);
    ov::g_log << "Setting refused, the default stands: " << refused << qapf::logging::warn;
    std::fprintf(stderr, "velmora: %s; ignored\n", refused.c_str());
    language = choose_language_code(nullptr, "data/lang/language.ini");
  }
  auto gui = std::make_unique<GameGuiService>(application, language);
  auto input = std::make_unique<GameInputService>(application, *gui);
  auto music = std::make_unique<GameMusicService>(application.get_sound());
  gui->set_input(input.get());

  std::string dump = parser.get_option("gui-dump", "");
  // The command line goes before the environment variable, which is read only when the option is
  // missing or empty.
  if (dump.empty()) {
    const char* env = std::getenv("VELMORA_GUI_DUMP");
    if (env) dump = env;
  }
  gui->set_dump_path(dump);
  const std::string script = parser.get_option("input-script", "");
  if (!script.empty()) {
    std::string error;
    if (!input->load_script(script, error))
      throw std::runtime_error("The input script cannot be used: " + error);
  }
  auto menu_host = std::make_unique<GameMenuHost>(application, *input);
  // The plain pointer is stored before the host moves into the GUI service below; the object
  // itself stays in place, so the screens registered with it keep a valid reference.
  services->menu_host = menu_host.get();
  register_menu_screens(application, *gui, *menu_host);
  register_review_screens(application, *gui, *input);
  register_play_screens(application, *gui, std::make_unique<GamePlayHost>(application, *input));
  gui->set_menu_host(std::move(menu_host));
  services->navigation = std::make_unique<PlaceholderNavigation>(application, *gui);
  // The dispatcher gets a plain pointer while the returned services own the navigation, so they
  // have to last as long as messages are dispatched.
  input->get_app_messages().add_listener(services->navigation.get());
  services->sandbox_host =
      std::make_shared<ShellSandboxHost>(application, &input->get_app_messages());
  // The devices start with the window, after this: the shoot-out asks for
  // them when it starts.
  GameInputService* devices = input.get();
  register_seven_meter_states(application, *gui, services->sandbox_host, &input->get_device_maps(),
                              [devices] { return devices->get_manager(); });
  {
    sb::tDeveloperServices developer;
    developer.host = services->sandbox_host.get();
    developer.keep_alive = services->sandbox_host;
    developer.gui = gui.get();
    // The database is looked up at each call because the match data may not be there yet; null
    // says so.
    developer.teams = [&application]() -> const db::TeamDatabase* {
      return application.get_match_data() ? &application.get_match_data()->get_database() : nullptr;
    };
    developer.match_setup = &application.match_setup;
    developer.sound = application.get_sound();
    for (auto& [name, factory] : sb::developer_sandbox_factories(developer))
      application.set_state_factory(name, factory);
  }

  // The plain pointers are taken before the moves, which leave the local unique pointers null.
  // From then on the application owns the three services and the record only refers to them.
  services->gui = gui.get();
  services->input = input.get();
  services->music = music.get();
  application.set_gui_service(std::move(gui));
  application.set_input_service(std::move(input));
  application.set_music_service(std::move(music));
  return services;
}

}  // namespace ov
