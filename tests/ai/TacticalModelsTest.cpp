// The player and team models as the AI's bindings see them, in a headless
// match: the match's tactical reading hands on their faces, the faces read
// the models, and the orders (run, pass, throw) move real players and the
// ball.

#include "MatchRulesSupport.h"
#include "MovementTestSupport.h"

#include "bind/BindingManager.h"
#include "bind/ConcreteBinding.h"
#include "player/TacticalPlayer.h"
#include "player/TacticalTeam.h"

#include <gtest/gtest.h>

#include "protofileformats.pb.h"

#include <cmath>

namespace {

using ov::PlayerModel;
using ov::TeamModel;
using ov::bind::ITacticalPlayer;
using ov::bind::ITacticalTeam;

// The match with the players' animated bodies: passes and throws play clips.
scene::tMatchGameSetup animated() {
  scene::tMatchGameSetup setup;
  setup.services.motion_parameters = &vtest::staged_parametrics();
  return setup;
}

// Constructing it plays the match on to open play, so each test starts from there. The tactics
// pointer is borrowed from the match and is valid only as long as this fixture.
struct tOpenPlay : vtest::tMatchFixture {
  explicit tOpenPlay(const scene::tMatchGameSetup& setup = scene::tMatchGameSetup())
      : tMatchFixture(setup) {
    play_until_open_play();
    tactics = &match.get_tactical_match();
  }
  PlayerModel& player(TeamModel& team, int n) {
    // at() raises for an index outside the team; a negative n turns into a huge index and raises
    // too.
    return *team.get_field_players().at(static_cast<std::size_t>(n));
  }
  // Ticks without the director until the condition holds; whether it did.
  template <class F>
  bool run_until(F done, int limit) {
    // The condition is tested before each tick, so one that already holds costs no tick. It is
    // asked once more for the result, so it must give the same answer when called twice in a row.
    for (int i = 0; i < limit && !done(); ++i) raw_tick();
    return done();
  }
  ov::bind::ITacticalMatch* tactics = nullptr;
};

TEST(TacticalModels, TheMatchHandsOnTheModelsFacesAndTheTeamFaceReadsItsTeam) {
  tOpenPlay f;
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
  PlayerModel* holder = f.director.give_ball(f.home, Ogre::Vector2(2.0f, 5.0f));
  ASSERT_NE(holder, nullptr);
  // The conversion is checked both ways, from model to face and back, so a face belonging to
  // another player would not pass.
  EXPECT_EQ(f.tactics->get_ball_holder(), ov::tactical_of(holder));
  EXPECT_EQ(ov::model_of(f.tactics->get_ball_holder()), holder);
  EXPECT_EQ(f.tactics->get_ball_owner(), ov::tactical_of(&f.home));
  EXPECT_EQ(holder->get_tactical().get_team(), ov::tactical_of(&f.home));

  for (TeamModel* team : {&f.home, &f.visitor}) {
    ITacticalTeam& face = team->get_tactical();
    EXPECT_EQ(ov::model_of(&face), team);
    EXPECT_EQ(face.get_enemy(), ov::tactical_of(team->get_enemy_team()));
    EXPECT_EQ(face.is_attacking(), team->get_actual_state() == ov::TS_ATTACK);
    // Exactly one of the two must hold; a team that is both or neither fails here.
    EXPECT_NE(face.is_attacking(), face.is_defending());
    EXPECT_EQ(face.get_play_direction(), team->get_play_direction());
    EXPECT_EQ(face.get_keeper(), ov::tactical_of(team->get_keeper()));
    // A copy, not a reference, so later calls on the face cannot change the list being compared.
    const std::vector<ITacticalPlayer*> players = face.get_field_players();
    ASSERT_EQ(players.size(), team->get_field_players().size());
    // Compared index by index: the face must keep the model's order, not just the same set of
    // players.
    for (std::size_t i = 0; i < players.size(); ++i)
      EXPECT_EQ(ov::model_of(players[i]), team->get_field_players()[i]);
  }
  // The home team holds the ball: its best partner is a team-mate, the
  // holder himself never.
  ITacticalPlayer* partner = f.home.get_tactical().get_best_pass_partner(true);
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(partner, ov::tactical_of(f.home.get_best_pass_partner(true)));
  EXPECT_NE(partner, ov::tactical_of(holder));
  EXPECT_EQ(f.home.get_tactical().nearest_to_enemy_goal(holder->get_tactical()),
            f.home.nearest_to_enemy_goal(holder, 0.0f));
}

TEST(TacticalModels, ThePlayerFaceReadsTasksAndFormationPositionsWithoutRaising) {
  tOpenPlay f;
  int pivots = 0;
  for (PlayerModel* p : f.home.get_players()) {
    const ITacticalPlayer& face = p->get_tactical();
    EXPECT_EQ(face.is_keeper(), p->get_task() == PlayerModel::PT_KEEPER);
    EXPECT_EQ(face.is_substitute(), p->get_task() == PlayerModel::PT_SUBSTITUTE);
    EXPECT_EQ(face.is_field_player(), p->is_on_field());
    EXPECT_FALSE(face.get_name().empty());
    // The keeper is not skipped even if he does not count as on the field: he has a formation
    // position and goes through the distance checks below.
    if (!p->is_on_field() && p != f.home.get_keeper()) {
      // No formation position: no pivot, not on position, and no exception.
      EXPECT_FALSE(face.is_pivot());
      EXPECT_FALSE(face.is_on_position());
      continue;
    }
    // Read before the player is moved, so the count comes from the untouched line-up.
    pivots += face.is_pivot() ? 1 : 0;
    const Ogre::Vector2 spot = f.home.get_formation_position(*p, TeamModel::FK_ADOPTED).position_2d;
    // Half a metre on both axes is sqrt(0.25 + 0.25) = 0.71 m, which must still count as on
    // position, while the full metre below must not. Together they pin the tolerance between the
    // two.
    p->set_position(Ogre::Vector3(spot.x + 0.5f, 0.0f, spot.y + 0.5f));
    EXPECT_TRUE(face.is_on_position()) << face.get_name() << " 0.71 m from his spot";
    p->set_position(Ogre::Vector3(spot.x + 1.0f, 0.0f, spot.y));
    EXPECT_FALSE(face.is_on_position()) << face.get_name() << " 1 m from his spot";
  }
  // The attack formation has one pivot; a defending team has none.
  EXPECT_EQ(pivots, f.home.get_actual_state() == ov::TS_ATTACK ? 1 : 0);
}

TEST(TacticalModels, RunsArriveAtTheirCourtPointAndFasterKindsCoverMoreGround) {
  // Ordered from slowest to fastest, since the comparisons at the end rely on the index.
  const std::pair<int, const char*> kinds[] = {{1, "walk"}, {2, "run"}, {4, "sprint"}};
  float covered[3] = {};
  for (int k = 0; k < 3; ++k) {
    // A new match for each kind, so that the runs start alike and the player has no earlier run:
    // the RS_NONE check needs that.
    tOpenPlay f;
    PlayerModel& p = f.player(f.visitor, 1);
    ITacticalPlayer& face = p.get_tactical();
    EXPECT_EQ(face.get_run_state(), ov::bind::RS_NONE);
    const Ogre::Vector2 from = p.get_position_2d();
    // Six metres along x towards the middle, so the target stays on the court: from x = 4 he runs
    // to -2, from x = -3 to 3.
    const Ogre::Vector2 to(from.x > 0.0f ? from.x - 6.0f : from.x + 6.0f, from.y);
    face.move_to(to, kinds[k].first);
    EXPECT_EQ(face.get_run_state(), ov::bind::RS_RUNNING) << kinds[k].second;
    // Measured while the runs are still under way. If the faster kinds had already arrived, each
    // would have covered the same six metres and the strict comparisons below would fail.
    f.raw_tick(15);
    covered[k] = p.get_position_2d().distance(from);
    // Waits for the run to end in whatever way, so an aborted run shows up in the next check
    // instead of as a timeout.
    ASSERT_TRUE(f.run_until([&] { return face.get_run_state() != ov::bind::RS_RUNNING; }, 30 * 10))
        << kinds[k].second;
    EXPECT_EQ(face.get_run_state(), ov::bind::RS_ARRIVED) << kinds[k].second;
    EXPECT_LT(p.get_position_2d().distance(to), 0.3f) << kinds[k].second;
  }
  EXPECT_LT(covered[0], covered[1]);
  EXPECT_LT(covered[1], covered[2]);
}

TEST(TacticalModels, ARunReplacedByAnotherOrderIsAbortedAndItsOwnNextRunStandsAgain) {
  tOpenPlay f;
  PlayerModel& p = f.player(f.visitor, 2);
  ITacticalPlayer& face = p.get_tactical();
  const Ogre::Vector2 from = p.get_position_2d();
  // Eight metres towards the middle line, far enough that the run is still going after the five
  // ticks: from y = 10 he heads for 2.
  face.move_to(Ogre::Vector2(from.x, from.y > 0.0f ? from.y - 8.0f : from.y + 8.0f), 2);
  f.raw_tick(5);
  // Somebody else (a goal of the agent) orders the body elsewhere.
  p.get_motion().move_to(qomgal::tTransform(p.get_position(), Ogre::Quaternion::IDENTITY),
                         ov::movement::MLT_WALK, false);
  // Checked without a tick in between: the face must notice at once that the body now follows
  // another order.
  EXPECT_EQ(face.get_run_state(), ov::bind::RS_ABORTED);
  f.raw_tick(5);
  // The other order leads to the spot where he was already standing, so it can end quickly; that
  // end must not be reported as the arrival of the aborted run.
  EXPECT_EQ(face.get_run_state(), ov::bind::RS_ABORTED) << "the other order's end is not ours";
  // A new order of its own replaces the aborted state straight away.
  face.move_to(from, 2);
  EXPECT_EQ(face.get_run_state(), ov::bind::RS_RUNNING);
  ASSERT_TRUE(f.run_until([&] { return face.get_run_state() == ov::bind::RS_ARRIVED; }, 30 * 5));
}

// Runs orders by name through the binding catalogue against a real match. The context's match and
// team are set once for the home side; the agent must be set before each call.
class BindingOrders : public ::testing::Test {
 protected:
  BindingOrders() {
    ov::bind::Context& c = catalogue_.get_context();
    c.match = f_.tactics;
    c.team = &f_.home.get_tactical();
  }
  // The context points into the match, so it is cleared before the members are destroyed.
  ~BindingOrders() override { catalogue_.get_context().clear(); }

