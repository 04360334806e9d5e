#pragma once
// Letting the ball fall at the player's feet: on the first update after its
// start the ball leaves the hand where the "ball" bone holds it, with no
// holder and no owning team.

#include "player/Action.h"

namespace ov {
namespace action {

class Drop : public Action {
  QAPF_TYPE_RECORD(Drop, Action)
 public:
  explicit Drop(PlayerModel* owner) : Action(AT_DROP, owner) {}

  void start() override;
  void update(float dt) override;
  // Reason 1 (the ball is lost): a stop that is not forced.
  void on_interrupt(int reason) override;
  // The base fields and the busy flag.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game) override;
};

}  // namespace action
}  // namespace ov
