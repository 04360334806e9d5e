// A short match played from the kick-off through both halves, extra time
// and the shoot-out to its result; and the same match again, in this and in
// another process, tick for tick.

#include "Digests.h"
#include "MatchScene.h"
#include "engine/Digest.h"

#include "match/MatchListener.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using scene::MatchDirector;

namespace {

struct tStep {
  int state;
  int phase;
  bool operator==(const tStep& o) const { return state == o.state && phase == o.phase; }
};

class OverListener : public ov::MatchListener {
 public:
  void on_match_over() override { ++over; }
  int over = 0;
};

// The script: one goal for the home team in the first half, one for the
// visitor in the second, none in extra time; in the shoot-out every visitor
// attempt is saved.
struct tScriptedMatch {
  explicit tScriptedMatch(unsigned seed) {
    setup.half_time_length = 20;
    setup.overtime_mode = ov::OM_EXTRA_TIME;
    setup.seed = seed;
    game = scene::make_match_game(setup);
    director = std::make_unique<MatchDirector>(*game);
    director->set_shootout_script([](int attempt) { return attempt % 2 == 0; });
    director->match().add_listener(&listener);
    director->match().set_period_callback([this] { ++periods; });
  }
  ~tScriptedMatch() { director->match().remove_listener(&listener); }

  // One tick of the script; false once the match is over.
  bool step() {
    ov::MatchModel& match = director->match();
    const ov::tMatchStatus& status = match.get_status();
    if (status.phase == ov::MP_OVER) return false;
    if (match.get_current_state_id() == ov::MS_PLAYING && !director->has_pending_shot() &&
        status.period_time_left < 15.0f && status.period_time_left > 5.0f) {
      if (status.phase == ov::MP_FIRST_HALF && status.home.goals == 0)
        director->shoot(*match.get_home_team(), true);
      if (status.phase == ov::MP_SECOND_HALF && status.visitor.goals == 0)
        director->shoot(*match.get_visitor_team(), true);
    }
    director->tick();
    const tStep now{match.get_current_state_id(), match.get_status().phase};
    if (trace.empty() || !(trace.back() == now)) trace.push_back(now);
    return true;
  }

  scene::tMatchGameSetup setup;
  qapf::SmartPtr<ov::sb::SandboxGame> game;
  std::unique_ptr<MatchDirector> director;
  OverListener listener;
  int periods = 0;
  std::vector<tStep> trace;
};

constexpr int MATCH_LIMIT = 30 * 60 * 20;  // ticks

bool seen(const std::vector<tStep>& trace, tStep step) {
  for (const tStep& s : trace)
    if (s == step) return true;
  return false;
}

// FNV-1a over every model's stored state, the match status, the generator
// and the tick, after every tick of the scripted match.
std::uint64_t play(unsigned seed) {
  tScriptedMatch m(seed);
  std::uint64_t hash = ov::DIGEST_START;
  for (int t = 0; t < MATCH_LIMIT && m.step(); ++t) {
    std::stringstream state;
    qapf::tArchive archive(static_cast<std::ostream&>(state));
    for (const auto& model : m.game->get_models()) model->serialize(archive);
    ov::write_match_status(archive, m.director->match().get_status());
    m.game->get_random().serialize(archive);
    archive.write<std::uint32_t>(m.game->get_tick());
    ov::add_to_digest(hash, state.str());
  }
  return hash;
}

}  // namespace

