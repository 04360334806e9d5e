// Throws at goal on the generated clips with the real ball and goals: the
// thrower turns to his aim, releases on THROW_BALL, and a shot on target
// lands where it was aimed; failed shots go to the woodwork, the keeper or
// wide, as the match level, the distance and the match's tunables decide.

#include "ActionTestSupport.h"

#include "action/Throw.h"
#include "ball/BallModel.h"
#include "data/PlayerEntry.h"
#include "engine/Goal.h"
#include "movement/MotionController.h"
#include "player/ShotChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace vtest;
using ov::PlayerModel;
using ov::action::Throw;

namespace {

// The match's tunables that force goal failures, on the thrower's team.
void force_failures(ActionScene& s, bool always, std::int32_t fail_type) {
  ov::tMatchTunables tunables;
  tunables.always_fail_goals = always;
  tunables.goal_fail_type = fail_type;
  s.game->home->set_tunables(tunables);
}

struct ThrowGoalCount : ov::BallListener {
  void on_goal(ov::BallModel*, ov::Goal*) override { ++goals; }
  int goals = 0;
};

// The value below which the share q of the sorted values lies.
float share_below(std::vector<float> values, float q) {
  std::sort(values.begin(), values.end());
  const std::size_t i = static_cast<std::size_t>(q * static_cast<float>(values.size() - 1) + 0.5f);
  return values[std::min(i, values.size() - 1)];
}

// Where the ball's free flight crossed the goal line z: each tick's move at
// the velocity it started with, interpolated. False when something it met
// on the way (a post, a body) turned it first, or it did not get there.
bool free_crossing(ActionScene& s, float z, int ticks, Ogre::Vector3& at) {
  Ogre::Vector3 from = s.ball().get_position();
  Ogre::Vector3 velocity = s.ball().get_velocity();
  for (int i = 0; i < ticks && !s.ball().get_ball_holder(); ++i) {
    s.run(1);
    const Ogre::Vector3 to = from + velocity * ov::BALL_TICK;
    if ((from.z - z) * (to.z - z) <= 0.0f && from.z != to.z) {
      at = from + (to - from) * ((z - from.z) / (to.z - from.z));
      return true;
    }
    if (s.ball().get_position().distance(to) > 0.01f) return false;
    from = s.ball().get_position();
    velocity = s.ball().get_velocity();
  }
  return false;
}

struct tThrowShot {
  ActionScene scene;
  PlayerModel* thrower = nullptr;
  Throw* action = nullptr;
  float facing_at_release = 180.0f;
  bool released = false;

  // The home thrower at (x, z), turned away from the goal at z = -20 by
  // `turned` degrees, throws with the order; `prepare` sets the scene up
  // before the order.
  tThrowShot(
      unsigned seed, float x, float z, float turned, ov::tThrowParameter order,
      const std::function<void(ActionScene&)>& prepare = [](ActionScene&) {})
      : tThrowShot(tActionSceneSetup{false, seed}, x, z, turned, order, prepare) {}
  tThrowShot(
      const tActionSceneSetup& setup, float x, float z, float turned, ov::tThrowParameter order,
      const std::function<void(ActionScene&)>& prepare = [](ActionScene&) {})
      : scene(setup) {
    thrower = &scene.home(2);
    scene.place(*thrower, x, z, -90.0f + turned);
    scene.give_ball(*thrower);
    prepare(scene);
    scene.ball().set_in_play(true);
    scene.run(1);
    order.player = thrower;
    ov::action::start_throw(*thrower, order);
    action = static_cast<Throw*>(thrower->get_action(ov::action::AT_THROW));
    // The aim he turns to, as it stands before the release: a failed shot
    // gets its new aim only when the ball leaves his hand.
    Ogre::Vector3 aim = action->get_aim_point();
    released = scene.run_until(
        [&] {
          if (!scene.ball().get_ball_holder()) return true;
          aim = action->get_aim_point();
          return false;
        },
        120);
    facing_at_release = facing_error(*thrower, Ogre::Vector2(aim.x, aim.z));
  }
};

}  // namespace

