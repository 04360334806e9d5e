// The situation interpreter with its situations, roles, moves and orders,
// in a small world of fake players: how roles bind, which situation and
// move are chosen, how order chains run, and that the generated tactical
// data leads from every situation to a shot in both directions of play.
#include "ai/SituationData.h"
#include "ai/SituationInterpreter.h"
#include "bind/BindingManager.h"
#include "engine/Field.h"

#include "LogCapture.h"
#include "SimTick.h"
#include "TacticalFakes.h"

#include <qapf/RandomNumberGenerator.h>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace ov::ai;
using vtest::FakePlayer;

const char* const INTERPRETER_ROLES = R"(
roles { name: "Ballfuehrer" conditions { first_binding { name: "IHaveTheBall" } } }
roles { name: "Mitspieler" conditions { first_binding { name: "IHaveTheBall" } not: true } }
)";

class SituationInterpreterTest : public ::testing::Test {
 protected:
  SituationInterpreterTest() : zones_(ov::Field::read_layout("test.sit")), match_(zones_) {
    random_.seed(7);
  }

  void build(const std::string& text) {
    proto::nDataModel data;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &data)) << text;
    for (const auto& p : validate_situations(data, catalogue_, zones_)) ADD_FAILURE() << p.message;
    interpreter_ = std::make_unique<SituationInterpreter>(random_, catalogue_, match_, team_);
    interpreter_->build(data);
  }

  // Where a player stands for a data-frame point, in the team's direction.
  Ogre::Vector2 at(float x, float z) const {
    return team_.mirrored ? Ogre::Vector2(-x, -z) : Ogre::Vector2(x, z);
  }

  FakePlayer& add(const std::string& name, float x, float z) {
    return team_.add(match_, name, at(x, z));
  }

  void give_ball(FakePlayer& p) {
    match_.holder = &p;
    match_.ball = p.position;
  }

  // One tick of the world, then of the interpreter.
  void tick() {
    match_.step(team_);
    interpreter_->tick(DT);
  }

  ov::bind::BindingManager catalogue_;
  ov::CourtZones zones_;
  vtest::FakeMatch match_;
  vtest::FakeTeam team_;
  qapf::RandomNumberGenerator random_;
  std::unique_ptr<SituationInterpreter> interpreter_;
};

