#pragma once
// The application: a fixed-step loop that drives a stack of named states.
// At most one state request is pending (a later one overwrites it); change,
// push and pop are applied at the start of the next update, quit ends the
// loop after the current pass.
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "qapf/ApplicationState.h"
#include "qapf/GameLoop.h"

namespace qapf {

class StateNotFoundException : public std::runtime_error {
 public:
  explicit StateNotFoundException(const std::string& name)
      : std::runtime_error("State not found: \"" + name + "\"") {}
};

class NoStateOnStackException : public std::runtime_error {
 public:
  NoStateOnStackException() : std::runtime_error("There is no state, so pop state ist illegal") {}
};

class BasicApplication : public ConstantUpdateVariableFPSGameLoop {
  QAPF_TYPE_RECORD(BasicApplication, ConstantUpdateVariableFPSGameLoop)
 public:
  explicit BasicApplication(int updates_per_second = 30, int max_updates_per_pass = 30,
                            CounterSource counter = nullptr, std::int64_t counter_frequency = 0);
  // Pops and deletes every state (see release_states).
  ~BasicApplication() override;

  // Unless single_pass: initialize, the loop, shutdown (skipped when the
  // loop raises).
  bool run(bool single_pass) override;
  // One fixed step: pre_update, the pending request, the top state's
  // update, post_update. False ends the loop.
  bool update(float dt) override;
  void render(float interpolation) override;
  void stop() override;
  void on_frame_end(float seconds) override;

  virtual void initialize() {}
  virtual void shutdown() {}
  virtual void pre_update(float /*dt*/) {}
  virtual void post_update(float /*dt*/) {}
  virtual void pre_render(float /*interpolation*/) {}
  virtual void post_render(float /*interpolation*/) {}

  // Creates a T (with the arguments) and registers it under its name; false
  // (and the new state deleted) when that name is taken.
  template <class T, class... Args>
  bool register_state(Args&&... args) {
    return add_state(std::unique_ptr<BasicApplicationState>(new T(std::forward<Args>(args)...)));
  }
  // Takes ownership; false (and the state deleted) when the name is taken.
  bool add_state(std::unique_ptr<BasicApplicationState> state);

  // The first registered state of dynamic class T, or null.
  template <class T>
  T* get_state() const {
    for (BasicApplicationState* s : states_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }
  bool has_state(const std::string& name) const { return by_name_.count(name) != 0; }
  BasicApplicationState* find_state(const std::string& name) const;
  BasicApplicationState* get_current_state() const {
    return stack_.empty() ? nullptr : stack_.back();
  }
  const std::deque<BasicApplicationState*>& get_stack() const { return stack_; }
  const tStateRequest& get_pending_request() const { return pending_; }

  // Requests for the next update (one slot; a later request overwrites an
  // earlier one, and the slot is cleared after a request has been applied,
  // so a request made while one is applied is dropped). An unknown
  // non-empty name raises StateNotFoundException; change_state("") requests
  // quitting.
  bool change_state(const std::string& name);
  // False (nothing stored) when the state is already on the stack.
  bool push_state(const std::string& name);
  // Raises NoStateOnStackException on an empty stack.
  bool pop_state();

  // Immediate stack operations.
  void do_change_state(const std::string& name);
  void do_push_state(const std::string& name);
  void do_pop_state();
  void pop_all_states();

 protected:
  // Pops every state (each uncovered one resumed first) and deletes all
  // registered states, the last registered first. A game whose states use
  // managers that its own destructor frees calls this at the start of that
  // destructor; it is idempotent. Errors raised by states are reported.
  void release_states() noexcept;

 private:
  BasicApplicationState* require_state(const std::string& name) const;

  tStateRequest pending_;
  std::vector<BasicApplicationState*> states_;
  std::map<std::string, BasicApplicationState*> by_name_;
  std::deque<BasicApplicationState*> stack_;
};

}  // namespace qapf
