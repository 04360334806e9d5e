#include "ai/SituationInterpreter.h"

#include "bind/BindingManager.h"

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
                                           bind::BindingManager& catalogue,
                                           bind::ITacticalMatch& match, bind::ITacticalTeam& team)
    : random(random), catalogue(catalogue), match(match), team(team) {}

SituationInterpreter::~SituationInterpreter() {
  catalogue.get_context().clear();
}

void SituationInterpreter::build(const proto::nDataModel& source) {
  cancel();
  situations.clear();  // they refer into the data they were built from
  meta_roles.clear();
  data = source;
  for (const auto& role : data.roles())
    meta_roles.push_back(std::make_unique<nRole>(role, catalogue));
  for (const auto& situation : data.situations())
    situations.push_back(std::make_unique<nSituation>(situation, catalogue, match));
  std::stable_sort(situations.begin(), situations.end(), [](const auto& a, const auto& b) {
    return a->get_moves().size() > b->get_moves().size();
  });
  for (const auto& situation : situations) situation->resolve_references(meta_roles, catalogue);
}

void SituationInterpreter::begin_context() {
  bind::Context& context = catalogue.get_context();
  context.clear();
  context.team = &team;
  context.match = &match;
  context.random = &random;
}

void SituationInterpreter::tick(float dt) {
  begin_context();
  bind::Context& context = catalogue.get_context();
  if (state == IS_RUNNING) {
    running->update(dt, context, verbose);
    if (running->get_state() == TacticalMove::MS_STOPPED) {
      running = nullptr;
      state = IS_IDLE;
    }
    context.clear();
    return;
  }
  unbind_all();
  update_roles(context);
  std::vector<nSituation*> valid;
  for (const auto& situation : situations) {
    if (situation->evaluate(context)) {
      situation->random_key = unit_draw(random);
      valid.push_back(situation.get());
    }
    unbind_all();
  }
  std::stable_sort(valid.begin(), valid.end(), [](const nSituation* a, const nSituation* b) {
    if (a->get_roles().size() != b->get_roles().size())
      return a->get_roles().size() > b->get_roles().size();
    return static_cast<float>(a->random_key) < static_cast<float>(b->random_key);
  });
  choose_move(valid);
  context.clear();
}

void SituationInterpreter::cancel() {
  if (running) running->cancel(verbose);
  running = nullptr;
  state = IS_IDLE;
  unbind_all();
  catalogue.get_context().clear();
}

void SituationInterpreter::update_roles(bind::Context& context) {
  const std::vector<bind::ITacticalPlayer*> players = team.get_field_players();
  for (const auto& role : meta_roles) role->update_candidates(players, context);
}

void SituationInterpreter::unbind_all() {
  for (const auto& situation : situations) situation->unbind_all();
}

void SituationInterpreter::choose_move(std::vector<nSituation*>& valid) {
  if (verbose) {
    g_log << "SIT: possible situations: ";
    for (const nSituation* s : valid) g_log << s->get_name() << ", ";
    g_log << qapf::logging::info;
  }
  if (valid.empty() || manual) return;
  nSituation& situation = *valid.front();
  const auto& moves = situation.get_moves();
  if (moves.empty()) return;
  const float total = situation.total_chance();
  TacticalMove* chosen = nullptr;
  if (moves.size() == 1 || total == 0.0f) {
    chosen = moves.front().get();
  } else {
    const float v = static_cast<float>(unit_draw(random)) * total;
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
  if (situation.evaluate(catalogue.get_context())) select_move(*chosen);
}

void SituationInterpreter::select_move(TacticalMove& move) {
  if (verbose)
    g_log << "SIT: select move: " << move.get_situation().get_name() << "." << move.get_name()
          << qapf::logging::info;
  running = &move;
  state = IS_RUNNING;
  move.start(verbose);
}

}  // namespace ai
}  // namespace ov
