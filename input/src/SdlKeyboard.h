#pragma once
#include "ButtonEventQueue.h"
#include "qInput/Keyboard.h"

namespace qInput {
// The keyboard fed by SDL key events (already translated to scan codes).
class SdlKeyboard : public Keyboard {
 public:
  explicit SdlKeyboard(InputManager* manager) : Keyboard("Keyboard", manager) {}

  bool initialize() override { return true; }
  bool update() override {
    queue_.apply(tables_);
    return true;
  }
  bool release() override {
    queue_.clear();
    return true;
  }

  void on_key(int scan_code, bool down) { queue_.push(scan_code, down); }

 private:
  ButtonEventQueue queue_;
};

}  // namespace qInput
