// The ball: flight, bounces and rest; posts, bar, nets, goals and walls;
// leaving the court; holders, owners and throws; sounds; its stored state.

#include "MatchTestSupport.h"
#include "SimTick.h"
#include "ball/BallModel.h"
#include "collision/Contact.h"

#include <OgreException.h>
#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

using namespace vtest;

namespace {

// Counts goals the way the match does: one per entry, then out of play.
class GoalCounter : public RecordingListener {
 public:
  void on_goal(ov::BallModel* ball, ov::Goal* goal) override {
    RecordingListener::on_goal(ball, goal);
    ball->set_in_play(false);
  }
};

struct BallFixture : ::testing::Test {
  BallFixture() : home(ov::FS_LEFT), away(ov::FS_RIGHT) {
    home.enemy = &away;
    away.enemy = &home;
    game = new BallGame(&match);
    game->attach_view_space(&space);
    ball = game->ball.get();
    ball->add_listener(&listener);
    defender = game->create_model<FakePlayer>(ball, &home, false);
    keeper = game->create_model<FakePlayer>(ball, &home, true);
    attacker = game->create_model<FakePlayer>(ball, &away, false);
  }
  ~BallFixture() override { game->detach_view_space(&space); }

  // Gives the ball to the player at `from` and throws it at `to`.
  void shoot(FakePlayer& player, const Ogre::Vector3& from, const Ogre::Vector3& to, float speed) {
    player.set_position(from);
    ball->set_ball_holder(&player);
    ball->set_position(from);
    ov::tThrowToParameter p;
    p.target = to;
    p.velocity = speed;
    p.thrower = &player;
    ball->throw_to(p, false);
  }
  float speed() const { return ball->get_velocity().length(); }

  FakeMatch match;
  FakeTeam home, away;
  EarSpace space;
  GoalCounter listener;
  qapf::SmartPtr<BallGame> game;
  ov::BallModel* ball = nullptr;
  qapf::SmartPtr<FakePlayer> defender, keeper, attacker;
};

}  // namespace

TEST_F(BallFixture, FlightFollowsGravityBouncesLowerAndComesToRest) {
  match.state = ov::MS_NONE;  // no rules, only physics
  ball->set_position({0, 1.0f, 0});
  ball->set_velocity({2.0f, 6.0f, 0});
  float peak = 0.0f;
  std::vector<float> peaks;
  float last_y = 1.0f;
  bool rising = true;
  int ticks = 0;
  for (; ticks < 1200; ++ticks) {
    game->run(1);
    const float y = ball->get_position().y;
    if (rising && y < last_y) {
      peaks.push_back(last_y);
      rising = false;
    }
    if (!rising && y > last_y) rising = true;
    peak = std::max(peak, y);
    last_y = y;
    if (ball->get_velocity().squaredLength() < 1e-12f) break;
  }
  // Highest point as under gravity 9.81 (one tick's step of tolerance).
  EXPECT_NEAR(peaks.at(0), 1.0f + 36.0f / (2.0f * 9.81f), 0.2f);
  ASSERT_GE(peaks.size(), 3u);
  for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 1]) << i;
  EXPECT_LT(ticks, 1200) << "the ball must come to rest";
  EXPECT_FLOAT_EQ(ball->get_position().y, 0.12f);
  EXPECT_GT(listener.count(ov::BE_FLOOR), 1);
  EXPECT_FALSE(space.ear->sounds.empty());
  EXPECT_EQ(space.ear->sounds.front(), 7);
}

TEST_F(BallFixture, FloorContactTable) {
  match.state = ov::MS_NONE;
  struct tCase {
    Ogre::Vector3 velocity;
    Ogre::Vector3 after;
    bool spin;
    bool event;
  } cases[] = {
      {{4, -3, 2}, {3.2f, 1.5f, 1.6f}, true, true},
      {{0, -1.6f, 0}, {0, 0.8f, 0}, false, true},
      {{1, -0.4f, 0}, {0.8f, 0, 0}, false, true},
      {{0.2f, -0.3f, 0}, {0.16f, 0, 0}, false, false},
  };
  for (const tCase& c : cases) {
    listener.events.clear();
    ball->set_position({0, 0.125f, 0});
    ball->set_velocity(c.velocity);
    ball->update(DT);
    EXPECT_FLOAT_EQ(ball->get_position().y, 0.12f);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(ball->get_velocity()[k], c.after[k], 1e-5f) << c.velocity;
    EXPECT_EQ(ball->get_spin() != Ogre::Quaternion::IDENTITY, c.spin) << c.velocity;
    EXPECT_EQ(listener.count(ov::BE_FLOOR), c.event ? 1 : 0) << c.velocity;
  }
}

