// Fourteen bodies moving, turning, playing special clips: the same seed gives
// the same poses, positions and events to the bit, in two runs and in two
// processes; and once warm, a movement tick allocates nothing.

#include "AllocationCounter.h"
#include "BodyTestSupport.h"
#include "MovementScene.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

void add_bytes(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
}

// FNV-1a after every tick over every body's stored state, the game's
// generator, the events and bones the rules read and the whole pose read.
std::uint64_t play(unsigned seed, int ticks) {
  scene::MovementScene movement(vtest::generated_parametrics(), seed);
  std::uint64_t hash = 1469598103934665603ull;
  for (int t = 0; t < ticks; ++t) {
    movement.tick();
    std::stringstream state;
    qapf::tArchive archive(static_cast<std::ostream&>(state));
    for (const auto& body : movement.get_bodies()) body->serialize(archive);
    movement.get_game().get_random().serialize(archive);
    const std::string bytes = state.str();
    add_bytes(hash, bytes.data(), bytes.size());
    for (std::uint16_t e : movement.get_events()) add_bytes(hash, &e, sizeof e);
    for (const Ogre::Vector3& b : movement.get_bones()) add_bytes(hash, b.ptr(), 3 * sizeof(float));
    const qomgal::tPose& pose = movement.get_full_pose();
    add_bytes(hash, pose.bone_orientations.data(), sizeof(pose.bone_orientations));
    add_bytes(hash, pose.bone_positions.data(), sizeof(pose.bone_positions));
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

// Prints the digest for the two-process test; skipped otherwise.
TEST(MovementDeterminism, DigestForAnotherProcess) {
  if (!std::getenv("VELMORA_MOVEMENT_DIGEST"))
    GTEST_SKIP() << "run by TwoProcessesGiveTheSameTicks";
  std::printf("DIGEST %llu\n", static_cast<unsigned long long>(play(31, TICKS)));
}

TEST(MovementDeterminism, TwoProcessesGiveTheSameTicks) {
  if (std::getenv("VELMORA_MOVEMENT_DIGEST")) GTEST_SKIP();
  // A fresh process lays out its heap differently (address randomisation).
  const std::string command = "VELMORA_MOVEMENT_DIGEST=1 /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_filter=MovementDeterminism.DigestForAnotherProcess "
                              "2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  unsigned long long other = 0;
  char line[256];
  bool found = false;
  while (std::fgets(line, sizeof(line), pipe))
    if (std::sscanf(line, "DIGEST %llu", &other) == 1) found = true;
  pclose(pipe);
  ASSERT_TRUE(found);
  EXPECT_EQ(other, play(31, TICKS));
}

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
