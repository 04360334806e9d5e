/*
 * Runs one team's tactical moves as a two-state machine. An idle tick refreshes the role
 * candidates, tests each situation, sorts those that hold and lets choose_move pick a move from
 * the first; a running tick only advances that move until it reports that it has stopped. Both
 * paths share the catalogue's context, which must be filled before a situation is evaluated or a
 * move updated, and is cleared afterwards. The roles a situation binds when it is evaluated stay
 * bound while its move runs, because the order chains take their players from them.
 */
#include "ai/SituationInterpreter.h"

#include "ai/ShortSort.h"

#include "bind/BindingManager.h"
#include "engine/ReplayRecord.h"
#include "player/PlayerModel.h"
#include "player/TacticalPlayer.h"

#include <qapf/Archive.h>

#include <qapf/LogStream.h>
#include <qapf/RandomNumberGenerator.h>

#include <algorithm>

namespace ov {
namespace ai {

namespace {

double unit_draw(qapf::RandomNumberGenerator& random) {
  return static_cast<double>(random.draw()) / qapf::RandomNumberGenerator::max_draw;
}

}  // namespace

SituationInterpreter::SituationInterpreter(qapf::RandomNumberGenerator& random,
                                           const bind::BindingManager& catalogue,
                                           bind::ITacticalMatch& match, bind::ITacticalTeam& team)
    : random_(random), catalogue_(catalogue), match_(match), team_(team) {}

SituationInterpreter::~SituationInterpreter() {
  catalogue_.get_context().clear();
}

void SituationInterpreter::build(const proto::nDataModel& source) {
  // Comes first because running_ points into situations_, which is emptied next.
  cancel();
  situations_.clear();  // they refer into the data they were built from
  meta_roles_.clear();
  data_ = source;
  for (const auto& role : data_.roles())
    meta_roles_.push_back(std::make_unique<nRole>(role, catalogue_));
  for (const auto& situation : data_.situations())
    situations_.push_back(std::make_unique<nSituation>(situation, catalogue_, match_));
  // Situations with more moves come first and ties keep data order: move counts 1, 3, 1 become 3,
  // 1, 1. Replay snapshots store a situation as its index in this sorted list, so a change to the
  // order changes what a stored index refers to.
  std::stable_sort(situations_.begin(), situations_.end(), [](const auto& a, const auto& b) {
    return a->get_moves().size() > b->get_moves().size();
  });
  for (const auto& situation : situations_) situation->resolve_references(meta_roles_, catalogue_);
  // At most every situation holds at once, so with this room the list needs no allocation during a
  // tick.
  valid_.reserve(situations_.size());
}

void SituationInterpreter::begin_context() {
  bind::Context& context = catalogue_.get_context();
  context.clear();
  context.team = &team_;
  context.match = &match_;
  context.random = &random_;
}

void SituationInterpreter::tick(float dt) {
  begin_context();
  bind::Context& context = catalogue_.get_context();
  if (state_ == IS_RUNNING) {
    running_->update(dt, context, verbose_);
    if (running_->get_state() == TacticalMove::MS_STOPPED) {
      // The roles stay bound until the next tick, which starts with unbind_all and only then looks
      // for a new move.
      running_ = nullptr;
      state_ = IS_IDLE;
    }
    context.clear();
    return;
  }
  unbind_all();
  update_roles(context);
  std::vector<nSituation*>& valid = valid_;
  valid.clear();
  for (const auto& situation : situations_) {
    if (situation->evaluate(context)) {
      // Only a situation that holds takes a draw, so the number and order of draws from the shared
      // generator depend on the results of the tests before it.
      situation->random_key = unit_draw(random_);
      valid.push_back(situation.get());
    }
    unbind_all();
  }
  // More roles win, and the random key decides between equal counts. Situations with 2, 3 and 3
  // roles and keys 0.1, 0.8 and 0.4 end up as 3 (0.4), 3 (0.8), 2 (0.1).
  stable_sort_short(valid.begin(), valid.end(), [](const nSituation* a, const nSituation* b) {
    if (a->get_roles().size() != b->get_roles().size())
      return a->get_roles().size() > b->get_roles().size();
    return static_cast<float>(a->random_key) < static_cast<float>(b->random_key);
  });
  choose_move(valid);
  context.clear();
}

void SituationInterpreter::cancel() {
  // Must run before unbind_all: the chains reach their players through the bound roles to take the
  // tactical goal away again.
  if (running_) running_->cancel(verbose_);
  running_ = nullptr;
  state_ = IS_IDLE;
  unbind_all();
  catalogue_.get_context().clear();
}

void SituationInterpreter::update_roles(bind::Context& context) {
  const std::vector<bind::ITacticalPlayer*>& players = team_.get_field_players();
  for (const auto& role : meta_roles_) role->update_candidates(players, context);
}

void SituationInterpreter::unbind_all() {
  for (const auto& situation : situations_) situation->unbind_all();
}

void SituationInterpreter::choose_move(std::vector<nSituation*>& valid) {
  if (verbose_) {
    g_log << "SIT: possible situations: ";
    for (const nSituation* s : valid) g_log << s->get_name() << ", ";
    g_log << qapf::logging::info;
  }
  // In manual mode the situations are still tested and logged, but nothing starts from here;
  // start_move remains the way in.
  if (valid.empty() || manual_) return;
  nSituation& situation = *valid.front();
  const auto& moves = situation.get_moves();
  if (moves.empty()) return;
  const float total = situation.total_chance();
  TacticalMove* chosen = nullptr;
  if (moves.size() == 1 || total == 0.0f) {
    chosen = moves.front().get();
  } else {
    // Each move owns a stretch of the total as long as its chance. With chances 1 and 3 and a draw
    // of 0.5, v is 2: outside 0 to 1, inside 1 to 4, so the second move is taken. A v that lands
    // in no stretch, such as one equal to the total, starts nothing this tick.
    const float v = static_cast<float>(unit_draw(random_)) * total;
    float before = 0.0f;
    for (const auto& move : moves) {
      if (v >= before && v < before + move->get_chance()) {
        chosen = move.get();
        break;
      }
      before += move->get_chance();
    }
    if (!chosen) return;
  }
  // The tick unbound the roles after testing, so the situation is evaluated again to bind them for
  // the move about to start.
  if (situation.evaluate(catalogue_.get_context())) select_move(*chosen);
}

void SituationInterpreter::select_move(TacticalMove& move) {
  if (verbose_)
    g_log << "SIT: select move: " << move.get_situation().get_name() << "." << move.get_name()
          << qapf::logging::info;
  running_ = &move;
  state_ = IS_RUNNING;
  // Only marks the move as started and hands out goals; the first orders are called by the next
  // tick.
  move.start(verbose_);
}

bool SituationInterpreter::start_move(TacticalMove& move, const std::string& heading) {
  cancel();
  begin_context();
  bind::Context& context = catalogue_.get_context();
  update_roles(context);
  nSituation& situation = move.get_situation();
  if (situation.evaluate(context)) {
    select_move(move);
    context.clear();
    return true;
  }
  // The failed test may have left some roles bound, so they are released to let the explaining
  // pass start from the same point as the first.
  situation.unbind_all();
  g_log << heading << qapf::logging::info;
  situation.explain = true;
  situation.evaluate(context);
  situation.explain = false;
  situation.unbind_all();
  context.clear();
  return false;
}

// Writes the state, then the situation's and move's indices, the players in role order and the
// move's own state. read_replay_state must take them in exactly this order.
void SituationInterpreter::write_replay_state(qapf::tArchive& archive) const {
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(running_ ? IS_RUNNING : IS_IDLE));
  if (!running_) return;
  nSituation& situation = running_->get_situation();
  std::size_t s = 0;
  while (situations_[s].get() != &situation) ++s;
  std::size_t m = 0;
  while (situation.get_moves()[m].get() != running_) ++m;
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(s));
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(m));
  for (const auto& role : situation.get_roles())
    archive.write<std::int32_t>(replay::id_of(model_of(role->get_player())));
  running_->write_replay_state(archive);
}