TEST_F(BallFixture, ReboundsFromPostsAndBar) {
  match.state = ov::MS_NONE;
  struct tCase {
    Ogre::Vector3 from, to;
    float time;  // flight time to the goal line, seconds
  } cases[] = {
      {{-1.55f, 1.0f, 14.0f}, {-1.55f, 1.0f, 20.0f}, 0.3f},  // left post, head-on
      {{1.55f, 0.6f, 14.0f}, {1.55f, 0.6f, 20.0f}, 0.3f},    // right post
      {{0.0f, 2.04f, 14.0f}, {0.0f, 2.04f, 20.0f}, 0.3f},    // crossbar, at its middle
      {{1.55f, 1.0f, -14.0f}, {1.55f, 1.0f, -20.0f}, 0.3f},  // the other goal
      {{-1.55f, 1.0f, 12.0f},
       {-1.55f, 1.0f, 20.0f},
       0.2f},  // 40 m/s: 1.3 m a tick, swept in sub-steps
  };
  for (const tCase& c : cases) {
    listener.events.clear();
    space.ear->sounds.clear();
    ov::tThrowToParameter p;
    ball->set_position(c.from);
    p.target = c.to;
    p.time = c.time;
    ball->throw_to(p, true);
    const float incoming = ball->get_velocity().z;
    float after = 0.0f;
    for (int i = 0; i < 20 && listener.count(ov::BE_POLE) == 0; ++i) {
      const float before = std::fabs(ball->get_velocity().z);
      game->run(1);
      after = ball->get_velocity().z;
      if (listener.count(ov::BE_POLE) == 1) {
        // Back the way it came with 40 % to 50 % of its speed.
        EXPECT_LT(after * incoming, 0.0f) << c.from;
        EXPECT_GE(std::fabs(after), 0.39f * before);
        EXPECT_LE(std::fabs(after), 0.51f * before);
      }
    }
    EXPECT_EQ(listener.count(ov::BE_POLE), 1) << c.from;
    EXPECT_EQ(space.ear->sounds, std::vector<int>{3}) << c.from;
    // The ball stopped in front of the goal line.
    EXPECT_LT(std::fabs(ball->get_position().z), 20.0f) << c.from;
    ball->set_velocity(Ogre::Vector3::ZERO);
    game->run(20);  // sound cool-downs run out
  }
}

// A ball pushed into the frame (a keeper's arm lifting it into the bar) is
// put back out, and does not stay stuck inside a post, the bar or a net.
TEST_F(BallFixture, ABallInsideTheFrameIsPutBackOut) {
  match.state = ov::MS_NONE;
  struct tCase {
    const char* what;
    Ogre::Vector3 at;  // at the goal on z = +20
  } cases[] = {
      {"in the bar", {0.7f, 2.1f, 20.0f}},
      {"in a post", {1.5f, 1.0f, 20.02f}},
      {"in the back net", {0.2f, 0.8f, 21.2f}},
  };
  for (const tCase& c : cases)
    for (const float side : {1.0f, -1.0f}) {
      ball->set_position({c.at.x, c.at.y, side * c.at.z});
      ball->set_velocity(Ogre::Vector3::ZERO);
      game->run(1);
      const ov::Goal* goal =
          side > 0 ? game->field->get_first_goal() : game->field->get_second_goal();
      Ogre::Vector3 p = ball->get_position();
      EXPECT_FALSE(goal->push_out_of_frame(p, 0.12f)) << c.what << " " << side << " at " << p;
      game->run(300);
      EXPECT_FLOAT_EQ(ball->get_position().y, 0.12f) << c.what << " " << side;
    }
}

// A ball lying or falling against a wall, or in a corner, is not sent back
// again each tick: it must not climb the wall.
TEST_F(BallFixture, ABallAtRestAgainstTheWallsStaysOnTheFloor) {
  match.state = ov::MS_NONE;
  const Ogre::Vector3 spots[] = {{10.55f, 0.12f, 21.8f},    // corner of the +x and +z walls
                                 {-10.55f, 0.12f, -21.8f},  // the opposite corner
                                 {10.55f, 2.0f, 3.0f},      // falling along the +x wall
                                 {0.5f, 1.0f, 21.8f}};      // and along the +z wall
  for (const Ogre::Vector3& from : spots) {
    ball->set_position(from);
    ball->set_velocity(Ogre::Vector3::ZERO);
    float highest = from.y;
    for (int i = 0; i < 300; ++i) {
      game->run(1);
      highest = std::max(highest, ball->get_position().y);
    }
    EXPECT_LE(highest, from.y + 0.1f) << from;
    EXPECT_FLOAT_EQ(ball->get_position().y, 0.12f) << from;
    // Inside the hall, where a player can pick it up.
    EXPECT_LE(std::fabs(ball->get_position().x), 10.5f) << from;
    EXPECT_LE(std::fabs(ball->get_position().z), 21.75f) << from;
  }
}

