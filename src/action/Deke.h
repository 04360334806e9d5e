#pragma once
// The ball holder's feint to one side: one of two named clips of the
// string-selection motion space, started as soon as the body may be
// interrupted (within 1 s). Never busy: an interruption stops it at once.

#include "player/Action.h"

namespace ov {
namespace action {

class Deke : public Action {
  QAPF_TYPE_RECORD(Deke, Action)
 public:
  enum eDirection : std::int32_t { LEFT_TO_RIGHT = 0, RIGHT_TO_LEFT = 1 };
  // "deke_left_to_right", "deke_right_to_left"; null for another index.
  static const char* clip_name(std::int32_t direction);

  explicit Deke(PlayerModel* owner) : Action(AT_DEKE, owner) {}

  void set_direction(std::int32_t direction) { direction_ = direction; }
  void order_deke(std::int32_t direction) override { set_direction(direction); }
  std::int32_t get_direction() const { return direction_; }

  void start() override;
  void update(float dt) override;
  // Reason 0 stops unless the match is playing; reason 1 stops.
  void on_interrupt(int reason) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game) override;
  void on_finished() override;

  bool is_started() const { return started_; }
  float get_remaining() const { return timer_left_; }

 private:
  void begin();

  std::int32_t direction_ = LEFT_TO_RIGHT;
  float timer_left_ = 0.0f;  // seconds
  bool started_ = false;
};

}  // namespace action
}  // namespace ov
