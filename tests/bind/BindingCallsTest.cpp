// What the queries answer and what the orders hand to the player.
#include "bind/BindingManager.h"
#include "bind/ConcreteBinding.h"
#include "engine/Field.h"

#include "TacticalFakes.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include "protofileformats.pb.h"

namespace {

using namespace ov::bind;

// Runs bindings by name against a fake match and two fake teams. The constructor points the
// catalogue's context at these fakes, so a test changes a field of a fake and the next call
// answers from it. Queries go through ask(), which expects them to be completed once call()
// returns; orders are kept as objects and driven by call() and repeated update(). Bindings about
// one player also need the context's agent, which the tests set themselves.
class BindingCallsTest : public ::testing::Test {
 protected:
  BindingCallsTest() : zones_(ov::Field::read_layout("test.sit")), match_(zones_) {
    team_.enemy = &enemy_;
    enemy_.enemy = &team_;
    Context& c = catalogue_.get_context();
    c.match = &match_;
    c.team = &team_;
  }
  // Members die in reverse order, so teams, match and zones go before catalogue_; the context
  // drops its pointers to them first.
  ~BindingCallsTest() override { catalogue_.get_context().clear(); }

  // Builds a fresh use for every question, so no state carries over between two calls. An
  // exception from call() passes straight through, which the EXPECT_THROW checks rely on.
  tBindingValue ask(const std::string& name, std::vector<std::string> params = {}) {
    proto::ConcreteEngineBinding data;
    data.set_name(name);
    for (const auto& p : params) data.add_parameters(p);
    ConcreteBinding use(data, catalogue_);
    const tBindingValue v = use.call();
    EXPECT_EQ(use.get_state(), ConcreteBinding::CS_COMPLETED) << name;
    return v;
  }

