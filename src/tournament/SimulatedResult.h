#pragma once
// The result of a match nobody plays, drawn from the two teams' overall
// ratings and the tournament's generator.
#include <cstdint>
#include <string>
#include "tournament/TournamentRecord.h"

namespace qapf {
class RandomNumberGenerator;
}

namespace ov {

// The base total of goals a simulated match is scaled to: the user's last
// match total, held within what a handball match scores. A day without a
// known total (negative goals) takes the typical one.
constexpr std::int32_t SIM_BASE_TOTAL_MIN = 50;
constexpr std::int32_t SIM_BASE_TOTAL_MAX = 66;
constexpr std::int32_t SIM_BASE_TOTAL_DEFAULT = 58;
// Width of the band around the home side's share in which a group match is
// drawn (about one match in ten).
constexpr float SIM_DRAW_BAND = 0.1f;

std::int32_t simulation_base_total(std::int32_t goals_home, std::int32_t goals_visitor);

struct tSimulationDraws {
  float x = 0.0f;      // decides the winner, 0..1
  double y = 1.0;      // scales the base total, 1..1.4
  std::int32_t n = 0;  // goals added, 0..5
};

// Three draws of the generator, in this order: x, y, n.
tSimulationDraws draw_simulation(qapf::RandomNumberGenerator& generator);

// The goals of home against visitor. Ratings not above 0 count as equal
// teams. `base_total` is used as given; `knock_out` matches are never drawn.
tPlayedMatch simulated_result(const std::string& home, const std::string& visitor,
                              std::int32_t rating_home, std::int32_t rating_visitor,
                              std::int32_t base_total, bool knock_out,
                              const tSimulationDraws& draws);

}  // namespace ov
