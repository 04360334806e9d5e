// "data/tweaking.cfg": key/value lines set the registered variables of that
// name and skip the rest without harm; what was set saves and loads back
// unchanged, as long as the value can stand in a line of its own (no
// line break, not starting with a separator).

#include "FuzzSupport.h"

#include <qapf/TweakVariable.h>

#include <string>
#include <vector>

namespace {

using qapf::tweaking::TweakVariable;

TweakVariable g_speed("ball.speed", "12.5");
TweakVariable g_title("menu.title", "Velmora");
TweakVariable g_empty("empty", "");
TweakVariable g_twice("twice", "first");
TweakVariable g_twice_again("twice", "second");

std::vector<TweakVariable*> variables() {
  std::vector<TweakVariable*> out;
  for (TweakVariable* v = TweakVariable::get_first(); v; v = v->get_next()) out.push_back(v);
  return out;
}

bool stands_alone(const std::string& value) {
  return value.find_first_of("\r\n") == std::string::npos &&
         (value.empty() || std::string("\t:= ").find(value[0]) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = vfuzz::scratch_path("tweaking.cfg");
  static const std::string saved = vfuzz::scratch_path("saved.cfg");
  for (TweakVariable* v : variables()) v->set_value("default");
  vfuzz::write_file(path, data, size);

  const int applied = qapf::tweaking::load_tweak_variables(path);
  VFUZZ_CHECK(applied >= 0);

  std::vector<std::string> values;
  for (TweakVariable* v : variables()) values.push_back(v->get_value());
  qapf::tweaking::save_tweak_variables(saved);
  for (TweakVariable* v : variables()) v->set_value("default");
  qapf::tweaking::load_tweak_variables(saved);
  const std::vector<TweakVariable*> all = variables();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Every variable of a name takes the last line for it, so twins agree.
    if (stands_alone(values[i])) VFUZZ_CHECK(all[i]->get_value() == values[i]);
  }
  return 0;
}
