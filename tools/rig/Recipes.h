#pragma once
// The readable motion recipes under content/motion/recipes: one or more
// files whose root element is <motion>, holding
//   <gait name=... set=... velocity="left forward" frames=... .../>
//   <action name=... length=... space=...> <key t=... ball="..."/> <event .../> </action>
//   <action name=... mirror="source"/>              the source mirrored
//   <pair name=... holder=... held=...> <holder>keys</holder> <held>keys</held> </pair>
//   <template name=...> one gait, action or pair with ${var} in its attributes </template>
//   <sweep template=...> <row var="value" .../> ... </sweep>
// Names are unique over all files; every clip's name is its file's stem.

#include "Action.h"
#include "Gait.h"

#include <string>
#include <vector>

namespace rig {

struct tRecipeSet {
  std::vector<tGaitRecipe> gaits;
  std::vector<tActionRecipe> actions;
  std::vector<tPairRecipe> pairs;
  // Speed limits per locomotion set: forward, backward, side (m/s), turn (rad/s).
  struct tLimits {
    std::string set;
    float forward = 0, backward = 0, side = 0, turn = 0;
  };
  std::vector<tLimits> limits;

  std::size_t clip_count() const { return gaits.size() + actions.size() + 2 * pairs.size(); }
};

// Reads every file in order; raises std::runtime_error naming the file and
// the element of the first fault.
tRecipeSet load_recipes(const std::vector<std::string>& paths);

}  // namespace rig
