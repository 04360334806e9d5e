#pragma once
// Application states: registered once by name, owned by the application,
// activated, paused, resumed and deactivated through its state stack.
#include <string>

#include "qapf/TypeRecord.h"

namespace qapf {

class BasicApplication;

enum eStateRequest { SR_NONE = 0, SR_CHANGE = 1, SR_PUSH = 2, SR_POP = 3, SR_QUIT = 4 };

struct tStateRequest {
  eStateRequest kind = SR_NONE;
  std::string state_name;
};

enum eStateStatus { SS_ACTIVE = 0, SS_PAUSED = 1, SS_INACTIVE = 2 };

class BasicApplicationState {
  QAPF_ROOT_TYPE_RECORD(BasicApplicationState)
 public:
  explicit BasicApplicationState(std::string name) : name_(std::move(name)) {}
  virtual ~BasicApplicationState() = default;
  BasicApplicationState(const BasicApplicationState&) = delete;
  BasicApplicationState& operator=(const BasicApplicationState&) = delete;

  virtual void on_activate() {}
  virtual void on_deactivate() {}
  virtual void on_pause() {}
  virtual void on_resume() {}
  virtual void update(float /*dt*/) {}
  virtual void render(float /*interpolation*/) {}
  // Hands the continuation request to the application: change, push, pop,
  // quit (a change to ""), or nothing.
  virtual void apply_request();

  const std::string& get_name() const { return name_; }
  void set_request(const tStateRequest& request) { request_ = request; }
  const tStateRequest& get_request() const { return request_; }
  eStateStatus get_status() const { return status_; }
  void set_status(eStateStatus status) { status_ = status; }
  bool is_active() const { return status_ == SS_ACTIVE; }
  BasicApplication* get_application() const { return application_; }
  void set_application(BasicApplication* application) { application_ = application; }

 private:
  std::string name_;
  tStateRequest request_;
  eStateStatus status_ = SS_INACTIVE;
  BasicApplication* application_ = nullptr;
};

// A state whose application is of the game's class T.
template <class T>
class SpecializedApplicationState : public BasicApplicationState {
  QAPF_TYPE_RECORD(SpecializedApplicationState, BasicApplicationState)
 public:
  using BasicApplicationState::BasicApplicationState;
  T* get_application() const { return dynamic_cast<T*>(BasicApplicationState::get_application()); }
};

}  // namespace qapf
