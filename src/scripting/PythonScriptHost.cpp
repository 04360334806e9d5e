#include "scripting/PythonScriptHost.h"

#include <memory>

namespace ov {
namespace bind {

void PythonScriptHost::setup(const std::string& working_dir, const std::string& scripts_folder) {
  binding_.setup(working_dir, scripts_folder);
}

tScriptMethods* PythonScriptHost::get_script_methods() {
  return &binding_.get_script_methods();
}

void install_python_script_host() {
  set_script_host_factory(
      []() -> std::unique_ptr<ScriptHost> { return std::make_unique<PythonScriptHost>(); });
}

}  // namespace bind
}  // namespace ov
