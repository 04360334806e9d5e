// Keeper saves and defenders' blocks on the generated clips, with the ball
// deflected by the players' posed bodies.

#include "ActionTestSupport.h"

#include "SimTick.h"
#include "action/ActionSupport.h"
#include "action/Block.h"
#include "action/KeeperBlock.h"
#include "action/Throw.h"
#include "ai/KeeperBlockCheck.h"
#include "ball/BallModel.h"
#include "engine/BallTrajectory.h"
#include "engine/CourtGeometry.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "player/PlayerCollision.h"

#include <qomgal/AnimationTrack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>

using namespace vtest;
using ov::PlayerModel;
using ov::action::KeeperBlock;

namespace {

struct GoalCount : ov::BallListener {
  void on_goal(ov::BallModel*, ov::Goal*) override { ++goals; }
  void on_ball_event(std::int32_t kind, ov::BallCollector* collector) override {
    if (kind == ov::BE_PLAYER && !first_touch) first_touch = collector;
  }
  int goals = 0;
  // The first body the free ball came off.
  const ov::BallCollector* first_touch = nullptr;
};

// The save clip the keeper-block space gives for a direction.
const ov::movement::KeeperBlockSpace::AnimationSample& save_for(const Ogre::Vector2& direction) {
  Ogre::Vector2 d = direction;
  if (!d.isZeroLength()) d.normalise();
  return *generated_parametrics().keeper_block->find_best_sample(
      ov::movement::DefaultAnimationEvaluators::SimpleKeeperHoldAnimationEvaluator{d});
}

struct tSave {
  bool read_right = false;  // the keeper's rating sent him the way the ball goes
  std::string clip;         // the save he played
  bool scored = false;
  bool touched = false;  // the ball came off the keeper
};

// Where and when the ball's predicted flight passes the plane z.
bool predicted_crossing(const ov::BallModel& ball, float z, Ogre::Vector3& at, float& time) {
  const ov::tBallTrajectory& path = ball.get_trajectory();
  for (int i = 0; i + 1 < path.size(); ++i) {
    const Ogre::Vector3 a = path[i].position, b = path[i + 1].position;
    if ((a.z - z) * (b.z - z) > 0.0f || a.z == b.z) continue;
    const float f = (z - a.z) / (b.z - a.z);
    at = a + (b - a) * f;
    time = (static_cast<float>(i) + f) * ov::BALL_TICK;
    return true;
  }
  return false;
}

// The visitors' squad with every keeper, or every field player, at one body
// scale.
struct tSquadOfScale {
  tSquadOfScale(float scale, bool keepers)
      : definition(scene::squads().database.get_team("FRA")->get_definition()) {
    for (auto& p : *definition.mutable_players())
      if ((p.standard_task() == proto::TeamDefinition_PlayerDefinition::PT_KEEPER) == keepers)
        p.mutable_visual_definition()->set_body_scale(scale);
    entry = std::make_unique<ov::db::TeamEntry>(definition);
  }
  proto::TeamDefinition definition;
  std::unique_ptr<ov::db::TeamEntry> entry;
};

// The visitors' keeper stands at (keeper_x, -19.4) facing the court; a shot
// from 9 m passes his plane at (x, y) after about `flight` seconds (the
// shot's target is corrected along its predicted flight). The keeper is
// told where the ball passes him (in his frame) and starts his save so that
// its block moment meets the ball, as his agent would. `squad` is the
// visitors' squad when not the database's.
tSave shoot(unsigned seed, float keeper_x, float x, float y, float flight,
            const ov::db::TeamEntry* squad = nullptr) {
  tActionSceneSetup setup{true, seed};
  setup.visitor_entry = squad;
  ActionScene s(setup);
  PlayerModel& keeper = s.visitor_keeper();
  s.place(keeper, keeper_x, -19.4f, 90.0f);
  s.run(2);
  s.ball().set_in_play(true);
  ov::tThrowToParameter shot;
  shot.target = Ogre::Vector3(x, y, -19.4f);
  shot.time = flight;
  Ogre::Vector3 at;
  float arrival = 0.0f;
  tSave result;
  for (int attempt = 0; attempt < 3; ++attempt) {
    s.ball().set_position(Ogre::Vector3(0.3f, 1.0f, -11.0f));
    s.ball().throw_to(shot, true);
    s.ball().set_ball_owner(s.game->home.get());  // the shooters' ball: no one grabs it
    if (!predicted_crossing(s.ball(), -19.4f, at, arrival)) return result;
    shot.target += Ogre::Vector3(x - at.x, y - at.y, 0.0f);
  }
  // The keeper's save frame at his body's scale: x towards his left (+x, he
  // faces +z), y up.
  const Ogre::Vector2 target = ov::ai::save_frame_point(at.x - keeper_x, at.y, keeper.get_scale());
  const float block_time =
      save_for(target.length() < KeeperBlock::CENTRE ? Ogre::Vector2::ZERO : target).block_time;

  GoalCount goals;
  s.ball().add_listener(&goals);
  // The save starts in the keeper's next update, its clip with his body.
  s.run(std::max(0, static_cast<int>(std::lround((arrival - block_time) / TICK)) - 1));
  keeper.start_keeper_block(target);
  auto* save = static_cast<KeeperBlock*>(keeper.get_action(ov::action::AT_KEEPER_BLOCK));
  s.run(45);
  s.ball().remove_listener(&goals);
  Ogre::Vector2 wanted = target;
  if (wanted.length() < KeeperBlock::CENTRE)
    wanted = Ogre::Vector2::ZERO;
  else
    wanted.normalise();
  result.read_right = save->get_direction().distance(wanted) < 1e-3f;
  result.scored = goals.goals > 0;
  result.touched = s.ball().get_last_toucher() == &keeper;
  result.clip = save_for(save->get_direction()).resource->track->name;
  return result;
}

}  // namespace

