// The ball against the goals: no shot leaves a goal through its net, posts
// and bar answer as posts, a goal needs the whole ball over the line, no
// tick ends with the ball inside a goal part, and a ball lying on a part is
// reported once.

#include "MatchTestSupport.h"
#include "engine/Goal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace vtest;

namespace {

constexpr float RADIUS = 0.12f;
constexpr float GRAVITY_TICK = 9.81f / 30.0f;  // speed gravity adds in one tick
const float SPEEDS[] = {10.0f, 15.0f, 20.0f, 25.0f, 30.0f, 35.0f, 40.0f};

// How far the ball's sphere reaches into the deepest solid part (post, bar
// or net) of the goal; 0 or less when it is clear of them.
float solid_overlap(const ov::Goal& goal, const Ogre::Vector3& c) {
  float deepest = -1.0f;
  for (const ov::collision::CollisionObject& entry : goal.get_collision_objects()) {
    if (entry.group == ov::collision::CG_GOALAREA) continue;
    btVector3 lo, hi;
    entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), lo, hi);
    const float dx = std::max({lo.x() - c.x, 0.0f, c.x - hi.x()});
    const float dy = std::max({lo.y() - c.y, 0.0f, c.y - hi.y()});
    const float dz = std::max({lo.z() - c.z, 0.0f, c.z - hi.z()});
    deepest = std::max(deepest, RADIUS - std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  return deepest;
}

// The goal on side s (+1: z = +20, -1: z = -20). Its inside: between the
// posts' inner faces, under the bar, between the goal line and the back net.
bool inside_goal(const Ogre::Vector3& p, float s) {
  return std::fabs(p.x) < 1.45f && p.y < 1.95f && s * p.z > 20.0f && s * p.z < 21.1f;
}

// Behind the goal line but outside the goal's outer faces.
bool behind_line_outside_goal(const Ogre::Vector3& p, float s) {
  return s * p.z > 20.0f && (std::fabs(p.x) > 1.65f || p.y > 2.15f || s * p.z > 21.3f);
}

std::string describe(const Ogre::Vector3& from, const Ogre::Vector3& to, float speed) {
  std::ostringstream text;
  text << from << " -> " << to << " at " << speed << " m/s";
  return text.str();
}

// A game of its own for every shot: no match rules, sounds and ball events heard.
struct GoalScene {
  GoalScene() {
    match.state = ov::MS_NONE;
    game = new BallGame(&match);
    game->attach_view_space(&space);
    ball = game->ball.get();
    ball->add_listener(&heard);
  }
  ~GoalScene() { game->detach_view_space(&space); }
  GoalScene(const GoalScene&) = delete;
  GoalScene& operator=(const GoalScene&) = delete;

  ov::Goal& goal(float s) const {
    return s > 0.0f ? *game->field->get_first_goal() : *game->field->get_second_goal();
  }
  void tick() { game->update(game->get_seconds_per_tick()); }
  int solid_events() const { return heard.count(ov::BE_POLE) + heard.count(ov::BE_NET); }

