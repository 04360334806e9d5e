#pragma once
// A sandbox host without a window for the states' tests: it keeps the game
// a state hands it and whether it runs, carries the messages, and gives
// each new game the seed its function returns.

#include "play/SandboxState.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace vtest {

class FakeSandboxHost : public ov::sb::ISandboxHost {
 public:
  FakeSandboxHost(float update_interval, std::function<std::string()> seed)
      : update_interval_(update_interval), seed_(std::move(seed)) {}

  std::map<std::string, std::string> get_game_parameters() const override {
    return {{"seed", seed_()}};
  }
  ov::MVCRendererOgre3D* get_main_renderer() override { return nullptr; }
  float get_update_interval() const override { return update_interval_; }
  void set_game(qapf::SmartPtr<ov::BasicGame> game) override { current = game; }
  void set_game_running(bool on) override { running = on; }
  ov::AppMessageDispatcher* get_app_messages() override { return &messages; }

  qapf::SmartPtr<ov::BasicGame> current;
  bool running = false;
  ov::AppMessageDispatcher messages;

 private:
  float update_interval_;
  std::function<std::string()> seed_;
};

}  // namespace vtest
