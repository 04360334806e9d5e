// A tick of fourteen players running with their bodies, look-at and
// executors allocates nothing once warm, and comes out bit for bit the same
// in two runs and in two processes.

#include "AllocationCounter.h"
#include "Digests.h"
#include "PlayerTestSupport.h"
#include "engine/Digest.h"
#include "player/PlayerCollision.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

using namespace vtest;

namespace {

// FNV-1a over every model's stored state, in creation order, the game's
// generator and every player's stamina and look angle, after each tick.
std::uint64_t play(unsigned seed, int ticks, bool animated) {
  start_bodies();
  FakeTeamMatch match;
  tTeamGameSetup setup;
  setup.bodies = true;
  setup.seed = seed;
  if (animated) setup.motion = &animated_bodies();
  qapf::SmartPtr<TeamGame> game(new TeamGame(match, setup));
  scene::Scrimmage scrimmage(*game, match);
  std::uint64_t hash = ov::DIGEST_START;
  for (int t = 0; t < ticks; ++t) {
    scrimmage.tick();
    std::stringstream state;
    qapf::tArchive archive(static_cast<std::ostream&>(state));
    for (const auto& model : game->get_models()) model->serialize(archive);
    game->get_random().serialize(archive);
    for (ov::PlayerModel* p : scrimmage.get_players()) {
      archive.write<float>(p->get_stamina());
      archive.write<float>(p->get_motion().get_heading_angle());
    }
    ov::add_to_digest(hash, state.str());
  }
  return hash;
}

constexpr int ALLOCATION_TICKS = 900;

void expect_warm_ticks_allocate_nothing(bool animated);

}  // namespace

TEST(PlayerTicks, WarmTicksAllocateNothing) {
  for (bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated bodies" : "gliding bodies");
    expect_warm_ticks_allocate_nothing(animated);
  }
}

namespace {

void expect_warm_ticks_allocate_nothing(bool animated) {
  start_bodies();
  FakeTeamMatch match;
  tTeamGameSetup setup;
  setup.bodies = true;
  if (animated) setup.motion = &animated_bodies();
  qapf::SmartPtr<TeamGame> game(new TeamGame(match, setup));
  scene::Scrimmage scrimmage(*game, match);
  for (int i = 0; i < 120; ++i) scrimmage.tick();
  const std::uint64_t placements = game->get_player_collision()->get_placement_count();
  int steps = 0;
  for (ov::PlayerModel* p : scrimmage.get_players()) steps += p->get_step_count();
  const long allocations = vtest::allocations_in([&] {
    for (int i = 0; i < 600; ++i) scrimmage.tick();
  });
  EXPECT_EQ(allocations, 0);
  // The ticks did the work: bodies were skinned, feet stepped.
  EXPECT_GT(game->get_player_collision()->get_placement_count(), placements + 20);
  int later_steps = 0;
  for (ov::PlayerModel* p : scrimmage.get_players()) later_steps += p->get_step_count();
  EXPECT_GT(later_steps, steps + 100);
}

}  // namespace

TEST(PlayerTicks, TwoRunsGiveTheSameTicks) {
  for (bool animated : {false, true}) {
    const std::uint64_t first = play(77, ALLOCATION_TICKS, animated);
    EXPECT_EQ(first, play(77, ALLOCATION_TICKS, animated)) << animated;
    EXPECT_NE(first, play(78, ALLOCATION_TICKS, animated)) << animated;
  }
}

VTEST_DIGEST_IN_TWO_PROCESSES(PlayerTicks, play(77, ALLOCATION_TICKS, true))
