// AI against AI: once a match is warm, its ticks allocate nothing, the AI's
// agents and team AIs included, while the match plays on.

#include "AllocationCounter.h"
#include "MatchSim.h"

#include "ai/AgentFactory.h"
#include "ball/BallModel.h"
#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "match/MatchStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(AiMatchTicks, AWarmMatchTickAllocatesNothing) {
  for (unsigned seed : {5489u, 17u}) {
    matchsim::tMatchOptions options;
    options.home = "GER";
    options.visitor = "DEN";
    options.seed = seed;
    options.difficulty = 2;
    options.half_time_length = 1800;
    ov::ai::AgentFactory agents;
    qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(options, &agents);
    ov::MatchModel& match = *game->get_match_model();
    const float dt = game->get_seconds_per_tick();
    // A minute of play: the kick-off is taken and the team goals have all
    // been set up once.
    for (int i = 0; i < 1800; ++i) game->update(dt);
    const float clock_before = match.get_status().period_time_left;
    const Ogre::Vector3 ball_before = match.get_ball()->get_position();
    long most = 0;
    int worst_tick = -1;
    // Tick by tick, so a failure names the first tick that allocated.
    for (int i = 0; i < 1800; ++i) {
      const long allocations = vtest::allocations_in([&] { game->update(dt); });
      if (allocations > most) {
        most = allocations;
        worst_tick = i;
      }
    }
    EXPECT_EQ(most, 0) << "seed " << seed << ": tick " << worst_tick << " after the warm-up";
    EXPECT_LT(match.get_status().period_time_left, clock_before - 50.0f) << "the clock ran";
    EXPECT_NE(match.get_ball()->get_position(), ball_before) << "the ball moved";
  }
}

}  // namespace