// Keepers taller and smaller than the rig's reference body save shots at
// their sides within their reach: points of their own save frame, so that
// each lies as far out for his body as for the reference one. Aimed in the
// reference body's frame, a tall keeper takes a low ball at his side for one
// at his hip and plays the side save over it.
TEST(KeeperSave, KeepersOfEverySizeSaveAtTheirSides) {
  const struct {
    float x, y;  // metres across to his left and up, for the reference body
    const char* where;
  } points[] = {{0.9f, 0.6f, "low side"},
                {-0.9f, 0.6f, "low on the other side"},
                {1.2f, 1.0f, "side"},
                {-1.2f, 1.0f, "other side"},
                {0.6f, 0.8f, "near side"},
                {0.9f, 1.6f, "high side"},
                {-0.9f, 1.6f, "high on the other side"}};
  for (float size : {0.95f, 1.0f, 1.1f}) {
    const tSquadOfScale squad(ov::ai::SAVE_REFERENCE_SCALE * size, true);
    for (const auto& p : points) {
      SCOPED_TRACE(std::string(p.where) + " of a keeper of size " + std::to_string(size));
      bool tried = false;
      for (unsigned seed = 1; seed <= 8 && !tried; ++seed) {
        const tSave save = shoot(seed, 0.0f, p.x * size, p.y * size, 0.85f, squad.entry.get());
        if (!save.read_right) continue;
        tried = true;
        EXPECT_TRUE(save.touched) << save.clip;
        EXPECT_FALSE(save.scored) << save.clip;
      }
      EXPECT_TRUE(tried) << "the keeper never read the shot";
    }
  }
}

// The save the keeper's check picks for a ball is the one made for the
// goal sector the ball passes him in: his direction and the clips' are both
// in sector units (1 m across, 0.667 m up). Taken in plain metres, a ball
// 0.42 m above his centre (the upper row) got the save to his side, and one
// 0.35 m beside him high up (the middle column) the one to the corner.
TEST(KeeperSave, TheSaveForABallIsItsSectorsSave) {
  const struct {
    float x, y;  // metres across to his left and up, for the reference body
    const char* clip;
  } balls[] = {{1.2f, 1.42f, "keeper_block_tl"}, {-1.2f, 1.42f, "keeper_block_tr"},
               {1.2f, 0.58f, "keeper_block_bl"}, {-1.2f, 0.58f, "keeper_block_br"},
               {0.35f, 1.64f, "keeper_block_t"}, {-0.35f, 1.64f, "keeper_block_t"},
               {1.2f, 1.1f, "keeper_block_l"},   {-1.2f, 0.9f, "keeper_block_r"},
               {0.9f, 1.9f, "keeper_block_tl"},  {0.1f, 0.2f, "keeper_block_b"}};
  // He stands on the line facing the court (-z): his left is -x.
  const Ogre::Vector3 keeper(0.0f, 0.0f, 19.5f);
  const Ogre::Vector3 facing(0.0f, 0.0f, -1.0f);
  for (float size : {1.0f, 1.1f}) {
    for (const auto& b : balls) {
      SCOPED_TRACE(std::string(b.clip) + " at " + std::to_string(b.x) + ", " + std::to_string(b.y) +
                   ", size " + std::to_string(size));
      ov::ai::tShotOnGoal shot;
      shot.goal = Ogre::Vector3(0.0f, 0.0f, 20.0f);
      shot.ball = Ogre::Vector3(0.0f, 1.0f, 10.0f);
      shot.target = Ogre::Vector3(-b.x * size, b.y * size, 19.5f);
      shot.velocity = (shot.target - shot.ball).normalisedCopy() * 20.0f;
      const auto direction = ov::ai::block_direction(shot, keeper, facing,
                                                     ov::ai::SAVE_REFERENCE_SCALE * size, nullptr);
      ASSERT_TRUE(direction);
      EXPECT_EQ(save_for(*direction).resource->track->name, b.clip);
    }
  }
}