// Standing and jump throws picking their aim in the goal: the thrower faces
// it within 25 degrees at the release, a shot on target crosses the goal
// line at its aim and scores in the empty goal, and about as many shots are
// on target as the thrower's accuracy says.
TEST(Throw, ShotsOnTargetLandAtTheirAimAndScore) {
  for (const std::int32_t kind :
       {ov::tThrowParameter::KIND_STANDING, ov::tThrowParameter::KIND_JUMP}) {
    const int shots = 30;
    int on_target = 0;
    float accuracy = 0.0f;
    int skill = 0;
    for (int i = 0; i < shots; ++i) {
      ov::tThrowParameter order;
      order.kind = kind;
      order.choose_target = true;
      tThrowShot shot(1000u + static_cast<unsigned>(i), 1.5f, -11.0f, 120.0f, order);
      const std::string name =
          std::string(kind == 2 ? "jump" : "standing") + " #" + std::to_string(i);
      ASSERT_TRUE(shot.released) << name;
      ASSERT_NE(shot.action->get_clip(), nullptr) << name;
      EXPECT_EQ(shot.action->get_clip()->jump, kind == ov::tThrowParameter::KIND_JUMP) << name;
      EXPECT_LT(shot.facing_at_release, 25.0f) << name;
      accuracy = shot.thrower->get_entry().get_throw_accuracy(
          shot.action->get_aim_point().distance(shot.thrower->get_position()));
      skill = shot.thrower->get_entry().get_status_values().throw_accuracy();
      if (shot.action->get_last_failure() != -1) continue;
      ++on_target;
      const Ogre::Vector3 aim = shot.action->get_aim_point();
      ThrowGoalCount goals;
      shot.scene.ball().add_listener(&goals);
      Ogre::Vector3 at;
      ASSERT_TRUE(free_crossing(shot.scene, -20.0f, 60, at)) << name;
      shot.scene.run(10);
      shot.scene.ball().remove_listener(&goals);
      EXPECT_LT(Ogre::Vector2(at.x - aim.x, at.y - aim.y).length(), 0.03f)
          << name << " aim " << aim.x << " " << aim.y << " at " << at.x << " " << at.y;
      EXPECT_GT(goals.goals, 0) << name;
    }
    EXPECT_NEAR(static_cast<float>(on_target) / shots,
                Throw::shot_chance(accuracy, skill).on_target, 0.25f)
        << "kind " << kind;
  }
}

// The long-throw limit of each match level: every shot from beyond it goes
// wide, whatever the thrower's accuracy; from just inside it the shot is
// left to his accuracy, and some of a few shots are on target.
TEST(Throw, LongShotsFailWideBeyondTheLimitOfTheLevel) {
  const struct {
    int level;
    float limit;  // metres from the goal's centre
  } levels[] = {{0, 16.0f}, {1, 15.0f}, {2, 14.0f}, {3, 13.0f}, {4, 11.5f}};
  const float margin = 0.05f;
  for (const auto& l : levels) {
    for (const bool beyond : {true, false}) {
      const std::string name =
          "level " + std::to_string(l.level) + (beyond ? " beyond" : " inside");
      // Beyond: every seed fails wide. Inside: some seed is on target.
      int on_target = 0;
      const unsigned seeds = beyond ? 2u : 8u;
      for (unsigned seed = 1; seed <= seeds && on_target == 0; ++seed) {
        ov::tThrowParameter order;
        order.point = Ogre::Vector3(0.5f, 1.0f, -20.0f);
        const float distance = beyond ? l.limit + margin : l.limit - margin;
        tThrowShot shot(seed, 0.0f, -20.0f + distance, 0.0f, order, [&](ActionScene& s) {
          s.match.level = l.level;
          s.place(s.visitor_keeper(), -0.8f, -19.0f, 90.0f);
        });
        ASSERT_TRUE(shot.released) << name;
        const float at_release =
            shot.thrower->get_position_2d().distance(Ogre::Vector2(0.0f, -20.0f));
        ASSERT_EQ(at_release > l.limit, beyond) << name << ": released at " << at_release;
        const int failure = shot.action->get_last_failure();
        if (beyond) {
          EXPECT_EQ(failure, Throw::FAIL_WIDE) << name << " #" << seed;
          const Ogre::Vector3 aim = shot.action->get_aim_point();
          EXPECT_TRUE(std::fabs(aim.x) > 1.5f || aim.y > 2.0f) << name << " #" << seed;
        }
        on_target += failure == -1 ? 1 : 0;
      }
      if (!beyond) {
        EXPECT_GT(on_target, 0) << name << ": every shot failed";
      }
    }
  }
}

