#pragma once
#include "qInput/Gamepad.h"
#include "qInput/GamepadId.h"
#include "qInput/InputListener.h"

namespace qInput {
class InputManager;

// A handle that names a pad by its id and always yields a usable pad: the
// bound one, or an empty stand-in once the pad is gone. A proxy with a
// manager stays registered as its device listener while it lives, so it must
// not outlive the manager; if one does, it is left unbound and without a
// manager rather than dangling. It does not rebind by itself when the pad
// returns. No proxy keeps a pad the manager deletes: a copy of the proxy
// that announces a lost pad is unbound from the start, and every proxy still
// bound to the pad is unbound before the pad is deleted.
class GamepadProxy : public InputDeviceListener {
 public:
  // The empty pad of an unbound proxy: no buttons, axes or hats.
  class DummyPad : public Gamepad {
   public:
    explicit DummyPad(InputManager* manager);
    bool initialize() override { return true; }
    bool update() override { return true; }
    bool release() override;
    int get_button_count() const override { return 0; }
    int get_axis_count() const override { return 0; }
    int get_pov_count() const override { return 0; }
    float get_axis_value(int) const override { return 0.0f; }
    const tPovState* get_pov(int) const override { return &pov_; }
    int get_pov_angle(int) const override { return -1; }
    bool has_pov_changed(int) const override { return false; }

   private:
    friend class GamepadProxy;
    tPovState pov_;
  };

  // Unbound: id "dummy", no manager.
  GamepadProxy();
  // Bound to the pad (null gives an unbound proxy), with the pad's id and
  // manager.
  explicit GamepadProxy(Gamepad* pad);
  GamepadProxy(const GamepadProxy& other);
  GamepadProxy& operator=(const GamepadProxy& other);
  ~GamepadProxy() override;

  void on_gamepad_connected(const GamepadProxy&) override {}
  void on_gamepad_disconnected(const GamepadProxy& proxy) override;
  // Binds the pad if its id equals this proxy's.
  virtual void rebind(Gamepad* pad);
  // Unbinds if the pad's id equals this proxy's.
  virtual void unbind(Gamepad* pad);

  // The bound pad or the empty pad; never null.
  Gamepad* get_gamepad() const;
  bool is_bound() const { return pad_ != nullptr; }
  const GamepadId& get_id() const { return id_; }
  InputManager* get_manager() const { return manager_; }

 private:
  friend class InputManager;
  void attach(InputManager* manager);
  void detach();
  // The manager is going away: no pad, no manager, nothing to unregister.
  void forget_manager() {
    pad_ = nullptr;
    manager_ = nullptr;
    dummy_.set_manager(nullptr);
  }
  // The pad is about to be deleted.
  void forget_pad(const Gamepad* pad) {
    if (pad_ == pad) pad_ = nullptr;
  }

  mutable DummyPad dummy_;
  Gamepad* pad_ = nullptr;
  // This proxy announces the loss of its pad: copies of it start unbound.
  bool leaving_ = false;
  GamepadId id_;
  InputManager* manager_ = nullptr;
};

}  // namespace qInput