// A slow shot at each of the goal's nine sectors is saved by the save made
// for that sector (a keeper whose rating sends him the wrong way on a seed
// is tried on the next one).
TEST(KeeperSave, SlowShotsAtEverySectorAreSaved) {
  // Sectors in the keeper's frame: x towards his left, y up.
  const struct {
    int x, y;
    const char* clip;
  } sectors[] = {
      {1, 1, "keeper_block_tl"},  {0, 1, "keeper_block_t"},  {-1, 1, "keeper_block_tr"},
      {1, 0, "keeper_block_l"},   {0, 0, "keeper_block_c"},  {-1, 0, "keeper_block_r"},
      {1, -1, "keeper_block_bl"}, {0, -1, "keeper_block_b"}, {-1, -1, "keeper_block_br"}};
  for (const auto& sector : sectors) {
    const float x = 1.0f * static_cast<float>(sector.x);
    const float y = 1.0f + 0.67f * static_cast<float>(sector.y);
    bool tried = false;
    for (unsigned seed = 1; seed <= 8 && !tried; ++seed) {
      const tSave save = shoot(seed, 0.0f, x, y, 0.85f);
      if (!save.read_right) continue;
      tried = true;
      EXPECT_EQ(save.clip, sector.clip);
      EXPECT_TRUE(save.touched) << sector.clip;
      EXPECT_FALSE(save.scored) << sector.clip;
    }
    EXPECT_TRUE(tried) << sector.clip << ": the keeper never read the shot";
  }
}

// A shot into the far top corner, with the keeper 1.5 m off his line's
// centre, is out of reach of his save.
TEST(KeeperSave, ShotOutOfReachIsConceded) {
  bool tried = false;
  for (unsigned seed = 1; seed <= 8 && !tried; ++seed) {
    const tSave save = shoot(seed, -1.5f, 1.3f, 1.75f, 0.6f);
    if (!save.read_right) continue;
    tried = true;
    EXPECT_FALSE(save.touched);
    EXPECT_TRUE(save.scored);
  }
  EXPECT_TRUE(tried);
}

