#pragma once
// The players' tweak variables ("player.stats.*"), registered at start-up in
// a fixed order so that "data/tweaking.cfg" reads and writes them. Each read
// parses the current text (with the default when it does not parse); the
// last parse is kept until the text changes.

namespace ov {
namespace player_tweaks {

float idle_stamina_gain_per_second_max();  // "0.25", default 0
float idle_stamina_gain_per_second_min();  // "0.15", default 0
float stamina_deduct_run_per_second();     // "0.45", default 0.25
float stamina_deduct_sprint_per_second();  // "0.9", default 0.25
bool always_fail_goals();                  // "0", default false
int goal_fail_type();                      // "0", default 0

}  // namespace player_tweaks
}  // namespace ov