// A holder in the centre back court (zone 24) who may pass to a mate in
// the left back court (zone 23).
std::string pass_and_shoot(const std::string& holder_orders, const std::string& mate_orders) {
  return std::string(INTERPRETER_ROLES) + R"(situations { name: "S"
    conditions { first_binding { name: "MyTeamHasBall" } }
    roles { name: "W" meta_role_name: "Ballfuehrer" position { type: T_ZONE zone_ids: "24" } }
    roles { name: "M" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" } }
    moves { name: "Z" chance: 1
      agent_orders { bound_role_name: "Ballfuehrer : W" )" +
         holder_orders + R"( }
      agent_orders { bound_role_name: "Mitspieler : M" )" +
         mate_orders + R"( } } })";
}

TEST_F(SituationInterpreterTest, ChainRunsMoveThenPassThenShot) {
  build(pass_and_shoot(R"(orders { name: "MoveTo" parameters: "1 12" }
                          orders { name: "PassBall" parameters: "Mitspieler : M" })",
                       R"(orders { name: "ThrowBall" parameters: "2" })"));
  FakePlayer& w = add("W", 0.0f, 8.0f);
  FakePlayer& m = add("M", 5.0f, 8.0f);
  give_ball(w);
  interpreter_->tick(DT);  // chooses and starts
  ASSERT_EQ(interpreter_->get_state(), SituationInterpreter::IS_RUNNING);
  EXPECT_EQ(w.next_goal, ov::bind::GOAL_TACTICAL_MOVE);
  EXPECT_EQ(m.next_goal, ov::bind::GOAL_TACTICAL_MOVE);
  tick();  // MoveTo called
  EXPECT_EQ(w.runs, 1);
  EXPECT_EQ(w.target, Ogre::Vector2(1.0f, 12.0f));
  tick();  // arrived: the chain becomes ready
  tick();  // PassBall called
  EXPECT_EQ(w.receiver, &m);
  int ticks = 0;
  while (interpreter_->get_state() == SituationInterpreter::IS_RUNNING && ticks++ < 60) tick();
  EXPECT_EQ(m.throws, 1);
  EXPECT_EQ(interpreter_->get_state(), SituationInterpreter::IS_IDLE);
  EXPECT_EQ(w.next_goal, ov::bind::GOAL_NONE);
  EXPECT_EQ(m.next_goal, ov::bind::GOAL_NONE);
  // Nothing of the tick is left in the shared context.
  EXPECT_EQ(catalogue_.get_context().agent, nullptr);
  EXPECT_EQ(catalogue_.get_context().team, nullptr);
  EXPECT_EQ(catalogue_.get_context().situation, nullptr);
}

// An opponent in the way of the pass the move orders: the ball goes to a
// free team-mate, and the move, which has no orders for him, ends; with
// nobody free the pass is not played and the move ends with the ball in
// the holder's hand. Either way the team chooses again at once.
TEST_F(SituationInterpreterTest, APassIntoABlockedWayIsNotPlayed) {
  for (const bool someone_free : {true, false}) {
    SCOPED_TRACE(someone_free ? "a free team-mate" : "nobody free");
    team_.players.clear();
    build(pass_and_shoot(R"(orders { name: "PassBall" parameters: "Mitspieler : M" })",
                         R"(orders { name: "ThrowBall" parameters: "2" })"));
    FakePlayer& w = add("W", 0.0f, 8.0f);
    FakePlayer& m = add("M", 5.0f, 8.0f);
    FakePlayer& x = add("X", -6.0f, 4.0f);
    give_ball(w);
    team_.blocked = {&m};
    team_.partner = someone_free ? &x : nullptr;
    interpreter_->tick(DT);  // chooses and starts
    ASSERT_EQ(interpreter_->get_state(), SituationInterpreter::IS_RUNNING);
    tick();  // PassBall called
    EXPECT_NE(w.receiver, &m);
    EXPECT_EQ(w.receiver, someone_free ? &x : nullptr);
    tick();  // the pass arrives, or the order has failed
    tick();
    EXPECT_EQ(interpreter_->get_state(), SituationInterpreter::IS_IDLE);
    EXPECT_EQ(match_.holder, someone_free ? &x : &w);
    EXPECT_EQ(m.throws, 0);
    EXPECT_EQ(m.next_goal, ov::bind::GOAL_NONE);
  }
}

TEST_F(SituationInterpreterTest, EndOfMatchClearsTheContext) {
  build(pass_and_shoot(R"(orders { name: "MoveTo" parameters: "1 12" })", ""));
  FakePlayer& w = add("W", 0.0f, 8.0f);
  add("M", 5.0f, 8.0f);
  give_ball(w);
  interpreter_->tick(DT);
  // Something wrote the context after the tick; the match ends.
  catalogue_.get_context().agent = &w;
  catalogue_.get_context().match = &match_;
  interpreter_.reset();
  EXPECT_EQ(catalogue_.get_context().agent, nullptr);
  EXPECT_EQ(catalogue_.get_context().match, nullptr);
}

TEST_F(SituationInterpreterTest, OneFrameInBothDirections) {
  // The same data binds mirrored players and sends them to mirrored points.
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    team_.players.clear();
    team_.mirrored = mirrored;
    build(pass_and_shoot(R"(orders { name: "MoveTo" parameters: "3 11" })", ""));
    FakePlayer& w = add("W", 0.5f, 8.0f);
    add("M", 6.0f, 8.0f);
    give_ball(w);
    interpreter_->tick(DT);
    ASSERT_EQ(interpreter_->get_state(), SituationInterpreter::IS_RUNNING);
    tick();
    EXPECT_EQ(w.target, at(3.0f, 11.0f));
  }
}