// A seven-metre throw at the keeper's body (chest, belly, head, a little
// beside his middle) meets it: standing still, or playing the save his
// check gives for it, he is touched, the ball does not go in, and in no
// tick does the ball's way cross his body as he is posed in that tick
// without touching him. With each triangle taken as a small sphere at its
// centre and the way tested every 5 cm, balls went through the keeper.
TEST(KeeperSave, ASevenMetreAtTheKeepersBodyMeetsIt) {
  const struct {
    float x, y;  // metres across and up where the ball passes him
    const char* where;
  } points[] = {
      {0.0f, 1.4f, "chest"}, {0.1f, 1.3f, "chest, beside"}, {-0.12f, 1.45f, "chest, other side"},
      {0.0f, 1.1f, "belly"}, {0.05f, 1.72f, "head"},        {0.0f, 1.6f, "throat"}};
  // The save he plays: none, the one for the ball, or one to a sector he
  // guessed (in sector units, towards his left and up).
  const struct {
    bool saves, reads;
    Ogre::Vector2 guess;
    const char* what;
  } keepers[] = {{false, false, {0.0f, 0.0f}, "standing"},
                 {true, true, {0.0f, 0.0f}, "saving"},
                 {true, false, {0.0f, 0.0f}, "centre save"},
                 {true, false, {1.0f, 0.0f}, "save to his left"},
                 {true, false, {-1.0f, 1.0f}, "save to his top right"},
                 {true, false, {0.0f, -1.0f}, "low save"}};
  int crossed = 0;
  for (const auto& k : keepers)
    for (float speed : {20.0f, 26.0f})
      for (const auto& p : points) {
        const bool saves = k.saves;
        SCOPED_TRACE(std::string(p.where) + ", " + k.what + " at " + std::to_string(speed) +
                     " m/s");
        tActionSceneSetup setup{true, 3};
        ActionScene s(setup);
        PlayerModel& keeper = s.visitor_keeper();
        s.place(keeper, 0.0f, -19.4f, 90.0f);
        s.run(2);
        s.ball().set_in_play(true);
        s.ball().set_position(Ogre::Vector3(0.0f, 1.9f, -13.0f));
        ov::tThrowToParameter shot;
        shot.target = Ogre::Vector3(p.x, p.y, -19.4f);
        shot.time = 6.4f / speed;
        Ogre::Vector3 at;
        float arrival = 0.0f;
        for (int attempt = 0; attempt < 3; ++attempt) {
          s.ball().set_position(Ogre::Vector3(0.0f, 1.9f, -13.0f));
          s.ball().throw_to(shot, true);
          s.ball().set_ball_owner(s.game->home.get());
          ASSERT_TRUE(predicted_crossing(s.ball(), -19.4f, at, arrival));
          shot.target += Ogre::Vector3(p.x - at.x, p.y - at.y, 0.0f);
        }
        GoalCount goals;
        s.ball().add_listener(&goals);
        ov::PlayerCollision& body = *s.game->get_player_collision();
        // He is told where the ball passes him and starts his save so that
        // its block moment meets the ball, as his agent would.
        const Ogre::Vector2 target =
            k.reads ? ov::ai::save_frame_point(at.x, at.y, keeper.get_scale()) : k.guess;
        const float block_time =
            save_for(target.length() < KeeperBlock::CENTRE ? Ogre::Vector2::ZERO : target)
                .block_time;
        const int start =
            std::max(0, static_cast<int>(std::lround((arrival - block_time) / TICK)) - 1);
        for (int t = 0; t < 30; ++t) {
          if (saves && t == start) keeper.start_keeper_block(target);
          const Ogre::Vector3 from = s.ball().get_position();
          s.run(1);
          if (s.ball().get_last_toucher() == &keeper) break;
          if (nearest_to_body(body, keeper, from, s.ball().get_position()) <
              ov::court::BALL_RADIUS) {
            ++crossed;
            ADD_FAILURE() << "tick " << t << ": through his body";
            break;
          }
        }
        s.ball().remove_listener(&goals);
        if (!k.saves || k.reads) {
          EXPECT_EQ(s.ball().get_last_toucher(), &keeper);
          EXPECT_EQ(goals.goals, 0);
        }
      }
  EXPECT_EQ(crossed, 0);
}