  FakeMatch match;
  EarSpace space;
  RecordingListener heard;
  qapf::SmartPtr<BallGame> game;
  ov::BallModel* ball = nullptr;
};

// Records where the ball was when a goal was given, and takes the ball out
// of play as the match does.
class GoalWitness : public ov::BallListener {
 public:
  void on_goal(ov::BallModel* ball, ov::Goal* goal) override {
    const btVector3& o = ball->get_collision_object()->getWorldTransform().getOrigin();
    at.emplace_back(o.x(), o.y(), o.z());
    goals.push_back(goal);
    ball->set_in_play(false);
  }
  std::vector<Ogre::Vector3> at;
  std::vector<ov::Goal*> goals;
};

// A ball sent from `from` with `velocity` (m/s), no thrower.
struct tShot {
  std::string what;
  Ogre::Vector3 from, velocity;
};

void launch(ov::BallModel& ball, const tShot& shot) {
  ball.set_position(shot.from);
  ball.set_velocity(shot.velocity);
}

std::string describe(const tShot& shot) {
  std::ostringstream text;
  text << shot.what << " from " << shot.from << " at " << shot.velocity;
  return text.str();
}

// A shot from `from` that flies `way` (metres) in a straight line at
// `speed`, lifted so that gravity brings it back to its height at the end.
tShot straight_shot(const std::string& what, const Ogre::Vector3& from, const Ogre::Vector3& way,
                    float speed) {
  const float time = way.length() / speed;
  return {what, from,
          way.normalisedCopy() * speed + Ogre::Vector3(0.0f, 0.5f * 9.81f * time, 0.0f)};
}

// Shots from close range that meet the frame first: the bar and the posts
// head-on, and the posts' inner faces at an angle. The bar shares its front
// face with the top net, a post its inner face with the side net.
std::vector<tShot> frame_shots(float s, float speed) {
  std::vector<tShot> shots;
  for (float x : {-1.2f, -0.4f, 0.3f, 1.1f})
    shots.push_back(straight_shot("bar", {x, 2.05f, s * 18.0f}, {0.0f, 0.0f, s * 2.0f}, speed));
  for (float px : {-1.55f, 1.55f})
    for (float y : {0.4f, 1.0f, 1.7f})
      shots.push_back(straight_shot("post", {px, y, s * 18.0f}, {0.0f, 0.0f, s * 2.0f}, speed));
  for (float side : {-1.0f, 1.0f})
    for (float y : {0.5f, 1.2f})
      shots.push_back(straight_shot("inner face of a post", {-side * 2.0f, y, s * 18.5f},
                                    {side * 3.36f, 0.0f, s * 1.5f}, speed));
  return shots;
}

}  // namespace

TEST(GoalNets, NoShotLeavesAGoalThroughItsNet) {
  const Ogre::Vector3 origins[] = {
      {0.0f, 1.0f, 12.0f}, {-5.0f, 1.5f, 14.0f}, {6.0f, 0.8f, 13.0f},
      {2.0f, 2.3f, 9.0f},  {-7.5f, 1.0f, 17.0f},
  };
  int shots = 0;
  int entered = 0;
  std::vector<std::string> escapes;
  auto shoot = [&](float s, const Ogre::Vector3& from, const Ogre::Vector3& to, float speed) {
    GoalScene scene;
    throw_ball(*scene.ball, from, to, speed);
    bool inside = false;
    bool was_inside = false;
    for (int t = 0; t < 60; ++t) {
      scene.tick();
      const Ogre::Vector3 p = scene.ball->get_position();
      if (s * p.z < 20.0f) inside = false;  // back out through the mouth
      if (inside_goal(p, s)) inside = was_inside = true;
      if (inside && behind_line_outside_goal(p, s)) {
        std::ostringstream text;
        text << describe(from, to, speed) << ": at " << p << " after tick " << t;
        escapes.push_back(text.str());
        break;
      }
    }
    ++shots;
    entered += was_inside ? 1 : 0;
  };
  // A table of shots...
  for (float s : {1.0f, -1.0f})
    for (const Ogre::Vector3& o : origins)
      for (float x : {-1.25f, -0.6f, 0.0f, 0.6f, 1.25f})
        for (float y : {0.3f, 1.0f, 1.7f})
          for (float speed : SPEEDS) shoot(s, {o.x, o.y, s * o.z}, {x, y, s * 20.6f}, speed);
  // ... and shots from anywhere in front of a goal, at any point of its
  // mouth and behind it, drawn from a fixed sequence.
  std::uint32_t state = 2024u;
  auto draw = [&state](float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 600; ++i) {
    const float s = i % 2 == 0 ? 1.0f : -1.0f;
    const Ogre::Vector3 from(draw(-9.5f, 9.5f), draw(0.3f, 2.5f), s * draw(6.0f, 19.5f));
    const Ogre::Vector3 to(draw(-1.35f, 1.35f), draw(0.15f, 1.85f), s * draw(20.1f, 21.0f));
    shoot(s, from, to, draw(10.0f, 40.0f));
  }
  std::ostringstream examples;
  for (std::size_t i = 0; i < escapes.size() && i < 5; ++i) examples << "\n  " << escapes[i];
  EXPECT_TRUE(escapes.empty()) << escapes.size() << " of " << shots
                               << " shots left the goal through a net:" << examples.str();
  EXPECT_GT(entered, shots * 3 / 5) << "the table shoots into the goals";
}

