#pragma once
// The calls behind the catalogue's names: what each query answers and what
// each order hands to its player, over the parsed parameters of one use.

#include "bind/BindingValue.h"
#include "bind/TacticalParties.h"

#include <OgreVector.h>

#include <string>
#include <vector>

namespace qapf {
class RandomNumberGenerator;
}

namespace ov {
namespace bind {

class Binding;

// One use's parameters, read once from the data's texts in declared order.
struct tParams {
  std::vector<std::string> texts;
  bool flags[4] = {false, false, false, false};  // bool words, in order
  float numbers[2] = {0.0f, 0.0f};               // numbers, in order
  Ogre::Vector2 point = Ogre::Vector2::ZERO;     // a MoveTo target, data frame
  int movement_kind = 2;                         // run
  int whole = 0;                                 // a throw kind
  std::string key;                               // a pass receiver's role key
};

tParams read_params(const Binding& binding, const std::vector<std::string>& texts);

using tCall = tBindingValue (*)(Context& context, const tParams& params);
// The call of that binding name; null for a name the catalogue lacks.
tCall find_call(const std::string& name);

}  // namespace bind
}  // namespace ov
