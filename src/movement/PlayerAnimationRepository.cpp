/*
 * Shares one repository among its holders by a plain count, and reads clips by name from the
 * motion folder. Nothing here keeps a clip that was read: load_track, which the base class calls
 * through, opens the file again each time.
 */
#include "movement/PlayerAnimationRepository.h"

#include <qomgal/AnimationTrack.h>
#include <qomgal/AnimationTrackSerializer.h>

#include <fstream>

namespace ov {

namespace {

PlayerAnimationRepository* g_instance = nullptr;
int g_holders = 0;

}  // namespace

PlayerAnimationRepository& PlayerAnimationRepository::acquire() {
  if (!g_instance) g_instance = new PlayerAnimationRepository();
  ++g_holders;
  return *g_instance;
}

void PlayerAnimationRepository::release() {
  // A release without a holder changes nothing, so the count stays at zero or above.
  if (g_holders == 0) return;
  // With two holders the first release leaves 1 and the instance stays; the second deletes it, and
  // references from acquire end there.
  if (--g_holders == 0) {
    delete g_instance;
    g_instance = nullptr;
  }
}

int PlayerAnimationRepository::holders() {
  return g_holders;
}

std::unique_ptr<qomgal::AnimationTrack> PlayerAnimationRepository::load_animation(
    const std::string& name) {
  // A clip name never leaves the folder.
  if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos)
    return nullptr;
  std::ifstream file("data/motion/" + name + ".qani", std::ios::binary);
  if (!file) return nullptr;
  return qomgal::AnimationTrackSerializer::read(file);
}

std::unique_ptr<qomgal::AnimationTrack> PlayerAnimationRepository::load_track(
    const std::string& name) {
  return load_animation(name);
}

}  // namespace ov
