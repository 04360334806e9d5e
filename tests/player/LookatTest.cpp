// The look-at interest manager: what a player looks at, the lock, and the
// recovery from a point that is no number.

#include "PlayerTestSupport.h"

#include "common/Exceptions.h"
#include "engine/Goal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vtest;
using ov::LookatInterestManager;
using ov::PlayerModel;

namespace {

// Gives each test a new game with one home player at a known spot, on a motion whose fields the
// tests set and read by hand. A request goes to the player's look-at manager, which works out the
// court x-z vector from him to the target, not normalised, and applies it to the motion as its
// look direction. Most expected vectors are therefore plain differences from his position.
class LookatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = new TeamGame(match_);
    game_->take_the_field(*game_->home);
    player_ = game_->home->get_formation()->get_position(proto::RM).actual;
    // Target minus this spot gives the expected vectors: a ball at (4, 1, -1) yields (4 - 1, -1 +
    // 5) = (3, 4), its height dropped.
    player_->set_position(Ogre::Vector3(1.0f, 0.0f, -5.0f));
    motion_ = &manual_motion(*player_);
  }
  LookatInterestManager& look() { return player_->get_look_at(); }
  FakeTeamMatch match_;
  qapf::SmartPtr<TeamGame> game_;
  PlayerModel* player_ = nullptr;
  ManualMotion* motion_ = nullptr;
};

}  // namespace

TEST_F(LookatTest, DirectionOfEachKind) {
  // A fresh manager of a standing player looks along +x.
  EXPECT_EQ(look().get_kind(), LookatInterestManager::LK_MOVEMENT);
  EXPECT_EQ(look().get_look_direction(), Ogre::Vector2(1.0f, 0.0f));

  game_->ball->set_position(Ogre::Vector3(4.0f, 1.0f, -1.0f));
  EXPECT_TRUE(look().look_at_ball());
  EXPECT_EQ(motion_->look, Ogre::Vector2(3.0f, 4.0f)) << "applied to the body";

  PlayerModel& other = *game_->home->get_keeper();
  EXPECT_TRUE(look().look_at_model(&other));
  EXPECT_EQ(look().get_look_direction(), Ogre::Vector2(-1.0f, 24.0f));

  EXPECT_TRUE(look().look_at_position(Ogre::Vector3(1.0f, 5.0f, 0.0f)));
  EXPECT_EQ(look().get_look_direction(), Ogre::Vector2(0.0f, 5.0f));

  EXPECT_TRUE(look().look_at_enemy_goal());  // the goal at z = -20
  EXPECT_EQ(look().get_look_direction(), Ogre::Vector2(-1.0f, -15.0f));

  // Setting the kind is enough, as the direction follows from the current kind when asked for; the
  // goal at z = 20 gives 20 + 5 = 25.
  look().set_kind(LookatInterestManager::LK_OWN_GOAL);
  EXPECT_EQ(look().get_look_direction(), Ogre::Vector2(-1.0f, 25.0f));

  EXPECT_TRUE(look().look_at_formation_point());
  EXPECT_EQ(look().get_look_direction(),
            game_->home->get_mean_position() - player_->get_position_2d());

  // Moving: along the move vector (without the speed factor).
  motion_->speed_factor = 0.5f;
  // Divided by the factor 0.5 this has squared length 0.13, above the 0.1 limit; undivided it
  // would be 0.0325 and count as standing. Doubling a float is exact, so the equality check holds.
  motion_->move_vector = Ogre::Vector2(0.15f, 0.1f);  // (0.3, 0.2) at full speed
  EXPECT_TRUE(look().look_at_movement_direction());
  EXPECT_EQ(look().get_look_direction(), Ogre::Vector2(0.3f, 0.2f));
  // Standing (squared length 0.08 < 0.1): keeps the last direction.
  motion_->move_vector = Ogre::Vector2(0.1f, 0.1f);
  EXPECT_EQ(look().get_look_direction(), Ogre::Vector2(0.3f, 0.2f));
}

