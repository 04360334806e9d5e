#pragma once
// A tactical move: one chain of orders per bound role of its situation,
// run side by side, each chain one order at a time, until all are done.
// While it runs, its players' agents hold the goal id of a tactical move.

#include "bind/ConcreteBinding.h"

#include <memory>
#include <string>
#include <vector>

#include "protofileformats.pb.h"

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
  bool is_done() const { return done; }
  nBoundRole& get_role() const { return role; }
  std::size_t get_next() const { return next; }

 private:
  std::size_t next = 0;
  bool ready = true;
  bool done = false;
  nBoundRole& role;
  std::vector<std::unique_ptr<bind::ConcreteBinding>> orders;
  bind::ConcreteBinding* current = nullptr;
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
  // Runs every chain; the move stops when all are done.
  void update(float dt, bind::Context& context, bool verbose);
  void cancel(bool verbose);

  eState get_state() const { return state; }
  float get_chance() const { return chance; }
  const std::string& get_name() const { return name; }
  nSituation& get_situation() const { return situation; }
  const std::vector<std::unique_ptr<AgentOrderChain>>& get_chains() const { return chains; }

 private:
  eState state = MS_STOPPED;
  std::vector<std::unique_ptr<AgentOrderChain>> chains;
  std::string name;
  float chance;
  nSituation& situation;
  const proto::nSituation::nTacticalMove& data;
};

}  // namespace ai
}  // namespace ov
