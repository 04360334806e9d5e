// The agent's goal set: an order given by id, with its parameters filled in
// the way the team goals fill them, makes the player do what the id means.

#include "AgentTestSupport.h"

#include "action/Pass.h"
#include "ai/AgentOrders.h"
#include "ai/MoveGoals.h"
#include "ball/BallModel.h"
#include "player/Action.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vtest;
using namespace ov::ai;
using ov::PlayerModel;

namespace {

struct tOrderCase {
  const char* name;
  std::int32_t id;
  // Places the players and the ball and fills in the order's parameters.
  std::function<void(AgentScene&, PlayerModel& p, PlayerModel& mate)> prepare;
  // What the player has done once the order took effect.
  std::function<bool(AgentScene&, PlayerModel& p, PlayerModel& mate)> done;
  int ticks;
};

// The home team defends the goal at z = +20; its enemy half is z < 0.
TEST(AgentGoalSet, EachOrderMakesThePlayerDoWhatItsIdMeans) {
  const Ogre::Vector2 target(4.0f, 6.0f);
  const tOrderCase cases[] = {
      {"move to a point", AG_MOVETO,
       [&](AgentScene&, PlayerModel& p, PlayerModel&) {
         AgentScene::place(p, -3.0f, 2.0f);
         own_agent_goal_setup().move_to(p, Ogre::Vector3(target.x, 0.0f, target.y));
       },
       [&](AgentScene&, PlayerModel& p, PlayerModel&) {
         return p.get_position_2d().distance(target) < 0.2f;
       },
       150},
      {"fetch the free ball", AG_GETBALL,
       [](AgentScene& s, PlayerModel& p, PlayerModel&) {
         AgentScene::place(p, -2.0f, 4.0f);
         s.place_ball(2.0f, 5.0f);
         s.ball().set_ball_owner(nullptr);
         own_agent_goal_setup().get_ball(p, false, false);
       },
       [](AgentScene& s, PlayerModel& p, PlayerModel&) { return s.ball().get_ball_holder() == &p; },
       200},
      {"pass to the team-mate", AG_PASS,
       [](AgentScene& s, PlayerModel& p, PlayerModel& mate) {
         AgentScene::place(p, 0.0f, 6.0f);
         AgentScene::place(mate, 5.0f, 3.0f);
         s.ball().set_ball_holder(&p);
         s.ball().set_ball_owner(p.get_team());
         tPassOrder order;
         order.receiver = &mate;
         order.first = true;
         own_agent_goal_setup().pass(p, order);
       },
       [](AgentScene&, PlayerModel& p, PlayerModel& mate) {
         auto* pass = dynamic_cast<ov::action::Pass*>(p.get_action(ov::action::AT_PASS));
         return p.get_current_action_id() == ov::action::AT_PASS && pass &&
                pass->get_params().receiver == &mate;
       },
       60},
      {"leave the enemy half", AG_LEAVEAREA,
       [](AgentScene&, PlayerModel& p, PlayerModel&) {
         AgentScene::place(p, 2.0f, -3.0f);
         own_agent_goal_setup().leave_area(p, LeaveAreaGoal::LA_ENEMY_HALF);
       },
       [](AgentScene&, PlayerModel& p, PlayerModel&) {
         return p.get_position_2d().y >= -0.5f && p.get_position_2d().y < 0.0f;
       },
       200},
  };
  for (const tOrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    AgentScene scene;
    PlayerModel& p = *scene.home().get_field_players()[0];
    PlayerModel& mate = *scene.home().get_field_players()[1];
    c.prepare(scene, p, mate);
    orders::give(p, c.id);
    EXPECT_TRUE(scene.run_until([&] { return c.done(scene, p, mate); }, c.ticks));
    EXPECT_EQ(orders::current_goal(p), c.id);
  }
}

// The wait order stops a running player where he is.
TEST(AgentGoalSet, WaitStopsARunningPlayer) {
  AgentScene scene;
  PlayerModel& p = *scene.home().get_field_players()[0];
  AgentScene::place(p, -6.0f, 4.0f);
  own_agent_goal_setup().move_to(p, Ogre::Vector3(6.0f, 0.0f, 4.0f));
  orders::give(p, AG_MOVETO);
  scene.run(20);
  ASSERT_GT(p.get_position_2d().x, -5.5f) << "he runs";
  orders::give(p, AG_WAIT);
  scene.run(20);
  const Ogre::Vector2 stopped = p.get_position_2d();
  scene.run(30);
  EXPECT_LT(p.get_position_2d().distance(stopped), 0.05f);
  EXPECT_LT(stopped.x, 4.0f) << "short of the move target";
  EXPECT_EQ(orders::current_goal(p), AG_WAIT);
}

// The position order takes the player to his place in the formation.
TEST(AgentGoalSet, GoOnPositionTakesThePlayerToHisFormationPlace) {
  AgentScene scene;
  PlayerModel& p = *scene.home().get_field_players()[0];
  const Ogre::Vector2 place =
      scene.home().get_formation_position(p, ov::TeamModel::FK_ADOPTED).position_2d;
  AgentScene::place(p, place.x > 0.0f ? place.x - 5.0f : place.x + 5.0f, place.y);
  orders::give(p, AG_GOONPOSITION);
  EXPECT_TRUE(scene.run_until([&] { return p.get_position_2d().distance(place) < 0.2f; }, 200));
}

}  // namespace