  // Calls the order for the agent and updates it until it completes (or the
  // limit); whether it completed.
  bool order(PlayerModel& agent, const std::string& name, std::vector<std::string> params,
             int limit) {
    catalogue_.get_context().agent = &agent.get_tactical();
    proto::ConcreteEngineBinding data;
    data.set_name(name);
    for (const auto& p : params) data.add_parameters(p);
    ov::bind::ConcreteBinding use(data, catalogue_);
    use.call();
    // Each round ticks the match first and then lets the binding look at the result. Only
    // completion ends the loop early: an order that fails uses up the limit and returns false.
    for (int i = 0; i < limit && use.get_state() != ov::bind::ConcreteBinding::CS_COMPLETED; ++i) {
      f_.raw_tick();
      use.update(f_.game->get_seconds_per_tick());
    }
    return use.get_state() == ov::bind::ConcreteBinding::CS_COMPLETED;
  }

  // Must be declared before the catalogue: it is then built first, as the constructor needs, and
  // destroyed last, after the context that refers to it.
  tOpenPlay f_{animated()};
  ov::bind::BindingManager catalogue_;
};

TEST_F(BindingOrders, MoveToRunsTheRealPlayerToTheMirroredDataPoint) {
  PlayerModel& p = f_.player(f_.home, 0);
  ASSERT_TRUE(order(p, "MoveTo", {"3 -9", "2"}, 30 * 10));
  // The point is given in the data's frame, so the expectation goes through the same mirroring and
  // holds for either direction of play.
  const Ogre::Vector2 expected =
      ov::bind::to_court(Ogre::Vector2(3.0f, -9.0f), f_.home.get_play_direction());
  EXPECT_LT(p.get_position_2d().distance(expected), 0.3f) << p.get_position_2d();
  EXPECT_EQ(p.get_tactical().get_run_state(), ov::bind::RS_ARRIVED);
}

TEST_F(BindingOrders, PassBallStartsTheRealPassAndTheBallLeavesTheHolder) {
  PlayerModel* holder = f_.director.give_ball(f_.home, Ogre::Vector2(0.0f, 0.0f));
  ASSERT_NE(holder, nullptr);
  // The pass runs; it is done once it is no longer the player's action.
  bool passing = false;
  catalogue_.get_context().agent = &holder->get_tactical();
  proto::ConcreteEngineBinding data;
  data.set_name("PassBall");
  data.add_parameters("nobody");
  ov::bind::ConcreteBinding use(data, catalogue_);
  use.call();
  for (int i = 0; i < 30 * 5 && use.get_state() != ov::bind::ConcreteBinding::CS_COMPLETED; ++i) {
    f_.raw_tick();
    // Latched on each tick, because the pass is no longer the current action by the time the
    // binding completes.
    passing = passing || holder->get_current_action_id() == ov::action::AT_PASS;
    use.update(f_.game->get_seconds_per_tick());
  }
  EXPECT_TRUE(passing);
  EXPECT_EQ(use.get_state(), ov::bind::ConcreteBinding::CS_COMPLETED);
  // Holds both while the ball is in flight with no holder and after somebody else has caught it.
  EXPECT_NE(f_.ball.get_ball_holder(), holder) << "the ball left the passer";
}

// The pass asked for is not done before it started (the chain looks at it
// in the tick of its call), and a pass stopped before its release, as one
// without a fitting clip is, fails with the ball still in the hand.
TEST_F(BindingOrders, PassBallDroppedBeforeTheReleaseFails) {
  PlayerModel* holder = f_.director.give_ball(f_.home, Ogre::Vector2(0.0f, 0.0f));
  ASSERT_NE(holder, nullptr);
  catalogue_.get_context().agent = &holder->get_tactical();
  proto::ConcreteEngineBinding data;
  data.set_name("PassBall");
  data.add_parameters("nobody");
  ov::bind::ConcreteBinding use(data, catalogue_);
  use.call();
  // Updated with no tick since the call, so the player has had no chance to start the pass. A
  // binding that took "not passing" for "done" would complete here.
  use.update(f_.game->get_seconds_per_tick());
  EXPECT_EQ(use.get_state(), ov::bind::ConcreteBinding::CS_RUNNING) << "asked for, not started";
  // Only the match advances here; the binding is not updated until the pass has become the current
  // action.
  ASSERT_TRUE(
      f_.run_until([&] { return holder->get_current_action_id() == ov::action::AT_PASS; }, 30));
  use.update(f_.game->get_seconds_per_tick());
  EXPECT_EQ(use.get_state(), ov::bind::ConcreteBinding::CS_RUNNING);
  // Ends the pass while the ball is still held. The binding then sees the action gone with the
  // holder unchanged, which has to count as failure and not as completion.
  holder->get_action(ov::action::AT_PASS)->stop(true);
  f_.raw_tick();
  use.update(f_.game->get_seconds_per_tick());
  EXPECT_EQ(f_.ball.get_ball_holder(), holder);
  EXPECT_EQ(use.get_state(), ov::bind::ConcreteBinding::CS_FAILED);
}

TEST_F(BindingOrders, ThrowBallShootsTheBallFromTheRealPlayerAtTheEnemyGoal) {
  ov::Goal* goal = f_.home.get_enemy_goal();
  // The side of the goal as a sign, so that the position and the velocity check below work for
  // both directions.
  const float s = goal->get_position_2d().y > 0.0f ? 1.0f : -1.0f;
  PlayerModel* holder =
      f_.director.give_ball(f_.home, Ogre::Vector2(0.0f, goal->get_position_2d().y - 9.0f * s));
  ASSERT_NE(holder, nullptr);
  bool flew_at_goal = false;
  catalogue_.get_context().agent = &holder->get_tactical();
  proto::ConcreteEngineBinding data;
  data.set_name("ThrowBall");
  data.add_parameters("2");
  ov::bind::ConcreteBinding use(data, catalogue_);
  use.call();
  for (int i = 0; i < 30 * 6 && use.get_state() != ov::bind::ConcreteBinding::CS_COMPLETED; ++i) {
    f_.raw_tick();
    // The court's y is z in 3D, and the sign makes flight towards the goal positive: with s = -1 a
    // z speed of -12 counts as 12. It is latched because the ball may have been stopped or caught
    // by the time the loop ends.
    if (!f_.ball.get_ball_holder() && f_.ball.get_velocity().z * s > 5.0f) flew_at_goal = true;
    use.update(f_.game->get_seconds_per_tick());
  }
  EXPECT_EQ(use.get_state(), ov::bind::ConcreteBinding::CS_COMPLETED);
  EXPECT_TRUE(flew_at_goal) << "the ball left the hand towards the goal";
  EXPECT_GT(f_.match.get_status().home.throws, 0);
}

}  // namespace
