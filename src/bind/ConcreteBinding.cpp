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
    timer -= dt;
    const eRunState s = context.agent ? context.agent->get_run_state() : RS_NONE;
    return s != RS_RUNNING || timer <= 0.0f;
  }

 private:
  float timer = RUN_TIME_OUT;
};

// A pass is done once it is no longer the player's action.
class PassFinish : public FinishProofer {
 public:
  using FinishProofer::FinishProofer;
  bool update(float dt) override {
    timer -= dt;
    return !context.agent || context.agent->get_current_action() != ACTION_PASS || timer <= 0.0f;
  }

 private:
  float timer = PASS_TIME_OUT;
};

// A throw waits for the ball (the throw is asked for again when it comes)
// and is done when the throw seen running has ended, or after the time-out.
class ThrowFinish : public FinishProofer {
 public:
  ThrowFinish(const Context& context, int kind) : FinishProofer(context), kind(kind) {}
  bool update(float dt) override {
    ITacticalPlayer* agent = context.agent;
    if (!agent) return true;
    timer -= dt;
    const bool throwing = agent->get_current_action() == ACTION_THROW;
    if (timer > 0.0f || throwing) {
      if (!started) {
        if (!throwing) {
          const bool holds = context.match && context.match->get_ball_holder() == agent;
          if (!holds) return false;
          agent->start_throw(kind);
        }
        started = true;
        return false;
      }
      if (throwing) return false;
    }
    return true;
  }

 private:
  int kind;
  bool started = false;
  float timer = THROW_TIME_OUT;
};

// Waits its time, drawn once: time plus up to `random` either way.
class WaitFinish : public FinishProofer {
 public:
  WaitFinish(const Context& context, float time, float random) : FinishProofer(context) {
    float u = 0.5f;
    if (context.random && random > 0.0f)
      u = static_cast<float>(context.random->draw()) /
          static_cast<float>(qapf::RandomNumberGenerator::max_draw);
    left = std::max(0.0f, time + (2.0f * u - 1.0f) * random);
  }
  bool update(float dt) override {
    left -= dt;
    return left <= 0.0f;
  }

 private:
  float left = 0.0f;
};

}  // namespace

ConcreteBinding::ConcreteBinding(const proto::ConcreteEngineBinding& data,
                                 const BindingManager& manager)
    : binding(manager.find_binding(data.name())), manager(manager) {
  if (!binding)
    raise_invalid_parameters(__LINE__, __FILE__, "Unknown binding " + data.name(),
                             "ConcreteBinding");
  params = read_params(
      *binding, std::vector<std::string>(data.parameters().begin(), data.parameters().end()));
}

ConcreteBinding::~ConcreteBinding() = default;

int ConcreteBinding::get_return_type() const {
  return binding->get_return_type();
}

std::string ConcreteBinding::get_name() const {
  return binding->get_name();
}

tBindingValue ConcreteBinding::call() {
  if (watcher)
    raise_invalid_state(__LINE__, __FILE__, "The last call of this binding isnt completed yet", "");
  Context& context = manager.get_context();
  const tBindingValue result = binding->call(context, params);
  state = CS_RUNNING;
  const std::string& name = binding->get_name();
  if (name == "MoveTo")
    watcher = std::make_unique<MoveToFinish>(context);
  else if (name == "PassBall")
    watcher = std::make_unique<PassFinish>(context);
  else if (name == "ThrowBall")
    watcher = std::make_unique<ThrowFinish>(context, params.whole);
  else if (name == "Wait")
    watcher = std::make_unique<WaitFinish>(context, params.numbers[0], params.numbers[1]);
  if (!watcher) state = CS_COMPLETED;
  return result;
}

void ConcreteBinding::update(float dt) {
  if (watcher && watcher->update(dt)) {
    watcher.reset();
    state = CS_COMPLETED;
  }
}

void ConcreteBinding::reset() {
  watcher.reset();
  state = CS_IDLE;
}

}  // namespace bind
}  // namespace ov
