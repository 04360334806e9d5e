/*
 * Builds the table of built-in script modules on the first call and returns that same table
 * afterwards.
 */
#include "scripting/ScriptModules.h"

namespace ov {
namespace bind {

const std::vector<tScriptModule>& get_script_modules() {
  static const std::vector<tScriptModule> modules = {
      {"myerr", &PyInit_myerr},
      {"ogre", &PyInit_ogre},
      {"std", &PyInit_std},
      {"ov", &PyInit_ov},
  };
  return modules;
}

}  // namespace bind
}  // namespace ov