TEST_F(SituationInterpreterTest, WhoIsBound) {
  const std::string two_mates = std::string(INTERPRETER_ROLES) + R"(situations { name: "S"
    roles { name: "A" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" zone_ids: "24" } }
    roles { name: "C" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" zone_ids: "24" } }
    moves { name: "Z" chance: 1 } })";
  struct tCase {
    const char* what;
    bool human, accepts;
    int next_goal;
    bool valid;
  };
  const tCase cases[] = {
      {"two free players fill two roles", false, true, 0, true},
      {"a human is never bound", true, true, 0, false},
      {"an agent that takes no goals is not bound", false, false, 0, false},
      {"a player leaving for the bench is not bound", false, true, 16, false},
      {"a player going to the penalty bench is not bound", false, true, 12, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    team_.players.clear();
    build(two_mates);
    add("P", 3.0f, 8.0f);
    FakePlayer& q = add("Q", 0.0f, 8.0f);
    q.human = c.human;
    q.accepts = c.accepts;
    q.next_goal = c.next_goal;
    bool valid = false;
    interpreter_->set_manual(true);
    vtest::LogCapture log;
    interpreter_->set_verbose(true);
    interpreter_->tick(DT);
    valid = log.contains("SIT: possible situations: S, ");
    EXPECT_EQ(valid, c.valid);
  }
  // One player cannot fill both roles of a situation.
  team_.players.clear();
  build(two_mates);
  add("P", 3.0f, 8.0f);
  vtest::LogCapture log;
  interpreter_->set_verbose(true);
  interpreter_->tick(DT);
  EXPECT_FALSE(log.contains("SIT: possible situations: S, "));
  EXPECT_EQ(interpreter_->get_state(), SituationInterpreter::IS_IDLE);
}

TEST_F(SituationInterpreterTest, NearestInTheZoneIsBound) {
  build(std::string(INTERPRETER_ROLES) + R"(situations { name: "S"
    roles { name: "A" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" } }
    moves { name: "Z" chance: 1 agent_orders { bound_role_name: "Mitspieler : A"
      orders { name: "Wait" parameters: "1" } } } })");
  FakePlayer& far = add("far", 9.0f, 6.0f);
  FakePlayer& near = add("near", 6.0f, 8.0f);
  FakePlayer& outside = add("outside", 0.0f, 8.0f);  // zone 24, right next to the target
  interpreter_->tick(DT);
  ASSERT_EQ(interpreter_->get_state(), SituationInterpreter::IS_RUNNING);
  EXPECT_EQ(near.next_goal, ov::bind::GOAL_TACTICAL_MOVE);
  EXPECT_EQ(far.next_goal, 0);
  EXPECT_EQ(outside.next_goal, 0);
}

TEST_F(SituationInterpreterTest, MostRolesWinsAndChancesWeighMoves) {
  build(std::string(INTERPRETER_ROLES) + R"(
    situations { name: "one"
      roles { name: "A" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" } }
      moves { name: "Z" chance: 1 agent_orders { bound_role_name: "Mitspieler : A" } } }
    situations { name: "two"
      roles { name: "A" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" } }
      roles { name: "C" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "24" } }
      moves { name: "rare" chance: 0.25 agent_orders { bound_role_name: "Mitspieler : A" } }
      moves { name: "often" chance: 0.75 agent_orders { bound_role_name: "Mitspieler : A" } } })");
  add("P", 5.0f, 8.0f);
  add("Q", 0.0f, 8.0f);
  std::map<std::string, int> started;
  for (int k = 0; k < 2000; ++k) {
    interpreter_->tick(DT);
    ASSERT_NE(interpreter_->get_running_move(), nullptr);
    EXPECT_EQ(interpreter_->get_running_move()->get_situation().get_name(), "two");
    ++started[interpreter_->get_running_move()->get_name()];
    interpreter_->cancel();
  }
  EXPECT_NEAR(started["often"] / 2000.0, 0.75, 0.04);
  EXPECT_NEAR(started["rare"] / 2000.0, 0.25, 0.04);
}

TEST_F(SituationInterpreterTest, AbortedRunAndLostPassStillEnd) {
  build(pass_and_shoot(R"(orders { name: "MoveTo" parameters: "1 12" }
                          orders { name: "PassBall" parameters: "Mitspieler : M" })",
                       ""));
  FakePlayer& w = add("W", 0.0f, 8.0f);
  FakePlayer& m = add("M", 5.0f, 8.0f);
  give_ball(w);
  interpreter_->tick(DT);
  interpreter_->tick(DT);  // MoveTo called
  ASSERT_EQ(w.run, ov::bind::RS_RUNNING);
  w.run = ov::bind::RS_ABORTED;  // something else took over his legs
  interpreter_->tick(DT);
  interpreter_->tick(DT);  // PassBall called
  EXPECT_EQ(w.receiver, &m);
  // A run that never ends times out.
  team_.players.clear();
  build(pass_and_shoot(R"(orders { name: "MoveTo" parameters: "1 12" })", ""));
  FakePlayer& v = add("W", 0.0f, 8.0f);
  add("M", 5.0f, 8.0f);
  give_ball(v);
  interpreter_->tick(DT);
  int ticks = 0;
  while (interpreter_->get_state() == SituationInterpreter::IS_RUNNING && ticks < 1000) {
    interpreter_->tick(DT);  // the world never lets him arrive
    ++ticks;
  }
  EXPECT_NEAR(ticks * DT, ov::bind::RUN_TIME_OUT, 0.1f);
}

// A pass that ends with the ball still in the passer's hand is no done
// order: the move is given up in the tick that sees it (the receiver does
// not wait for a ball that never comes), and the next tick chooses again.
TEST_F(SituationInterpreterTest, ADroppedPassGivesTheMoveUpAtOnce) {
  build(pass_and_shoot(R"(orders { name: "PassBall" parameters: "Mitspieler : M" }
                          orders { name: "MoveTo" parameters: "1 12" })",
                       R"(orders { name: "ThrowBall" parameters: "2" })"));
  FakePlayer& w = add("W", 0.0f, 8.0f);
  FakePlayer& m = add("M", 5.0f, 8.0f);
  w.drops_passes = true;
  give_ball(w);
  interpreter_->tick(DT);  // chooses and starts
  ASSERT_EQ(interpreter_->get_state(), SituationInterpreter::IS_RUNNING);
  tick();  // PassBall called; the pass runs
  EXPECT_EQ(w.action, ov::bind::ACTION_PASS);
  EXPECT_EQ(interpreter_->get_state(), SituationInterpreter::IS_RUNNING);
  tick();  // the pass ended, the ball still in his hand
  EXPECT_EQ(match_.holder, &w);
  EXPECT_EQ(interpreter_->get_state(), SituationInterpreter::IS_IDLE);
  EXPECT_EQ(w.runs, 0) << "the order after the pass is not called";
  EXPECT_EQ(w.next_goal, ov::bind::GOAL_NONE);
  EXPECT_EQ(m.next_goal, ov::bind::GOAL_NONE);
  tick();  // chooses again
  EXPECT_EQ(interpreter_->get_state(), SituationInterpreter::IS_RUNNING);
  EXPECT_EQ(m.throws, 0);
  // A pass that reaches its receiver is done: the chains go on.
  w.drops_passes = false;
  int ticks = 0;
  while (interpreter_->get_state() == SituationInterpreter::IS_RUNNING && ticks++ < 60) tick();
  EXPECT_EQ(w.runs, 1);
  EXPECT_EQ(m.throws, 1);
}