// A defender against the shooter at the release hurries the throw: over the
// same seeds (the same draws) every shot that fails with the defender behind
// him fails with the defender in front of him too, and more fail, about as
// many as his accuracy with the contact's error and his skill say.
TEST(Throw, ADefenderAtTheShooterMakesHimMissMore) {
  const int shots = 40;
  const float z = -12.0f;  // 8 m out
  int failed_behind = 0, failed_in_front = 0;
  float accuracy = 0.0f;
  int skill = 0;
  for (int i = 0; i < shots; ++i) {
    const unsigned seed = 2000u + static_cast<unsigned>(i);
    bool failed[2] = {false, false};
    for (const bool in_front : {false, true}) {
      ov::tThrowParameter order;
      order.kind = ov::tThrowParameter::KIND_STANDING;
      order.point = Ogre::Vector3(0.8f, 1.0f, -20.0f);
      tThrowShot shot(seed, 0.0f, z, 0.0f, order, [&](ActionScene& s) {
        // Against his body on the goal's side, or as near behind him.
        const float along = in_front ? -ov::CONTACT_TOUCH : ov::CONTACT_TOUCH;
        s.place(s.visitor(2), 0.0f, z + along, 90.0f);
        s.place(s.visitor_keeper(), -0.8f, -19.0f, 90.0f);
      });
      const std::string name = "#" + std::to_string(i) + (in_front ? " in front" : " behind");
      ASSERT_TRUE(shot.released) << name;
      failed[in_front ? 1 : 0] = shot.action->get_last_failure() != -1;
      accuracy = shot.thrower->get_entry().get_throw_accuracy(
          shot.action->get_aim_point().distance(shot.thrower->get_position()));
      skill = shot.thrower->get_entry().get_status_values().throw_accuracy();
    }
    if (failed[0]) {
      EXPECT_TRUE(failed[1]) << "#" << i << " failed only with the defender behind";
    }
    failed_behind += failed[0] ? 1 : 0;
    failed_in_front += failed[1] ? 1 : 0;
  }
  EXPECT_GT(failed_in_front, failed_behind);
  EXPECT_NEAR(static_cast<float>(failed_in_front) / shots,
              1.0f - Throw::shot_chance(accuracy * (1.0f - ov::CONTACT_ERROR), skill).on_target,
              0.2f);
}