TEST(ScriptedMatch, PlaysBothHalvesExtraTimeAndTheShootoutToAResult) {
  tScriptedMatch m(4321);
  ov::MatchModel& match = m.director->match();
  ov::TeamModel* home = match.get_home_team();

  // Before the shoot-out: the goals of the script, and extra time after the draw.
  for (int t = 0; t < MATCH_LIMIT && match.get_current_state_id() != ov::MS_7MDECISION; ++t)
    m.step();
  ASSERT_EQ(match.get_current_state_id(), ov::MS_7MDECISION);
  EXPECT_EQ(match.get_status().home.goals, 1);
  EXPECT_EQ(match.get_status().visitor.goals, 1);
  EXPECT_EQ(match.get_status().phase, ov::MP_SHOOTOUT);
  EXPECT_EQ(match.get_clock_text(-1), "80 : 00");
  auto* decision = static_cast<ov::MatchState7MDecision*>(match.get_current_state());
  ov::SevenMeterGame* shootout = decision->get_shootout();
  ASSERT_NE(shootout, nullptr);
  EXPECT_EQ(shootout->get_seconds_per_tick(), m.game->get_seconds_per_tick());
  EXPECT_EQ(shootout->get_home_keeper(), home->get_keeper());

  // The shoot-out runs to its decision; the home team wins it.
  int home_goals = 0;
  int visitor_goals = 0;
  for (int t = 0; t < MATCH_LIMIT && match.get_status().phase != ov::MP_OVER; ++t) {
    if (ov::SevenMeterGame* running = decision->get_shootout()) {
      home_goals = running->get_home_goals();
      visitor_goals = running->get_visitor_goals();
    }
    m.step();
  }
  ASSERT_EQ(match.get_status().phase, ov::MP_OVER);
  EXPECT_EQ(visitor_goals, 0) << "every visitor attempt was saved";
  EXPECT_GT(home_goals, 0);
  EXPECT_EQ(match.get_status().home.goals, 1 + home_goals);
  EXPECT_EQ(match.get_status().visitor.goals, 1);

  // The way there: both halves and both extra times, each opened by a kick-off.
  for (int phase : {ov::MP_FIRST_HALF, ov::MP_SECOND_HALF, ov::MP_EXTRA_1_FIRST,
                    ov::MP_EXTRA_1_SECOND, ov::MP_EXTRA_2_FIRST, ov::MP_EXTRA_2_SECOND}) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    EXPECT_TRUE(seen(m.trace, {ov::MS_GOTOFIELD, phase}));
    EXPECT_TRUE(seen(m.trace, {ov::MS_KICKOFF, phase}));
    EXPECT_TRUE(seen(m.trace, {ov::MS_PLAYING, phase}));
    EXPECT_TRUE(seen(m.trace, {ov::MS_LEAVEFIELD, phase}));
  }
  // A new period began five times after the first, and once more for the decision.
  EXPECT_EQ(m.periods, 6);
  // The match is over once, however long the game keeps running.
  for (int t = 0; t < 30; ++t) m.game->update(m.game->get_seconds_per_tick());
  EXPECT_EQ(m.listener.over, 1);
  EXPECT_EQ(match.get_current_state(), nullptr);
}

TEST(ScriptedMatch, TwoRunsGiveTheSameTicks) {
  const std::uint64_t first = play(77);
  EXPECT_EQ(first, play(77));
  EXPECT_NE(first, play(78));
}

VTEST_DIGEST_IN_TWO_PROCESSES(ScriptedMatch, play(77))

TEST(ScriptedMatch, DrawWithoutOvertimeEndsAndADrawWithTheDecisionGoesStraightToIt) {
  for (std::int32_t mode : {ov::OM_NONE, ov::OM_7M}) {
    SCOPED_TRACE(mode);
    scene::tMatchGameSetup setup;
    setup.half_time_length = 5;
    setup.overtime_mode = mode;
    auto game = scene::make_match_game(setup);
    MatchDirector director(*game);
    ov::MatchModel& match = director.match();
    ASSERT_TRUE(director.run_until(
        [&] {
          return match.get_status().phase == ov::MP_OVER ||
                 match.get_current_state_id() == ov::MS_7MDECISION;
        },
        30 * 120));
    EXPECT_EQ(match.get_status().home.goals, match.get_status().visitor.goals);
    if (mode == ov::OM_NONE) {
      EXPECT_EQ(match.get_status().phase, ov::MP_OVER);
    } else {
      EXPECT_EQ(match.get_status().phase, ov::MP_SECOND_HALF) << "the phase stays";
      EXPECT_EQ(match.get_clock_text(-1), "60 : 00");
    }
  }
}