TEST_F(LookatTest, CatchMarkHoldsTheBody) {
  motion_->catch_mark = true;
  // Differs from the (3, 4) that looking at the ball would apply, so an overwrite would show.
  motion_->look = Ogre::Vector2(0.0f, 1.0f);
  game_->ball->set_position(Ogre::Vector3(4.0f, 1.0f, -1.0f));
  look().look_at_ball();
  EXPECT_EQ(motion_->look, Ogre::Vector2(0.0f, 1.0f));
}

TEST_F(LookatTest, LockRefusesOtherRequests) {
  look().lock(2);
  EXPECT_FALSE(look().look_at_ball());
  EXPECT_EQ(look().get_kind(), LookatInterestManager::LK_MOVEMENT);
  try {
    look().unlock(3);
    FAIL();
  } catch (const Ogre::InvalidStateException& e) {
    EXPECT_EQ(e.getDescription(), "unlock of LookatInterestManager was called with wrong id");
  }
  EXPECT_TRUE(look().unlock(2));
  EXPECT_FALSE(look().is_locked());
  // Without a lock there is no id to match, so one never used for locking passes instead of
  // throwing.
  EXPECT_TRUE(look().unlock(7)) << "a free manager";
  EXPECT_TRUE(look().look_at_ball());
}

TEST_F(LookatTest, EnemyGoalNeedsATeam) {
  qapf::SmartPtr<PlayerModel> loner = game_->create_model<PlayerModel>();
  LookatInterestManager& manager = loner->get_look_at();
  // True does not mean that the kind changed: a player without a team has no enemy goal to turn
  // to, and the kind stays as it was.
  EXPECT_TRUE(manager.look_at_enemy_goal());
  EXPECT_EQ(manager.get_kind(), LookatInterestManager::LK_MOVEMENT);
}

TEST_F(LookatTest, PointThatIsNoNumberIsLoggedAndIgnored) {
  LogCapture log;
  // Gives the manager a good point to fall back on; from x = 1 it lies 5 m along +x, hence the (5,
  // 0) below.
  look().look_at_position(Ogre::Vector3(6.0f, 0.0f, -5.0f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Ogre::Vector3& bad :
       {Ogre::Vector3(nan, 0.0f, 1.0f), Ogre::Vector3(0.0f, 0.0f, inf)}) {
    EXPECT_TRUE(look().look_at_position(bad));
    EXPECT_EQ(look().get_kind(), LookatInterestManager::LK_POINT);
    EXPECT_EQ(look().get_point(), Ogre::Vector3(6.0f, 0.0f, -5.0f)) << "the last good point";
    EXPECT_EQ(motion_->look, Ogre::Vector2(5.0f, 0.0f));
  }
  EXPECT_TRUE(log.contains("NAN in LookatInterrestManager"));
  // The player's tick goes on with numbers.
  game_->run(3);
  EXPECT_TRUE(std::isfinite(player_->get_position().x));
}

TEST_F(LookatTest, HolderLooksAlongHisWayUnlessLocked) {
  look().look_at_ball();
  game_->ball->set_ball_holder(player_);
  game_->run(1);
  EXPECT_EQ(look().get_kind(), LookatInterestManager::LK_MOVEMENT);
  look().look_at_ball();
  // Locked after the request, since a locked manager would refuse it; the holder's tick then
  // leaves the kind alone.
  look().lock(5);
  game_->run(1);
  EXPECT_EQ(look().get_kind(), LookatInterestManager::LK_BALL);
}

TEST_F(LookatTest, AlignedWithinFiveDegrees) {
  // The angles differ by 4.9, 5.1, 3 and 180 degrees; the third pair is 357 apart when subtracted
  // without wrapping.
  const struct {
    float look;
    float heading;
    bool aligned;
  } cases[] = {
      {10.0f, 14.9f, true}, {10.0f, 15.1f, false}, {178.0f, -179.0f, true}, {-90.0f, 90.0f, false}};
  for (const auto& c : cases) {
    motion_->look_angle = c.look;
    motion_->heading = c.heading;
    EXPECT_EQ(look().is_aligned(), c.aligned) << c.look << " " << c.heading;
  }
}
