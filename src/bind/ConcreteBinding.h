#pragma once
// One use of a binding in the tactical data: the binding found by name, its
// parsed parameters, and, for an order, the check that tells when the
// player has done it. Queries and orders without a check complete within
// their call.

#include "bind/BindingCalls.h"
#include "bind/BindingValue.h"

#include <cstddef>
#include <memory>
#include <string>

namespace proto {
class ConcreteEngineBinding;
}

namespace qapf {
struct tArchive;
}

namespace ov {
namespace bind {

class Binding;
class BindingManager;
struct Context;

// Times after which a watched order counts as done, whatever the player did.
constexpr float RUN_TIME_OUT = 8.0f;
constexpr float PASS_TIME_OUT = 3.0f;
constexpr float THROW_TIME_OUT = 5.0f;

class ConcreteBindingBase {
 public:
  virtual ~ConcreteBindingBase() = default;
  virtual int get_return_type() const = 0;
  virtual std::string get_name() const { return {}; }
  virtual tBindingValue call() = 0;
};

// Watches a called order until it is done.
class FinishProofer {
 public:
  explicit FinishProofer(const Context& context) : context_(context) {}
  virtual ~FinishProofer() = default;
  // True once the order has ended, done or failed.
  virtual bool update(float dt) = 0;
  // Whether the order that ended failed (the player did not carry it out).
  virtual bool failed() const { return false; }
  // Snapshots: the watcher's times and flags.
  virtual void write_state(qapf::tArchive& archive) const = 0;
  virtual void read_state(qapf::tArchive& archive) = 0;

 protected:
  Context context_;  // as it was when the order was called
};

class ConcreteBinding : public ConcreteBindingBase {
 public:
  // A failed order is never stored: its chain gives the move up in the
  // update that saw it.
  enum eState : int { CS_IDLE = 0, CS_RUNNING = 1, CS_COMPLETED = 2, CS_FAILED = 3 };

  // The name must be in the catalogue (the loader has checked it); an
  // unknown name raises InvalidParametersException.
  ConcreteBinding(const proto::ConcreteEngineBinding& data, const BindingManager& manager);
  ~ConcreteBinding() override;
  ConcreteBinding(const ConcreteBinding&) = delete;
  ConcreteBinding& operator=(const ConcreteBinding&) = delete;

  int get_return_type() const override;
  std::string get_name() const override;
  // Calls the binding with the catalogue's context. Raises
  // InvalidStateException while the previous call is still watched.
  tBindingValue call() override;
  // Advances the watcher; the state becomes completed when it is done,
  // failed when the player did not carry the order out.
  void update(float dt);
  // Stops watching and makes the use idle again.
  void reset();

  eState get_state() const { return state_; }
  void set_state(eState s) { state_ = s; }
  bool is_watched() const { return watcher_ != nullptr; }
  const Binding& get_binding() const { return *binding_; }
  // Snapshots: the state and the watcher's. The read makes the watcher
  // again over `context`, without the draw of its call.
  void write_replay_state(qapf::tArchive& archive) const;
  void read_replay_state(qapf::tArchive& archive, const Context& context);

 private:
  // The watcher lives in room of the binding's own, so that an order's call
  // allocates nothing.
  struct tWatcherEnd {
    void operator()(FinishProofer* watcher) const {
      if (watcher) watcher->~FinishProofer();
    }
  };
  static constexpr std::size_t WATCHER_ROOM = 96;
  alignas(std::max_align_t) unsigned char watcher_room_[WATCHER_ROOM];
  std::unique_ptr<FinishProofer, tWatcherEnd> watcher_;
  eState state_ = CS_IDLE;
  const Binding* binding_;
  tParams params_;
  const BindingManager& manager_;
};

}  // namespace bind
}  // namespace ov
