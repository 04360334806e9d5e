#pragma once
// A match's tunables: how fast the players tire and recover on court, and
// the developers' forced goal failures. They belong to a match's set-up
// (match/MatchSetup.h; the teams and players read them from their team) and
// so to its replay. The tweak variables "player.stats.*", registered at
// start-up in a fixed order so that "data/tweaking.cfg" reads and writes
// them, give the set-up of the next match (current_tunables); a running
// match never reads them.
#include <cstdint>

namespace ov {

struct tMatchTunables {
  // Stamina a standing player of full regeneration gains a second, and of
  // regeneration 50 (below: none).
  float idle_stamina_gain_per_second_max = 0.25f;
  float idle_stamina_gain_per_second_min = 0.15f;
  // Stamina a running (above 0.1 m/s) and a sprinting (above 5.5 m/s)
  // player loses a second.
  float stamina_deduct_run_per_second = 0.45f;
  float stamina_deduct_sprint_per_second = 0.9f;
  // Every throw at goal fails.
  bool always_fail_goals = false;
  // Above 0: a failed shot fails as failure kind goal_fail_type - 1
  // (woodwork, keeper, wide) instead of a drawn one.
  std::int32_t goal_fail_type = 0;

  bool operator==(const tMatchTunables& o) const {
    return idle_stamina_gain_per_second_max == o.idle_stamina_gain_per_second_max &&
           idle_stamina_gain_per_second_min == o.idle_stamina_gain_per_second_min &&
           stamina_deduct_run_per_second == o.stamina_deduct_run_per_second &&
           stamina_deduct_sprint_per_second == o.stamina_deduct_sprint_per_second &&
           always_fail_goals == o.always_fail_goals && goal_fail_type == o.goal_fail_type;
  }
  bool operator!=(const tMatchTunables& o) const { return !(*this == o); }
};

namespace player_tweaks {

// The tunables the tweak variables hold now; a text that does not parse
// gives its fallback (0 for the gains, 0.25 for the losses, off, 0).
tMatchTunables current_tunables();

}  // namespace player_tweaks
}  // namespace ov