// A better shooter misses the goal less often, a poorer one more, around
// the usual shooter (PLACEMENT_MIDDLE) and within bounds; the shots that go
// at the keeper stay as many whatever the shooter's skill, so the keepers'
// save shares do not follow the gap between the sides, and a poorer
// shooter's extra misses go wide, not off the woodwork for another shot.
TEST(Throw, TheBetterShooterMissesTheGoalLessOftenButNotTheKeeper) {
  const struct {
    float usual;  // on-target chance of the usual shooter
    int skill;    // throw accuracy
  } cases[] = {{0.8f, 100}, {0.8f, 92}, {0.8f, ov::PLACEMENT_MIDDLE},
               {0.8f, 78},  {0.8f, 70}, {0.8f, 40},
               {0.6f, 95},  {0.6f, 75}, {0.95f, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.usual) + " at skill " + std::to_string(c.skill));
    const Throw::tShotChance chance = Throw::shot_chance(c.usual, c.skill);
    const float usual_miss = 1.0f - c.usual;
    const float miss = 1.0f - chance.on_target;
    if (c.skill > ov::PLACEMENT_MIDDLE) {
      EXPECT_LT(miss, usual_miss);
    } else if (c.skill < ov::PLACEMENT_MIDDLE) {
      EXPECT_GT(miss, usual_miss);
    } else {
      EXPECT_NEAR(miss, usual_miss, 1e-6f);
    }
    EXPECT_GE(miss, Throw::SKILL_MISS_LEAST * usual_miss - 1e-6f);
    EXPECT_LE(miss, Throw::SKILL_MISS_MOST * usual_miss + 1e-6f);
    EXPECT_NEAR(miss * chance.at_keeper, Throw::MISS_AT_KEEPER * usual_miss, 1e-6f)
        << "shots at the keeper";
    // Never more on the woodwork than the usual shooter: the extra misses
    // of a poorer one go wide.
    EXPECT_LE(miss * chance.on_woodwork, Throw::MISS_ON_WOODWORK * usual_miss + 1e-6f);
    if (c.skill <= ov::PLACEMENT_MIDDLE) {
      EXPECT_NEAR(miss * chance.on_woodwork, Throw::MISS_ON_WOODWORK * usual_miss, 1e-6f);
    }
    EXPECT_LE(chance.at_keeper + chance.on_woodwork, 1.0f + 1e-6f);
  }
  // The further a skill lies from the usual one, the further its misses.
  EXPECT_LT(1.0f - Throw::shot_chance(0.8f, 92).on_target,
            1.0f - Throw::shot_chance(0.8f, 88).on_target);
  EXPECT_GT(1.0f - Throw::shot_chance(0.8f, 72).on_target,
            1.0f - Throw::shot_chance(0.8f, 78).on_target);
  // A shot that cannot miss stays on target; forced misses still go at the
  // keeper as often as ever.
  EXPECT_FLOAT_EQ(Throw::shot_chance(1.1f, 60).on_target, 1.0f);
  EXPECT_FLOAT_EQ(Throw::shot_chance(1.1f, 60).at_keeper, Throw::MISS_AT_KEEPER);
  EXPECT_FLOAT_EQ(Throw::shot_chance(1.1f, 60).on_woodwork, Throw::MISS_ON_WOODWORK);
}

// The match's tunables force each kind of failure.
TEST(Throw, FailedShotsGoWhereTheirFailureSays) {
  const struct {
    int level;
    float distance;          // from the goal's centre
    bool always;             // tMatchTunables::always_fail_goals
    std::int32_t fail_type;  // tMatchTunables::goal_fail_type
    int failure;             // -1: any
    const char* name;
  } cases[] = {{2, 9.0f, true, 1, Throw::FAIL_WOODWORK, "forced woodwork"},
               {2, 9.0f, true, 2, Throw::FAIL_KEEPER, "forced at the keeper"},
               {2, 9.0f, true, 3, Throw::FAIL_WIDE, "forced wide"}};
  for (const auto& c : cases) {
    for (unsigned seed : {1u, 2u, 3u}) {
      ov::tThrowParameter order;
      order.point = Ogre::Vector3(0.5f, 1.0f, -20.0f);
      // The visitors' keeper stands in his goal area.
      tThrowShot shot(seed, 0.0f, -20.0f + c.distance, 0.0f, order, [&](ActionScene& s) {
        s.match.level = c.level;
        s.place(s.visitor_keeper(), -0.8f, -19.0f, 90.0f);
        force_failures(s, c.always, c.fail_type);
      });
      const std::string name = std::string(c.name) + " #" + std::to_string(seed);
      ASSERT_TRUE(shot.released) << name;
      EXPECT_EQ(shot.action->get_last_failure(), c.failure) << name;
      const Ogre::Vector3 aim = shot.action->get_aim_point();
      switch (c.failure) {
        case Throw::FAIL_WOODWORK:  // a post or the crossbar
          EXPECT_TRUE(std::fabs(std::fabs(aim.x) - 1.5f) < 1e-4f || std::fabs(aim.y - 2.0f) < 1e-4f)
              << name;
          break;
        case Throw::FAIL_KEEPER:
          EXPECT_NEAR(aim.x, -0.8f, 0.05f) << name;
          EXPECT_NEAR(aim.z, -19.0f, 0.05f) << name;
          break;
        default:  // beside the posts or over the bar
          EXPECT_TRUE(std::fabs(aim.x) > 1.5f || aim.y > 2.0f) << name;
          break;
      }
      if (c.failure != Throw::FAIL_KEEPER) {
        EXPECT_FLOAT_EQ(aim.z, -20.0f) << name;
      }
    }
  }
}

