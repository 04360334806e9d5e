#pragma once
// Ties variables and getter/setter pairs of a sandbox to the tweak values
// of its tweak group: the current value is the default text, a value
// already in the group (read from its file) is applied at once, and every
// binding stores its value back when it goes. A text that does not convert
// to the binding's type is refused and changes nothing.

#include <qapf/TweakGroup.h>
#include <qapf/Tweakable.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ov::sb {

class TweakBindings {
 public:
  explicit TweakBindings(qapf::tweaking::TweakGroup& group) : group_(group) {}
  // Stores every bound value into the group, newest first.
  ~TweakBindings() { clear(); }
  TweakBindings(const TweakBindings&) = delete;
  TweakBindings& operator=(const TweakBindings&) = delete;

  qapf::tweaking::ITweakable* bind_float(const std::string& name, float& variable);
  qapf::tweaking::ITweakable* bind_string(const std::string& name, std::string& variable);
  qapf::tweaking::ITweakable* bind_float(const std::string& name, std::function<float()> getter,
                                         std::function<void(float)> setter);
  qapf::tweaking::ITweakable* bind_int(const std::string& name, std::function<int()> getter,
                                       std::function<void(int)> setter);
  qapf::tweaking::ITweakable* bind_string(const std::string& name,
                                          std::function<std::string()> getter,
                                          std::function<void(std::string)> setter);

  // Hands a text to the value of that name and its bindings, as the panel
  // does; false when a binding refused it or there is no such value.
  bool set_text(const std::string& name, const std::string& text);
  void clear();
  std::size_t size() const { return tweakables_.size(); }
  qapf::tweaking::TweakGroup& get_group() { return group_; }

 private:
  template <class T>
  qapf::tweaking::ITweakable* bind(const std::string& name, std::function<T()> getter,
                                   std::function<void(T)> setter);

  qapf::tweaking::TweakGroup& group_;
  std::vector<std::unique_ptr<qapf::tweaking::ITweakable>> tweakables_;
};

}  // namespace ov::sb
