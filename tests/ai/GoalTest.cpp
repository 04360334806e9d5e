// The goal bases: messages that end an agent goal, the human-control rule,
// and the substitutions every team goal can run: who may go out, which
// bench player a formation position calls for, and what the agents of the
// players going out are told.

#include "AgentFakes.h"

#include "SimTick.h"
#include "data/PlayerEntry.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vtest;
using namespace ov::ai;
using ov::PlayerModel;
using ov::TeamFormation;
using ov::TeamModel;

namespace {

// Adds nothing to the base message, so it stands for a kind that the goal has no handling for.
struct tOtherMessage : tGoalMessage {};

// Each row gets its own activated goal, so an ended goal can only be the work of that row's
// message. The get-ball message is tried both addressed to the goal's player and to nobody, and
// neither may end it.
TEST(AgentGoal, OnlyTimePenaltyAndHumanTakeoverEndTheGoal) {
  tAgentScene scene;
  PlayerModel& p = scene.field_player(scene.home(), 0);
  const tGetBallMessage to_me(&p);
  const tGetBallMessage to_nobody(nullptr);
  const tHumanGetControlMessage human;
  const tGetTimePenality penalty;
  const tOtherMessage other;
  const struct {
    const char* name;
    const tGoalMessage* message;
    bool ends;
  } cases[] = {{"get ball", &to_me, false},
               {"get ball, nobody", &to_nobody, false},
               {"other kind", &other, false},
               {"human takes over", &human, true},
               {"time penalty", &penalty, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingAgentGoal goal(&p);
    goal.activate();
    goal.handle_message(*c.message);
    EXPECT_EQ(goal.is_active(), !c.ends);
    // Counts the calls as well as the state: an ending message must terminate the goal exactly
    // once, and the others must not reach termination at all.
    EXPECT_EQ(goal.terminations, c.ends ? 1 : 0);
  }
}

// Runs all four combinations of the two flags on one player, so the human flag is set anew in each
// pass before the goal is updated.
TEST(AgentGoal, FailsForAHumansPlayerUnlessAllowed) {
  tAgentScene scene;
  PlayerModel& p = scene.field_player(scene.home(), 0);
  for (bool human : {false, true})
    for (bool allow : {false, true}) {
      SCOPED_TRACE(std::to_string(human) + "/" + std::to_string(allow));
      CountingAgentGoal goal(&p);
      goal.set_allow_human_control(allow);
      p.set_human_controlled(human);
      goal.activate();
      // The condition groups as (human && !allow), so just one of the four combinations fails: a
      // human's player without permission.
      EXPECT_EQ(goal.update(DT), human && !allow ? GOAL_FAILED : GOAL_RUNNING);
    }
  // A goal without a player has no one to ask about human control, and its update must keep
  // running rather than fail.
  CountingAgentGoal orphan(nullptr);
  EXPECT_EQ(orphan.update(DT), GOAL_RUNNING);
}

TEST(TeamGoal, MaySubstituteUnlessPenaltyOrInterchangeIsCurrentOrNext) {
  const struct {
    std::int32_t current, next;
    bool may;
  } cases[] = {{AG_NONE, AG_NONE, true},
               {AG_DEFEND, AG_DEFEND, true},
               {AG_DEFEND, AG_GETBALL, true},
               {AG_TIMEPENALITY, AG_TIMEPENALITY, false},
               {AG_INTERCHANGE, AG_INTERCHANGE, false},
               {AG_NONE, AG_INTERCHANGE, false},
               {AG_DEFEND, AG_TIMEPENALITY, false},
               {AG_INTERCHANGE, AG_DEFEND, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.next));
    tAgentScene scene;
    PlayerModel& out = scene.field_player(scene.home(), 0);
    for (std::int32_t id : {AG_DEFEND, AG_GETBALL, AG_TIMEPENALITY, AG_INTERCHANGE})
      fake_goal(out, id);
    // A goal becomes current by being set as next and then updated. The second id is set without
    // another update, so current and next can differ, as in AG_INTERCHANGE -> AG_DEFEND, where the
    // current goal alone must forbid the change.
    scene.agent(out).set_next_goal_id(c.current);
    scene.agent(out).update(DT);
    scene.agent(out).set_next_goal_id(c.next);
    CountingTeamGoal goal(&scene.home());
    EXPECT_EQ(goal.may_substitute(&out, nullptr), c.may);
  }
}

// A team whose substitution lists the tests build by hand.
struct tBenchScene : tAgentScene {
  // Goes by list membership, not by presence: whoever is neither the keeper nor in the
  // field-player list counts as bench. The pointers belong to the team and are good only as long
  // as the scene.
  tBenchScene() {
    TeamModel& team = home();
    for (PlayerModel* p : team.get_players())
      if (p != team.get_keeper() && !on_field(p)) bench.push_back(p);
  }
  bool on_field(const PlayerModel* p) {
    const auto& field = home().get_field_players();
    return std::find(field.begin(), field.end(), p) != field.end();
  }
  // Takes fitness as a share of the player's own capacity, so 0.4 means equally tired for players
  // whose capacities differ.
  static void set_fitness(PlayerModel& p, float fitness) {
    p.set_stamina(fitness * static_cast<float>(p.get_entry().get_stamina_capacity()));
  }
  std::vector<PlayerModel*> bench;
};

TEST(TeamGoal, SubstitutionCandidatesOfAPosition) {
  // The values index the who array below, so both must keep the same order; NOBODY lands on its
  // closing nullptr.
  enum eWho { FIELD_0, FIELD_1, BENCH_0, BENCH_1, NOBODY };
  const struct {
    const char* name;
    eWho first, second, actual;
    float first_fitness, second_fitness, actual_fitness;
    eWho out, in;  // the expected pair; NOBODY for none
  } cases[] = {
      {"tired second, first rested enough", BENCH_0, FIELD_0, FIELD_0, 0.55f, 0.40f, 0.40f, FIELD_0,
       BENCH_0},
      {"tired second, first not rested enough", BENCH_0, FIELD_0, FIELD_0, 0.45f, 0.40f, 0.40f,
       NOBODY, NOBODY},
      {"a stranger on the first's position", BENCH_0, BENCH_1, FIELD_0, 0.80f, 0.50f, 1.0f, FIELD_0,
       BENCH_0},
      {"a stranger, first still tired", BENCH_0, BENCH_1, FIELD_0, 0.75f, 0.50f, 1.0f, NOBODY,
       NOBODY},
      {"tired first, fresher second", FIELD_0, BENCH_0, FIELD_0, 0.40f, 0.61f, 0.40f, FIELD_0,
       BENCH_0},
      {"tired first, second not fresh enough", FIELD_0, BENCH_0, FIELD_0, 0.40f, 0.59f, 0.40f,
       NOBODY, NOBODY},
      {"first in the field list is no candidate", FIELD_1, BENCH_0, FIELD_0, 0.90f, 0.50f, 1.0f,
       NOBODY, NOBODY},
      {"fit players stay", FIELD_0, BENCH_0, FIELD_0, 0.46f, 1.0f, 0.46f, NOBODY, NOBODY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tBenchScene scene;
    // Must stop the test here, since the array below reads bench entries 0 and 1.
    ASSERT_GE(scene.bench.size(), 2u);
    PlayerModel* who[] = {&scene.field_player(scene.home(), 0),
                          &scene.field_player(scene.home(), 1), scene.bench[0], scene.bench[1],
                          nullptr};
    ASSERT_EQ(who[BENCH_0]->get_presence(), PlayerModel::PRESENCE_BENCH);
    // Marked off the court but still in the field-player list.
    if (c.first == FIELD_1) who[FIELD_1]->set_presence(PlayerModel::PRESENCE_BENCH);
    // Only entry 0 is filled, so any pair found comes from this one position.
    TeamFormation::tPositionList positions;
    positions[0].first = who[c.first];
    positions[0].second = who[c.second];
    positions[0].actual = who[c.actual];
    tBenchScene::set_fitness(*who[c.first], c.first_fitness);
    tBenchScene::set_fitness(*who[c.second], c.second_fitness);
    // The actual player's fitness counts only for a stranger to the position; otherwise he already
    // has his value as first or second.
    if (c.actual != c.first && c.actual != c.second)
      tBenchScene::set_fitness(*who[c.actual], c.actual_fitness);
    CountingTeamGoal goal(&scene.home());
    std::vector<tSubstitution> pairs;
    goal.collect_substitutions(positions, pairs);
    if (c.out == NOBODY) {
      EXPECT_TRUE(pairs.empty());
    } else {
      ASSERT_EQ(pairs.size(), 1u);
      EXPECT_EQ(pairs[0].first, who[c.out]);
      EXPECT_EQ(pairs[0].second, who[c.in]);
    }
  }
}

TEST(TeamGoal, ABenchPlayerIsOfferedOnlyOnce) {
  tBenchScene scene;
  PlayerModel& a = scene.field_player(scene.home(), 0);
  PlayerModel& b = scene.field_player(scene.home(), 1);
  PlayerModel& fresh = *scene.bench[0];
  tBenchScene::set_fitness(fresh, 0.9f);
  TeamFormation::tPositionList positions;
  // Both positions name the same rested first while a stranger plays there. Position 0 claims him
  // for a, so b must get no pair.
  positions[0] = {Ogre::Vector2::ZERO, proto::RA, &fresh, scene.bench[1], &a};
  positions[1] = {Ogre::Vector2::ZERO, proto::LA, &fresh, scene.bench[1], &b};
  CountingTeamGoal goal(&scene.home());
  std::vector<tSubstitution> pairs;
  goal.collect_substitutions(positions, pairs);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], tSubstitution(&a, &fresh));
  // Pairs collected before count as well.
  goal.collect_substitutions(positions, pairs);
  EXPECT_EQ(pairs.size(), 1u);
}