// Without a keeper in the other goal (the shoot-out, an empty goal) a shot
// that should fail at the keeper goes wide, and no keeper is counted.
TEST(Throw, NoKeeperToThrowAt) {
  ov::tThrowParameter order;
  order.choose_target = true;
  tThrowShot shot(7u, 0.0f, -11.0f, 0.0f, order, [](ActionScene& s) {
    s.game->home->set_enemy_team(nullptr);
    force_failures(s, true, 2);
  });
  ASSERT_TRUE(shot.released);
  EXPECT_EQ(shot.action->get_last_failure(), Throw::FAIL_WIDE);
  const Ogre::Vector3 aim = shot.action->get_aim_point();
  EXPECT_TRUE(std::fabs(aim.x) > 1.5f || aim.y > 2.0f);
  EXPECT_EQ(shot.thrower->get_statistics().throws, 1);
}

// A release counts the shot for the thrower, his team and against the keeper.
TEST(Throw, ReleaseCountsTheShot) {
  ov::tThrowParameter order;
  order.point = Ogre::Vector3(0.5f, 1.0f, -20.0f);
  tThrowShot shot(3u, 0.0f, -11.0f, 0.0f, order, [](ActionScene&) {});
  ASSERT_TRUE(shot.released);
  EXPECT_EQ(shot.thrower->get_statistics().throws, 1);
  EXPECT_EQ(shot.scene.match.count(*shot.scene.game->home, ov::TC_THROWS), 1);
  EXPECT_EQ(shot.scene.visitor_keeper().get_statistics().hold, 1);
  EXPECT_EQ(shot.scene.visitor_keeper().get_statistics().keeper_throws, 1);
  // The ball remembers whom the shot was counted against, for its goal.
  EXPECT_EQ(shot.scene.ball().get_counted_keeper(), &shot.scene.visitor_keeper());
  EXPECT_EQ(shot.scene.match.passive_resets.size(), 1u);
  // It stays unfinished for 0.2 s after the release, then ends.
  EXPECT_FALSE(shot.action->is_finished());
  shot.scene.run(5);
  EXPECT_FALSE(shot.action->is_finished());
  shot.scene.run(2);
  EXPECT_TRUE(shot.action->is_finished());
  EXPECT_TRUE(shot.thrower->is_agent_enabled());
  EXPECT_FALSE(shot.thrower->get_look_at().is_locked());
}

// A throw for a player without the ball ends at once with its log line; an
// immediate throw (its clip came with the catch) releases on the first
// THROW_BALL without turning.
TEST(Throw, WithoutTheBallAndImmediate) {
  {
    ActionScene s;
    PlayerModel& p = s.home(0);
    s.place(p, 0.0f, -10.0f, -90.0f);
    LogCapture log;
    ov::tThrowParameter order;
    order.point = Ogre::Vector3(0.0f, 1.0f, -20.0f);
    ov::action::start_throw(p, order);
    s.run(1);
    auto* action = static_cast<Throw*>(p.get_action(ov::action::AT_THROW));
    EXPECT_TRUE(action->is_finished());
    EXPECT_EQ(p.get_current_action_id(), ov::action::AT_NONE);
    EXPECT_TRUE(log.contains(" throws at goal"));
    EXPECT_EQ(p.get_statistics().throws, 0);
  }
  {
    ActionScene s;
    PlayerModel& p = s.home(0);
    s.place(p, 0.0f, -10.0f, 90.0f);  // turned away from the goal
    s.give_ball(p);
    s.run(1);
    ManualMotion& events = manual_motion(p);
    ov::tThrowParameter order;
    order.point = Ogre::Vector3(0.0f, 1.0f, -20.0f);
    auto* action = static_cast<Throw*>(p.get_action(ov::action::AT_THROW));
    action->set_immediate(true);
    ov::action::start_throw(p, order);
    s.run(2);
    EXPECT_TRUE(action->is_oriented());
    EXPECT_TRUE(s.ball().get_ball_holder() == &p);
    events.set_event(ov::movement::THROW_BALL, true);
    s.run(1);
    EXPECT_EQ(s.ball().get_ball_holder(), nullptr);
    EXPECT_EQ(action->get_clip(), nullptr);
  }
}

