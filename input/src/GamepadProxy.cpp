/*
 * Stands in for a pad that may come and go: callers ask for the pad and get the bound one or the
 * proxy's own empty pad, never null. While it has a manager the proxy is registered there as a
 * device listener, and a disconnect unbinds it. The id outlives the binding, so rebind can
 * recognise the pad later.
 */
#include "qInput/GamepadProxy.h"
#include "qInput/InputManager.h"

namespace qInput {
namespace {
constexpr std::size_t DUMMY_TABLE_SIZE = 32;
}

GamepadProxy::DummyPad::DummyPad(InputManager* manager) : Gamepad("Dummy", manager, GamepadId()) {
  tables_.resize(DUMMY_TABLE_SIZE);
  pov_ = tPovState{this, 0, 0};
}

bool GamepadProxy::DummyPad::release() {
  tables_.resize(0);
  return true;
}

// Without a manager the proxy is not registered and hears no announcements.
GamepadProxy::GamepadProxy() : dummy_(nullptr) {}

GamepadProxy::GamepadProxy(Gamepad* pad) : dummy_(pad ? pad->get_manager() : nullptr), pad_(pad) {
  if (pad) {
    id_ = pad->get_id();
    attach(pad->get_manager());
  }
}

// A copy of the proxy that announces a disconnect starts empty, because that pad is deleted right
// after the announcement; the id is still copied.
GamepadProxy::GamepadProxy(const GamepadProxy& other)
    : InputDeviceListener(other),
      dummy_(other.manager_),
      pad_(other.leaving_ ? nullptr : other.pad_),
      id_(other.id_) {
  attach(other.manager_);
}

GamepadProxy& GamepadProxy::operator=(const GamepadProxy& other) {
  if (this == &other) return *this;
  // Registration moves only when the managers differ, so plain reassignment leaves the listener
  // list alone.
  if (manager_ != other.manager_) {
    detach();
    attach(other.manager_);
  }
  pad_ = other.leaving_ ? nullptr : other.pad_;
  id_ = other.id_;
  return *this;
}

GamepadProxy::~GamepadProxy() {
  detach();
}

void GamepadProxy::attach(InputManager* manager) {
  // The empty pad has the proxy's manager.
  manager_ = manager;
  dummy_.set_manager(manager);
  if (manager_) manager_->add_device_listener(this);
}

// Must run while manager_ is still set, or the manager would keep a pointer to this proxy.
void GamepadProxy::detach() {
  if (manager_) manager_->remove_device_listener(this);
  manager_ = nullptr;
  dummy_.set_manager(nullptr);
}

void GamepadProxy::on_gamepad_disconnected(const GamepadProxy& proxy) {
  // The announcing proxy is registered too; it stays bound for the
  // listeners after it.
  if (&proxy == this) return;
  unbind(proxy.pad_);
}

void GamepadProxy::rebind(Gamepad* pad) {
  if (pad && pad->get_id() == id_) {
    pad_ = pad;
    if (manager_ != pad->get_manager()) {
      detach();
      attach(pad->get_manager());
    }
  }
}

void GamepadProxy::unbind(Gamepad* pad) {
  // Compares ids, not addresses.
  if (pad && pad_ && pad->get_id() == id_) pad_ = nullptr;
}

Gamepad* GamepadProxy::get_gamepad() const {
  return pad_ ? pad_ : &dummy_;
}

}  // namespace qInput