TEST_F(SituationInterpreterTest, PassWithoutReceiverGoesToTheBestPartnerNeverThePasser) {
  build(pass_and_shoot(R"(orders { name: "PassBall" parameters: "Mitspieler : M" })", ""));
  FakePlayer& w = add("W", 0.0f, 8.0f);
  FakePlayer& m = add("M", 5.0f, 8.0f);
  FakePlayer& other = add("O", -5.0f, -8.0f);
  give_ball(w);
  interpreter_->tick(DT);
  ASSERT_EQ(interpreter_->get_state(), SituationInterpreter::IS_RUNNING);
  // The receiver's role loses its player before the pass is called.
  const_cast<nBoundRole*>(
      interpreter_->get_running_move()->get_situation().find_bound_role("Mitspieler : M"))
      ->unbind();
  team_.partner = &other;
  interpreter_->tick(DT);
  EXPECT_EQ(w.receiver, &other);
  (void)m;
  // With the passer himself as the best partner, no pass starts.
  interpreter_->cancel();
  w.receiver = nullptr;
  w.action = 0;
  team_.partner = &w;
  interpreter_->tick(DT);
  const_cast<nBoundRole*>(
      interpreter_->get_running_move()->get_situation().find_bound_role("Mitspieler : M"))
      ->unbind();
  interpreter_->tick(DT);
  EXPECT_EQ(w.receiver, nullptr);
  EXPECT_EQ(w.action, 0);
}

TEST_F(SituationInterpreterTest, WaitWaits) {
  build(pass_and_shoot(R"(orders { name: "Wait" parameters: "1.0" }
                          orders { name: "MoveTo" parameters: "1 12" })",
                       ""));
  FakePlayer& w = add("W", 0.0f, 8.0f);
  add("M", 5.0f, 8.0f);
  give_ball(w);
  interpreter_->tick(DT);
  int ticks = 0;
  while (w.runs == 0 && ticks++ < 100) interpreter_->tick(DT);
  // Called on the first tick, done after 1 s, the next order one tick later.
  EXPECT_NEAR(ticks * DT, 1.0f + 2 * DT, 1.5f * DT);
}