TEST(GoalFrame, PostsAndBarGetThePostContact) {
  for (float s : {1.0f, -1.0f})
    for (float speed : {10.0f, 20.0f, 30.0f, 40.0f})
      for (const tShot& shot : frame_shots(s, speed)) {
        GoalScene scene;
        launch(*scene.ball, shot);
        Ogre::Vector3 before = scene.ball->get_velocity();
        for (int t = 0; t < 40 && scene.solid_events() == 0; ++t) {
          before = scene.ball->get_velocity();
          scene.tick();
        }
        ASSERT_EQ(scene.solid_events(), 1) << describe(shot);
        EXPECT_EQ(scene.heard.count(ov::BE_POLE), 1) << describe(shot);
        ASSERT_FALSE(scene.space.ear->sounds.empty()) << describe(shot);
        EXPECT_EQ(scene.space.ear->sounds.front(), 3) << describe(shot);
        // Reflected with 40 % to 50 % of its speed (gravity adds at most
        // one tick's worth on either side of the contact).
        const float in = before.length();
        const float out = scene.ball->get_velocity().length();
        EXPECT_GE(out, 0.4f * (in - GRAVITY_TICK) - GRAVITY_TICK) << describe(shot);
        EXPECT_LE(out, 0.5f * (in + GRAVITY_TICK) + GRAVITY_TICK) << describe(shot);
        EXPECT_LT(scene.ball->get_velocity().dotProduct(before), 0.0f) << describe(shot);
      }
}

// A low ball meeting a post on its way down: its move would end below the
// floor, but the post comes first. It keeps 40 % to 50 % of its speed and
// bounces on nothing in that tick.
TEST(GoalFrame, ALowBallAtThePostIsStoppedThereBeforeTheFloor) {
  for (float s : {1.0f, -1.0f})
    for (float speed : {10.0f, 20.0f, 30.0f})
      for (float px : {-1.55f, 1.55f}) {
        const float step = speed / 30.0f;
        // The post's front face is met half-way through the tick, 0.17 m up;
        // the unchecked end of the move lies 0.1 m up, below the ball's radius.
        const tShot shot{"low ball at a post",
                         {px, 0.25f, s * (20.0f - RADIUS - 0.5f * step)},
                         {0.0f, -0.15f * 30.0f, s * speed}};
        GoalScene scene;
        launch(*scene.ball, shot);
        const Ogre::Vector3 before = scene.ball->get_velocity();
        scene.tick();
        ASSERT_EQ(scene.heard.count(ov::BE_POLE), 1) << describe(shot);
        EXPECT_EQ(scene.heard.count(ov::BE_FLOOR), 0) << describe(shot);
        const float in = before.length();
        const float out = scene.ball->get_velocity().length();
        EXPECT_GE(out, 0.4f * (in - GRAVITY_TICK) - GRAVITY_TICK) << describe(shot);
        EXPECT_LE(out, 0.5f * (in + GRAVITY_TICK) + GRAVITY_TICK) << describe(shot);
        EXPECT_GT(scene.ball->get_position().y, RADIUS) << describe(shot);
      }
}