// A defender blocking between a thrower and his goal raises his arms when the
// throw is announced; a shot on target comes off his body, does not score,
// and the block counts for him and his team. Set shots leave the hand about
// 1.9 m up, jump shots about 2.35 m up: the arms must be up in time and high
// enough for both.
TEST(DefenderBlock, StopsThrowsFromStraightAhead) {
  // A defender of the reference body; the squad's heights vary by role.
  const tSquadOfScale squad(0.85f, false);
  const struct {
    const char* kind;
    std::int32_t order;
    int shots;   // shots on target to play
    int misses;  // of them, at most this many may pass him
  } kinds[] = {{"set shot", ov::tThrowParameter::KIND_STANDING, 7, 1},
               {"jump shot", ov::tThrowParameter::KIND_JUMP, 5, 2}};
  for (const auto& k : kinds) {
    int stopped = 0, on_target = 0;
    for (unsigned seed = 1; seed <= 16 && on_target < k.shots; ++seed) {
      const std::string name = std::string(k.kind) + ", seed " + std::to_string(seed);
      SCOPED_TRACE(name);
      tActionSceneSetup setup{true, seed};
      setup.visitor_entry = squad.entry.get();
      ActionScene s(setup);
      PlayerModel& thrower = s.home(2);
      PlayerModel& defender = s.visitor(2);
      s.place(thrower, 0.0f, -12.0f, -90.0f);
      // In the line of the thrower's right hand, where the ball leaves.
      s.place(defender, 0.35f, -14.5f, 90.0f);
      s.give_ball(thrower);
      s.ball().set_in_play(true);
      s.run(2);
      defender.set_blocking(true);
      s.run(1);
      ASSERT_EQ(defender.get_current_action_id(), ov::action::AT_BLOCK);
      ov::tThrowParameter order;
      order.kind = k.order;
      order.point = Ogre::Vector3(0.3f, 1.2f, -20.0f);
      ov::action::start_throw(thrower, order);
      GoalCount goals;
      s.ball().add_listener(&goals);
      ASSERT_TRUE(s.run_until([&] { return !s.ball().get_ball_holder(); }, 90));
      s.run(45);
      s.ball().remove_listener(&goals);
      auto* block = static_cast<ov::action::Block*>(defender.get_action(ov::action::AT_BLOCK));
      auto* shot = static_cast<ov::action::Throw*>(thrower.get_action(ov::action::AT_THROW));
      // A jump shot's thrower lands near the defender: the ball may come
      // off him next.
      const bool off_him = goals.first_touch == &defender;
      EXPECT_EQ(block->is_counted(), off_him);
      EXPECT_EQ(defender.get_statistics().blocks, off_him ? 1 : 0);
      EXPECT_EQ(s.match.count(*s.game->visitor, ov::TC_BLOCKS), off_him ? 1 : 0);
      EXPECT_GE(defender.get_statistics().block_attempts, 1);
      if (off_him) {
        EXPECT_EQ(goals.goals, 0);
      }
      if (shot->get_last_failure() != -1) continue;
      ++on_target;
      stopped += off_him ? 1 : 0;
    }
    // The attempt's random delay may let a shot through now and then.
    ASSERT_EQ(on_target, k.shots) << k.kind;
    EXPECT_GE(stopped, on_target - k.misses) << k.kind;
    std::cout << k.kind << "s at a defender in line: " << stopped << " of " << on_target
              << " blocked\n";
  }
}

// Blocks count when the ball touches the blocker's own body while his clip
// plays, once per clip; the clip's GROAN alone counts nothing. An attempt
// is counted when it is prepared.
TEST(DefenderBlock, ABlockCountsOnTheBallsTouchOnly) {
  ActionScene s(tActionSceneSetup{true, 4});
  PlayerModel& thrower = s.home(2);
  PlayerModel& defender = s.visitor(2);
  PlayerModel& other = s.visitor(3);
  s.place(thrower, 0.0f, -12.0f, -90.0f);
  s.place(defender, -1.2f, -14.5f, 90.0f);  // beside the ball's line, within 20 degrees
  s.give_ball(thrower);
  s.run(2);
  defender.set_blocking(true);
  s.run(1);
  ov::tThrowParameter order;
  order.point = Ogre::Vector3(0.3f, 1.2f, -20.0f);
  ov::action::start_throw(thrower, order);
  auto* block = static_cast<ov::action::Block*>(defender.get_action(ov::action::AT_BLOCK));
  bool groaned = false;
  ASSERT_TRUE(s.run_until(
      [&] {
        groaned = groaned || defender.get_groan();
        return groaned && block->get_clip_timer() > 0.0f;
      },
      60));
  EXPECT_EQ(defender.get_statistics().block_attempts, 1);
  EXPECT_EQ(s.match.count(*s.game->visitor, ov::TC_BLOCK_ATTEMPTS), 1);
  EXPECT_EQ(defender.get_statistics().blocks, 0) << "a groan is no block";

  block->on_ball_event(ov::BE_PLAYER, &other);
  block->on_ball_event(ov::BE_FLOOR, nullptr);
  EXPECT_FALSE(block->is_counted());
  block->on_ball_event(ov::BE_PLAYER, &defender);
  block->on_ball_event(ov::BE_PLAYER, &defender);
  EXPECT_TRUE(block->is_counted());
  EXPECT_EQ(defender.get_statistics().blocks, 1);
  EXPECT_EQ(s.match.count(*s.game->visitor, ov::TC_BLOCKS), 1);
}