TEST(TeamGoal, RunSubstitutionsSendsTheTiredPlayerOut) {
  tBenchScene scene;
  TeamModel& team = scene.home();
  // With everybody at full fitness, the one player tired later is the only reason for a
  // substitution.
  for (PlayerModel* p : team.get_players()) tBenchScene::set_fitness(*p, 1.0f);
  // Attack and defence keep separate position lists, so the search uses the one for the team's
  // present state.
  TeamFormation::tPositionList& list = team.get_actual_state() == ov::TS_ATTACK
                                           ? team.get_formation()->attack_positions
                                           : team.get_formation()->defence_positions;
  // A position whose current player is its first and whose second sits on the bench.
  auto it = std::find_if(list.begin(), list.end(), [&](const ov::tPosition& p) {
    return p.actual && p.actual == p.first && p.second && !scene.on_field(p.second);
  });
  ASSERT_NE(it, list.end());
  PlayerModel& tired = *it->actual;
  // Well under the 0.40 that already counts as tired, while his replacement stays at 1.0.
  tBenchScene::set_fitness(tired, 0.3f);

  // Both passes share one scene and agent, so the order matters: the refused pass leaves only the
  // penalty goal, which the free pass clears. The other way round, the interchange would already
  // be ordered.
  for (bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "serving a penalty" : "free");
    PlayerAgentAI& agent = scene.agent(tired);
    if (refused) {
      fake_goal(tired, AG_TIMEPENALITY);
      agent.set_next_goal_id(AG_TIMEPENALITY);
      agent.update(DT);
    } else {
      agent.clear_goal();
    }
    CountingTeamGoal goal(&team);
    goal.run_substitutions();
    EXPECT_EQ(agent.get_next_goal_id(), refused ? AG_TIMEPENALITY : AG_INTERCHANGE);
    // Once told to go out, the agent takes no further goals; a refused one stays open to them.
    EXPECT_EQ(agent.accepts_goals(), refused);
    // The order must reach the tired player alone, in both passes.
    for (PlayerModel* p : team.get_field_players())
      if (p != &tired) {
        EXPECT_EQ(scene.agent(*p).get_next_goal_id(), AG_NONE);
        EXPECT_TRUE(scene.agent(*p).accepts_goals());
      }
  }
}

}  // namespace
