#include "bind/ConcreteBinding.h"

#include "bind/Binding.h"
#include "bind/BindingManager.h"
#include "common/Exceptions.h"

#include <qapf/RandomNumberGenerator.h>

#include <algorithm>

#include "protofileformats.pb.h"

namespace ov {
namespace bind {

namespace {

// A run is done when the player arrived or the run was given up.
class MoveToFinish : public FinishProofer {
 public:
  using FinishProofer::FinishProofer;
  bool update(float dt) override {
    timer_ -= dt;
    const eRunState s = context_.agent ? context_.agent->get_run_state() : RS_NONE;
    return s != RS_RUNNING || timer_ <= 0.0f;
  }

 private:
  float timer_ = RUN_TIME_OUT;
};

// A pass is done once it is no longer the player's action.
class PassFinish : public FinishProofer {
 public:
  using FinishProofer::FinishProofer;
  bool update(float dt) override {
    timer_ -= dt;
    return !context_.agent || context_.agent->get_current_action() != ACTION_PASS || timer_ <= 0.0f;
  }

 private:
  float timer_ = PASS_TIME_OUT;
};

// A throw waits for the ball (the throw is asked for again when it comes)
// and is done when the throw seen running has ended, or after the time-out.
class ThrowFinish : public FinishProofer {
 public:
  ThrowFinish(const Context& context, int kind) : FinishProofer(context), kind_(kind) {}
  bool update(float dt) override {
    ITacticalPlayer* agent = context_.agent;
    if (!agent) return true;
    timer_ -= dt;
    const bool throwing = agent->get_current_action() == ACTION_THROW;
    if (timer_ > 0.0f || throwing) {
      if (!started_) {
        if (!throwing) {
          const bool holds = context_.match && context_.match->get_ball_holder() == agent;
          if (!holds) return false;
          agent->start_throw(kind_);
        }
        started_ = true;
        return false;
      }
      if (throwing) return false;
    }
    return true;
  }

 private:
  int kind_;
  bool started_ = false;
  float timer_ = THROW_TIME_OUT;
};

// Waits its time, drawn once: time plus up to `random` either way.
class WaitFinish : public FinishProofer {
 public:
  WaitFinish(const Context& context, float time, float random) : FinishProofer(context) {
    float u = 0.5f;
    if (context.random && random > 0.0f)
      u = static_cast<float>(context.random->draw()) /
          static_cast<float>(qapf::RandomNumberGenerator::max_draw);
    left_ = std::max(0.0f, time + (2.0f * u - 1.0f) * random);
  }
  bool update(float dt) override {
    left_ -= dt;
    return left_ <= 0.0f;
  }

 private:
  float left_ = 0.0f;
};

}  // namespace

ConcreteBinding::ConcreteBinding(const proto::ConcreteEngineBinding& data,
                                 const BindingManager& manager)
    : binding_(manager.find_binding(data.name())), manager_(manager) {
  if (!binding_)
    raise_invalid_parameters(__LINE__, __FILE__, "Unknown binding " + data.name(),
                             "ConcreteBinding");
  params_ = read_params(
      *binding_, std::vector<std::string>(data.parameters().begin(), data.parameters().end()));
}

ConcreteBinding::~ConcreteBinding() = default;

int ConcreteBinding::get_return_type() const {
  return binding_->get_return_type();
}

std::string ConcreteBinding::get_name() const {
  return binding_->get_name();
}

tBindingValue ConcreteBinding::call() {
  if (watcher_)
    raise_invalid_state(__LINE__, __FILE__, "The last call of this binding isnt completed yet", "");
  Context& context = manager_.get_context();
  const tBindingValue result = binding_->call(context, params_);
  state_ = CS_RUNNING;
  const std::string& name = binding_->get_name();
  if (name == "MoveTo")
    watcher_ = std::make_unique<MoveToFinish>(context);
  else if (name == "PassBall")
    watcher_ = std::make_unique<PassFinish>(context);
  else if (name == "ThrowBall")
    watcher_ = std::make_unique<ThrowFinish>(context, params_.whole);
  else if (name == "Wait")
    watcher_ = std::make_unique<WaitFinish>(context, params_.numbers[0], params_.numbers[1]);
  if (!watcher_) state_ = CS_COMPLETED;
  return result;
}

void ConcreteBinding::update(float dt) {
  if (watcher_ && watcher_->update(dt)) {
    watcher_.reset();
    state_ = CS_COMPLETED;
  }
}

void ConcreteBinding::reset() {
  watcher_.reset();
  state_ = CS_IDLE;
}

}  // namespace bind
}  // namespace ov