void SituationInterpreter::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint8_t state = archive.read<std::uint8_t>();
  if (state > IS_RUNNING) replay::fail("an interpreter's state");
  // A restore starts from nothing bound and every move stopped with its
  // orders idle, as a tick of an idle interpreter: a move that ran in the
  // state left behind must not keep an order waiting.
  unbind_all();
  for (const auto& each : situations_)
    for (const auto& move : each->get_moves()) move->clear_run_state();
  running_ = nullptr;
  state_ = IS_IDLE;
  if (state == IS_IDLE) return;
  const std::size_t s = archive.read<std::uint8_t>();
  if (s >= situations_.size()) replay::fail("a running situation");
  nSituation& situation = *situations_[s];
  const std::size_t m = archive.read<std::uint8_t>();
  if (m >= situation.get_moves().size()) replay::fail("a running tactical move");
  // The players have to be back in their roles before the move is read, since each chain passes
  // its role's player on to the order it restores.
  for (const auto& role : situation.get_roles()) {
    PlayerModel* player = replay::read_model<PlayerModel>(archive, game, true, "a bound player");
    role->restore(tactical_of(player));
  }
  TacticalMove& move = *situation.get_moves()[m];
  bind::Context context;
  context.team = &team_;
  context.match = &match_;
  context.random = &random_;
  move.read_replay_state(archive, context);
  running_ = &move;
  state_ = IS_RUNNING;
}

}  // namespace ai
}  // namespace ov
