#pragma once
// The crowd: four reaction timers that the match and its set-piece states
// set, turned every tick into an atmosphere notice for the crowd's sound.

#include "engine/Model.h"

#include <qapf/Notification.h>

namespace ov {

// Which crowd reactions are running (each of its timer above 0).
struct tAtmosphere : public qapf::tNotifyViewParameter {
  bool referee = false;
  bool failed_attack = false;
  bool cheer = false;
  bool goal = false;
};

class FansModel : public Model {
  QAPF_TYPE_RECORD(FansModel, Model)
 public:
  explicit FansModel(qapf::Environment* game);

  // Each running timer loses dt; the views then hear the four flags, every
  // tick, changed or not.
  void update(float dt) override;
  // Cheer, referee, failed-attack and goal timers (float32 each).
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;

  // Seconds; the match sets them directly.
  float referee_timer = 0.0f;
  float failed_attack_timer = 0.0f;
  float cheer_timer = 0.0f;
  float goal_timer = 0.0f;
};

}  // namespace ov
