#pragma once
// The game's services behind the seams of Services.h: the GUI over
// gui::GuiSystem (also the host of the GUI states), the input over qInput's
// SDL manager with the device maps, and the menu music over the sound
// manager. plug_in_game_services gives them to the application; velmora
// does so at start.
//
//   VovuvozaApplication app(parser, options);
//   auto services = plug_in_game_services(app, parser);  // before execute
//   app.execute();  // then services->input->script_failed()

#include "devices/DeviceMaps.h"
#include "gui/AppMessage.h"
#include "gui/GuiHost.h"
#include "gui/GuiSystem.h"
#include "gui/GuiWidgets.h"
#include "gui/Localisation.h"
#include "gui/MenuHost.h"
#include "gui/Music.h"
#include "gui/PlaceholderScreen.h"
#include "shell/Services.h"

#include <qInput/InputListener.h>

#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace qapf {
class BasicApplication;
class CommandlineParser;
}  // namespace qapf
namespace qInput {
class SdlInputManager;
}

namespace ov {

class GameMenuHost;
class ScriptedInput;
class ShellSandboxHost;
class VovuvozaApplication;
class GameInputService;

// The GUI system with the texts of one language; the message box shows the
// application's messages over whatever state is on top.
class GameGuiService : public IGuiService, public gui::IGuiHost {
 public:
  // language_code: a code of data/lang/ (empty when language.ini names
  // none, which no file matches); its file is read by load_language.
  GameGuiService(qapf::BasicApplication& application, const std::string& language_code);
  ~GameGuiService() override;

  void set_input(GameInputService* input) { input_ = input; }
  // The menu screens' host lives as long as the GUI they use.
  void set_menu_host(std::unique_ptr<gui::IMenuHost> host) { menu_host_ = std::move(host); }
  gui::IMenuHost* get_menu_host() const { return menu_host_.get(); }
  // Keeps an object (the match screens' host) as long as the GUI lives.
  void keep_alive(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }
  // Writes the GUI dump to path whenever it changes (empty: never), and
  // appends each to the dump's history (gui::gui_dump_history_path).
  void set_dump_path(std::string path) { dump_path_ = std::move(path); }

  // IGuiService. Without a window nothing starts; messages are then logged.
  void load_language() override;
  void start(Ogre::RenderWindow* window, Ogre::SceneManager* scene) override;
  void shutdown() override;
  void window_resized(unsigned width, unsigned height) override;
  void frame(float seconds) override;
  void show_message(const std::wstring& text) override;
  void set_in_scene(bool in_scene) override;
  std::wstring get_text(const std::string& key) override;
  long count_widgets() const override;

  // gui::IGuiHost
  gui::GuiSystem* get_gui_system() override { return &gui_; }
  const LocalisationManager* get_localisation() const override { return &texts_; }
  qInput::InputManager* get_input_manager() override;
  gui::tMenuCodes get_menu_codes(const qInput::InputDevice* device) const override;
  bool is_message_box_open() const override;
  void close_message_box() override;

  // What the dump holds now.
  gui::tGuiDumpState make_dump_state() const;
  int get_dumps_written() const { return dumps_written_; }

