// Keeper saves and defenders' blocks on the generated clips, with the ball
// deflected by the players' posed bodies.

#include "ActionTestSupport.h"

#include "match/BallModel.h"
#include "match/BallTrajectory.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "player/actions/Block.h"
#include "player/actions/KeeperBlock.h"

#include <qomgal/AnimationTrack.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vtest;
using ov::PlayerModel;
using ov::action::KeeperBlock;

namespace {

constexpr float TICK = 1.0f / 30.0f;

struct GoalCount : ov::BallListener {
  void on_goal(ov::BallModel*, ov::Goal*) override { ++goals; }
  int goals = 0;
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

// The visitors' keeper stands at (keeper_x, -19.4) facing the court; a shot
// from 9 m passes his plane at (x, y) after about `flight` seconds (the
// shot's target is corrected along its predicted flight). The keeper is
// told where the ball passes him (in his frame) and starts his save so that
// its block moment meets the ball, as his agent would.
tSave shoot(unsigned seed, float keeper_x, float x, float y, float flight) {
  ActionScene s(tActionSceneSetup{true, seed});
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
  // The keeper's frame: x towards his left (+x, he faces +z), y up from 1 m.
  const Ogre::Vector2 target((at.x - keeper_x) / 1.0f, (at.y - 1.0f) / 0.67f);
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
