#include "player/PlayerTweaks.h"

#include <qapf/TweakVariable.h>
#include <qapf/Tweakable.h>

#include <string>

namespace ov {
namespace player_tweaks {

namespace {

using qapf::tweaking::TweakVariable;

// Created in this order before the entry function runs.
TweakVariable g_gain_max("player.stats.idle_stamina_gain_per_second_max", "0.25");
TweakVariable g_gain_min("player.stats.idle_stamina_gain_per_second_min", "0.15");
TweakVariable g_deduct_run("player.stats.stamina_deduct_run_per_second", "0.45");
TweakVariable g_deduct_sprint("player.stats.stamina_deduct_sprint_per_second", "0.9");
TweakVariable g_always_fail("player.stats.always_fail_goals", "0");
TweakVariable g_fail_type("player.stats.goal_fail_type", "0");
TweakVariable g_auto_goal_area("player.stats.auto_goal_area", "0");

// The parsed value of a variable, parsed again only when its text changes
// (the ticks read these every frame for every player).
template <class T>
class tCached {
 public:
  tCached(const TweakVariable& variable, T fallback) : variable_(variable), fallback_(fallback) {}
  T get() {
    const std::string& text = variable_.get_value();
    if (!parsed_ || text != text_) {
      text_ = text;
      value_ = parse(text);
      parsed_ = true;
    }
    return value_;
  }

 private:
  T parse(const std::string& text) const;

  const TweakVariable& variable_;
  T fallback_;
  std::string text_;
  T value_{};
  bool parsed_ = false;
};

template <>
float tCached<float>::parse(const std::string& text) const {
  return qapf::tweaking::parse_float(text, fallback_);
}
template <>
int tCached<int>::parse(const std::string& text) const {
  return qapf::tweaking::parse_int(text, fallback_);
}
template <>
bool tCached<bool>::parse(const std::string& text) const {
  return qapf::tweaking::parse_bool(text, fallback_);
}

}  // namespace

float idle_stamina_gain_per_second_max() {
  static tCached<float> value(g_gain_max, 0.0f);
  return value.get();
}

float idle_stamina_gain_per_second_min() {
  static tCached<float> value(g_gain_min, 0.0f);
  return value.get();
}

float stamina_deduct_run_per_second() {
  static tCached<float> value(g_deduct_run, 0.25f);
  return value.get();
}

float stamina_deduct_sprint_per_second() {
  static tCached<float> value(g_deduct_sprint, 0.25f);
  return value.get();
}

bool always_fail_goals() {
  static tCached<bool> value(g_always_fail, false);
  return value.get();
}

int goal_fail_type() {
  static tCached<int> value(g_fail_type, 0);
  return value.get();
}

}  // namespace player_tweaks
}  // namespace ov