// A ball that drops onto a goal's top net does not stay up there out of
// everybody's reach: it rolls off the back and falls behind the goal.
TEST_F(BallFixture, ABallOnTheTopNetRollsOffBehindTheGoal) {
  match.state = ov::MS_NONE;
  for (const float side : {1.0f, -1.0f}) {
    for (const float x : {-1.2f, -0.2f, 0.0f, 0.9f}) {
      ball->set_position({x, 2.6f, 20.4f * side});
      ball->set_velocity(Ogre::Vector3::ZERO);
      game->run(300);  // ten seconds
      const Ogre::Vector3 at = ball->get_position();
      EXPECT_FLOAT_EQ(at.y, 0.12f) << side << " " << x;
      EXPECT_GT(at.z * side, 20.0f) << side << " " << x << ": behind the goal line";
      EXPECT_LT(ball->get_velocity().length(), 0.5f) << side << " " << x;
    }
  }
}

// A ball that rises slowly against the underside of a goal's top net or bar
// and touches it falls away from it: it does not hang there out of
// everybody's reach, sent back up against the part every tick.
TEST_F(BallFixture, ABallUnderTheTopNetOrTheBarFallsToTheFloor) {
  match.state = ov::MS_NONE;
  // The underside of the top net and the bar is 1.95 m up.
  const float touching = 1.95f - 0.12f;
  const struct {
    const char* what;
    float x, behind;  // metres across and behind the goal line
  } places[] = {
      {"under the top net", 0.5f, 0.6f},
      {"under the top net, by a side net", -1.33f, 0.3f},
      {"under the top net, at the back", 1.0f, 0.98f},
      {"under the bar", 0.5f, 0.0f},
      {"under the bar, by a post", 1.33f, 0.05f},
  };
  for (const float side : {1.0f, -1.0f})
    for (const auto& place : places)
      for (const float rising : {0.05f, 0.1f, 0.2f}) {
        SCOPED_TRACE(std::string(place.what) + " side " + std::to_string(side) + " rising " +
                     std::to_string(rising));
        const Ogre::Vector3 from(place.x, touching, (20.0f + place.behind) * side);
        // Held there for two ticks, so that its last move ends there too.
        defender->set_position(from);
        ball->set_ball_holder(defender.get());
        game->run(2);
        ball->set_ball_holder(nullptr);
        ASSERT_EQ(ball->get_position(), from);
        ball->set_velocity({0.0f, rising, 0.0f});
        game->run(90);  // three seconds
        const Ogre::Vector3 at = ball->get_position();
        EXPECT_FLOAT_EQ(at.y, 0.12f);
        // Straight down, inside the goal or on its line.
        EXPECT_NEAR(at.x, from.x, 0.05f);
        EXPECT_NEAR(at.z, from.z, 0.05f);
      }
}

TEST_F(BallFixture, GoalsCountOnlyBetweenPostsUnderTheBarWhileInPlay) {
  match.state = ov::MS_NONE;
  struct tCase {
    Ogre::Vector3 from, to;
    bool in_play;
    int goals;
    int goal_side;
  } cases[] = {
      {{0.0f, 1.0f, 12.0f}, {0.5f, 1.0f, 21.0f}, true, 1, 1},
      {{-1.0f, 0.4f, -12.0f}, {-1.0f, 0.4f, -21.0f}, true, 1, 0},
      {{0.0f, 1.0f, 12.0f}, {0.5f, 1.0f, 21.0f}, false, 0, 0},  // waiting for a set piece
      {{3.0f, 1.0f, 12.0f}, {3.0f, 1.0f, 23.0f}, true, 0, 0},   // wide
      {{0.0f, 2.6f, 12.0f}, {0.0f, 2.6f, 23.0f}, true, 0, 0},   // over the bar
  };
  for (const tCase& c : cases) {
    listener.goals.clear();
    listener.events.clear();
    ball->set_in_play(c.in_play);
    ball->set_position(c.from);
    ov::tThrowToParameter p;
    p.target = c.to;
    p.time = 0.5f;
    ball->throw_to(p, true);
    game->run(40);
    ASSERT_EQ(static_cast<int>(listener.goals.size()), c.goals) << c.from;
    if (c.goals) {
      EXPECT_EQ(listener.goals.front()->get_side(), c.goal_side);
      // The ball ends in the net, not through it.
      EXPECT_GE(listener.count(ov::BE_NET), 1);
      EXPECT_LT(std::fabs(ball->get_position().z), 21.3f);
    }
    ball->set_velocity(Ogre::Vector3::ZERO);
    game->run(1);
  }
}

