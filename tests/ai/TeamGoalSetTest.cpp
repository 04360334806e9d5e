// The team's goal set: the goal the team AI runs for a situation, found
// under its id, gives the players the orders that situation needs.
#include "MatchRulesSupport.h"
#include "TeamGoalSupport.h"

#include "SimTick.h"
#include "ai/MatchAgentsAI.h"
#include "ball/BallModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace ov::ai;
using ov::PlayerModel;
using ov::TeamModel;

// The next agent goal of each field player of the team.
std::vector<std::int32_t> field_orders(TeamModel& team) {
  std::vector<std::int32_t> out;
  for (PlayerModel* p : team.get_field_players()) out.push_back(orders::next_goal(*p));
  return out;
}

int count_of(const std::vector<std::int32_t>& ids, std::int32_t id) {
  return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

// Open play and the throw-in, on both teams' court positions: what the
// home team's players are told in the tick the situation arises.
TEST(TeamGoalSet, OpenPlayAndTheThrowInGiveTheOrdersTheyNeed) {
  enum eSituation { FREE_BALL, ATTACK, DEFENCE, THROW_IN };
  const struct {
    eSituation situation;
    const char* name;
    ov::eMatchStateId state;
    ov::eTeamState home_state;
  } cases[] = {
      {FREE_BALL, "free ball", ov::MS_PLAYING, ov::TS_ATTACK},
      {ATTACK, "attack", ov::MS_PLAYING, ov::TS_ATTACK},
      {DEFENCE, "defence", ov::MS_PLAYING, ov::TS_DEFEND},
      {THROW_IN, "throw-in", ov::MS_THROWIN, ov::TS_ATTACK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vtest::tTeamGoalScene scene(true);
    TeamModel& home = scene.home();
    scene.home().set_team_state(c.home_state);
    scene.visitor().set_team_state(c.home_state == ov::TS_ATTACK ? ov::TS_DEFEND : ov::TS_ATTACK);
    scene.match.state = c.state;
    scene.match.standard_team = c.situation == THROW_IN ? &home : nullptr;
    scene.match.throwin_spot = Ogre::Vector2(10.0f, -5.0f);
    PlayerModel* holder = c.situation == ATTACK    ? scene.field(home)[0]
                          : c.situation == DEFENCE ? scene.field(scene.visitor())[0]
                                                   : nullptr;
    if (holder) {
      scene.ball().set_ball_holder(holder);
      scene.ball().set_ball_owner(holder->get_team());
    }
    for (int i = 0; i < 3; ++i) team_ai_of(home)->update(DT);
    const std::vector<std::int32_t> ids = field_orders(home);
    const std::int32_t keeper = orders::next_goal(*home.get_keeper());
    const int field_players = static_cast<int>(ids.size());
    switch (c.situation) {
      case FREE_BALL: {
        // One player, told to fetch it, runs for the ball; the others wait.
        EXPECT_EQ(count_of(ids, AG_GETBALL), 1);
        EXPECT_EQ(count_of(ids, AG_NONE), field_players - 1);
        ASSERT_EQ(scene.setup.get_balls.size(), 1u);
        EXPECT_EQ(orders::next_goal(*scene.setup.get_balls.begin()->first), AG_GETBALL);
        break;
      }
      case ATTACK: {
        // The holder passes it on, the pivot plays at the line, the wings
        // on the wings and the backs attack; the keeper keeps his goal.
        EXPECT_EQ(orders::next_goal(*holder), AG_PASS);
        EXPECT_EQ(scene.setup.passes.count(holder), 1u);
        EXPECT_EQ(count_of(ids, AG_PIVOT), 1);
        EXPECT_GE(count_of(ids, AG_SIDEPLAYER), 1);
        EXPECT_GE(count_of(ids, AG_ATTACKER), 2);
        EXPECT_EQ(count_of(ids, AG_PASS) + count_of(ids, AG_PIVOT) + count_of(ids, AG_SIDEPLAYER) +
                      count_of(ids, AG_ATTACKER),
                  field_players);
        EXPECT_EQ(keeper, AG_KEEPER);
        break;
      }
      case DEFENCE: {
        // Every field player takes his own place on the defence line.
        EXPECT_EQ(count_of(ids, AG_DEFEND), field_players);
        std::set<int> places;
        for (PlayerModel* p : home.get_field_players()) {
          ASSERT_EQ(scene.setup.defends.count(p), 1u);
          EXPECT_EQ(scene.setup.defends[p].count, field_players);
          places.insert(scene.setup.defends[p].index);
        }
        EXPECT_EQ(static_cast<int>(places.size()), field_players);
        EXPECT_EQ(keeper, AG_KEEPER);
        break;
      }
      case THROW_IN: {
        // One player fetches the ball for the throw-in, even a human's;
        // the others go to their places.
        ASSERT_EQ(scene.setup.get_balls.size(), 1u);
        EXPECT_TRUE(scene.setup.get_balls.begin()->second.allow_human);
        EXPECT_EQ(count_of(ids, AG_GOONPOSITION), field_players - 1);
        EXPECT_EQ(keeper, AG_KEEPER);
        break;
      }
    }
  }
}

// A headless match whose players carry the AI's agents and whose teams the
// AI's team AI steers.
struct tGoalSetMatch {
  tGoalSetMatch() {
    scene::tMatchGameSetup setup;
    setup.services.agents = &factory;
    setup.services.match_agents = &agents;
    f = std::make_unique<vtest::tMatchFixture>(setup);
  }
  vtest::AIAgentFactory factory{true};
  ov::ai::MatchAgentsAI agents;
  std::unique_ptr<vtest::tMatchFixture> f;
};

// The walk-on and the kick-off: the players walk on, then one of the
// kicking-off team fetches the ball while the others take their places and
// the keeper keeps his goal.
TEST(TeamGoalSet, WalkOnAndKickOffGiveTheOrdersTheyNeed) {
  tGoalSetMatch m;
  vtest::tMatchFixture& f = *m.f;
  bool walked_on = false;
  // The walk-on is a walk (1.4 m/s) from the benches: about 12 s.
  for (int i = 0; i < 30 * 15 && f.match.get_current_state_id() != ov::MS_KICKOFF; ++i) {
    f.raw_tick();
    for (PlayerModel* p : f.home.get_players())
      walked_on |= f.match.get_current_state_id() == ov::MS_GOTOFIELD &&
                   orders::current_goal(*p) == AG_ENTERFIELD;
  }
  EXPECT_TRUE(walked_on);
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_KICKOFF);
  f.raw_tick();
  TeamModel& kicking = f.match.get_standard_team() == &f.home ? f.home : f.visitor;
  const std::vector<std::int32_t> ids = field_orders(kicking);
  EXPECT_EQ(count_of(ids, AG_GETBALL), 1);
  EXPECT_EQ(count_of(ids, AG_MOVETO), static_cast<int>(ids.size()) - 1);
  EXPECT_EQ(orders::next_goal(*kicking.get_keeper()), AG_KEEPER);
}

// The seven-metre throw: one player of the fouled team throws, his
// team-mates stay back, the other team's keeper faces the throw and its
// field players move away.
TEST(TeamGoalSet, SevenMetreThrowGivesTheOrdersItNeeds) {
  tGoalSetMatch m;
  vtest::tMatchFixture& f = *m.f;
  f.play_until_open_play();
  PlayerModel* fouled = f.visitor.get_field_players().at(0);
  fouled->set_position(Ogre::Vector3(0.0f, 0.0f, 12.0f));
  f.ball.set_ball_holder(fouled);
  f.match.on_foul({true, f.home.get_field_players().at(0), fouled, 0});
  f.raw_tick();
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_7MTHROW);
  f.raw_tick();
  const std::vector<std::int32_t> throwing = field_orders(f.visitor);
  EXPECT_EQ(count_of(throwing, AG_7M_THROWER), 1);
  // The team-mates walk to their places outside the 9 m line.
  EXPECT_EQ(count_of(throwing, AG_MOVETO), static_cast<int>(throwing.size()) - 1);
  const std::vector<std::int32_t> defending = field_orders(f.home);
  EXPECT_EQ(count_of(defending, AG_MOVETO), static_cast<int>(defending.size()));
  EXPECT_EQ(orders::next_goal(*f.home.get_keeper()), AG_7M_KEEPER);
}

}  // namespace