// A block ordered for the ball holder stops at once; a running block
// survives interruptions (it is busy) and ends when blocking is switched off.
TEST(DefenderBlock, HolderStopsAtOnceAndInterruptionsAreRefused) {
  ActionScene s;
  PlayerModel& p = s.visitor(1);
  s.place(p, 0.0f, -14.0f, 90.0f);
  s.give_ball(p);
  p.set_blocking(true);
  s.run(1);
  auto* block = static_cast<ov::action::Block*>(p.get_action(ov::action::AT_BLOCK));
  EXPECT_TRUE(block->is_finished());
  EXPECT_EQ(p.get_current_action_id(), ov::action::AT_NONE);
  EXPECT_FALSE(p.is_action_locked());

  s.ball().set_ball_holder(nullptr);
  s.ball().set_ball_owner(nullptr);
  s.ball().set_position(Ogre::Vector3(5.0f, 0.12f, 5.0f));
  p.set_blocking(true);
  s.run(1);
  ASSERT_EQ(p.get_current_action_id(), ov::action::AT_BLOCK);
  EXPECT_TRUE(p.is_action_locked());
  EXPECT_EQ(p.get_look_at().get_lock(), ov::action::LOCK_BLOCK);
  block->on_interrupt(ov::action::IR_STATE_CHANGE);
  block->on_interrupt(ov::action::IR_BALL_LOST);
  s.run(1);
  EXPECT_EQ(p.get_current_action_id(), ov::action::AT_BLOCK);
  p.set_blocking(false);
  s.run(1);
  EXPECT_EQ(p.get_current_action_id(), ov::action::AT_NONE);
  EXPECT_FALSE(p.is_action_locked());
  EXPECT_FALSE(p.get_look_at().is_locked());
}

// A blocking defender meets balls flying past him at either side, high and
// low, from near and far, at shot speeds: he slides towards those he can
// reach as his block clip plays, but his body never moves further in a
// tick than a sprinter runs (7.5 m/s).
TEST(DefenderBlock, TheBlockSlideKeepsToARunnersSpeed) {
  const float limit = 7.5f * TICK;
  float longest = 0.0f;
  int blocks = 0;
  unsigned seed = 0;
  for (const float from_z : {-8.0f, -10.0f}) {
    for (const float speed : {14.0f, 18.0f, 22.0f}) {
      for (const float beside : {-1.2f, -0.6f, 0.6f, 1.2f}) {
        for (const float height : {0.8f, 1.6f}) {
          ActionScene s(tActionSceneSetup{true, ++seed});
          PlayerModel& defender = s.visitor(2);
          s.place(defender, 0.0f, -14.5f, 90.0f);
          s.run(2);
          defender.set_blocking(true);
          s.run(1);
          ASSERT_EQ(defender.get_current_action_id(), ov::action::AT_BLOCK);
          auto* block = static_cast<ov::action::Block*>(defender.get_action(ov::action::AT_BLOCK));
          s.ball().set_in_play(true);
          s.ball().set_position(Ogre::Vector3(0.3f, 1.6f, from_z));
          ov::tThrowToParameter shot;
          // Past him at `beside`, on towards the goal line.
          const float past = (-20.0f - from_z) / (-14.5f - from_z);
          shot.target = Ogre::Vector3(0.3f + (beside - 0.3f) * past, height, -20.0f);
          shot.velocity = speed;
          s.ball().throw_to(shot, true);
          s.ball().set_ball_owner(s.game->home.get());  // the shooters' ball: no one grabs it
          const std::string name = "from " + std::to_string(from_z) + " at " +
                                   std::to_string(speed) + " m/s, " + std::to_string(beside) +
                                   " m beside, " + std::to_string(height) + " m high";
          Ogre::Vector2 last = defender.get_position_2d();
          bool played = false;
          for (int t = 0; t < 45; ++t) {
            s.run(1);
            played = played || block->get_clip_timer() > 0.0f;
            const float step = defender.get_position_2d().distance(last);
            last = defender.get_position_2d();
            longest = std::max(longest, step);
            EXPECT_LE(step, limit) << name << ", tick " << t;
          }
          blocks += played ? 1 : 0;
        }
      }
    }
  }
  // A good share of the balls came within his reach: he did block.
  EXPECT_GE(blocks, 8);
  RecordProperty("longest_step_mm", static_cast<int>(1000.0f * longest));
}