TEST_F(BallFixture, WallsSendTheBallBack) {
  match.state = ov::MS_NONE;
  struct tCase {
    Ogre::Vector3 from, velocity;
    Ogre::Vector3 at;       // where the ball is put back (after this tick's move)
    Ogre::Vector3 bounced;  // velocity after the bounce, horizontal part
    int sounds;             // a wall sound only below 1 m
  } cases[] = {
      {{10.6f, 0.5f, 0.0f}, {3, 0, 0}, {10.53f, 0.53f, 0.03f}, {-0.6f, 0, 0}, 1},
      {{-10.6f, 0.5f, 2.0f}, {-3, 0, 0}, {-10.47f, 0.53f, 2.03f}, {0.6f, 0, 0}, 1},
      {{1.0f, 1.5f, 21.8f}, {0, 0, 6}, {1.03f, 1.53f, 21.78f}, {0, 0, -1.2f}, 0},
      {{-1.0f, 1.5f, -21.8f}, {0, 0, -6}, {-0.97f, 1.53f, -21.72f}, {0, 0, 1.2f}, 0},
  };
  for (const tCase& c : cases) {
    listener.events.clear();
    space.ear->sounds.clear();
    ball->set_position(c.from);
    ball->set_velocity(c.velocity);
    ball->update(DT);
    EXPECT_NEAR(ball->get_position().x, c.at.x, 1e-4f) << c.from;
    EXPECT_NEAR(ball->get_position().y, c.at.y, 1e-4f) << c.from;
    EXPECT_NEAR(ball->get_position().z, c.at.z, 1e-4f) << c.from;
    EXPECT_NEAR(ball->get_velocity().x, c.bounced.x, 1e-4f) << c.from;
    EXPECT_NEAR(ball->get_velocity().z, c.bounced.z, 1e-4f) << c.from;
    EXPECT_EQ(ball->get_previous_position(), ball->get_position());
    EXPECT_EQ(listener.count(ov::BE_WALL), 1) << c.from;
    EXPECT_EQ(static_cast<int>(space.ear->sounds.size()), c.sounds) << c.from;
    // Moving back in: no second bounce.
    ball->update(DT);
    EXPECT_EQ(listener.count(ov::BE_WALL), 1) << c.from;
  }
  // With the walls off the ball goes on.
  ball->set_walls_enabled(false);
  ball->set_position({0.0f, 1.5f, -21.8f});
  ball->set_velocity({0.0f, 0.0f, -5.0f});
  ball->update(DT);
  EXPECT_LT(ball->get_position().z, -21.9f);
}

TEST_F(BallFixture, LeavingTheCourtGivesTheRightSetPiece) {
  struct tCase {
    const char* what;
    int toucher;  // 0 attacker, 1 defender, 2 keeper
    Ogre::Vector3 from, to;
    ov::eMatchStateId state;
    FakeTeam* team;
    Ogre::Vector2 spot;
    bool corner = false;  // the whole spot is checked
  } cases[] = {
      {"attacker shoots wide", 0, {4, 1, 15}, {4, 1, 22}, ov::MS_GOALTHROW, &home, {0, 0}},
      // At the corner, on the court: where the side line meets the goal line.
      {"defender over own line", 1, {5, 1, 15}, {5, 1, 22}, ov::MS_THROWIN, &away, {10, 20}, true},
      {"defender over own line, left",
       1,
       {-5, 1, 15},
       {-5, 1, 22},
       ov::MS_THROWIN,
       &away,
       {-10, 20},
       true},
      {"keeper over own line", 2, {-5, 1, 15}, {-5, 1, 22}, ov::MS_GOALTHROW, &home, {0, 0}},
      {"over the side line", 0, {8, 1, 0}, {12, 1, 3}, ov::MS_THROWIN, &home, {10.5f, 0}},
      {"left side line", 1, {-8, 1, 0}, {-12, 1, -3}, ov::MS_THROWIN, &away, {-10.5f, 0}},
      {"over the line inside the mouth",
       0,
       {0, 1, 15},
       {0, 1, 22},
       ov::MS_PLAYING,
       nullptr,
       {0, 0}},
  };
  for (const tCase& c : cases) {
    match.requested = ov::MS_PLAYING;
    match.standard_team = nullptr;
    FakePlayer* who[3] = {attacker.get(), defender.get(), keeper.get()};
    shoot(*who[c.toucher], c.from, c.to, 18.0f);
    for (int i = 0; i < 30 && match.requested == ov::MS_PLAYING; ++i) game->run(1);
    EXPECT_EQ(match.requested, c.state) << c.what;
    EXPECT_EQ(match.standard_team, c.team) << c.what;
    if (c.state == ov::MS_THROWIN) {
      EXPECT_FLOAT_EQ(match.throwin_spot.x, c.spot.x) << c.what;
      if (c.corner)
        EXPECT_FLOAT_EQ(match.throwin_spot.y, c.spot.y) << c.what;
      else
        EXPECT_NEAR(match.throwin_spot.y, ball->get_position().z, 1.0f) << c.what;
    }
    ball->set_velocity(Ogre::Vector3::ZERO);
    ball->set_position({0, 0.12f, 0});
    game->run(1);
  }
}

