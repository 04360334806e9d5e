/*
 * Holds the keyboard's per-key state, which a derived class must fill in its update, since the
 * device operations stay abstract here.
 */
#pragma once
#include "qInput/ButtonTables.h"
#include "qInput/InputDevice.h"

namespace qInput {
// The keyboard: tables of 256 entries indexed by DirectInput scan code.
class Keyboard : public InputDevice {
 public:
  static constexpr int KEY_COUNT = 256;

  Keyboard(std::string name, InputManager* manager)
      : InputDevice(std::move(name), manager), tables_(KEY_COUNT) {}

  const ButtonTables& get_tables() const { return tables_; }
  // A code outside 0..255, such as -1 or 256, fails the tables' range check and reads as false.
  bool is_key_pressed(int key) const { return tables_.is_pressed(key); }
  bool is_key_held(int key) const { return tables_.is_held(key); }
  bool is_key_released(int key) const { return tables_.is_released(key); }

 protected:
  ButtonTables tables_;
};

}  // namespace qInput
