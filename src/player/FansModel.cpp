/*
 * Counts down four crowd timers, tells the views which are still above zero, and saves and
 * restores the remaining times.
 */
#include "player/FansModel.h"

#include <qapf/Archive.h>

namespace ov {

FansModel::FansModel(qapf::Environment* game) : Model(game) {}

void FansModel::update(float dt) {
  // A timer may finish below zero: 0.01 less a dt of 0.02 leaves -0.01, which then stays put and
  // reads as off.
  for (float* timer : {&referee_timer, &failed_attack_timer, &cheer_timer, &goal_timer})
    if (*timer > 0.0f) *timer -= dt;
  tAtmosphere atmosphere;
  atmosphere.referee = referee_timer > 0.0f;
  atmosphere.failed_attack = failed_attack_timer > 0.0f;
  atmosphere.cheer = cheer_timer > 0.0f;
  atmosphere.goal = goal_timer > 0.0f;
  notify_views(&atmosphere);
}

void FansModel::serialize(qapf::tArchive& archive) {
  Model::serialize(archive);
  if (!archive.out) return;
  // This order must match deserialize; it differs from the one in update.
  for (float timer : {cheer_timer, referee_timer, failed_attack_timer, goal_timer})
    archive.write<float>(timer);
}

void FansModel::deserialize(qapf::tArchive& archive) {
  Model::deserialize(archive);
  if (!archive.in) return;
  for (float* timer : {&cheer_timer, &referee_timer, &failed_attack_timer, &goal_timer})
    *timer = archive.read<float>();
}

}  // namespace ov
