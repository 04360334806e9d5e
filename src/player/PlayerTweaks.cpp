#include "player/PlayerTweaks.h"

#include <qapf/TweakVariable.h>
#include <qapf/Tweakable.h>

namespace ov {
namespace player_tweaks {

namespace {

using qapf::tweaking::TweakVariable;

// Created in this order before the entry function runs; their default
// texts are the set-up's defaults. Nothing reads "auto_goal_area": it is
// kept so that the file keeps its line.
TweakVariable g_gain_max("player.stats.idle_stamina_gain_per_second_max", "0.25");
TweakVariable g_gain_min("player.stats.idle_stamina_gain_per_second_min", "0.15");
TweakVariable g_deduct_run("player.stats.stamina_deduct_run_per_second", "0.45");
TweakVariable g_deduct_sprint("player.stats.stamina_deduct_sprint_per_second", "0.9");
TweakVariable g_always_fail("player.stats.always_fail_goals", "0");
TweakVariable g_fail_type("player.stats.goal_fail_type", "0");
TweakVariable g_auto_goal_area("player.stats.auto_goal_area", "0");

}  // namespace

tMatchTunables current_tunables() {
  using qapf::tweaking::parse_bool;
  using qapf::tweaking::parse_float;
  using qapf::tweaking::parse_int;
  tMatchTunables t;
  t.idle_stamina_gain_per_second_max = parse_float(g_gain_max.get_value(), 0.0f);
  t.idle_stamina_gain_per_second_min = parse_float(g_gain_min.get_value(), 0.0f);
  t.stamina_deduct_run_per_second = parse_float(g_deduct_run.get_value(), 0.25f);
  t.stamina_deduct_sprint_per_second = parse_float(g_deduct_sprint.get_value(), 0.25f);
  t.always_fail_goals = parse_bool(g_always_fail.get_value(), false);
  t.goal_fail_type = parse_int(g_fail_type.get_value(), 0);
  return t;
}

}  // namespace player_tweaks
}  // namespace ov
