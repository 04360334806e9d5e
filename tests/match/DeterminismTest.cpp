// The same set-up, seed and throws give the same ticks, to the bit, in two
// runs, in two processes and against the checked-in digest.

#include "MatchTestSupport.h"
#include "TestPaths.h"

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

void add_bytes(std::uint64_t& hash, const std::string& bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
}

// FNV-1a after every tick over the ball's stored state, or with `whole` over
// every model's stored state in creation order, the game's generator and the
// tick.
std::uint64_t play(unsigned seed, int ticks, bool whole = false) {
  FakeMatch match;
  match.state = ov::MS_NONE;
  qapf::SmartPtr<BallGame> game(new BallGame(&match, seed));
  ov::BallModel& ball = *game->ball;
  ball.set_in_play(true);
  std::uint64_t hash = 1469598103934665603ull;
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
    add_bytes(hash, state.str());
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
  const auto golden = vtest::source_dir() / "tests/match/fixtures/determinism.golden";
  char now[32];
  std::snprintf(now, sizeof(now), "%016llx",
                static_cast<unsigned long long>(play(1234, TICKS, true)));
  if (std::getenv("VELMORA_UPDATE_GOLDEN")) std::ofstream(golden) << now << "\n";
  std::string expected;
  std::ifstream(golden) >> expected;
  EXPECT_EQ(now, expected) << "what a tick computes changed; see the comment above";
}

TEST(Determinism, TwoRunsGiveTheSameTicks) {
  const std::uint64_t first = play(1234, TICKS);
  EXPECT_EQ(first, play(1234, TICKS));
  EXPECT_NE(first, play(1235, TICKS));
}

// Prints the digest for the two-process test; skipped otherwise.
TEST(Determinism, DigestForAnotherProcess) {
  if (!std::getenv("VELMORA_MATCH_DIGEST")) GTEST_SKIP() << "run by TwoProcessesGiveTheSameTicks";
  std::printf("DIGEST %llu\n", static_cast<unsigned long long>(play(1234, TICKS)));
}

TEST(Determinism, TwoProcessesGiveTheSameTicks) {
  if (std::getenv("VELMORA_MATCH_DIGEST")) GTEST_SKIP();
  // A fresh process lays out its heap differently (address randomisation).
  const std::string command = "VELMORA_MATCH_DIGEST=1 /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_filter=Determinism.DigestForAnotherProcess 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  unsigned long long other = 0;
  char line[256];
  bool found = false;
  while (std::fgets(line, sizeof(line), pipe))
    if (std::sscanf(line, "DIGEST %llu", &other) == 1) found = true;
  pclose(pipe);
  ASSERT_TRUE(found);
  EXPECT_EQ(other, play(1234, TICKS));
}
