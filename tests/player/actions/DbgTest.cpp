#include <gtest/gtest.h>
#include <cstdio>
#include "ActionTestSupport.h"
#include "data/PlayerEntry.h"
using namespace vtest;
TEST(Dbg, BT) {
  ActionScene s(tActionSceneSetup{true, 1});
  auto& k = s.visitor_keeper();
  auto& e = k.get_entry();
  auto& v = e.get_status_values();
  std::printf("keeper %s ll %d rl %d lh %d rh %d factor %.2f\n", e.get_short_name().c_str(),
              v.left_leg(), v.right_leg(), v.left_hand(), v.right_hand(), e.get_factor());
  for (int i = 0; i < 5; ++i) {
    auto r = e.get_block_target(Ogre::Vector2(0, -1), k.get_random_generator());
    auto c = e.get_block_target(Ogre::Vector2(0, 0), k.get_random_generator());
    std::printf("(0,-1) -> %.2f %.2f   (0,0) -> %.2f %.2f\n", r.x, r.y, c.x, c.y);
  }
}
