// The same set-up, seed and throws give the same ticks, to the bit, in two
// runs, in two processes and against the checked-in digest.

#include "Digests.h"
#include "MatchTestSupport.h"
#include "TestPaths.h"
#include "engine/Digest.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace vtest;

namespace {

// A shot, raised as a game command for a later tick.
class ShotCommand : public ov::GameCommand {
 public:
  ShotCommand(ov::Model* ball, float delay, Ogre::Vector3 from, Ogre::Vector3 to, float speed)
      : GameCommand(ball, delay), from(from), to(to), speed(speed) {}
  void Dispatch(ov::Model* model) override {
    throw_ball(*dynamic_cast<ov::BallModel*>(model), from, to, speed);
  }
  Ogre::Vector3 from, to;
  float speed;
};

// FNV-1a after every tick over the ball's stored state, or with `whole` over
// every model's stored state in creation order, the game's generator and the
// tick.
std::uint64_t play(unsigned seed, int ticks, bool whole = false) {
  FakeMatch match;
  match.state = ov::MS_NONE;
  qapf::SmartPtr<BallGame> game(new BallGame(&match, seed));
  ov::BallModel& ball = *game->ball;
  ball.set_in_play(true);
  std::uint64_t hash = ov::DIGEST_START;
  for (int t = 0; t < ticks; ++t) {
    if (t % 45 == 0) {
      // A throw from a random spot at a random target, drawn from the game's generator.
      ov::Model& random = ball;
      const Ogre::Vector3 from(random.random_range(-9.0f, 9.0f), random.random_range(0.5f, 2.5f),
                               random.random_range(-18.0f, 18.0f));
      const Ogre::Vector3 to(random.random_range(-3.0f, 3.0f), random.random_range(0.0f, 3.0f),
                             random.random(0, 1) ? 21.0f : -21.0f);
      const float speed = random.random_range(8.0f, 25.0f);
      qapf::SmartPtr<ov::GameCommand> shot(
          new ShotCommand(&ball, 0.1f * random.random(0, 3), from, to, speed));
      game->raise_command(shot, false);
    }
    game->update(game->get_seconds_per_tick());
    std::stringstream state;
    qapf::tArchive archive(static_cast<std::ostream&>(state));
    if (whole) {
      for (const auto& model : game->get_models()) model->serialize(archive);
      game->get_random().serialize(archive);
      archive.write<std::uint32_t>(game->get_tick());
    } else {
      ball.serialize(archive);
    }
    ov::add_to_digest(hash, state.str());
  }
  return hash;
}

constexpr int TICKS = 3000;

}  // namespace

// A checked-in digest of a seeded, command-driven run: a change to what a
// tick computes shows here even when both runs of one binary agree. When a
// change is meant: VELMORA_UPDATE_GOLDEN=1 ctest -R sim_tests, then commit
// tests/match/fixtures/determinism.golden with the reason.
TEST(Determinism, SeededRunMatchesTheGoldenDigest) {
  vtest::expect_golden_digest("tests/match/fixtures/determinism.golden", play(1234, TICKS, true));
}

TEST(Determinism, TwoRunsGiveTheSameTicks) {
  const std::uint64_t first = play(1234, TICKS);
  EXPECT_EQ(first, play(1234, TICKS));
  EXPECT_NE(first, play(1235, TICKS));
}

VTEST_DIGEST_IN_TWO_PROCESSES(Determinism, play(1234, TICKS))
