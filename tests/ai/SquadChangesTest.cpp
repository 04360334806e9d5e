// Time penalties and disqualifications in AI matches: a team plays short
// while a player serves his two minutes, also across the change of ends,
// and comes back to full strength when they are over; a disqualified
// player's place is taken by a team-mate from the bench.

#include "MatchSim.h"

#include "ai/AIErrors.h"
#include "ai/FieldGoals.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"

#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamFormation.h"
#include "player/TeamModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

namespace {

using ov::PlayerModel;
using ov::TeamModel;

struct tSquadMatch {
  explicit tSquadMatch(int half_time_length) {
    matchsim::tMatchOptions options;
    options.home = "GER";
    options.visitor = "DEN";
    options.seed = 1;
    options.difficulty = 2;
    options.half_time_length = half_time_length;
    options.overtime_mode = ov::OM_NONE;
    game = matchsim::build_game(options);
    match = game->get_match_model();
  }

  // Ticks until the condition holds; false after the given seconds.
  bool run_until(const std::function<bool()>& done, float seconds) {
    const float dt = game->get_seconds_per_tick();
    for (float t = 0.0f; t < seconds; t += dt) {
      if (done()) return true;
      game->update(dt);
      if (check) check();
    }
    return done();
  }

  bool open_play_in(ov::eMatchPhase phase) const {
    return match->get_status().phase == phase && match->get_current_state_id() == ov::MS_PLAYING;
  }

