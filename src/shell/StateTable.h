#pragma once
// Every application state, registered once under its name in a fixed
// order; a screen that is not built yet is a placeholder state that says
// so. Later work hands its real states in as factories by name.

#include <qapf/ApplicationState.h>
#include <qapf/BasicApplication.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ov {

// The thirty state names in registration order ("SplashScreens" first).
const std::vector<std::string>& state_names();

// A state whose screen comes later: it logs so when activated, and Escape
// (through request_back) leaves it like the screen will.
class PlaceholderState : public qapf::BasicApplicationState {
  QAPF_TYPE_RECORD(PlaceholderState, qapf::BasicApplicationState)
 public:
  explicit PlaceholderState(const std::string& name) : BasicApplicationState(name) {}
  void on_activate() override;
  // "<name> is a placeholder: its screen is not built yet."
  std::string describe() const;
  int get_activations() const { return activations_; }

 private:
  int activations_ = 0;
};

using StateFactory = std::function<std::unique_ptr<qapf::BasicApplicationState>()>;

// Registers the states in table order: a factory of that name when given,
// else a placeholder. A state whose name is taken is deleted (logged).
// Returns the number kept.
int register_states(qapf::BasicApplication& application,
                    const std::map<std::string, StateFactory>& factories);

}  // namespace ov
