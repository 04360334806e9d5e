#pragma once
// The base of the states that own one game for exactly as long as they are
// active. Activating builds a fresh game of class T, lets the main 3D
// renderer show it, initialises it with the application's parameters and
// hands it to the application, which ticks it on every update; deactivating
// takes all of that down again, and the game is released. A game is never
// reused: the next activation starts from scratch. Escape (the back
// message) returns to the main menu. The state has no layout of its own.
//
//   class MySandbox : public sb::BasicSandboxState<sb::SandboxGame> {
//    public:
//     MySandbox() : BasicSandboxState("mysandbox") {}
//    protected:
//     void initialize_game() override {
//       get_game()->match_setup = ...;   // set the game up first
//       BasicSandboxState::initialize_game();
//     }
//   };
//   state->set_gui_host(gui_host);
//   state->set_sandbox_host(sandbox_host);

#include "engine/BasicGame.h"
#include "gui/AppGuiBaseState.h"
#include "gui/AppMessage.h"

#include <qapf/SmartPtr.h>

#include <map>
#include <string>

namespace ov {

class MVCRendererOgre3D;

namespace sb {

// What a sandbox state needs of the application. The shell implements it;
// tests use a recorder. Without a host a sandbox state runs its game
// unseen and unticked (nothing but the state itself holds it).
class ISandboxHost {
 public:
  virtual ~ISandboxHost() = default;
  // "working_dir", "scripts_folder" and "seed" (a new seed each call).
  virtual std::map<std::string, std::string> get_game_parameters() const = 0;
  // The main 3D renderer (its view space and camera); null without a window.
  virtual MVCRendererOgre3D* get_main_renderer() = 0;
  // Seconds of one fixed update of the application's loop.
  virtual float get_update_interval() const = 0;
  // The application's current game (null: none); the main renderer draws it.
  virtual void set_game(qapf::SmartPtr<BasicGame> game) = 0;
  // While set, every application update ticks the current game.
  virtual void set_game_running(bool running) = 0;
  // Where Return and Escape arrive as messages; null: nowhere.
  virtual AppMessageDispatcher* get_app_messages() = 0;
};

// What every sandbox state shares, whatever its game.
class SandboxStateBase : public AppGuiBaseState, public AppMessageListener {
  QAPF_TYPE_RECORD(SandboxStateBase, AppGuiBaseState)
 public:
  // No layout, no background, no info line.
  explicit SandboxStateBase(const std::string& state_name);
  ~SandboxStateBase() override;

  void set_sandbox_host(ISandboxHost* host) { sandbox_host_ = host; }
  ISandboxHost* get_sandbox_host() const { return sandbox_host_; }

  // Another state pushed on top: it hears the messages now. The game stays
  // current and keeps ticking unless a subclass stops it.
  void on_pause() override;
  void on_resume() override;
  void render(float /*interpolation*/) override {}
  void on_message_box_shown() override {}
  void on_message_box_result(int /*button*/) override {}
  void on_continue(const qInput::InputDevice* /*device*/) override {}
  void on_cancel(const qInput::InputDevice* /*device*/) override {}

  // Back: to the main menu (which pops every state, this one with its game).
  // Every other message is ignored.
  void on_app_message(const AppMessage& message) override;

  // The game held now; null while inactive.
  virtual BasicGame* get_basic_game() const = 0;
  bool is_listening() const { return listening_; }

 protected:
  // Registers with (or leaves) the application's messages; idempotent.
  void listen(bool on);
  // Activation's steps between construction and initialisation: the main
  // renderer's view space attached, the tick length of the loop.
  void attach_game(BasicGame& game);
  // After initialisation: the game current and running, messages heard.
  void start_game(const qapf::SmartPtr<BasicGame>& game);
  // Deactivation's steps before the game is released: messages no more,
  // not running, no current game, the view space detached.
  void stop_game(BasicGame* game);
  // The application's parameters for the game's initialize (empty without a
  // host).
  std::map<std::string, std::string> game_parameters() const;

 private:
  ISandboxHost* sandbox_host_ = nullptr;
  bool listening_ = false;
  bool view_space_attached_ = false;
};

template <class T>
class BasicSandboxState : public SandboxStateBase {
  QAPF_TYPE_RECORD(BasicSandboxState, SandboxStateBase)
 public:
  using SandboxStateBase::SandboxStateBase;
  ~BasicSandboxState() override {
    if (game_) stop_game(game_.get());
    game_ = nullptr;
  }

  void on_activate() override {
    AppGuiBaseState::on_activate();
    game_ = nullptr;
    game_ = qapf::SmartPtr<T>(new T());
    attach_game(*game_);
    try {
      initialize_game();
    } catch (...) {
      // A game that failed to start is not left half attached.
      stop_game(game_.get());
      game_ = nullptr;
      throw;
    }
    start_game(qapf::SmartPtr<BasicGame>(game_.get()));
  }

  void on_deactivate() override {
    stop_game(game_.get());
    game_ = nullptr;
    AppGuiBaseState::on_deactivate();
  }

  T* get_game() const { return game_.get(); }
  BasicGame* get_basic_game() const override { return game_.get(); }

 protected:
  // Initialises the held game with the application's parameters. A
  // subclass sets its game up first and then calls this.
  virtual void initialize_game() { game_->initialize(game_parameters()); }

 private:
  qapf::SmartPtr<T> game_;
};

}  // namespace sb
}  // namespace ov
