/*
 * Turns two ratings and three random draws into a handball score. The draws are taken apart from
 * the arithmetic, so the same draws, ratings and base total give the same result again. The
 * ratings set each side's share of the goals and its chance to win; the outcome is settled first
 * and the goals are then bent to agree with it.
 */
#include "tournament/SimulatedResult.h"
#include <qapf/RandomNumberGenerator.h>
#include <algorithm>

namespace ov {

std::int32_t simulation_base_total(std::int32_t goals_home, std::int32_t goals_visitor) {
  if (goals_home < 0 || goals_visitor < 0) return SIM_BASE_TOTAL_DEFAULT;
  return std::clamp(goals_home + goals_visitor, SIM_BASE_TOTAL_MIN, SIM_BASE_TOTAL_MAX);
}

tSimulationDraws draw_simulation(qapf::RandomNumberGenerator& generator) {
  constexpr double scale = qapf::RandomNumberGenerator::max_draw;
  tSimulationDraws d;
  d.x = static_cast<float>(generator.draw() / scale);
  d.y = 1.0 + static_cast<double>(0.4f) * (generator.draw() / scale);
  d.n = static_cast<std::int32_t>(generator.draw() / scale * 5.0);
  return d;
}

tPlayedMatch simulated_result(const std::string& home, const std::string& visitor,
                              std::int32_t rating_home, std::int32_t rating_visitor,
                              std::int32_t base_total, bool knock_out,
                              const tSimulationDraws& draws) {
  float p_home = 0.5f;
  float p_visitor = 0.5f;
  if (rating_home > 0 && rating_visitor > 0) {
    const double sum = static_cast<double>(rating_home) + rating_visitor;
    p_home = static_cast<float>(rating_home / sum);
    p_visitor = static_cast<float>(rating_visitor / sum);
  }
  // With a base total of 58, y = 1.0 and n = 0 give 0.8 * 58 - 2 = 44.4, cut to 44 goals. The max
  // below keeps a small base total from giving a negative count.
  const double scaled = draws.n + (draws.y - 0.2) * base_total - 2.0;
  const std::int32_t total = std::max(0, static_cast<std::int32_t>(scaled));

  enum { HOME, VISITOR, DRAW } outcome;
  if (knock_out)
    outcome = draws.x <= p_home ? HOME : VISITOR;
  else if (draws.x < p_home - SIM_DRAW_BAND / 2)
    outcome = HOME;
  else if (draws.x >= p_home + SIM_DRAW_BAND / 2)
    outcome = VISITOR;
  else
    outcome = DRAW;

  std::int32_t goals_home = static_cast<std::int32_t>(p_home * total);
  std::int32_t goals_visitor = static_cast<std::int32_t>(p_visitor * total);
  // The shares alone can contradict the outcome: equal teams and 44 goals give 22:22, so a home
  // win is lifted to 23:22.
  if (outcome == HOME && goals_home <= goals_visitor) goals_home = goals_visitor + 1;
  if (outcome == VISITOR && goals_visitor <= goals_home) goals_visitor = goals_home + 1;
  if (outcome == DRAW) goals_home = goals_visitor = total / 2;
  return tPlayedMatch(home, visitor, goals_home, goals_visitor);
}

}  // namespace ov
