#pragma once
#include <string>

namespace qInput {
class InputManager;

// Base of every device: made by the back-end, initialized once, updated once
// per frame while the manager owns it, released before deletion.
class InputDevice {
 public:
  InputDevice(std::string name, InputManager* manager)
      : name_(std::move(name)), manager_(manager) {}
  virtual ~InputDevice() = default;
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  // Sets the device up; false on failure.
  virtual bool initialize() = 0;
  // Takes this frame's state; false when the device is lost.
  virtual bool update() = 0;
  // Gives the device back and frees what initialize allocated.
  virtual bool release() = 0;

  const std::string& get_name() const { return name_; }
  InputManager* get_manager() const { return manager_; }

 protected:
  void set_manager(InputManager* manager) { manager_ = manager; }

 private:
  std::string name_;
  InputManager* manager_;
};

}  // namespace qInput
