/*
 * Carries out a tactical move as a set of order chains, one player's orders in sequence per chain,
 * with the chains advancing side by side. TacticalMove::start resets the chains and gives their
 * players the tactical goal; each update then runs every chain once and decides whether the move
 * goes on. It ends when a chain fails, when a team-mate without open orders holds the ball, or
 * when every chain is done. The roles must be bound before start and stay bound until the move has
 * ended, as chains look up their player on each run.
 */
#include "ai/TacticalMove.h"

#include "ai/Situation.h"
#include "bind/Binding.h"

#include "engine/ReplayRecord.h"

#include <qapf/Archive.h>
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
    : role_(role) {
  for (const auto& order : data.orders())
    orders_.push_back(std::make_unique<bind::ConcreteBinding>(order, catalogue));
}

// Rewinds only the chain's own progress and forgets the current order without touching it, so
// callers that may interrupt an order reset that order first.
void AgentOrderChain::reset() {
  ready_ = true;
  done_ = false;
  failed_ = false;
  next_ = 0;
  current_ = nullptr;
}

void AgentOrderChain::clear_run_state() {
  for (const auto& order : orders_) order->reset();
  reset();
}

void AgentOrderChain::cancel() {
  // Resetting the current order is enough: run puts an order back to idle as soon as it completes
  // or fails, and later ones have not been called yet.
  if (current_) current_->reset();
  reset();
  set_goal(role_.get_player(), bind::GOAL_NONE);
}

// Calls at most one order per tick and updates it in that same tick. Two orders that each complete
// at once take three ticks: one for each order and a third that finds none left and marks the
// chain done. An empty chain is done on its first run.
void AgentOrderChain::run(float dt, bind::Context& context, bool verbose) {
  context.agent = role_.get_player();
  if (ready_ && !done_) {
    if (next_ < orders_.size()) {
      current_ = orders_[next_].get();
      current_->call();
      if (verbose)
        g_log << next_ + 1 << ". " << role_.get_key() << " calls " << current_->get_name()
              << qapf::logging::info;
      ++next_;
      ready_ = false;
    } else {
      done_ = true;
      // The player is released as soon as his own chain ends, even while other chains of the move
      // go on.
      set_goal(role_.get_player(), bind::GOAL_NONE);
    }
  }
  if (current_) {
    current_->update(dt);
    if (current_->get_state() == bind::ConcreteBinding::CS_COMPLETED) {
      ready_ = true;
      current_->set_state(bind::ConcreteBinding::CS_IDLE);
      current_ = nullptr;
    } else if (current_->get_state() == bind::ConcreteBinding::CS_FAILED) {
      if (verbose)
        g_log << role_.get_key() << " failed " << current_->get_name() << qapf::logging::info;
      current_->set_state(bind::ConcreteBinding::CS_IDLE);
      current_ = nullptr;
      // ready_ stays false, so the chain calls nothing further; TacticalMove::update sees the flag
      // after running the chains and cancels the move.
      failed_ = true;
    }
  }
}

// failed_ is not stored: a failure cancels the move within the same update, which resets the flag
// before a snapshot between ticks could see it.
void AgentOrderChain::write_replay_state(qapf::tArchive& archive) const {
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(next_));
  replay::write_flag(archive, ready_);
  replay::write_flag(archive, done_);
  // The running order is the one called last.
  replay::write_flag(archive, current_ != nullptr);
  if (current_) current_->write_replay_state(archive);
}

void AgentOrderChain::read_replay_state(qapf::tArchive& archive, const bind::Context& context) {
  const std::size_t next = archive.read<std::uint8_t>();
  if (next > orders_.size()) replay::fail("an order chain's next order");
  const bool ready = replay::read_flag(archive, "an order chain's ready flag");
  const bool done = replay::read_flag(archive, "an order chain's done flag");
  const bool running = replay::read_flag(archive, "an order chain's running flag");
  // next_ is already one past the running order, so a stored 2 means orders_[1] is running; 0
  // would index before the first order.
  if (running && next == 0) replay::fail("an order chain runs no order");
  for (const auto& order : orders_) order->reset();
  current_ = running ? orders_[next - 1].get() : nullptr;
  if (current_) {
    bind::Context called = context;
    called.agent = role_.get_player();
    current_->read_replay_state(archive, called);
  }
  next_ = next;
  ready_ = ready;
  done_ = done;
}