// An immediate throw whose release never comes (the catch clip that was to
// bring it did not play) ends after its wait and leaves the ball with the
// thrower, whose agent takes over again.
TEST(Throw, AReleaseThatNeverComesEndsTheThrow) {
  ActionScene s;
  PlayerModel& p = s.home(0);
  s.place(p, 0.0f, -10.0f, -90.0f);
  s.give_ball(p);
  s.run(1);
  ov::tThrowParameter order;
  order.point = Ogre::Vector3(0.0f, 1.0f, -20.0f);
  auto* action = static_cast<Throw*>(p.get_action(ov::action::AT_THROW));
  action->set_immediate(true);
  ov::action::start_throw(p, order);
  const int wait_ticks = static_cast<int>(Throw::RELEASE_WAIT * 30.0f);
  s.run(wait_ticks - 5);
  EXPECT_EQ(p.get_current_action_id(), ov::action::AT_THROW) << "still waiting";
  EXPECT_FALSE(p.is_agent_enabled());
  s.run(10);
  EXPECT_TRUE(action->is_finished());
  EXPECT_EQ(p.get_current_action_id(), ov::action::AT_NONE);
  EXPECT_TRUE(p.holds_ball());
  EXPECT_TRUE(p.is_agent_enabled());
  EXPECT_EQ(p.get_statistics().throws, 0) << "no shot was thrown";
}

// A throw while an AI goal holds the look-at with its own lock (the
// seven-metre thrower's 4) neither takes nor releases that lock.
TEST(Throw, AnotherLookAtLockStays) {
  ov::tThrowParameter order;
  order.point = Ogre::Vector3(0.5f, 1.0f, -20.0f);
  tThrowShot shot(5u, 0.0f, -13.0f, 0.0f, order, [](ActionScene& s) {
    PlayerModel& p = s.home(2);
    p.get_look_at().look_at_position(Ogre::Vector3(0.0f, 0.0f, -20.0f));
    p.get_look_at().lock(4);
  });
  EXPECT_TRUE(shot.released);
  shot.scene.run(10);
  EXPECT_TRUE(shot.action->is_finished());
  EXPECT_EQ(shot.thrower->get_look_at().get_lock(), 4);
}

// Shots from 6 to 12 m, standing and jumping, straight and from the side,
// at every corner of the empty goal: on target they cross the goal line
// where they were aimed (median within 3 cm, 95 % within 8 cm).
TEST(Throw, ShotsCrossTheGoalLineAtTheirAim) {
  const float corner_x = 1.3f, low = 0.3f, high = 1.75f;
  const Ogre::Vector2 corners[] = {
      {-corner_x, low}, {corner_x, low}, {-corner_x, high}, {corner_x, high}};
  std::vector<float> errors;
  int shots = 0;
  for (const std::int32_t kind :
       {ov::tThrowParameter::KIND_STANDING, ov::tThrowParameter::KIND_JUMP}) {
    // Standing at 6.5 m the thrower's front foot comes down on the goal-area
    // line (no goal, a goal throw): a standing throw is taken from 7 m.
    const float nearest = kind == ov::tThrowParameter::KIND_STANDING ? 7.0f : 6.5f;
    for (const float distance : {nearest, 8.0f, 10.0f, 12.0f}) {
      for (const float side : {-3.0f, 0.0f, 2.5f}) {
        for (const Ogre::Vector2& corner : corners) {
          ++shots;
          const std::string name = std::string(kind == 2 ? "jump" : "standing") + " from " +
                                   std::to_string(distance) + " m, side " + std::to_string(side) +
                                   " at " + std::to_string(corner.x) + " " +
                                   std::to_string(corner.y);
          ov::tThrowParameter order;
          order.kind = kind;
          order.point = Ogre::Vector3(corner.x, corner.y, -20.0f);
          tThrowShot shot(tActionSceneSetup{true, static_cast<unsigned>(shots)}, side,
                          -20.0f + distance, 0.0f, order);
          ASSERT_TRUE(shot.released) << name;
          if (shot.action->get_last_failure() != -1) continue;
          const Ogre::Vector3 aim = shot.action->get_aim_point();
          Ogre::Vector3 at;
          ASSERT_TRUE(free_crossing(shot.scene, -20.0f, 60, at)) << name;
          const float error = Ogre::Vector2(at.x - aim.x, at.y - aim.y).length();
          errors.push_back(error);
          EXPECT_LT(error, 0.15f) << name << " crossed at " << at.x << " " << at.y;
        }
      }
    }
  }
  ASSERT_GE(errors.size(), static_cast<std::size_t>(shots / 2)) << "too few shots on target";
  EXPECT_LT(share_below(errors, 0.5f), 0.03f);
  EXPECT_LT(share_below(errors, 0.95f), 0.08f);
  RecordProperty("aim_median_mm", static_cast<int>(1000.0f * share_below(errors, 0.5f)));
  RecordProperty("aim_p95_mm", static_cast<int>(1000.0f * share_below(errors, 0.95f)));
}

