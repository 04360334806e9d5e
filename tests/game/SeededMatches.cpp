/*
 * Builds one match from a seeded plan and steps it at a fixed tick length, handing every tick to
 * the caller's watcher, until the match is over or the tick budget is spent.
 */
#include "SeededMatches.h"

#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "match/MatchModel.h"
#include "match/ModelClasses.h"
#include "scripting/PythonScriptHost.h"

#include <gtest/gtest.h>

namespace vtest {

void play_seeded_match(const tSeededMatch& m, int half_seconds, int max_ticks,
                       const tTickWatch& each_tick) {
  SCOPED_TRACE(m.seed);
  ov::sb::start_headless_ogre();
  ov::register_model_classes();
  // Built once, on the first call, with OGRE and the model classes already up, then shared by
  // later calls.
  static const ov::sb::MatchBuilder builder;
  ov::sb::tMatchPlan plan;
  plan.home = m.home;
  plan.visitor = m.visitor;
  plan.seed = m.seed;
  plan.difficulty = m.difficulty;
  plan.half_time_length = half_seconds;
  plan.overtime_mode = ov::OM_NONE;
  plan.scripts = ov::bind::python_script_host_factory();
  qapf::SmartPtr<ov::sb::SandboxGame> game = builder.build(plan);
  ov::MatchModel& match = *game->get_match_model();
  const float dt = game->get_seconds_per_tick();
  // The phase is read before each update, so the watcher also sees the tick that ends the match.
  for (int t = 0; t < max_ticks && match.get_status().phase != ov::MP_OVER; ++t) {
    game->update(dt);
    each_tick(match, t, dt);
  }
  EXPECT_EQ(match.get_status().phase, ov::MP_OVER) << "the match never ended";
}

}  // namespace vtest
