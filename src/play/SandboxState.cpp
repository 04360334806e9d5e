/*
 * Carries out the game-independent steps of a sandbox state: attaching the renderer, handing the
 * game to the application, listening for messages and undoing all this. Activation runs
 * attach_game(), the game's initialisation and then start_game(); stop_game() reverses them. Two
 * flags record what was really done, so that teardown also works after a partial start.
 */
#include "play/SandboxState.h"

#include "rendering/MVCRendererOgre3D.h"

#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

namespace ov {
namespace sb {

SandboxStateBase::SandboxStateBase(const std::string& state_name)
    : AppGuiBaseState(state_name, "", false) {}

SandboxStateBase::~SandboxStateBase() {
  // The dispatcher holds a plain pointer to this object, so it has to be removed before the object
  // goes; the sandbox host must still exist here.
  listen(false);
}

void SandboxStateBase::listen(bool on) {
  AppMessageDispatcher* messages = sandbox_host_ ? sandbox_host_->get_app_messages() : nullptr;
  // The flag changes only together with a registration, so repeated calls neither add the listener
  // twice nor remove it twice.
  if (!messages || listening_ == on) return;
  if (on)
    messages->add_listener(this);
  else
    messages->remove_listener(this);
  listening_ = on;
}

void SandboxStateBase::on_pause() {
  listen(false);
  AppGuiBaseState::on_pause();
}

void SandboxStateBase::on_resume() {
  AppGuiBaseState::on_resume();
  listen(true);
}

void SandboxStateBase::on_app_message(const AppMessage& message) {
  if (message.type != AM_BACK) return;
  if (qapf::BasicApplication* application = get_application())
    application->change_state("MainMenu");
}

std::map<std::string, std::string> SandboxStateBase::game_parameters() const {
  if (!sandbox_host_) return {};
  return sandbox_host_->get_game_parameters();
}

void SandboxStateBase::attach_game(BasicGame& game) {
  MVCRendererOgre3D* renderer = sandbox_host_ ? sandbox_host_->get_main_renderer() : nullptr;
  // Remembered so that stop_game() detaches only a view space that was really attached.
  view_space_attached_ = renderer && game.attach_view_space(renderer);
  if (sandbox_host_) game.set_seconds_per_tick(sandbox_host_->get_update_interval());
}

void SandboxStateBase::start_game(const qapf::SmartPtr<BasicGame>& game) {
  if (sandbox_host_) {
    sandbox_host_->set_game(game);
    sandbox_host_->set_game_running(true);
  }
  listen(true);
  g_log << get_name() << ": game started" << qapf::logging::info;
}

void SandboxStateBase::stop_game(BasicGame* game) {
  listen(false);
  // Without a game, only the listening ends.
  if (!game) return;
  if (sandbox_host_) {
    // Ticking ends and the application lets go of the game before its view space is detached. This
    // also runs when initialisation threw and start_game() was never reached.
    sandbox_host_->set_game_running(false);
    sandbox_host_->set_game(nullptr);
    MVCRendererOgre3D* renderer = sandbox_host_->get_main_renderer();
    if (renderer && view_space_attached_) game->detach_view_space(renderer);
  }
  view_space_attached_ = false;
}

}  // namespace sb
}  // namespace ov
