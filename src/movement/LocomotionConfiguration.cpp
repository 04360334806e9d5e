/*
 * Turns a set's name into its eLocomotionSet value by exact comparison, with a misspelt or empty
 * name silently giving running.
 */
#include "movement/LocomotionConfiguration.h"

namespace ov {
namespace movement {

int locomotion_set_from_name(const std::string& name) {
  if (name == "dribbling") return LS_DRIBBLING;
  if (name == "keeper") return LS_KEEPER;
  if (name == "keeper7m") return LS_KEEPER_7M;
  if (name == "guardwalk") return LS_GUARD_WALK;
  return LS_RUNNING;
}

}  // namespace movement
}  // namespace ov
