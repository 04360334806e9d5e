#include "bind/ConcreteBinding.h"

#include "bind/Binding.h"
#include "bind/BindingManager.h"
#include "common/Exceptions.h"
#include "engine/ReplayRecord.h"

#include <qapf/Archive.h>

#include <qapf/RandomNumberGenerator.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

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
  void write_state(qapf::tArchive& archive) const override { archive.write<float>(timer_); }
  void read_state(qapf::tArchive& archive) override {
    timer_ = replay::read_finite(archive, "a run's time-out");
  }

 private:
  float timer_ = RUN_TIME_OUT;
};

// A pass ends once it is neither the player's action nor asked for (or
// after the time-out); it is done if the ball left his hand, and failed if
// he still holds it (the pass was dropped: no clip fitted, or it never
// started).
class PassFinish : public FinishProofer {
 public:
  using FinishProofer::FinishProofer;
  bool update(float dt) override {
    ITacticalPlayer* agent = context_.agent;
    if (!agent) return true;
    timer_ -= dt;
    const bool passing =
        agent->get_current_action() == ACTION_PASS || agent->get_next_action() == ACTION_PASS;
    if (passing && timer_ > 0.0f) return false;
    failed_ = context_.match && context_.match->get_ball_holder() == agent;
    return true;
  }
  bool failed() const override { return failed_; }
  void write_state(qapf::tArchive& archive) const override { archive.write<float>(timer_); }
  void read_state(qapf::tArchive& archive) override {
    timer_ = replay::read_finite(archive, "a pass's time-out");
  }

 private:
  float timer_ = PASS_TIME_OUT;
  bool failed_ = false;  // only between the update that ends and its reading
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
  void write_state(qapf::tArchive& archive) const override {
    archive.write<float>(timer_);
    replay::write_flag(archive, started_);
  }
  void read_state(qapf::tArchive& archive) override {
    timer_ = replay::read_finite(archive, "a throw's time-out");
    started_ = replay::read_flag(archive, "a throw's start flag");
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
  void write_state(qapf::tArchive& archive) const override { archive.write<float>(left_); }
  void read_state(qapf::tArchive& archive) override {
    left_ = replay::read_finite(archive, "a wait's time");
  }

 private:
  float left_ = 0.0f;
};

template <class Watcher, class... Args>
FinishProofer* build_in(void* room, std::size_t size, Args&&... args) {
  static_assert(alignof(Watcher) <= alignof(std::max_align_t), "a watcher's alignment");
  if (sizeof(Watcher) > size) throw std::logic_error("no room for an order's watcher");
  return new (room) Watcher(std::forward<Args>(args)...);
}

// The watcher of an order of that name, made in `room`; none for an order
// done at its call.
FinishProofer* make_watcher(const std::string& name, const Context& context, const tParams& params,
                            void* room, std::size_t size) {
  if (name == "MoveTo") return build_in<MoveToFinish>(room, size, context);
  if (name == "PassBall") return build_in<PassFinish>(room, size, context);
  if (name == "ThrowBall") return build_in<ThrowFinish>(room, size, context, params.whole);
  if (name == "Wait")
    return build_in<WaitFinish>(room, size, context, params.numbers[0], params.numbers[1]);
  return nullptr;
}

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
  watcher_.reset(make_watcher(binding_->get_name(), context, params_, watcher_room_, WATCHER_ROOM));
  if (!watcher_) state_ = CS_COMPLETED;
  return result;
}

void ConcreteBinding::update(float dt) {
  if (watcher_ && watcher_->update(dt)) {
    state_ = watcher_->failed() ? CS_FAILED : CS_COMPLETED;
    watcher_.reset();
  }
}

void ConcreteBinding::reset() {
  watcher_.reset();
  state_ = CS_IDLE;
}

void ConcreteBinding::write_replay_state(qapf::tArchive& archive) const {
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(state_));
  replay::write_flag(archive, static_cast<bool>(watcher_));
  if (watcher_) watcher_->write_state(archive);
}

void ConcreteBinding::read_replay_state(qapf::tArchive& archive, const Context& context) {
  const std::uint8_t state = archive.read<std::uint8_t>();
  if (state > CS_COMPLETED) replay::fail("an order's state");
  const bool watched = replay::read_flag(archive, "an order's watcher flag");
  // The watcher's draw was made at the call; the restored one must not draw.
  Context quiet = context;
  quiet.random = nullptr;
  watcher_.reset();
  if (watched) {
    watcher_.reset(make_watcher(binding_->get_name(), quiet, params_, watcher_room_, WATCHER_ROOM));
    if (!watcher_) replay::fail("an order without a watcher is watched");
    watcher_->read_state(archive);
  }
  state_ = static_cast<eState>(state);
}

}  // namespace bind
}  // namespace ov