// A runner told to jump-throw keeps his run while he turns to his aim: the
// clip chosen is a run-up jump throw, and the
// body carries on at 3 m/s or more over the clip's first 0.2 s and still
// moves on at 1.5 m/s or more from then to the release.
TEST(Throw, ARunnerJumpThrowsOutOfHisRun) {
  const struct {
    float speed;  // m/s wished
    float run;    // degrees off the line to the goal (the placing heading's sense)
    const char* name;
  } cases[] = {{4.0f, 0.0f, "4 m/s at the goal"},
               {5.0f, 0.0f, "5 m/s at the goal"},
               {6.0f, 0.0f, "6 m/s at the goal"},
               {5.0f, 30.0f, "5 m/s, 30 degrees off the goal"},
               {5.0f, -30.0f, "5 m/s, -30 degrees off the goal"},
               {6.0f, -45.0f, "6 m/s, -45 degrees off the goal"}};
  float slowest = 100.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionScene s(tActionSceneSetup{false, 77});
    PlayerModel& thrower = s.home(2);
    // The goal is at z = -20: heading -90 faces it. He starts far enough
    // out to get up to pace (up to 4 m at 4 m/s²) and still have room for
    // his run-up.
    s.place(thrower, 0.0f, -4.0f, -90.0f + c.run);
    s.give_ball(thrower);
    s.ball().set_in_play(true);
    ov::movement::MotionController& body = *thrower.get_motion_controller();
    // The run, held against the idle movement machine until the throw
    // starts; then the machine would stop him.
    const float a = Ogre::Degree(-90.0f + c.run).valueRadians();
    body.set_mover_locked(true);
    body.get_mover().set_move_vector(Ogre::Vector2(std::cos(a), std::sin(a)) * c.speed);
    // The player's speed rating takes a little off the wish.
    ASSERT_TRUE(
        s.run_until([&] { return body.get_mover().get_velocity().length() > 0.9f * c.speed; }, 90));
    ov::tThrowParameter order;
    order.kind = ov::tThrowParameter::KIND_JUMP;
    order.choose_target = true;
    order.player = &thrower;
    ov::action::start_throw(thrower, order);
    body.set_mover_locked(false);
    auto* shot = static_cast<Throw*>(thrower.get_action(ov::action::AT_THROW));
    ASSERT_TRUE(s.run_until([&] { return shot->get_clip() != nullptr; }, 60));
    const auto& clip = *shot->get_clip();
    EXPECT_TRUE(clip.jump);
    // A run-up clip: its movement at 1 m/s or more (as the parametrics
    // measure it, over the 0.2 s before the release).
    EXPECT_GE(clip.move_direction.length(), 1.0f)
        << clip.resource->track->name << " is not a run-up jump throw";
    const Ogre::Vector3 start = thrower.get_position();
    s.run(6);
    const Ogre::Vector3 early = thrower.get_position();
    const float run_up = Ogre::Vector2(early.x - start.x, early.z - start.z).length() / 0.2f;
    EXPECT_GE(run_up, 3.0f) << clip.resource->track->name;
    int ticks = 0;
    ASSERT_TRUE(s.run_until(
        [&] {
          ++ticks;
          return !s.ball().get_ball_holder();
        },
        90));
    const Ogre::Vector3 at_release = thrower.get_position();
    const float on = Ogre::Vector2(at_release.x - early.x, at_release.z - early.z).length() /
                     (static_cast<float>(ticks) / 30.0f);
    EXPECT_GE(on, 1.5f) << clip.resource->track->name;
    slowest = std::min(slowest, run_up);
    std::cout << c.name << ": " << clip.resource->track->name << ", " << run_up
              << " m/s into the jump, " << on << " m/s on to the release\n";
  }
  std::cout << "runners' jump throws: at least " << slowest << " m/s into the jump\n";
}

