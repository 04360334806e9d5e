/*
 * Turns variables and getter/setter pairs into tweakables tied to named values of a tweak group.
 * The public overloads all end in the one template, which keeps the new tweakable in a list; clear
 * walks that list backwards and writes the current values to the group. The group, and whatever
 * the getters and setters refer to, must outlive the bindings.
 */
#include "game/TweakBindings.h"

#include <boost/lexical_cast.hpp>

namespace ov::sb {

// Defined here and instantiated by the wrappers below, so a further value type needs its own
// wrapper in this file.
template <class T>
qapf::tweaking::ITweakable* TweakBindings::bind(const std::string& name, std::function<T()> getter,
                                                std::function<void(T)> setter) {
  const std::string default_text = boost::lexical_cast<std::string>(getter());
  qapf::tweaking::TweakValue* value = group_.get_value(name, default_text);
  auto tweakable = std::make_unique<qapf::tweaking::EncapsulatedTweakable<T>>(
      value, std::move(setter), std::move(getter));
  tweakables_.push_back(std::move(tweakable));
  // The returned pointer stays valid as the list grows, because the vector moves its unique_ptrs
  // and not the objects; clear ends its life.
  return tweakables_.back().get();
}

qapf::tweaking::ITweakable* TweakBindings::bind_float(const std::string& name, float& variable) {
  // The lambdas copy the address, so the variable must neither move nor go before its binding.
  float* v = &variable;
  return bind<float>(
      name, [v] { return *v; }, [v](float x) { *v = x; });
}

qapf::tweaking::ITweakable* TweakBindings::bind_string(const std::string& name,
                                                       std::string& variable) {
  std::string* v = &variable;
  return bind<std::string>(
      name, [v] { return *v; }, [v](std::string x) { *v = std::move(x); });
}

qapf::tweaking::ITweakable* TweakBindings::bind_float(const std::string& name,
                                                      std::function<float()> getter,
                                                      std::function<void(float)> setter) {
  return bind<float>(name, std::move(getter), std::move(setter));
}

qapf::tweaking::ITweakable* TweakBindings::bind_int(const std::string& name,
                                                    std::function<int()> getter,
                                                    std::function<void(int)> setter) {
  return bind<int>(name, std::move(getter), std::move(setter));
}

qapf::tweaking::ITweakable* TweakBindings::bind_string(const std::string& name,
                                                       std::function<std::string()> getter,
                                                       std::function<void(std::string)> setter) {
  return bind<std::string>(name, std::move(getter), std::move(setter));
}

bool TweakBindings::set_text(const std::string& name, const std::string& text) {
  const auto& values = group_.get_values();
  const auto it = values.find(name);
  if (it == values.end()) return false;
  // A refused text leaves the stored one as it was.
  const std::string before = it->second->get_value();
  if (it->second->set(text)) return true;
  it->second->assign(before);
  return false;
}

void TweakBindings::clear() {
  while (!tweakables_.empty()) {
    qapf::tweaking::ITweakable* t = tweakables_.back().get();
    // The text is fetched while the tweakable still exists, then the tweakable is dropped. If two
    // bindings share a value, the older one is stored last and its text remains.
    if (qapf::tweaking::TweakValue* value = t->get_tweak_value())
      value->assign(t->get_value_string());
    tweakables_.pop_back();
  }
}

}  // namespace ov::sb
