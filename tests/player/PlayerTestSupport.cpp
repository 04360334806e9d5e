#include "PlayerTestSupport.h"

#include "TestPaths.h"

namespace vtest {

void start_bodies() {
  scene::start_headless_ogre(vtest::stage_dir().string());
}

}  // namespace vtest
