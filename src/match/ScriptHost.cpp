/*
 * Keeps one interpreter factory for the whole program and makes hosts from it on request.
 */
#include "match/ScriptHost.h"

#include <utility>

namespace ov {

namespace {
ScriptHostFactory& factory_slot() {
  // Constructed on the first call, so a factory can be installed even during static
  // initialisation.
  static ScriptHostFactory factory;
  return factory;
}
}  // namespace

void set_script_host_factory(ScriptHostFactory factory) {
  factory_slot() = std::move(factory);
}

std::unique_ptr<ScriptHost> create_script_host() {
  return factory_slot() ? factory_slot()() : nullptr;
}

}  // namespace ov
