/*
 * Runs a stack of named states on top of the fixed-step loop. Requests to change, push or pop are
 * only recorded in one pending slot, where a later one replaces an earlier one; update() applies
 * it at the start of a step and then updates the top state. The application owns its states
 * through `states_`, while `by_name_` and `stack_` merely point at them.
 */
#include "qapf/BasicApplication.h"

#include "qapf/Fault.h"

namespace qapf {

// Passes the state's own request on to the application, which again only records it, so the stack
// does not change while the calling state is still running.
void BasicApplicationState::apply_request() {
  if (!application_) return;
  switch (request_.kind) {
    case SR_CHANGE:
      application_->change_state(request_.state_name);
      break;
    case SR_PUSH:
      application_->push_state(request_.state_name);
      break;
    case SR_POP:
      application_->pop_state();
      break;
    case SR_QUIT:
      // An empty name is the change request that makes update() pop everything and end the loop.
      application_->change_state("");
      break;
    case SR_NONE:
      break;
  }
}

BasicApplication::BasicApplication(int updates_per_second, int max_updates_per_pass,
                                   CounterSource counter, std::int64_t counter_frequency)
    : ConstantUpdateVariableFPSGameLoop(updates_per_second, max_updates_per_pass,
                                        std::move(counter), counter_frequency) {}

BasicApplication::~BasicApplication() {
  release_states();
}

// States are deactivated while all of them still exist, and only then deleted. When a callback
// throws, the stack is emptied by hand so that it holds no pointer to a deleted state.
void BasicApplication::release_states() noexcept {
  try {
    pop_all_states();
  } catch (const std::exception& e) {
    report_fault(e);
    stack_.clear();
  }
  while (!states_.empty()) {
    BasicApplicationState* s = states_.back();
    states_.pop_back();
    // Has to come before the delete, since the key is read from the state itself.
    by_name_.erase(s->get_name());
    try {
      delete s;
    } catch (const std::exception& e) {
      report_fault(e);
    }
  }
}

bool BasicApplication::add_state(std::unique_ptr<BasicApplicationState> state) {
  // A refused state is destroyed with the unique_ptr on return; the caller does not get it back.
  if (!state || has_state(state->get_name())) return false;
  BasicApplicationState* s = state.release();
  states_.push_back(s);
  by_name_[s->get_name()] = s;
  s->set_application(this);
  s->set_status(SS_INACTIVE);
  return true;
}

BasicApplicationState* BasicApplication::find_state(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

BasicApplicationState* BasicApplication::require_state(const std::string& name) const {
  BasicApplicationState* s = find_state(name);
  if (!s) throw StateNotFoundException(name);
  return s;
}

bool BasicApplication::change_state(const std::string& name) {
  // Looked up right away so that an unknown name throws at the caller and not later inside a step.
  if (!name.empty()) require_state(name);
  pending_ = {SR_CHANGE, name};
  return true;
}

bool BasicApplication::push_state(const std::string& name) {
  BasicApplicationState* s = require_state(name);
  // A state can be on the stack only once; active and paused ones are refused and an earlier
  // pending request stays in place.
  if (s->get_status() != SS_INACTIVE) return false;
  pending_ = {SR_PUSH, name};
  return true;
}

bool BasicApplication::pop_state() {
  if (stack_.empty()) throw NoStateOnStackException();
  pending_.kind = SR_POP;
  return true;
}

void BasicApplication::stop() {
  ConstantUpdateVariableFPSGameLoop::stop();
  pending_.kind = SR_QUIT;
}

void BasicApplication::do_change_state(const std::string& name) {
  BasicApplicationState* s = require_state(name);
  // The lookup comes first, so an unknown name leaves the stack untouched. The new state joins the
  // stack only after on_activate() has returned; if that throws, it is neither active nor listed.
  pop_all_states();
  s->on_activate();
  s->set_status(SS_ACTIVE);
  stack_.push_back(s);
}

void BasicApplication::do_push_state(const std::string& name) {
  BasicApplicationState* s = require_state(name);
  if (s->get_status() != SS_INACTIVE) return;  // already on the stack
  if (!stack_.empty()) {
    stack_.back()->on_pause();
    stack_.back()->set_status(SS_PAUSED);
  }
  s->on_activate();
  s->set_status(SS_ACTIVE);
  stack_.push_back(s);
}

// Every pop resumes the state below, also when the whole stack is cleared: with B above A the
// calls are B.on_deactivate, A.on_resume, A.on_deactivate.
void BasicApplication::do_pop_state() {
  if (stack_.empty()) return;
  BasicApplicationState* top = stack_.back();
  top->on_deactivate();
  top->set_status(SS_INACTIVE);
  stack_.pop_back();
  if (!stack_.empty()) {
    stack_.back()->on_resume();
    stack_.back()->set_status(SS_ACTIVE);
  }
}

void BasicApplication::pop_all_states() {
  while (!stack_.empty()) do_pop_state();
}

bool BasicApplication::update(float dt) {
  pre_update(dt);
  // The slot is cleared after the request has been applied, so a request
  // made while it is applied (by on_activate, say) is dropped.
  switch (pending_.kind) {
    case SR_CHANGE:
      // Ends the step here, without updating a state and without post_update().
      if (pending_.state_name.empty()) {
        pop_all_states();
        return false;
      }
      do_change_state(pending_.state_name);
      break;
    case SR_PUSH:
      do_push_state(pending_.state_name);
      break;
    case SR_POP:
      do_pop_state();
      break;
    case SR_QUIT:  // a quit from pre_update: the loop still ends after this pass
    case SR_NONE:
      break;
  }
  pending_.kind = SR_NONE;
  if (BasicApplicationState* top = get_current_state()) top->update(dt);
  post_update(dt);
  // Catches a quit made by the state's update or by post_update(), within the same step.
  if (pending_.kind == SR_QUIT) {
    pop_all_states();
    return false;
  }
  return true;
}

void BasicApplication::render(float interpolation) {
  pre_render(interpolation);
  if (BasicApplicationState* top = get_current_state()) top->render(interpolation);
  post_render(interpolation);
}

void BasicApplication::on_frame_end(float) {
  // A quit made while rendering comes after the steps of this pass, so the states are popped here
  // and not in update().
  if (pending_.kind == SR_QUIT) pop_all_states();
}

bool BasicApplication::run(bool single_pass) {
  // A caller that drives the loop pass by pass has to call initialize() and shutdown() itself.
  if (!single_pass) initialize();
  const bool result = ConstantUpdateVariableFPSGameLoop::run(single_pass);
  if (!single_pass) shutdown();
  return result;
}

}  // namespace qapf
