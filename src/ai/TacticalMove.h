#pragma once
// A tactical move: one chain of orders per bound role of its situation,
// run side by side, each chain one order at a time, until all are done.
// While it runs, its players' agents hold the goal id of a tactical move.

#include "bind/ConcreteBinding.h"

#include <memory>
#include <string>
#include <vector>

#include "protofileformats.pb.h"

namespace qapf {
struct tArchive;
}

namespace ov {
namespace bind {
class BindingManager;
}

namespace ai {

class nBoundRole;
class nSituation;

class AgentOrderChain {
 public:
  AgentOrderChain(nBoundRole& role, const proto::nSituation::nTacticalMove::OrderChain& data,
                  const bind::BindingManager& catalogue);
  // Calls the next order when the last one completed, and watches it.
  void run(float dt, bind::Context& context, bool verbose);
  void reset();
  void cancel();
  // Back to the start with every order idle, touching no player (a
  // snapshot's restore).
  void clear_run_state();
  bool is_done() const { return done_; }
  // Its last order failed; the move gives up (not stored: it is read in the
  // update that set it).
  bool is_failed() const { return failed_; }
  nBoundRole& get_role() const { return role_; }
  std::size_t get_next() const { return next_; }
  // Snapshots: the next order, the flags and the running order's state;
  // `context` is the one the running order was called with.
  void write_replay_state(qapf::tArchive& archive) const;
  void read_replay_state(qapf::tArchive& archive, const bind::Context& context);

 private:
  std::size_t next_ = 0;
  bool ready_ = true;
  bool done_ = false;
  bool failed_ = false;
  nBoundRole& role_;
  std::vector<std::unique_ptr<bind::ConcreteBinding>> orders_;
  bind::ConcreteBinding* current_ = nullptr;
};

class TacticalMove {
 public:
  enum eState : int { MS_STOPPED = 0, MS_STARTED = 1, MS_RUNNING = 2 };

  TacticalMove(const proto::nSituation::nTacticalMove& data, nSituation& situation);
  ~TacticalMove();
  // Makes the chains; a chain naming no role of the situation is left out
  // (the loader rejects such data).
  void build_chains(const bind::BindingManager& catalogue);
  void start(bool verbose);
  // Runs every chain; the move stops when all are done, and is cancelled
  // when an order of one failed.
  void update(float dt, bind::Context& context, bool verbose);
  void cancel(bool verbose);
  // Stopped, every chain back at its start with its orders idle; touches no
  // player (a snapshot's restore).
  void clear_run_state();

  eState get_state() const { return state_; }
  float get_chance() const { return chance_; }
  const std::string& get_name() const { return name_; }
  nSituation& get_situation() const { return situation_; }
  const std::vector<std::unique_ptr<AgentOrderChain>>& get_chains() const { return chains_; }
  // Snapshots: the state and every chain's; `context` as the move's update
  // sets it up (the agent is set per chain).
  void write_replay_state(qapf::tArchive& archive) const;
  void read_replay_state(qapf::tArchive& archive, bind::Context context);

 private:
  eState state_ = MS_STOPPED;
  std::vector<std::unique_ptr<AgentOrderChain>> chains_;
  std::string name_;
  float chance_;
  nSituation& situation_;
  const proto::nSituation::nTacticalMove& data_;
};

}  // namespace ai
}  // namespace ov
