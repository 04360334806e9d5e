// A match's tunables (how fast the players tire, forced goal failures) are
// its own: two matches of one process with different tunables never see
// each other's, and the replay carries them, so a playback on a game of
// other tunables repeats the live match.

#include "engine/Digest.h"
#include "engine/StoredReplay.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "match/MatchModel.h"
#include "match/ModelClasses.h"
#include "player/PlayerModel.h"
#include "player/PlayerTweaks.h"
#include "player/TeamModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const ov::sb::MatchBuilder& tunables_builder() {
  ov::sb::start_headless_ogre();
  ov::register_model_classes();
  static const ov::sb::MatchBuilder built;
  return built;
}

ov::sb::tMatchPlan tunables_plan(const ov::tMatchTunables& tunables) {
  ov::sb::tMatchPlan plan;
  plan.home = "NOR";
  plan.visitor = "CRO";
  plan.seed = 4242;
  plan.half_time_length = 40;
  plan.overtime_mode = ov::OM_NONE;
  plan.tunables = tunables;
  return plan;
}

// Players who tire ten times as fast and never score.
ov::tMatchTunables tired_and_failing() {
  ov::tMatchTunables t;
  t.idle_stamina_gain_per_second_max = 0.0f;
  t.idle_stamina_gain_per_second_min = 0.0f;
  t.stamina_deduct_run_per_second = 4.5f;
  t.stamina_deduct_sprint_per_second = 9.0f;
  t.always_fail_goals = true;
  t.goal_fail_type = 3;
  return t;
}

void tunables_tick(ov::sb::SandboxGame& game) {
  game.update(game.get_seconds_per_tick());
}

float court_stamina(ov::sb::SandboxGame& game) {
  float sum = 0.0f;
  for (const ov::TeamModel* team :
       {game.get_match_model()->get_home_team(), game.get_match_model()->get_visitor_team()})
    for (const ov::PlayerModel* player : team->get_players()) sum += player->get_stamina();
  return sum;
}

constexpr int TUNABLES_TICKS = 30 * 30;

TEST(MatchTunables, TwoMatchesOfOneProcessKeepTheirOwnTunables) {
  const ov::tMatchTunables plain_tunables;
  std::vector<std::uint64_t> alone;
  {
    qapf::SmartPtr<ov::sb::SandboxGame> game =
        tunables_builder().build(tunables_plan(plain_tunables));
    for (int t = 0; t < TUNABLES_TICKS; ++t) {
      tunables_tick(*game);
      alone.push_back(ov::digest_of(game->write_state()));
    }
  }
  // The same match again, tick for tick in turn with one of other tunables.
  qapf::SmartPtr<ov::sb::SandboxGame> plain =
      tunables_builder().build(tunables_plan(plain_tunables));
  qapf::SmartPtr<ov::sb::SandboxGame> tired =
      tunables_builder().build(tunables_plan(tired_and_failing()));
  for (int t = 0; t < TUNABLES_TICKS; ++t) {
    tunables_tick(*tired);
    tunables_tick(*plain);
    ASSERT_EQ(ov::digest_of(plain->write_state()), alone[static_cast<std::size_t>(t)])
        << "tick " << t << ": the other match's tunables reached this one";
  }
  for (const ov::TeamModel* team :
       {tired->get_match_model()->get_home_team(), tired->get_match_model()->get_visitor_team()}) {
    EXPECT_EQ(team->get_tunables(), tired_and_failing());
    EXPECT_EQ(team->get_players().front()->get_tunables(), tired_and_failing());
  }
  EXPECT_EQ(plain->get_match_model()->get_home_team()->get_tunables(), plain_tunables);
  EXPECT_LT(court_stamina(*tired), court_stamina(*plain) - 10.0f)
      << "the tired match's players tire faster";
}

TEST(MatchTunables, TheReplayCarriesTheTunables) {
  qapf::SmartPtr<ov::sb::SandboxGame> live =
      tunables_builder().build(tunables_plan(tired_and_failing()));
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  live->set_recording(recording);
  std::vector<std::string> states{live->write_state()};
  for (int t = 0; t < 150; ++t) {
    tunables_tick(*live);
    states.push_back(live->write_state());
  }
  const std::uint32_t start = live->get_tick() - 150;
  const std::uint32_t end = live->get_tick();
  // As another process reads it, played on a match of the set-up's defaults.
  qapf::SmartPtr<ov::StoredReplay> replay(new ov::StoredReplay());
  replay->read_bytes(recording->write_bytes());
  qapf::SmartPtr<ov::sb::SandboxGame> other = tunables_builder().build(tunables_plan({}));
  other->start_playback(replay, start, end);
  EXPECT_EQ(other->get_match_model()->get_home_team()->get_tunables(), tired_and_failing());
  EXPECT_EQ(other->get_match_model()->get_visitor_team()->get_tunables(), tired_and_failing());
  EXPECT_EQ(other->write_state(), states.front());
  for (std::size_t t = 1; t < states.size(); ++t) {
    tunables_tick(*other);
    ASSERT_EQ(other->write_state(), states[t]) << "tick " << t << " of the playback";
  }
  // Back to live: its own tunables again.
  other->return_to_live();
  EXPECT_EQ(other->get_match_model()->get_home_team()->get_tunables(), ov::tMatchTunables());
  // A match of the defaults writes none: its snapshots are those of a match
  // without tunables (the whole-match digest pins them).
  qapf::SmartPtr<ov::sb::SandboxGame> plain = tunables_builder().build(tunables_plan({}));
  const std::string plain_state = plain->write_state();
  plain->get_match_model()->get_home_team()->set_tunables(tired_and_failing());
  EXPECT_GT(plain->write_state().size(), plain_state.size());
}

}  // namespace