// A low ball that reaches the floor first and the post after its bounce,
// both in one tick: it bounces (heard before the post), then the post sends
// the bounced ball back with 40 % to 50 % of its speed, still rising.
TEST(GoalFrame, ABallBouncingBeforeThePostMeetsThePostAfterTheBounce) {
  constexpr float DROP = 4.5f;         // m/s down
  constexpr float POST_FRONT = 19.9f;  // the posts stand 0.2 m thick on the line
  for (float s : {1.0f, -1.0f})
    for (float speed : {10.0f, 20.0f, 30.0f})
      for (float floor_at : {0.15f, 0.35f, 0.55f})  // share of the tick before the floor
        for (float px : {-1.55f, 1.55f}) {
          const float step = speed / 30.0f;
          // After the bounce the ball keeps 80 % of its way along the
          // court; it meets the post's front face three quarters into the tick.
          const float way = step * (floor_at + 0.8f * (0.75f - floor_at));
          const tShot shot{"ball bouncing before a post",
                           {px, RADIUS + DROP / 30.0f * floor_at, s * (POST_FRONT - RADIUS - way)},
                           {0.0f, -DROP, s * speed}};
          GoalScene scene;
          launch(*scene.ball, shot);
          scene.tick();
          const std::string what = describe(shot) + " floor at " + std::to_string(floor_at);
          std::vector<std::int32_t> order;
          for (const auto& heard : scene.heard.events)
            if (heard.event == ov::BE_FLOOR || heard.event == ov::BE_POLE)
              order.push_back(heard.event);
          ASSERT_EQ(order, (std::vector<std::int32_t>{ov::BE_FLOOR, ov::BE_POLE})) << what;
          const Ogre::Vector3 bounced(0.0f, 0.5f * DROP, s * 0.8f * speed);
          const Ogre::Vector3 out = scene.ball->get_velocity();
          EXPECT_GE(out.length(), 0.4f * bounced.length() - 1e-3f) << what;
          EXPECT_LE(out.length(), 0.5f * bounced.length() + 1e-3f) << what;
          EXPECT_GT(out.y, 0.0f) << what << ": " << out;
          EXPECT_LT(s * out.z, 0.0f) << what << ": " << out;
          EXPECT_GE(scene.ball->get_position().y, RADIUS - 1e-4f) << what;
        }
}

TEST(GoalLine, AGoalNeedsTheWholeBallOverTheLine) {
  // Shots into the goal: a goal is given at most once, and only with the
  // ball wholly behind the line (a shot may also meet a post and stay out).
  const Ogre::Vector3 origins[] = {{0.0f, 1.0f, 14.0f}, {-4.0f, 0.5f, 15.0f}, {5.0f, 1.8f, 12.0f}};
  int shots = 0;
  int goals = 0;
  for (float s : {1.0f, -1.0f})
    for (const Ogre::Vector3& o : origins)
      for (float x : {-0.8f, 0.0f, 0.8f})
        for (float y : {0.4f, 1.1f})
          for (float speed : {8.0f, 15.0f, 25.0f, 40.0f}) {
            GoalScene scene;
            GoalWitness witness;
            scene.ball->add_listener(&witness);
            scene.ball->set_in_play(true);
            const Ogre::Vector3 from(o.x, o.y, s * o.z);
            const Ogre::Vector3 to(x, y, s * 20.6f);
            throw_ball(*scene.ball, from, to, speed);
            for (int t = 0; t < 45; ++t) scene.tick();
            const std::string what = describe(from, to, speed);
            ASSERT_LE(witness.at.size(), 1u) << what;
            ++shots;
            if (witness.at.empty()) continue;
            ++goals;
            EXPECT_EQ(witness.goals.front(), &scene.goal(s)) << what;
            EXPECT_GE(s * witness.at.front().z, 20.0f + RADIUS - 1e-4f)
                << what << ": given at " << witness.at.front();
            scene.ball->remove_listener(&witness);
          }
  EXPECT_GT(goals, shots * 4 / 5);

  // A ball rolling slowly over the line: a goal only when it comes to rest
  // wholly behind it.
  for (float s : {1.0f, -1.0f})
    for (float speed : {1.5f, 2.1f, 2.6f, 3.6f, 5.0f}) {
      GoalScene scene;
      GoalWitness witness;
      scene.ball->add_listener(&witness);
      scene.ball->set_in_play(true);
      scene.ball->set_position({0.3f, RADIUS, s * 19.7f});
      scene.ball->set_velocity({0.0f, 0.0f, s * speed});
      for (int t = 0; t < 90; ++t) scene.tick();
      const float rest = s * scene.ball->get_position().z;
      EXPECT_LT(scene.ball->get_velocity().length(), 0.01f) << speed;
      EXPECT_EQ(witness.at.size(), rest >= 20.0f + RADIUS ? 1u : 0u)
          << "rolling at " << speed << " m/s, resting at " << rest;
      scene.ball->remove_listener(&witness);
    }
}