  qapf::SmartPtr<ov::sb::SandboxGame> game;
  ov::MatchModel* match = nullptr;
  std::function<void()> check;  // runs after every tick
};

bool in_field_list(const TeamModel& team, const PlayerModel* player) {
  const TeamModel::PlayerList& field = team.get_field_players();
  return std::find(field.begin(), field.end(), player) != field.end();
}

bool on_court(const PlayerModel& player) {
  return player.get_presence() == PlayerModel::PRESENCE_ON_COURT;
}

// Field players in play: listed and on the court. A suspended player
// stands on the court's edge by the bench, out of the list.
int playing(const TeamModel& team) {
  const TeamModel::PlayerList& field = team.get_field_players();
  return static_cast<int>(
      std::count_if(field.begin(), field.end(), [](const PlayerModel* p) { return on_court(*p); }));
}

// A starter who does not hold the ball.
PlayerModel* starter_without_ball(TeamModel& team) {
  for (PlayerModel* p : team.get_field_players())
    if (!p->holds_ball() && p != team.get_keeper()) return p;
  return nullptr;
}

TEST(SquadChanges, ASuspensionGoesOnAfterTheChangeOfEndsAndThePlayerThenReturns) {
  tSquadMatch m(20);  // a penalty lasts 30 s, longer than a half
  ASSERT_TRUE(m.run_until([&] { return m.open_play_in(ov::MP_FIRST_HALF); }, 60.0f));
  TeamModel& home = *m.match->get_home_team();
  PlayerModel* player = starter_without_ball(home);
  ASSERT_NE(player, nullptr);
  m.match->add_time_penalty(*player);
  ASSERT_TRUE(m.run_until([&] { return !in_field_list(home, player); }, 2.0f));

  int seen_while_serving = 0;
  m.check = [&] {
    if (!m.match->is_serving_time_penalty(*player)) return;
    if (in_field_list(home, player)) ++seen_while_serving;
  };
  ASSERT_TRUE(m.run_until([&] { return m.open_play_in(ov::MP_SECOND_HALF); }, 120.0f));
  ASSERT_TRUE(m.match->is_serving_time_penalty(*player)) << "the penalty ended in the break";
  EXPECT_EQ(playing(home), 5) << "the team plays short after the break";
  // By his own team's bench: in its half of the second half.
  const float own = home.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
  EXPECT_GT(player->get_position_2d().x, 10.0f);
  EXPECT_GT(player->get_position_2d().y * own, 1.0f) << "he serves by his own bench";
  EXPECT_LT(player->get_position_2d().y * own, 4.5f) << "he serves by his own bench";

  ASSERT_TRUE(m.run_until([&] { return !m.match->is_serving_time_penalty(*player); }, 60.0f));
  EXPECT_EQ(seen_while_serving, 0) << "ticks with the suspended player listed to play";
  EXPECT_TRUE(m.run_until([&] { return playing(home) == 6; }, 10.0f)) << "the team stayed short";
  EXPECT_TRUE(on_court(*player) && in_field_list(home, player)) << "he never came back";
}

// A substitute suspended in the first half keeps his place through the
// change of ends: the starter it went back to waits on the bench, so that
// the team stays one short, and the substitute plays again when his
// penalty is over.
TEST(SquadChanges, ASuspendedSubstituteKeepsHisPlaceAndHisTeamStaysShort) {
  tSquadMatch m(20);
  ASSERT_TRUE(m.run_until([&] { return m.open_play_in(ov::MP_FIRST_HALF); }, 60.0f));
  TeamModel& home = *m.match->get_home_team();
  PlayerModel* starter = starter_without_ball(home);
  ASSERT_NE(starter, nullptr);
  PlayerModel* substitute = home.get_formation_position(*starter, TeamModel::FK_ATTACK).second;
  starter->set_position(Ogre::Vector3(11.0f, 0.0f, home.get_side() == ov::FS_LEFT ? 1.0f : -1.0f));
  ASSERT_TRUE(home.interchange(starter, substitute));
  m.match->add_time_penalty(*substitute);
  ASSERT_TRUE(m.run_until([&] { return !in_field_list(home, substitute); }, 2.0f));

  const std::uint64_t errors = ov::ai::ai_error_count();
  ASSERT_TRUE(m.run_until([&] { return m.open_play_in(ov::MP_SECOND_HALF); }, 120.0f));
  ASSERT_TRUE(m.match->is_serving_time_penalty(*substitute));
  EXPECT_FALSE(in_field_list(home, starter) || on_court(*starter));
  EXPECT_FALSE(in_field_list(home, substitute));
  EXPECT_EQ(playing(home), 5) << "the team plays short after the break";

  ASSERT_TRUE(m.run_until([&] { return !m.match->is_serving_time_penalty(*substitute); }, 60.0f));
  EXPECT_TRUE(m.run_until([&] { return playing(home) == 6; }, 10.0f)) << "the team stayed short";
  EXPECT_TRUE(in_field_list(home, substitute) && on_court(*substitute));
  EXPECT_FALSE(on_court(*starter));
  EXPECT_EQ(ov::ai::ai_error_count(), errors);
}

TEST(SquadChanges, ADisqualifiedPlayerIsReplacedFromTheBenchAfterTwoMinutes) {
  tSquadMatch m(60);
  ASSERT_TRUE(m.run_until([&] { return m.open_play_in(ov::MP_FIRST_HALF); }, 60.0f));
  TeamModel& home = *m.match->get_home_team();
  PlayerModel* player = starter_without_ball(home);
  ASSERT_NE(player, nullptr);
  PlayerModel* second = home.get_formation_position(*player, TeamModel::FK_ATTACK).second;
  ASSERT_NE(second, nullptr);
  ASSERT_FALSE(on_court(*second));

  player->get_statistics().time_penalties = 2;
  m.match->punish_player(*player, true);
  ASSERT_TRUE(player->get_statistics().disqualification);
  ASSERT_TRUE(m.match->is_serving_time_penalty(*player));
  ASSERT_TRUE(m.run_until([&] { return playing(home) == 5; }, 10.0f));

  ASSERT_TRUE(m.run_until([&] { return !m.match->is_serving_time_penalty(*player); }, 60.0f));
  EXPECT_TRUE(m.run_until([&] { return playing(home) == 6; }, 10.0f)) << "the team stayed short";
  EXPECT_FALSE(on_court(*player)) << "the disqualified player went back on";
  EXPECT_FALSE(in_field_list(home, player));
  EXPECT_TRUE(on_court(*second)) << "his position's second player takes his place";
  EXPECT_TRUE(in_field_list(home, second));
  EXPECT_EQ(home.get_formation_position(*second, TeamModel::FK_ATTACK).actual, second);

  // He stays out for the rest of the match, also after the change of ends.
  m.check = [&] { EXPECT_FALSE(on_court(*player)); };
  ASSERT_TRUE(m.run_until([&] { return m.open_play_in(ov::MP_SECOND_HALF); }, 200.0f));
  // The team is complete but for anyone serving a later time penalty.
  EXPECT_EQ(playing(home), 6 - m.match->count_time_penalties(home));
}

// A player on his way to an interchange may get the ball at a set piece,
// where he cannot pass it on before the whistle: he gives the interchange up
// and the set piece goes on with him.
TEST(SquadChanges, AnInterchangeEndsForAPlayerWhoHoldsTheBallAtASetPiece) {
  tSquadMatch m(60);
  PlayerModel* thrower = nullptr;
  ASSERT_TRUE(m.run_until(
      [&] {
        if (m.match->get_current_state_id() != ov::MS_KICKOFF) return false;
        thrower = dynamic_cast<PlayerModel*>(m.match->get_ball()->get_ball_holder());
        return thrower && thrower != thrower->get_team()->get_keeper();
      },
      60.0f));
  TeamModel& team = *thrower->get_team();
  PlayerModel* in = team.get_formation_position(*thrower, TeamModel::FK_ATTACK).second;
  ASSERT_NE(in, nullptr);
  ov::ai::PlayerAgentAI& agent = *ov::ai::agent_of(*thrower);
  agent.get_interchange_goal()->set_player_to_change(in);
  agent.set_next_goal_id(ov::ai::AG_INTERCHANGE);
  agent.set_accepts_goals(false);

  m.run_until([] { return false; }, 0.2f);
  EXPECT_EQ(m.match->get_current_state_id(), ov::MS_KICKOFF);
  EXPECT_TRUE(thrower->holds_ball());
  EXPECT_NE(agent.get_current_goal_id(), ov::ai::AG_INTERCHANGE);
  EXPECT_NE(agent.get_next_goal_id(), ov::ai::AG_INTERCHANGE);
  EXPECT_TRUE(agent.accepts_goals());
  EXPECT_FALSE(on_court(*in));
  EXPECT_TRUE(m.run_until([&] { return m.match->get_current_state_id() == ov::MS_PLAYING; }, 15.0f))
      << "the kick-off never came";
}

}  // namespace