void TacticalMove::write_replay_state(qapf::tArchive& archive) const {
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(state_));
  for (const auto& chain : chains_) chain->write_replay_state(archive);
}

void TacticalMove::read_replay_state(qapf::tArchive& archive, bind::Context context) {
  const std::uint8_t state = archive.read<std::uint8_t>();
  if (state > MS_RUNNING) replay::fail("a tactical move's state");
  context.situation = &situation_;
  for (const auto& chain : chains_) chain->read_replay_state(archive, context);
  state_ = static_cast<eState>(state);
}

// Unlike cancel, this leaves the players' goals alone and resets every order, not just the current
// one, as a restore needs.
void TacticalMove::clear_run_state() {
  for (const auto& chain : chains_) chain->clear_run_state();
  state_ = MS_STOPPED;
}

TacticalMove::TacticalMove(const proto::nSituation::nTacticalMove& data, nSituation& situation)
    : name_(data.name()), chance_(data.chance()), situation_(situation), data_(data) {}

TacticalMove::~TacticalMove() = default;

// Needs the situation's bound roles to exist already. A chain whose role name is not found is left
// out, and since chains are appended this is to be called once per move.
void TacticalMove::build_chains(const bind::BindingManager& catalogue) {
  for (const auto& chain : data_.agent_orders()) {
    nBoundRole* role = situation_.find_bound_role(chain.bound_role_name());
    if (role) chains_.push_back(std::make_unique<AgentOrderChain>(*role, chain, catalogue));
  }
}

void TacticalMove::start(bool verbose) {
  state_ = MS_STARTED;
  for (const auto& chain : chains_) {
    bind::ITacticalPlayer* player = chain->get_role().get_player();
    if (verbose && player)
      g_log << "SIT.MOVE: " << chain->get_role().get_key() << " = " << player->get_name()
            << qapf::logging::info;
    chain->reset();
    set_goal(player, bind::GOAL_TACTICAL_MOVE);
  }
  if (verbose)
    g_log << "SIT.MOVE: " << situation_.get_name() << "." << name_ << " starts"
          << qapf::logging::info;
}

void TacticalMove::update(float dt, bind::Context& context, bool verbose) {
  context.situation = &situation_;
  if (state_ == MS_STARTED) state_ = MS_RUNNING;
  if (state_ != MS_RUNNING) return;
  // Every chain runs even if an earlier one has just failed; the outcome is judged only
  // afterwards.
  for (const auto& chain : chains_) chain->run(dt, context, verbose);
  // An order its player did not carry out (a dropped pass) leaves the move
  // without its next step: it is given up at once, so that the team's AI
  // chooses again in the next tick.
  if (std::any_of(chains_.begin(), chains_.end(), [](const auto& c) { return c->is_failed(); })) {
    cancel(verbose);
    return;
  }
  // The ball with a team-mate the move gives no orders (a pass that went to
  // another player): nobody would play it on, so the move ends too.
  if (bind::ITacticalPlayer* holder = context.match ? context.match->get_ball_holder() : nullptr)
    if (holder->get_team() == context.team &&
        std::none_of(chains_.begin(), chains_.end(), [holder](const auto& c) {
          // A holder whose chain is done counts as having no orders, so the move ends even if
          // other chains are still busy. With no holder, or one from the other team, it continues.
          return c->get_role().get_player() == holder && !c->is_done();
        })) {
      cancel(verbose);
      return;
    }
  // Also true for a move without chains, which therefore stops on its first update.
  if (std::all_of(chains_.begin(), chains_.end(), [](const auto& c) { return c->is_done(); }))
    state_ = MS_STOPPED;
}

// The move only becomes stopped here; the interpreter drops its pointer when it sees that state
// after update, or itself after calling this.
void TacticalMove::cancel(bool verbose) {
  for (const auto& chain : chains_) chain->cancel();
  if (verbose)
    g_log << "SIT.MOVE: " << situation_.get_name() << "." << name_ << " cancels"
          << qapf::logging::info;
  state_ = MS_STOPPED;
}

}  // namespace ai
}  // namespace ov