// Near the goal area a runner's jump throw takes off from a stand rather
// than from a run-up whose take-off would come down on the area, even when
// his movement order still drives him on: the body never enters the goal
// area (6 m around the posts) while he holds the ball. Further out he keeps
// his run-up.
TEST(Throw, ARunnerAtTheGoalAreaJumpsWithoutARunUp) {
  const struct {
    float out;    // metres from the goal line, running straight at the goal
    bool driven;  // the run is held on (a movement order going on)
    bool run_up;
  } cases[] = {{12.0f, false, true},
               {9.0f, false, true},
               {7.5f, false, false},
               {7.5f, true, false},
               {6.8f, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.out << " m out" << (c.driven ? ", driven" : ""));
    ActionScene s(tActionSceneSetup{false, 78});
    PlayerModel& thrower = s.home(2);
    // Up to speed before he gets there: the run starts 4 m further out.
    s.place(thrower, 0.0f, -20.0f + c.out + 4.0f, -90.0f);
    s.give_ball(thrower);
    s.ball().set_in_play(true);
    ov::movement::MotionController& body = *thrower.get_motion_controller();
    body.set_mover_locked(true);
    body.get_mover().set_move_vector(Ogre::Vector2(0.0f, -5.0f));
    ASSERT_TRUE(s.run_until([&] { return thrower.get_position().z <= -20.0f + c.out; }, 90));
    ASSERT_GT(body.get_mover().get_velocity().length(), 4.0f);
    ov::tThrowParameter order;
    order.kind = ov::tThrowParameter::KIND_JUMP;
    order.choose_target = true;
    order.player = &thrower;
    ov::action::start_throw(thrower, order);
    if (!c.driven) body.set_mover_locked(false);
    auto* shot = static_cast<Throw*>(thrower.get_action(ov::action::AT_THROW));
    float nearest = 100.0f;  // the body's least distance from the posts' line with the ball
    ASSERT_TRUE(s.run_until(
        [&] {
          if (thrower.holds_ball()) {
            const Ogre::Vector3 p = thrower.get_position();
            const float across = std::max(0.0f, std::fabs(p.x) - 1.5f);
            nearest = std::min(nearest, std::hypot(across, p.z + 20.0f));
          }
          return !s.ball().get_ball_holder();
        },
        120));
    ASSERT_NE(shot->get_clip(), nullptr);
    EXPECT_EQ(shot->get_clip()->move_direction.length() >= 1.0f, c.run_up)
        << shot->get_clip()->resource->track->name;
    EXPECT_GE(nearest, 6.0f) << shot->get_clip()->resource->track->name;
  }
}

// A shot thrown with a foot on the floor on or inside the goal area's line
// is no goal: the ball stays in the thrower's hand and the defenders get a
// goal throw. From outside the line the shot leaves the hand as ever.
TEST(Throw, AStandingThrowFromTheGoalAreaGivesAGoalThrow) {
  const struct {
    float z;  // the thrower's place straight out from the goal at z = -20
    bool inside;
  } cases[] = {{-16.2f, true}, {-15.0f, true}, {-13.0f, false}, {-11.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "at z " << c.z);
    ov::tThrowParameter order;
    order.kind = ov::tThrowParameter::KIND_STANDING;
    order.point = Ogre::Vector3(0.5f, 1.0f, -20.0f);
    tThrowShot shot(31u, 0.0f, c.z, 0.0f, order);
    EXPECT_EQ(shot.released, !c.inside);
    EXPECT_EQ(shot.scene.match.requested, c.inside ? ov::MS_GOALTHROW : ov::MS_PLAYING);
    if (c.inside) {
      EXPECT_EQ(shot.scene.match.standard_team,
                static_cast<ov::IBallTeam*>(&*shot.scene.game->visitor));
      EXPECT_EQ(shot.scene.ball().get_ball_holder(), shot.thrower);
      EXPECT_EQ(shot.thrower->get_statistics().throws, 0) << "no shot left his hand";
    }
  }
}