TEST(GoalFrame, NoTickEndsWithTheBallInsideAPostOrANet) {
  // The frame shots, and shots into the nets from inside the goal: the
  // position every tick ends with (what the renderer, the out-of-play check
  // and the floor bounce read) is clear of every solid part.
  for (float s : {1.0f, -1.0f})
    for (float speed : SPEEDS) {
      std::vector<tShot> shots = frame_shots(s, speed);
      for (float x : {-1.2f, 0.0f, 1.2f})
        shots.push_back({"back net", {x, 1.0f, s * 19.0f}, {0.0f, 1.0f, s * speed}});
      shots.push_back({"side net",
                       {-1.0f, 0.6f, s * 19.5f},
                       Ogre::Vector3(2.0f, 0.5f, s * 1.0f).normalisedCopy() * speed});
      shots.push_back({"top net",
                       {0.3f, 0.6f, s * 19.8f},
                       Ogre::Vector3(0.0f, 2.0f, s * 1.0f).normalisedCopy() * speed});
      for (const tShot& shot : shots) {
        GoalScene scene;
        launch(*scene.ball, shot);
        float worst = -1.0f;
        Ogre::Vector3 where = Ogre::Vector3::ZERO;
        for (int t = 0; t < 40; ++t) {
          scene.tick();
          const Ogre::Vector3 p = scene.ball->get_position();
          const float overlap = solid_overlap(scene.goal(s), p);
          if (overlap > worst) {
            worst = overlap;
            where = p;
          }
        }
        EXPECT_LE(worst, 1e-4f) << describe(shot) << " ends a tick at " << where;
      }
    }
}

// While it lies there it is reported once; then it rolls off the back of
// the roof and drops behind the goal.
TEST(GoalFrame, ABallLyingOnTheGoalIsReportedOnce) {
  struct tCase {
    const char* what;
    Ogre::Vector3 at;  // on the goal at z = +20
    std::int32_t event;
    int sound;
  } cases[] = {
      {"on the bar", {0.4f, 2.15f + RADIUS + 0.002f, 20.0f}, ov::BE_POLE, 3},
      {"on the roof net", {-0.3f, 2.15f + RADIUS + 0.002f, 20.8f}, ov::BE_NET, 11},
  };
  for (const tCase& c : cases)
    for (float s : {1.0f, -1.0f}) {
      GoalScene scene;
      scene.ball->set_position({c.at.x, c.at.y, s * c.at.z});
      scene.ball->set_velocity(Ogre::Vector3::ZERO);
      for (int t = 0; t < 150; ++t) scene.tick();
      const std::vector<int>& sounds = scene.space.ear->sounds;
      EXPECT_EQ(scene.heard.count(c.event), 1) << c.what;
      ASSERT_FALSE(sounds.empty()) << c.what;
      EXPECT_EQ(sounds.front(), c.sound) << c.what;
      EXPECT_EQ(std::count(sounds.begin(), sounds.end(), c.sound), 1) << c.what;
      EXPECT_FLOAT_EQ(scene.ball->get_position().y, RADIUS) << c.what << ": it ends on the floor";
      EXPECT_GT(s * scene.ball->get_position().z, 20.0f) << c.what << ": behind the goal";
    }
}