TEST_F(SituationInterpreterTest, FirstValidSituationWithoutMovesStartsNothing) {
  build(std::string(INTERPRETER_ROLES) + R"(
    situations { name: "empty"
      roles { name: "A" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" } }
      roles { name: "C" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "24" } } }
    situations { name: "one"
      roles { name: "A" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" } }
      moves { name: "Z" chance: 0 agent_orders { bound_role_name: "Mitspieler : A" } } })");
  add("P", 5.0f, 8.0f);
  add("Q", 0.0f, 8.0f);
  interpreter_->tick(DT);
  EXPECT_EQ(interpreter_->get_state(), SituationInterpreter::IS_IDLE);
  team_.players.pop_back();  // now only "one" is valid: its only move, chance 0, starts
  interpreter_->tick(DT);
  EXPECT_EQ(interpreter_->get_state(), SituationInterpreter::IS_RUNNING);
}

// The generated data: players standing in each situation's zones get that
// situation, and every move of it runs to its end: one shot from inside the
// long-throw limit when it has a ThrowBall order, none when it only moves the
// ball on; attacking either way.
TEST_F(SituationInterpreterTest, TacticalDataRunsEverySituationToAShot) {
  const tSituationLoad load = load_situation_file("data/new_approach.sit", catalogue_, zones_);
  ASSERT_EQ(load.result, SDL_OK);
  std::map<std::string, std::set<std::string>> moves_seen;
  for (const bool mirrored : {false, true}) {
    for (const auto& s : load.data.situations()) {
      // Sixty seeds, and more until a move of under one percent has come up
      // too.
      for (std::uint32_t seed = 1;
           seed <= 60 ||
           (seed <= 600 && moves_seen[s.name()].size() < static_cast<std::size_t>(s.moves_size()));
           ++seed) {
        SCOPED_TRACE(s.name() + (mirrored ? " mirrored" : "") + " seed " + std::to_string(seed));
        team_.players.clear();
        team_.mirrored = mirrored;
        // Inside the passive-play time the situation asks for.
        match_.passive = 25.0f;
        for (const auto& c : s.conditions()) {
          if (c.first_binding().name() != "GetPassivePlayTimer") continue;
          const float limit = std::stof(c.value());
          match_.passive = c.op() == proto::Condition::GREATER ? limit + 5.0f : limit - 2.0f;
        }
        random_.seed(seed);
        build([&] {
          std::string text;
          google::protobuf::TextFormat::PrintToString(load.data, &text);
          return text;
        }());
        // One player per role at the centre of its first zone.
        for (const auto& role : s.roles()) {
          const Ogre::Vector2 c = zones_.centre(std::stoi(role.position().zone_ids(0)));
          FakePlayer& p = add(role.meta_role_name() + " : " + role.name(), c.x, c.y);
          p.pivot = role.meta_role_name() == "Kreis";
          if (role.meta_role_name() == "Ballfuehrer") give_ball(p);
        }
        interpreter_->tick(DT);
        ASSERT_NE(interpreter_->get_running_move(), nullptr);
        // Situations binding as many roles tie and one of them is drawn.
        const std::string running = interpreter_->get_running_move()->get_situation().get_name();
        const auto& situations = load.data.situations();
        const auto chosen = std::find_if(situations.begin(), situations.end(),
                                         [&](const auto& x) { return x.name() == running; });
        ASSERT_NE(chosen, situations.end());
        if (running != s.name()) {
          EXPECT_EQ(chosen->roles_size(), s.roles_size()) << running;
        }
        const std::string move = interpreter_->get_running_move()->get_name();
        moves_seen[running].insert(move);
        bool shoots = false;
        for (const auto& m : chosen->moves())
          if (m.name() == move)
            for (const auto& chain : m.agent_orders())
              for (const auto& order : chain.orders())
                shoots = shoots || order.name() == "ThrowBall";
        int ticks = 0;
        while (interpreter_->get_state() == SituationInterpreter::IS_RUNNING && ticks++ < 900)
          tick();
        int throws = 0;
        for (const auto& p : team_.players) {
          throws += p->throws;
          if (p->throws) {
            EXPECT_LT(p->thrown_from.distance(at(0.0f, 20.0f)), 11.5f) << p->name;
          }
        }
        EXPECT_EQ(interpreter_->get_state(), SituationInterpreter::IS_IDLE) << move;
        EXPECT_EQ(throws, shoots ? 1 : 0) << move;
      }
    }
  }
  for (const auto& s : load.data.situations())
    EXPECT_EQ(moves_seen[s.name()].size(), static_cast<std::size_t>(s.moves_size())) << s.name();
}

}  // namespace
