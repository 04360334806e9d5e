/*
 * Maps an action type to a new object of the class that implements it, owned by the caller.
 */
#include "action/Block.h"
#include "action/Catch.h"
#include "action/Deke.h"
#include "action/Drop.h"
#include "action/Hold.h"
#include "action/KeeperBlock.h"
#include "action/Pass.h"
#include "action/Throw.h"
#include "player/Action.h"

namespace ov {
namespace action {

std::unique_ptr<Action> create_action(eActionType id, PlayerModel* owner) {
  switch (id) {
    case AT_BLOCK:
      return std::make_unique<Block>(owner);
    case AT_KEEPER_BLOCK:
      return std::make_unique<KeeperBlock>(owner);
    case AT_PASS:
      return std::make_unique<Pass>(owner);
    case AT_CATCH:
      return std::make_unique<Catch>(owner);
    case AT_THROW:
      return std::make_unique<Throw>(owner);
    case AT_GRAB:
      return std::make_unique<Grab>(owner);
    case AT_DROP:
      return std::make_unique<Drop>(owner);
    case AT_HOLD:
      return std::make_unique<Hold>(owner);
    // start_behold casts the requested action to BeHold, so this type has to stay paired with that
    // class.
    case AT_BEHOLD:
      return std::make_unique<BeHold>(owner);
    case AT_DEKE:
      return std::make_unique<Deke>(owner);
    // Types without a class of their own get the plain Action, which is told its id; the classes
    // above receive only the owner.
    default:
      return std::make_unique<Action>(id, owner);
  }
}

}  // namespace action
}  // namespace ov
