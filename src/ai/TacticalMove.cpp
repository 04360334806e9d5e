#include "ai/TacticalMove.h"

#include "ai/Situation.h"
#include "bind/Binding.h"

#include <qapf/LogStream.h>

#include <algorithm>

namespace ov {
namespace ai {

namespace {

void set_goal(bind::ITacticalPlayer* player, int id) {
  if (player && player->accepts_goals()) player->set_next_goal_id(id);
}

}  // namespace

AgentOrderChain::AgentOrderChain(nBoundRole& role,
                                 const proto::nSituation::nTacticalMove::OrderChain& data,
                                 const bind::BindingManager& catalogue)
    : role(role) {
  for (const auto& order : data.orders())
    orders.push_back(std::make_unique<bind::ConcreteBinding>(order, catalogue));
}

void AgentOrderChain::reset() {
  ready = true;
  done = false;
  next = 0;
  current = nullptr;
}

void AgentOrderChain::cancel() {
  if (current) current->reset();
  reset();
  set_goal(role.get_player(), bind::GOAL_NONE);
}

void AgentOrderChain::run(float dt, bind::Context& context, bool verbose) {
  context.agent = role.get_player();
  if (ready && !done) {
    if (next < orders.size()) {
      current = orders[next].get();
      current->call();
      if (verbose)
        g_log << next + 1 << ". " << role.get_key() << " calls " << current->get_name()
              << qapf::logging::info;
      ++next;
      ready = false;
    } else {
      done = true;
      set_goal(role.get_player(), bind::GOAL_NONE);
    }
  }
  if (current) {
    current->update(dt);
    if (current->get_state() == bind::ConcreteBinding::CS_COMPLETED) {
      ready = true;
      current->set_state(bind::ConcreteBinding::CS_IDLE);
      current = nullptr;
    }
  }
}

TacticalMove::TacticalMove(const proto::nSituation::nTacticalMove& data, nSituation& situation)
    : name(data.name()), chance(data.chance()), situation(situation), data(data) {}

TacticalMove::~TacticalMove() = default;

void TacticalMove::build_chains(const bind::BindingManager& catalogue) {
  for (const auto& chain : data.agent_orders()) {
    nBoundRole* role = situation.find_bound_role(chain.bound_role_name());
    if (role) chains.push_back(std::make_unique<AgentOrderChain>(*role, chain, catalogue));
  }
}

void TacticalMove::start(bool verbose) {
  state = MS_STARTED;
  for (const auto& chain : chains) {
    bind::ITacticalPlayer* player = chain->get_role().get_player();
    if (verbose && player)
      g_log << "SIT.MOVE: " << chain->get_role().get_key() << " = " << player->get_name()
            << qapf::logging::info;
    chain->reset();
    set_goal(player, bind::GOAL_TACTICAL_MOVE);
  }
  if (verbose)
    g_log << "SIT.MOVE: " << situation.get_name() << "." << name << " starts"
          << qapf::logging::info;
}

void TacticalMove::update(float dt, bind::Context& context, bool verbose) {
  context.situation = &situation;
  if (state == MS_STARTED) state = MS_RUNNING;
  if (state != MS_RUNNING) return;
  for (const auto& chain : chains) chain->run(dt, context, verbose);
  if (std::all_of(chains.begin(), chains.end(), [](const auto& c) { return c->is_done(); }))
    state = MS_STOPPED;
}

void TacticalMove::cancel(bool verbose) {
  for (const auto& chain : chains) chain->cancel();
  if (verbose)
    g_log << "SIT.MOVE: " << situation.get_name() << "." << name << " cancels"
          << qapf::logging::info;
  state = MS_STOPPED;
}

}  // namespace ai
}  // namespace ov
