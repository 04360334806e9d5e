// Fourteen bodies moving, turning, playing special clips: the same seed gives
// the same poses, positions and events to the bit, in two runs and in two
// processes; and once warm, a movement tick allocates nothing.

#include "AllocationCounter.h"
#include "BodyTestSupport.h"
#include "Digests.h"
#include "MovementScene.h"
#include "engine/Digest.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// FNV-1a after every tick over every body's stored state, the game's
// generator, the events and bones the rules read and the whole pose read.
std::uint64_t play(unsigned seed, int ticks) {
  scene::MovementScene movement(vtest::generated_parametrics(), seed);
  std::uint64_t hash = ov::DIGEST_START;
  for (int t = 0; t < ticks; ++t) {
    movement.tick();
    std::stringstream state;
    qapf::tArchive archive(static_cast<std::ostream&>(state));
    for (const auto& body : movement.get_bodies()) body->serialize(archive);
    movement.get_game().get_random().serialize(archive);
    const std::string bytes = state.str();
    ov::add_to_digest(hash, bytes.data(), bytes.size());
    for (std::uint16_t e : movement.get_events()) ov::add_to_digest(hash, &e, sizeof e);
    for (const Ogre::Vector3& b : movement.get_bones())
      ov::add_to_digest(hash, b.ptr(), 3 * sizeof(float));
    const qomgal::tPose& pose = movement.get_full_pose();
    ov::add_to_digest(hash, pose.bone_orientations.data(), sizeof(pose.bone_orientations));
    ov::add_to_digest(hash, pose.bone_positions.data(), sizeof(pose.bone_positions));
  }
  return hash;
}

constexpr int TICKS = 900;

}  // namespace

TEST(MovementDeterminism, TwoRunsGiveTheSameTicks) {
  const std::uint64_t first = play(31, TICKS);
  EXPECT_EQ(first, play(31, TICKS));
  EXPECT_NE(first, play(32, TICKS));
}

VTEST_DIGEST_IN_TWO_PROCESSES(MovementDeterminism, play(31, TICKS))

TEST(MovementAllocations, AWarmTickAllocatesNothing) {
  scene::MovementScene movement(vtest::generated_parametrics(), 8);
  // Warm: every order, special clip, hand-back and idle path has run.
  for (int t = 0; t < 600; ++t) movement.tick();
  int specials = 0, orders = 0;
  const long allocations = vtest::allocations_in([&] {
    for (int t = 0; t < 600; ++t) {
      movement.tick();
      for (const auto& body : movement.get_bodies()) {
        specials +=
            body->get_motion_controller()->get_current()->get_kind() == ov::movement::MK_SPECIAL;
        orders += body->get_movement_machine()->is_idle() ? 1 : 0;
      }
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(specials, 100) << "special clips played while counting";
  EXPECT_GT(orders, 0) << "orders finished (and new ones were given) while counting";
}