  BindingManager catalogue_;
  // Must stay declared before match_, which is constructed from it.
  ov::CourtZones zones_;
  vtest::FakeMatch match_;
  vtest::FakeTeam team_, enemy_;
};

TEST_F(BindingCallsTest, MatchStateQueries) {
  // Ordered by state number, not as in the catalogue: names[k] is true in state k + 1 alone. State
  // 3 makes only IsInThrowinState true, and states 7 to 9 make all six false.
  const char* names[] = {"IsInPlayingState",  "IsInKickoffState",    "IsInThrowinState",
                         "IsInDroppingState", "IsInLeaveFieldState", "IsInGotoFieldState"};
  for (int state = 1; state <= 9; ++state)
    for (int k = 0; k < 6; ++k) {
      match_.state = state;
      EXPECT_EQ(ask(names[k]).as_bool(), state == k + 1) << names[k] << " " << state;
    }
}

TEST_F(BindingCallsTest, SetPieceQueries) {
  match_.set_piece = &team_;
  match_.state = 9;  // free throw: not a set piece these queries know
  EXPECT_FALSE(ask("WeGetBall").as_bool());
  // In a state without a known set piece the two queries differ: WeGetBall answers false, its
  // counterpart throws.
  EXPECT_THROW(ask("EnemyGetBall"), Ogre::InvalidStateException);
  match_.state = 3;
  EXPECT_TRUE(ask("WeGetBall").as_bool());
  EXPECT_FALSE(ask("EnemyGetBall").as_bool());
  match_.set_piece = &enemy_;
  EXPECT_FALSE(ask("WeGetBall").as_bool());
  EXPECT_TRUE(ask("EnemyGetBall").as_bool());
}

TEST_F(BindingCallsTest, TimesAndBall) {
  // The fraction is cut off, not rounded: 12.9 gives 12.
  match_.remaining = 12.9f;
  EXPECT_EQ(ask("TimeToPlay").as_int(), 12);
  EXPECT_EQ(ask("TimeToPlay").type, VT_INT);
  match_.passive = 7.5f;
  EXPECT_FLOAT_EQ(ask("GetPassivePlayTimer").as_real(), 7.5f);
  auto& holder = team_.add(match_, "A", {0.0f, 5.0f});
  EXPECT_FALSE(ask("MyTeamHasBall").as_bool());
  match_.holder = &holder;
  EXPECT_TRUE(ask("MyTeamHasBall").as_bool());
  EXPECT_FALSE(ask("EnemyTeamHasBall").as_bool());
  catalogue_.get_context().agent = &holder;
  EXPECT_TRUE(ask("IHaveTheBall").as_bool());
  // The ball in the goal area at +20 while nobody owns it; its own goal
  // area (the one at -20 in the data frame) with OnlyOwn.
  match_.holder = nullptr;
  match_.ball = Ogre::Vector3(0.0f, 0.0f, 18.0f);
  EXPECT_TRUE(ask("BallInGoalArea", {"FALSCH"}).as_bool());
  EXPECT_FALSE(ask("BallInGoalArea", {"WAHR"}).as_bool());
  // Mirroring swaps the ends, so the same ball at z = 18 now lies in the team's own goal area.
  team_.mirrored = true;
  EXPECT_TRUE(ask("BallInGoalArea", {"WAHR"}).as_bool());
  match_.holder = &holder;  // a player holds it: no
  EXPECT_FALSE(ask("BallInGoalArea", {"FALSCH"}).as_bool());
}

TEST_F(BindingCallsTest, NextToBall) {
  // Distances to the ball at the origin: own 5, human 1, other 0.5. Each flag that lets more
  // players count brings in a nearer one.
  auto& own = team_.add(match_, "own", {0.0f, 5.0f});
  auto& human = team_.add(match_, "human", {0.0f, 1.0f});
  auto& other = enemy_.add(match_, "other", {0.0f, 0.5f});
  human.human = true;
  match_.ball = Ogre::Vector3::ZERO;
  Context& c = catalogue_.get_context();
  c.agent = &own;
  // Only the own team's computer players count: own is nearest.
  EXPECT_TRUE(ask("IAmNextToBall", {"WAHR", "FALSCH", "0", "WAHR"}).as_bool());
  // The human counts too: he is nearer.
  EXPECT_FALSE(ask("IAmNextToBall", {"WAHR", "FALSCH", "0", "FALSCH"}).as_bool());
  c.agent = &human;
  // Being nearer does not help him: with only computer players counted, the human himself cannot
  // be the answer.
  EXPECT_FALSE(ask("IAmNextToBall", {"WAHR", "FALSCH", "0", "WAHR"}).as_bool());
  // The enemy counts: he is nearest of all.
  c.agent = &own;
  EXPECT_FALSE(ask("IAmNextToBall", {"FALSCH", "FALSCH", "1", "WAHR"}).as_bool());
  (void)other;
}

TEST_F(BindingCallsTest, OrdersAndTheirChecks) {
  auto& a = team_.add(match_, "A", {0.0f, 8.0f});
  Context& c = catalogue_.get_context();
  c.agent = &a;
  proto::ConcreteEngineBinding data;
  data.set_name("MoveTo");
  data.add_parameters("10 5");
  ConcreteBinding run(data, catalogue_);
  run.call();
  EXPECT_EQ(a.target, Ogre::Vector2(10.0f, 5.0f));
  EXPECT_EQ(a.movement_kind, 2);
  EXPECT_EQ(run.get_state(), ConcreteBinding::CS_RUNNING);
  // A running order refuses a second call; once completed, the same object can be called again, as
  // happens below after mirroring.
  EXPECT_THROW(run.call(), Ogre::InvalidStateException);
  run.update(0.1f);
  EXPECT_EQ(run.get_state(), ConcreteBinding::CS_RUNNING);
  a.run = RS_ARRIVED;
  run.update(0.1f);
  EXPECT_EQ(run.get_state(), ConcreteBinding::CS_COMPLETED);
  team_.mirrored = true;
  run.call();
  // A mirrored team's target is turned through the centre: both coordinates change sign.
  EXPECT_EQ(a.target, Ogre::Vector2(-10.0f, -5.0f));

  // A throw waits for the ball, then shoots; without the ball it ends after 5 s.
  proto::ConcreteEngineBinding shot;
  shot.set_name("ThrowBall");
  shot.add_parameters("2");
  ConcreteBinding throw_use(shot, catalogue_);
  throw_use.call();
  float t = 0.0f;
  // The order is still running afterwards, so this loop goes on to its 10 s limit: the time-out no
  // longer ends a throw once the player has the ball. Steps of 0.5 add up exactly in a float,
  // which makes the comparison with 2.0 reliable.
  while (throw_use.get_state() == ConcreteBinding::CS_RUNNING && t < 10.0f) {
    throw_use.update(0.5f);
    t += 0.5f;
    if (t == 2.0f) match_.holder = &a;  // the ball arrives after 2 s
  }
  EXPECT_EQ(a.action, ACTION_THROW);
  EXPECT_EQ(throw_use.get_state(), ConcreteBinding::CS_RUNNING);
  match_.step(team_);  // the ball leaves his hand
  throw_use.update(0.5f);
  EXPECT_EQ(throw_use.get_state(), ConcreteBinding::CS_COMPLETED);
  EXPECT_EQ(a.throws, 1);
  match_.holder = nullptr;
  throw_use.call();
  t = 0.0f;
  // The 10 s limit keeps an order that never ends from hanging the test; t would then be 10 and
  // miss the expected time-out.
  while (throw_use.get_state() == ConcreteBinding::CS_RUNNING && t < 10.0f) {
    throw_use.update(0.25f);
    t += 0.25f;
  }
  EXPECT_FLOAT_EQ(t, THROW_TIME_OUT);
}

}  // namespace