TEST_F(BallFixture, OutOfPlayNeedsAToucherAndAPlayingMatch) {
  // Nobody touched it: no set piece, the walls keep it in the hall.
  ball->set_position({9.5f, 0.12f, 0});
  ball->set_velocity({8, 0, 0});
  game->run(10);
  EXPECT_EQ(match.requested, ov::MS_PLAYING);
  // The match already waits for another state: one set piece only.
  match.requested = ov::MS_KICKOFF;
  shoot(*attacker, {8, 1, 0}, {12, 1, 0}, 18.0f);
  game->run(10);
  EXPECT_EQ(match.requested, ov::MS_KICKOFF);
  EXPECT_EQ(match.standard_team, nullptr);
  // Called without a last toucher.
  ov::BallModel loose(game.get());
  try {
    loose.on_out(nullptr, false, {10, 0});
    FAIL() << "on_out without a toucher must raise";
  } catch (const Ogre::InvalidStateException& e) {
    EXPECT_EQ(e.getDescription(), "on_out was called althought last_toucher_ is null");
  }
}

TEST_F(BallFixture, ThrowToComputesTheFlight) {
  ball->set_position({0, 1, 0});
  ov::tThrowToParameter p;
  p.target = {10, 1, 0};
  p.time = 0.5f;
  p.thrower = attacker.get();
  ball->throw_to(p, false);
  EXPECT_NEAR(ball->get_velocity().x, 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(ball->get_flight_time_left(), 0.5f);
  EXPECT_NEAR(ball->get_position().x, 20.0f * ov::BALL_TICK, 1e-5f);
  EXPECT_EQ(ball->get_last_thrower(), attacker.get());
  EXPECT_EQ(ball->get_trajectory()[0].position, ball->get_position());

  struct tBad {
    float time, velocity;
    bool thrower;
    bool invalid_parameters;
  } bad[] = {
      {0, 0, true, true},
      {0.5f, 10, true, true},
      {std::numeric_limits<float>::quiet_NaN(), 0, true, true},
      {-0.5f, 0, true, true},
      {0.5f, 0, false, false},
  };
  for (const tBad& b : bad) {
    ov::tThrowToParameter q;
    q.target = {10, 1, 0};
    q.time = b.time;
    q.velocity = b.velocity;
    q.thrower = b.thrower ? attacker.get() : nullptr;
    if (b.invalid_parameters)
      EXPECT_THROW(ball->throw_to(q, false), Ogre::InvalidParametersException);
    else
      EXPECT_THROW(ball->throw_to(q, false), Ogre::InvalidStateException);
  }
  try {
    ov::tThrowToParameter q;
    ball->throw_to(q, true);
    FAIL();
  } catch (const Ogre::InvalidParametersException& e) {
    EXPECT_EQ(e.getDescription(),
              "Entweder muss velocity oder time 0 sein, damit klar ist was berechnet werden soll");
  }
}

// A throw arrives where it was aimed when it was due: shots at the corners
// (aimed a tick's flight in front of the goal line, so the goal does not stop
// them),
// passes rising and dropping, by flight time and by speed.
TEST_F(BallFixture, ThrowArrivesAtItsTargetOnTime) {
  match.state = ov::MS_NONE;  // no rules, only the flight
  ball->set_walls_enabled(false);
  struct tCase {
    Ogre::Vector3 from, to;
    float time, speed;
  } cases[] = {
      {{0, 2.1f, 9}, {-1.35f, 1.85f, 18.9f}, 0, 24},  // jump shot, top corner
      {{1, 1.6f, 10}, {1.35f, 0.35f, 18.9f}, 0, 22},  // set shot, low corner
      {{0, 1.2f, 7}, {0.4f, 1.85f, 18.9f}, 0, 13},    // from 13 m up into the corner
      {{-8, 1.4f, -5}, {6, 1.5f, 14}, 0.9f, 0},       // long pass by time
      {{0, 1.5f, 0}, {3, 1.0f, 1}, 0.3f, 0},          // short pass down
      {{0, 1.0f, 0}, {0, 2.0f, 0}, 0, 6},             // straight up
  };
  for (const tCase& c : cases) {
    ball->set_position(c.from);
    ball->set_velocity(Ogre::Vector3::ZERO);
    ov::tThrowToParameter p;
    p.target = c.to;
    p.time = c.time;
    p.velocity = c.speed;
    ball->throw_to(p, true);
    const float due = ball->get_flight_time_left();
    ASSERT_GT(due, 0.0f);
    // Where the ball is after `due`, between the ticks around it.
    float t = ov::BALL_TICK;  // the throw itself moved it one tick
    Ogre::Vector3 last = ball->get_position();
    while (t + ov::BALL_TICK < due + 1e-5f) {
      game->run(1);
      last = ball->get_position();
      t += ov::BALL_TICK;
    }
    Ogre::Vector3 at = last;
    if (due - t > 1e-5f) {
      game->run(1);
      at = last + (ball->get_position() - last) * ((due - t) / ov::BALL_TICK);
    }
    EXPECT_LT(at.distance(c.to), 0.01f) << c.from << " -> " << c.to << " arrived at " << at;
  }
}

TEST_F(BallFixture, HoldersAndOwners) {
  ball->set_ball_holder(attacker.get());
  EXPECT_EQ(match.holders.size(), 1u);
  EXPECT_EQ(attacker->got, 1);
  EXPECT_EQ(space.ear->kinds, std::vector<int>{1});
  ball->set_ball_holder(attacker.get());  // the same holder: nothing
  EXPECT_EQ(match.holders.size(), 1u);

  attacker->set_position({3, 0, 4});
  game->run(1);
  EXPECT_EQ(ball->get_position(), Ogre::Vector3(3, 0, 4));  // follows the hand
  EXPECT_EQ(attacker->get_time_without_ball(), 0.0f);
  EXPECT_GT(defender->get_time_without_ball(), 0.0f);

  try {
    ball->set_ball_owner(nullptr);
    FAIL();
  } catch (const Ogre::InvalidStateException& e) {
    EXPECT_EQ(e.getDescription(),
              "Cannot set a ball owner of a ball that has a ball holder of the other team!");
  }
  ball->set_ball_owner(&away);
  ball->set_ball_holder(defender.get());
  EXPECT_EQ(attacker->lost, 1);
  EXPECT_EQ(ball->get_last_toucher(), defender.get());
  ball->set_ball_holder(nullptr);
  EXPECT_EQ(ball->get_ball_holder(), nullptr);
  EXPECT_EQ(defender->lost, 1);

  // An owned ball lying still loses its owner once its timer has run down.
  ball->set_velocity(Ogre::Vector3::ZERO);
  ball->set_position({0, 0.12f, 0});
  int updates = 0;
  while (ball->get_ball_owner() && updates < 100) {
    game->run(1);
    ++updates;
  }
  EXPECT_GE(updates, 31);
  EXPECT_LE(updates, 33);
  EXPECT_EQ(space.ear->kinds.back(), 0);
}

TEST_F(BallFixture, AListenerTakenOutDuringAnEventIsNotToldIt) {
  // The first listener takes the second out when it hears the touch.
  struct Remover : RecordingListener {
    ov::BallModel* ball = nullptr;
    ov::BallListener* victim = nullptr;
    void on_ball_event(std::int32_t event, ov::BallCollector* collector) override {
      RecordingListener::on_ball_event(event, collector);
      if (victim) ball->remove_listener(std::exchange(victim, nullptr));
    }
  } remover;
  RecordingListener removed;
  ball->remove_listener(&listener);
  ball->add_listener(&remover);
  ball->add_listener(&removed);
  remover.ball = ball;
  remover.victim = &removed;
  ball->play_touch_sound(defender.get());
  EXPECT_EQ(remover.count(ov::BE_PLAYER), 1);
  EXPECT_TRUE(removed.events.empty());
  ball->remove_listener(&remover);
}

TEST_F(BallFixture, TouchSoundsHaveACoolDown) {
  ball->play_touch_sound(defender.get());
  game->run(9);  // 0.3 s
  ball->play_touch_sound(defender.get());
  EXPECT_EQ(listener.count(ov::BE_PLAYER), 1);
  ASSERT_EQ(space.ear->sounds.size(), 1u);
  const int group = space.ear->sounds.front();
  EXPECT_TRUE(group == 5 || group == 6 || group == 9 || group == 10);
  game->run(7);
  ball->play_touch_sound(defender.get());
  EXPECT_EQ(listener.count(ov::BE_PLAYER), 2);
}

TEST_F(BallFixture, GoalLineQueries) {
  ball->set_position({0, 1, 20.5f});
  EXPECT_TRUE(ball->is_near_goal_line(&home, 1.0f));
  EXPECT_FALSE(ball->is_near_goal_line(&away, 1.0f));
  EXPECT_NEAR(ball->get_distance_to_goal_line(&home), -0.5f, 1e-5f);
  ball->set_position({4.5f, 1, 20.0f});
  EXPECT_NEAR(ball->get_distance_to_goal_line(&home), 3.0f, 1e-5f);
  EXPECT_FALSE(ball->is_near_goal_line(&home, 3.0f));
  EXPECT_TRUE(ball->is_near_goal_line(&home, 3.01f));
  ball->set_position({0.3f, 1, 16.5f});
  EXPECT_TRUE(ball->is_in_goal_area(ov::FS_LEFT));
  EXPECT_FALSE(ball->is_in_goal_area(ov::FS_RIGHT));
  EXPECT_FALSE(ball->is_in_goal_area(7));
}

TEST_F(BallFixture, PredictionAndSubSteps) {
  ball->set_position({0, 2, 0});
  ball->set_velocity({6, 0, 0});
  const Ogre::Vector3 predicted = ball->predict_position(9.5f * ov::BALL_TICK);
  game->run(1);
  EXPECT_EQ(ball->get_trajectory()[0].position, ball->get_position());
  EXPECT_EQ(ball->get_substep_count(), 2);  // 0.2 m in the last tick
  EXPECT_NEAR(predicted.x, ball->get_trajectory()[9].position.x, 1e-4f);
  EXPECT_EQ(ball->predict_position(0.0f), ball->get_position());
  EXPECT_NEAR(ball->get_distance_to_flight_segment({0.1f, 3, 0}), 1.0f, 0.02f);

  // A damaged position (no number, or far beyond the hall) keeps the
  // sub-step count defined and bounded.
  const Ogre::Vector3 from = ball->get_previous_position();
  struct tCase {
    Ogre::Vector3 to;
    int steps;
  } cases[] = {
      {from, 1},
      {from + Ogre::Vector3(0.5f, 0, 0), 5},
      {from + Ogre::Vector3(5000.0f, 0, 0), 1000},
      {Ogre::Vector3(std::numeric_limits<float>::quiet_NaN(), 1, 0), 1},
      {Ogre::Vector3(std::numeric_limits<float>::infinity(), 1, 0), 1000},
  };
  for (const tCase& c : cases) {
    ball->set_position(c.to);
    EXPECT_EQ(ball->get_substep_count(), c.steps) << c.to;
  }
  // Such a ball ticks on without reaching the collision world.
  const btVector3 placed = ball->get_collision_object()->getWorldTransform().getOrigin();
  ball->set_position(Ogre::Vector3(std::numeric_limits<float>::quiet_NaN(), 1, 0));
  game->run(2);
  EXPECT_EQ(ball->get_collision_object()->getWorldTransform().getOrigin(), placed);
}

TEST_F(BallFixture, StoredStateRoundTrips) {
  shoot(*attacker, {1, 1, 1}, {5, 2, 9}, 12.0f);
  ball->set_ball_owner(&away);
  game->run(3);
  std::stringstream stream;
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  ball->serialize(out);
  EXPECT_EQ(stream.str().size(), 36u + 1 + 5 * 4 + 16 + 16 + 12 + 4 + 1);

  auto copy = game->create_model<ov::BallModel>();
  qapf::tArchive in(static_cast<std::istream&>(stream));
  copy->deserialize(in);
  EXPECT_EQ(copy->get_position(), ball->get_position());
  EXPECT_EQ(copy->get_velocity(), ball->get_velocity());
  EXPECT_EQ(copy->get_last_thrower(), attacker.get());
  EXPECT_EQ(copy->get_last_toucher(), attacker.get());
  EXPECT_EQ(copy->get_ball_holder(), nullptr);
  EXPECT_EQ(copy->get_ball_owner(), nullptr);  // the fake team is not a model of the game
  EXPECT_EQ(copy->get_target(), ball->get_target());
  EXPECT_EQ(copy->get_spin(), ball->get_spin());
  EXPECT_FLOAT_EQ(copy->get_flight_time_left(), ball->get_flight_time_left());
}

TEST_F(BallFixture, SoundFlagSilencesTheBallButNotItsEvents) {
  EXPECT_TRUE(ball->get_sound_flag());
  ball->set_sound_flag(false);
  ball->play_touch_sound(defender.get());
  ball->set_position({10.6f, 0.5f, 0.0f});  // behind the wall, low: a wall sound when on
  ball->set_velocity({3, 0, 0});
  ball->update(DT);
  EXPECT_TRUE(space.ear->sounds.empty());
  EXPECT_EQ(listener.count(ov::BE_PLAYER), 1);
  EXPECT_EQ(listener.count(ov::BE_WALL), 1);
}

TEST(BallOutsideAGame, FliesAndTakesAHolderWithoutAGameOrMatch) {
  qapf::SmartPtr<ov::BallModel> ball(new ov::BallModel());
  EXPECT_EQ(ball->get_game(), nullptr);
  ball->set_position({0, 2, 0});
  ball->set_velocity({3, 0, 0});
  ball->update(DT);
  EXPECT_NEAR(ball->get_position().x, 3 * DT, 1e-6f);
  EXPECT_NEAR(ball->get_velocity().y, -9.81f * DT, 1e-5f);

  qapf::SmartPtr<ov::BallCollector> hand(new ov::BallCollector(nullptr, ball.get()));
  LogCapture log;
  ball->set_ball_holder(hand.get());
  EXPECT_TRUE(log.has_warning("BM391 Ball Collector belongs to no match"));
  EXPECT_EQ(ball->get_last_toucher(), hand.get());
  EXPECT_EQ(ball->get_velocity(), Ogre::Vector3::ZERO);
}

// The part the ball lies at silences repeated contacts, which listeners
// act on: a snapshot carries it, so a restored ball stays as quiet.
TEST_F(BallFixture, ASnapshotKeepsThePartTheBallLiesAt) {
  match.state = ov::MS_NONE;
  ov::Goal* goal = game->field->get_first_goal();
  ov::collision::tContact contact;
  contact.other = goal;
  contact.other_object = goal->get_collision_objects().back().object;  // the top net
  contact.other_group = ov::collision::CG_NET;
  contact.normal = {0, 1, 0};
  auto touch = [&] {
    ball->set_position({0, 2.27f, 20.6f});  // falling onto the top net
    ball->set_substep_position(1, 1);
    ball->set_velocity({0, -1, 0});
    ball->on_collision(contact);
    return listener.count(ov::BE_NET);
  };
  auto let_go = [&] {
    ball->set_position({0, 1, 0});
    ball->set_velocity(Ogre::Vector3::ZERO);
    ball->update(DT);
  };
  ASSERT_EQ(touch(), 1);
  ball->set_velocity(Ogre::Vector3::ZERO);
  ball->update(DT);
  std::stringstream stream;
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  ball->serialize_replay_state(out);
  EXPECT_EQ(touch(), 1) << "lying at the net, a contact is not reported again";

  let_go();
  EXPECT_EQ(touch(), 2) << "clear of the net, it is";
  let_go();
  qapf::tArchive in(static_cast<std::istream&>(stream));
  ball->deserialize_replay_state(in);
  EXPECT_EQ(touch(), 2) << "restored to lying at the net";
}

// A held ball sweeps nothing and the collision manager leaves its object
// where it was; a ball restored from a snapshot taken then stays so too.
TEST_F(BallFixture, ASnapshotKeepsTheHeldBallOutOfTheManagersMoves) {
  match.state = ov::MS_NONE;
  attacker->set_position({3, 0, 0});
  ball->set_position({0, 1, 0});
  ball->set_velocity({4, 0, 0});
  ball->update(DT);  // free: it sweeps itself
  ball->set_ball_holder(attacker.get());
  ball->update(DT);
  ASSERT_TRUE(ball->is_move_swept());
  std::stringstream stream;
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  ball->serialize_replay_state(out);

  ball->set_move_swept(false);  // as a newly built ball is
  qapf::tArchive in(static_cast<std::istream&>(stream));
  ball->deserialize_replay_state(in);
  EXPECT_TRUE(ball->is_move_swept());
  auto placed = [&] {
    return ball->get_collision_objects().front().object->getWorldTransform().getOrigin();
  };
  const btVector3 before = placed();
  game->get_collision_manager()->update(DT);
  EXPECT_EQ(placed(), before) << "the manager moved a held ball";
}

TEST_F(BallFixture, OnlyTheFirstSolidContactOfATickCounts) {
  match.state = ov::MS_NONE;
  // Inside the goal, wholly behind its line.
  ball->set_position({0, 1, 20.6f});
  ball->set_substep_position(1, 1);
  ball->set_velocity({0, 0, 10});
  ov::collision::tContact contact;
  contact.other = game->field->get_first_goal();
  contact.normal = {0, 0, -1};
  // Contacts with the inside of the goal do not end the tick's contacts.
  contact.other_group = ov::collision::CG_GOALAREA;
  for (int i = 0; i < 2; ++i) {
    ball->set_in_play(true);
    ball->on_collision(contact);
  }
  ASSERT_EQ(listener.goals.size(), 2u);
  EXPECT_EQ(listener.goals.front(), game->field->get_first_goal());
  EXPECT_TRUE(listener.events.empty());
  EXPECT_EQ(ball->get_velocity(), Ogre::Vector3(0, 0, 10));

  contact.other_group = ov::collision::CG_POLE;
  ball->on_collision(contact);
  const Ogre::Vector3 after = ball->get_velocity();
  EXPECT_LE(after.z, -4.0f);
  EXPECT_GE(after.z, -5.0f);
  // After a solid contact nothing else of this tick is handled or heard.
  for (std::uint16_t group : {ov::collision::CG_NET, ov::collision::CG_GOALAREA}) {
    ball->set_in_play(true);
    contact.other_group = group;
    ball->on_collision(contact);
  }
  EXPECT_EQ(ball->get_velocity(), after);
  EXPECT_EQ(listener.count(ov::BE_POLE), 1);
  EXPECT_EQ(listener.count(ov::BE_NET), 0);
  EXPECT_EQ(listener.goals.size(), 2u);
  // The next update clears the mark: a net contact is handled again.
  ball->update(DT);
  contact.other_group = ov::collision::CG_NET;
  ball->on_collision(contact);
  EXPECT_EQ(listener.count(ov::BE_NET), 1);
  // A held ball ignores contacts.
  ball->set_ball_holder(attacker.get());
  ball->update(DT);
  ball->on_collision(contact);
  EXPECT_EQ(listener.count(ov::BE_NET), 1);
}
