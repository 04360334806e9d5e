// An error inside a goal never leaves the match tick: the team AI and the
// agent log it, count it and reset the faulty goal; the strict mode hands it
// on after the reset. A player serving a time penalty is never handed back
// to the humans by a team goal.

#include "AgentFakes.h"

#include "SimTick.h"
#include "ai/AIErrors.h"
#include "ai/AgentOrders.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vtest;
using namespace ov::ai;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

// Makes goals throw inside an update of the team AI or of an agent and checks what is left: one
// more counted error, a terminated goal and cleared goal ids, or a kept next goal while the agent
// accepts none. Each test builds its own scene and hands its goal over by unique_ptr, keeping a
// plain reference to read the counters and to switch the fault off for a second update. The strict
// mode and the error count live outside the scenes, so the mode is put back and the count is
// compared with its earlier value. The last test raises nothing and checks when a player becomes
// controllable again.
class RaisingAgentGoal : public CountingAgentGoal {
 public:
  using CountingAgentGoal::CountingAgentGoal;
  // The base update runs first, so a raising tick still passes through it. The throw then leaves
  // the caller without any result.
  std::int32_t update(float dt) override {
    CountingAgentGoal::update(dt);
    if (raise) throw std::runtime_error("agent goal fault");
    return GOAL_RUNNING;
  }
  bool raise = true;
};

// The old mode is read in the initialiser list, before the body sets the new one, and comes back
// even when an ASSERT leaves the test early.
struct tStrictGuard {
  explicit tStrictGuard(bool strict) : before(strict_ai_errors()) { set_strict_ai_errors(strict); }
  ~tStrictGuard() { set_strict_ai_errors(before); }
  bool before;
};

TEST(AIErrors, ATeamGoalsErrorIsCaughtAndTheTeamStartsAfresh) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "lenient");
    // Declared before the scene and so destroyed after it: the whole life of the scene has one
    // mode.
    tStrictGuard guard(strict);
    tAgentScene scene;
    TeamModel& team = scene.home();
    TeamAI& ai = *team_ai_of(team);
    auto goal = std::make_unique<CountingTeamGoal>(&team);
    CountingTeamGoal& leave = *goal;
    ai.set_goal(TG_LEAVE_FIELD, std::move(goal));
    leave.on_update = [] { throw std::runtime_error("team goal fault"); };
    PlayerModel& p = scene.field_player(team, 0);
    // The agent needs a running goal before the fault, or finding AG_NONE afterwards would prove
    // nothing.
    CountingAgentGoal& wait = fake_goal(p, AG_WAIT);
    scene.agent(p).set_next_goal_id(AG_WAIT);
    scene.agent(p).update(DT);
    ASSERT_EQ(scene.agent(p).get_current_goal_id(), AG_WAIT);

    scene.match.state = ov::MS_LEAVEFIELD;
    const std::uint64_t errors = ai_error_count();
    if (strict)
      EXPECT_THROW(ai.update(DT), std::runtime_error);
    else
      EXPECT_NO_THROW(ai.update(DT));
    EXPECT_EQ(ai_error_count(), errors + 1);
    EXPECT_EQ(ai.get_current_goal_id(), TG_NONE);
    EXPECT_EQ(ai.get_next_goal_id(), TG_NONE);
    EXPECT_EQ(leave.terminations, 1);
    EXPECT_EQ(scene.agent(p).get_current_goal_id(), AG_NONE) << "the agents are cleared";
    EXPECT_EQ(wait.terminations, 1);

    // The next tick chooses again.
    leave.on_update = nullptr;
    ai.update(DT);
    EXPECT_EQ(ai.get_current_goal_id(), TG_LEAVE_FIELD);
    // One activation before the fault and one after it, on the same object: the reset ends the
    // goal but keeps it registered.
    EXPECT_EQ(leave.activations, 2);
  }
}

TEST(AIErrors, AnAgentGoalsErrorIsCaughtAndTheGoalDropped) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "lenient");
    tStrictGuard guard(strict);
    tAgentScene scene;
    PlayerModel& p = scene.field_player(scene.home(), 1);
    PlayerAgentAI& agent = scene.agent(p);
    auto made = std::make_unique<RaisingAgentGoal>(&p);
    RaisingAgentGoal& goal = *made;
    agent.set_goal(AG_MOVETO, std::move(made));
    agent.set_next_goal_id(AG_MOVETO);

    const std::uint64_t errors = ai_error_count();
    if (strict)
      EXPECT_THROW(agent.update(DT), std::runtime_error);
    else
      EXPECT_NO_THROW(agent.update(DT));
    EXPECT_EQ(ai_error_count(), errors + 1);
    EXPECT_EQ(goal.terminations, 1);
    EXPECT_EQ(agent.get_current_goal_id(), AG_NONE);
    EXPECT_EQ(agent.get_next_goal_id(), AG_NONE);
    EXPECT_EQ(agent.get_last_result(), GOAL_FAILED);

    goal.raise = false;
    // The error cleared the next goal, so it has to be ordered again; the team AI above chose its
    // own.
    agent.set_next_goal_id(AG_MOVETO);
    EXPECT_NO_THROW(agent.update(DT));
    EXPECT_EQ(agent.get_current_goal_id(), AG_MOVETO);
    EXPECT_EQ(goal.activations, 2);
  }
}

TEST(AIErrors, AnAgentHeldByAPenaltyKeepsItsNextGoalAfterAnError) {
  tAgentScene scene;
  PlayerModel& p = scene.field_player(scene.home(), 2);
  PlayerAgentAI& agent = scene.agent(p);
  auto made = std::make_unique<RaisingAgentGoal>(&p);
  RaisingAgentGoal& goal = *made;
  agent.set_goal(AG_TIMEPENALITY, std::move(made));
  agent.set_next_goal_id(AG_TIMEPENALITY);
  // This is what makes the error spare the next goal: the second update starts it with no new
  // order.
  agent.set_accepts_goals(false);
  EXPECT_NO_THROW(agent.update(DT));
  EXPECT_EQ(agent.get_next_goal_id(), AG_TIMEPENALITY);
  goal.raise = false;
  agent.update(DT);
  EXPECT_EQ(agent.get_current_goal_id(), AG_TIMEPENALITY) << "the penalty goes on";
}

TEST(AgentOrders, APenalisedPlayerIsNotHandedBackToTheHumans) {
  // Either sign is enough to refuse: the second case has only the match's list, the third only the
  // agent's next goal.
  const struct {
    const char* name;
    bool serving;          // the match counts his penalty
    std::int32_t pending;  // his agent's next goal
    bool controllable;
  } cases[] = {{"free", false, AG_NONE, true},
               {"serving", true, AG_NONE, false},
               {"sent off this tick", false, AG_TIMEPENALITY, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tAgentScene scene;
    PlayerModel& p = scene.field_player(scene.home(), 3);
    orders::take_from_human(p);
    // Without this the free case could pass though nothing was handed back.
    ASSERT_FALSE(p.is_controllable());
    if (c.serving) scene.match.penalised.push_back(&p);
    scene.agent(p).set_next_goal_id(c.pending);
    orders::give_back_to_human(p);
    EXPECT_EQ(p.is_controllable(), c.controllable);
  }
}

}  // namespace