 private:
  qapf::BasicApplication& application_;
  GameInputService* input_ = nullptr;
  std::unique_ptr<gui::IMenuHost> menu_host_;
  std::vector<std::shared_ptr<void>> kept_;
  LocalisationManager texts_;
  std::string language_code_;
  gui::GuiSystem gui_;
  // Over a placeholder state: its name on the menu background.
  gui::PlaceholderScreen placeholder_;
  const void* shown_top_ = nullptr;
  std::string dump_path_;
  std::string last_dump_;
  int dumps_written_ = 0;
  std::ofstream dump_history_;  // opened (emptied) at the first dump
};

// Where the key maps are read: the user's copies, else the installation's.
struct tInputFolders {
  std::string user;  // ends in "/"; empty: the per-user key-map folder
  std::string install = "input/";
};

// Keyboard, mouse and pads through qInput's SDL manager, a key map per
// device (the user's copies, else the installation's), pads plugged in and
// out while the game runs, Return and Escape (and the pads' "continue" and
// "pause") as application messages, and an optional input script that is
// run before each input update.
class GameInputService : public IInputService,
                         public qInput::InputListener,
                         public DeviceMapListener {
 public:
  using tFolders = tInputFolders;

  GameInputService(qapf::BasicApplication& application, IGuiService& gui,
                   tFolders folders = tFolders());
  ~GameInputService() override;

  // A script of ScriptedInput's text form; false with the reason when it
  // cannot be read. When it has run, the window is asked to close.
  bool load_script(const std::string& path, std::string& error);
  bool has_script() const { return script_ != nullptr; }
  bool script_failed() const { return script_failed_; }
  ScriptedInput* get_script() { return script_.get(); }

  // How start starts SDL's input manager (its initialize unless told
  // otherwise; tests make it fail).
  using tManagerStart = std::function<bool(qInput::SdlInputManager&)>;
  void set_manager_start(tManagerStart start) { manager_start_ = std::move(start); }

  // IInputService. When the manager cannot start, that is logged and the
  // game goes on without input devices.
  void start(std::size_t window_handle, IShellInputSink* sink) override;
  void update() override;
  void shutdown() override;
  std::vector<std::string> get_device_names() const override;
  void select_input_device(const std::string& entry, const std::string& value) override;
  void bind_input_action(const std::string& entry, const std::string& value) override;

  qInput::InputManager* get_manager();
  DeviceMaps& get_device_maps() { return maps_; }
  const DeviceMaps& get_device_maps() const { return maps_; }
  AppMessageDispatcher& get_app_messages() { return messages_; }

  // qInput::InputListener
  void key_pressed(const qInput::tKeyEvent& event) override;
  void key_released(const qInput::tKeyEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;

  // DeviceMapListener: logs the devices coming and going.
  void on_device_map_added(const std::shared_ptr<DeviceMap>& map) override;
  void on_device_map_removed(const std::shared_ptr<DeviceMap>& map) override;

 private:
  bool control_held() const;
  void dispatch(const AppMessage& message);

  qapf::BasicApplication& application_;
  IGuiService& gui_;
  tFolders folders_;
  IShellInputSink* sink_ = nullptr;
  std::unique_ptr<qInput::SdlInputManager> manager_;
  tManagerStart manager_start_;
  DeviceMaps maps_;
  AppMessageDispatcher messages_;
  std::unique_ptr<ScriptedInput> script_;
  bool script_finished_ = false;
  bool script_failed_ = false;
};

// The menu and match music through the sound manager (on the null device
// when the machine has no audio).
class GameMusicService : public IMusicService {
 public:
  // Plays through the application's sound; null: no music.
  explicit GameMusicService(Sound* sound);
  ~GameMusicService() override;
  void start(const tSettings& settings) override;
  void set_music_mode(int mode) override;
  void set_volumes(float master, float effects, float music) override;
  void shutdown() override;
  int get_music_mode() const;

 private:
  Sound* sound_ = nullptr;
  std::unique_ptr<gui::SoundMusicOutput> output_;
  std::unique_ptr<gui::MusicPlayer> player_;
  std::minstd_rand random_;
  int mode_ = gui::MM_NONE;
};

// Until the screens exist: over a placeholder state, Return (or a pad's
// "continue") closes an open message box, else on the splash goes on to the
// main menu.
class PlaceholderNavigation : public AppMessageListener {
 public:
  PlaceholderNavigation(qapf::BasicApplication& application, GameGuiService& gui)
      : application_(application), gui_(gui) {}
  void on_app_message(const AppMessage& message) override;

 private:
  qapf::BasicApplication& application_;
  GameGuiService& gui_;
};

// The services velmora runs with, owned by the application; the real menu
// screens are registered with them.
struct GameServices {
  GameGuiService* gui = nullptr;
  GameInputService* input = nullptr;
  GameMusicService* music = nullptr;
  // The menu screens' host (owned by the GUI service).
  GameMenuHost* menu_host = nullptr;
  std::unique_ptr<PlaceholderNavigation> navigation;
  // The host of the states that own a game (sandboxes, the seven-metre
  // mode); it hears the input service's messages. Their state factories
  // keep a copy: the application deactivates its states only when it is
  // destroyed, after these services.
  std::shared_ptr<ShellSandboxHost> sandbox_host;
  GameServices();
  ~GameServices();
};

// Plugs the game's services into the application, with the developer
// options "gui-dump=PATH" and "input-script=PATH" (also the environment
// variable VELMORA_GUI_DUMP). Throws std::runtime_error when the script
// cannot be read.
std::unique_ptr<GameServices> plug_in_game_services(VovuvozaApplication& application,
                                                    const qapf::CommandlineParser& parser);

}  // namespace ov
