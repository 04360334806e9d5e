#include "PlayerTestSupport.h"

#include "MovementTestSupport.h"
#include "TestPaths.h"

namespace vtest {

// OGRE and the motion data are the movement tests' (one Root per process,
// released in their order); the collision body's resources are added.
void start_bodies() {
  ensure_ogre();
  scene::start_headless_ogre(vtest::stage_dir().string());
}

const ov::movement::tMovementParametrics& animated_bodies() {
  start_bodies();
  return staged_parametrics();
}

}  // namespace vtest
