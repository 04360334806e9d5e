// The player collision body and the ball's contacts with it: the generated
// mesh skinned on the pose at the body scale, placed at most once per player
// and tick and only near the ball's way; a ball at a body deflects.

#include "PlayerTestSupport.h"

#include "action/Catch.h"
#include "ball/ThrowToParameter.h"
#include "common/Exceptions.h"
#include "engine/CourtGeometry.h"
#include "player/PlayerCollision.h"

#include <OgreBone.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

using namespace vtest;
using ov::PlayerBallCollisionModel;
using ov::PlayerCollision;
using ov::PlayerModel;

namespace {

std::string description_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const Ogre::Exception& e) {
    return e.getDescription();
  }
  return "no error";
}

struct tBounds {
  Ogre::Vector3 lo{1e9f};
  Ogre::Vector3 hi{-1e9f};
};

tBounds bounds_of(const std::vector<Ogre::Vector3>& points) {
  tBounds b;
  for (const Ogre::Vector3& p : points) {
    b.lo.makeFloor(p);
    b.hi.makeCeil(p);
  }
  return b;
}

class PlayerBody : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { start_bodies(); }

  void SetUp() override {
    tTeamGameSetup setup;
    setup.bodies = true;
    game_ = new TeamGame(match_, setup);
    body_ = game_->get_player_collision();
    ASSERT_NE(body_, nullptr);
    // One home player on court in the middle, facing +x; everyone else off.
    player_ = game_->home->get_formation()->get_position(proto::RM).actual;
    motion_ = &manual_motion(*player_);
    face(90.0f);
    player_->set_position(Ogre::Vector3::ZERO);
    game_->home->put_on_field(*player_);
    player_->set_in_separation(false);
    game_->ball->set_ball_holder(game_->visitor->get_keeper());
    game_->run(1);
    game_->ball->set_ball_holder(nullptr);
  }

  void face(float degrees) {
    motion_->pose.root_orientation = Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y);
  }

  // Height of the player's body standing.
  float body_height() {
    const float s = player_->get_scale();
    body_->place(motion_->pose, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY,
                 Ogre::Vector3(s, s, s));
    body_->set_placed_for(-1, 0);
    const tBounds b = bounds_of(body_->get_positions());
    return b.hi.y - b.lo.y;
  }

  // The free ball at `from` flying with `velocity`.
  void shoot(const Ogre::Vector3& from, const Ogre::Vector3& velocity) {
    ov::BallModel& ball = *game_->ball;
    ball.set_ball_holder(nullptr);
    ball.set_position(from);
    ball.set_velocity(velocity);
    ball.set_ball_owner(nullptr);
    ball.set_in_play(true);
  }

  FakeTeamMatch match_;
  qapf::SmartPtr<TeamGame> game_;
  PlayerCollision* body_ = nullptr;
  PlayerModel* player_ = nullptr;
  ManualMotion* motion_ = nullptr;
};

}  // namespace

TEST_F(PlayerBody, MeshIsReadAndPlaced) {
  ASSERT_GT(body_->get_vertex_count(), 100);
  EXPECT_EQ(body_->get_index_count() % 3, 0);
  EXPECT_GT(body_->get_index_count(), 3 * 500);

  // Standing at the origin, unturned, at scale 1: feet on the floor, about
  // two metres tall, in the rig's proportions.
  qomgal::tPose pose;
  body_->place(pose, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE);
  const tBounds plain = bounds_of(body_->get_positions());
  EXPECT_NEAR(plain.lo.y, 0.0f, 0.05f);
  EXPECT_GT(plain.hi.y, 1.7f);
  EXPECT_LT(plain.hi.y, 2.4f);
  const std::vector<Ogre::Vector3> reference = body_->get_positions();
  const std::vector<Ogre::Vector3> reference_normals = body_->get_normals();

  // Placement: turned a quarter about +y, scaled, moved.
  const Ogre::Quaternion turn(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y);
  const Ogre::Vector3 at(3.0f, 0.0f, -7.0f);
  body_->place(pose, at, turn, Ogre::Vector3(0.85f, 0.85f, 0.85f));
  for (std::size_t v = 0; v < reference.size(); v += 37) {
    EXPECT_TRUE(
        body_->get_positions()[v].positionEquals(turn * (reference[v] * 0.85f) + at, 1e-4f));
    EXPECT_TRUE(body_->get_normals()[v].positionEquals(turn * reference_normals[v], 1e-4f));
  }
}

TEST_F(PlayerBody, PoseMovesTheBonesVertices) {
  // Raise the right arm forward: its vertices move, the feet's do not.
  Ogre::SkeletonPtr skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(
      Ogre::SkeletonManager::getSingleton().getByName("player.skeleton", "player"));
  ASSERT_TRUE(skeleton);
  const unsigned short arm = skeleton->getBone("RightArm")->getHandle();
  qomgal::tPose pose;
  body_->place(pose, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE);
  const std::vector<Ogre::Vector3> rest = body_->get_positions();
  pose.bone_orientations[arm - 1] = Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X);
  body_->place(pose, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE);
  int moved = 0, still = 0;
  for (std::size_t v = 0; v < rest.size(); ++v) {
    const bool low = rest[v].y < 0.3f;
    if (body_->get_positions()[v].distance(rest[v]) > 0.05f) {
      ++moved;
      EXPECT_FALSE(low) << "a foot vertex moved";
    } else if (low) {
      ++still;
    }
  }
  EXPECT_GT(moved, 20);
  EXPECT_GT(still, 20);
  // The hand went forward (+z in the rig) and up.
  const tBounds raised = bounds_of(body_->get_positions());
  EXPECT_GT(raised.hi.z, bounds_of(rest).hi.z + 0.3f);
}

// The hands' palm and finger bones carry none of the body: turned and moved
// they leave every vertex, the reach and the contacts as they were, so the
// tick need not pose them.
TEST_F(PlayerBody, TheHandsBonesMoveNothingOfTheBody) {
  Ogre::SkeletonPtr skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(
      Ogre::SkeletonManager::getSingleton().getByName("player.skeleton", "player"));
  ASSERT_TRUE(skeleton);
  const unsigned short first = skeleton->getBone("LeftPalm")->getHandle();
  ASSERT_GT(first, skeleton->getBone("OpponentMover")->getHandle());
  qomgal::tPose pose;
  pose.bone_orientations[skeleton->getBone("RightArm")->getHandle() - 1u] =
      Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X);
  const Ogre::Vector3 at(0.4f, 0.0f, 0.0f);
  body_->place(pose, at, Ogre::Quaternion::IDENTITY, Ogre::Vector3(0.85f, 0.85f, 0.85f));
  const std::vector<Ogre::Vector3> plain = body_->get_positions();
  const float reach = body_->get_reach(pose);
  qomgal::tPose hands = pose;
  for (unsigned short h = first; h < skeleton->getNumBones(); ++h) {
    hands.bone_orientations[h - 1u] = Ogre::Quaternion(Ogre::Degree(70.0f), Ogre::Vector3::UNIT_Z);
    hands.bone_positions[h - 1u] = Ogre::Vector3(0.05f, -0.02f, 0.03f);
  }
  EXPECT_EQ(body_->get_reach(hands), reach);
  body_->place(hands, at, Ogre::Quaternion::IDENTITY, Ogre::Vector3(0.85f, 0.85f, 0.85f));
  EXPECT_EQ(body_->get_positions(), plain);
  // A ball at the raised hand touches it the same way.
  Ogre::Vector3 normal, again;
  float depth = 0.0f, depth_again = 0.0f;
  const Ogre::Vector3 hand = plain[static_cast<std::size_t>(
      std::max_element(plain.begin(), plain.end(),
                       [](const Ogre::Vector3& a, const Ogre::Vector3& b) { return a.z < b.z; }) -
      plain.begin())];
  ASSERT_TRUE(body_->test_sphere(0.12f, hand, again, depth_again));
  body_->place(pose, at, Ogre::Quaternion::IDENTITY, Ogre::Vector3(0.85f, 0.85f, 0.85f));
  ASSERT_TRUE(body_->test_sphere(0.12f, hand, normal, depth));
  EXPECT_EQ(normal, again);
  EXPECT_EQ(depth, depth_again);
}

TEST_F(PlayerBody, TrianglesActAsSmallSpheres) {
  qomgal::tPose pose;
  body_->place(pose, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE);
  const auto& p = body_->get_positions();
  const auto& i = body_->get_indices();
  const Ogre::Vector3 centre = (p[i[0]] + p[i[1]] + p[i[2]]) / 3.0f;
  Ogre::Vector3 normal;
  float depth = 0.0f;
  ASSERT_TRUE(body_->test_sphere(0.12f, centre, normal, depth));
  EXPECT_NEAR(depth, 0.145f, 1e-5f) << "the deepest: a centre right at the ball's";
  EXPECT_FALSE(body_->test_sphere(0.12f, Ogre::Vector3(5.0f, 1.0f, 0.0f), normal, depth));
}

TEST_F(PlayerBody, BallAtTheChestDeflects) {
  const float chest = 0.72f * body_height();
  const Ogre::Vector3 before(-20.0f, 0.0f, 0.0f);
  shoot(Ogre::Vector3(4.0f, chest, 0.0f), before);
  game_->ball->set_ball_owner(game_->visitor.get());
  float speed_before = before.length();
  bool touched = false;
  for (int t = 0; t < 20 && !touched; ++t) {
    speed_before = game_->ball->get_velocity().length();
    game_->run(1);
    touched = game_->ball->get_last_toucher() == player_;
  }
  ASSERT_TRUE(touched);
  const Ogre::Vector3 after = game_->ball->get_velocity();
  EXPECT_GT(after.x, 0.0f) << "bounced back";
  EXPECT_GE(after.length(), 0.19f * speed_before);
  EXPECT_LE(after.length(), 0.41f * speed_before);
  EXPECT_EQ(game_->ball->get_ball_owner(), nullptr) << "a touch frees the ball of any team";
  EXPECT_GT(game_->ball->get_position().x, 0.0f) << "in front of him";
  // It leaves him and never goes through.
  for (int t = 0; t < 15; ++t) {
    game_->run(1);
    EXPECT_GT(game_->ball->get_position().x, 0.1f);
  }
}

TEST_F(PlayerBody, SlowBallsLeaveTheBodyAgain) {
  const float height = body_height();
  for (float speed : {1.5f, 3.0f, 6.0f})
    for (float level : {0.3f, 0.6f, 0.72f}) {
      SCOPED_TRACE(std::to_string(speed) + " " + std::to_string(level));
      game_->ball->set_last_toucher(nullptr);
      shoot(Ogre::Vector3(1.0f, level * height, 0.0f), Ogre::Vector3(-speed, 0.0f, 0.0f));
      int touched_at = -1;
      float nearest = 1.0f;
      for (int t = 0; t < 45; ++t) {
        game_->run(1);
        if (touched_at < 0 && game_->ball->get_last_toucher() == player_) touched_at = t;
        // A ball he has picked up lies in his hand, not in his body.
        if (touched_at >= 0 && !game_->ball->get_ball_holder())
          nearest = std::min(nearest, game_->ball->get_position().x);
      }
      ASSERT_GE(touched_at, 0);
      EXPECT_GT(nearest, 0.05f) << "stuck in the body";
      EXPECT_GT(game_->ball->get_velocity().x, -0.01f) << "turned back into the body";
    }
}

TEST_F(PlayerBody, FastShotsNeverPassThroughABody) {
  const float height = body_height();
  int shots = 0;
  for (float heading : {90.0f, 0.0f, 200.0f, 300.0f})
    for (float level : {0.3f, 0.45f, 0.6f, 0.72f})
      for (float offset : {-0.08f, 0.0f, 0.08f})
        for (float speed : {12.0f, 24.0f, 30.0f, 36.0f}) {
          SCOPED_TRACE(std::to_string(heading) + " " + std::to_string(level) + " " +
                       std::to_string(offset) + " " + std::to_string(speed));
          face(heading);
          // The body as it stands, seen along the shot: its outline on the
          // plane x = 0.
          const float s = player_->get_scale();
          body_->place(motion_->pose, Ogre::Vector3::ZERO, motion_->pose.root_orientation,
                       Ogre::Vector3(s, s, s));
          body_->set_placed_for(-1, 0);
          const std::vector<Ogre::Vector3> outline = body_->get_positions();
          auto inside_outline = [&](const Ogre::Vector2& yz) {
            for (const Ogre::Vector3& v : outline)
              if (Ogre::Vector2(v.y, v.z).squaredDistance(yz) < 0.05f * 0.05f) return true;
            return false;
          };

          game_->ball->set_last_toucher(nullptr);
          shoot(Ogre::Vector3(5.0f, level * height, offset), Ogre::Vector3(-speed, 0.0f, 0.0f));
          bool crossed_inside = false;
          float slowest_after_touch = speed;
          for (int t = 0; t < 20; ++t) {
            const Ogre::Vector3 a = game_->ball->get_position();
            game_->run(1);
            const Ogre::Vector3 b = game_->ball->get_position();
            if (a.x > 0.0f && b.x <= 0.0f) {
              const float f = a.x / (a.x - b.x);
              const Ogre::Vector3 c = a + (b - a) * f;
              crossed_inside = crossed_inside || inside_outline(Ogre::Vector2(c.y, c.z));
            }
            if (game_->ball->get_last_toucher() == player_)
              slowest_after_touch =
                  std::min(slowest_after_touch, game_->ball->get_velocity().length());
          }
          EXPECT_EQ(game_->ball->get_last_toucher(), player_) << "the body was missed";
          EXPECT_LE(slowest_after_touch, 0.41f * speed + 0.5f) << "a touch keeps 20 to 40 %";
          EXPECT_FALSE(crossed_inside) << "went through him";
          ++shots;
        }
  EXPECT_EQ(shots, 192);
}

namespace {

// A body that turns to its next pose in its update: it moves within the
// tick, after the tick has begun.
class TurningMotion : public ManualMotion {
 public:
  void advance(float) override { pose = next; }
  qomgal::tPose next;
};

}  // namespace

// A part of the body that moves onto the ball within a tick meets it: an
// arm swung out onto a ball dropping beside him, a leg split onto a slow
// low ball at his feet. The ball starts clear of the part as it stands when
// the tick begins and within its reach (its centre outside the part,
// moving away from it) where the part stands at the tick's end: the part
// swept through it. In no tick may the ball's way cross the body as posed
// in that tick without touching it. Swept against the end pose alone, such
// a ball went through the limb. A dead ball is not struck so: a keeper
// walking into his net to fetch it after a goal kicked it away.
TEST_F(PlayerBody, APartMovingOntoTheBallMeetsIt) {
  Ogre::SkeletonPtr skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(
      Ogre::SkeletonManager::getSingleton().getByName("player.skeleton", "player"));
  ASSERT_TRUE(skeleton);
  const struct {
    const char* what;
    const char* bone;
    float start, end;  // the part's turn about the body's side axis (degrees, out is negative)
    float ball;        // the ball's bearing from the part's joint (degrees)
    float along;       // its distance from the joint (m, rig)
    float speed;       // it moves in towards the body (m/s)
  } cases[] = {
      {"arm swung out onto a dropping ball", "RightArm", -10.0f, -54.0f, -42.0f, 0.5f, 2.5f},
      {"leg split onto a low ball at his feet", "RightUpLeg", -3.0f, -30.0f, -21.0f, 0.8f, 1.5f}};
  face(0.0f);  // the rig's frame: he faces +z, his right is -x
  const qomgal::tPose standing = motion_->pose;
  auto swing = std::make_unique<TurningMotion>();
  TurningMotion& motion = *swing;
  player_->set_motion(std::move(swing));
  motion_ = &motion;
  const float s = player_->get_scale();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player_->set_position(Ogre::Vector3::ZERO);
    const unsigned short bone = skeleton->getBone(c.bone)->getHandle();
    const Ogre::Vector3 joint = skeleton->getBone(c.bone)->_getDerivedPosition() * s;
    auto turned = [&](float degrees) {
      qomgal::tPose pose = standing;
      pose.bone_orientations[bone - 1u] =
          Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Z);
      return pose;
    };
    auto bearing = [](float degrees) {
      const float r = Ogre::Degree(degrees).valueRadians();
      return Ogre::Vector3(std::sin(r), -std::cos(r), 0.0f);
    };
    const Ogre::Vector3 beside = joint + bearing(c.ball) * (c.along * s);
    // In towards the body, square to the part where it ends.
    const Ogre::Vector3 in = bearing(c.end + 90.0f);
    ASSERT_GT(in.x, 0.0f);

    // Clear of the part as the tick begins; within its reach, the centre
    // outside it, as the tick ends.
    motion.pose = turned(c.end);
    const float reached = nearest_to_body(*body_, *player_, beside, beside);
    ASSERT_LT(reached, ov::court::BALL_RADIUS - 0.01f);
    ASSERT_GT(reached, 0.02f);
    motion.pose = turned(c.start);
    motion.next = motion.pose;
    ASSERT_GT(nearest_to_body(*body_, *player_, beside, beside), ov::court::BALL_RADIUS + 0.01f);
    game_->run(1);
    const float swung =
        Ogre::Degree(c.start - c.end).valueRadians() * c.along * s / game_->get_seconds_per_tick();

    for (const bool in_play : {true, false}) {
      SCOPED_TRACE(in_play ? "in play" : "dead");
      // The dead ball lies behind a goal line, as in the net after a goal.
      const Ogre::Vector3 stands(in_play ? 0.0f : 5.0f, 0.0f, in_play ? 0.0f : 21.0f);
      const Ogre::Vector3 at = stands + beside;
      player_->set_position(stands);
      motion.pose = turned(c.start);
      motion.next = motion.pose;
      game_->run(1);
      game_->ball->set_last_toucher(nullptr);
      shoot(at, in * c.speed);
      game_->ball->set_in_play(in_play);
      game_->ball->set_ball_owner(game_->visitor.get());
      motion.next = turned(c.end);
      bool touched = false;
      for (int t = 0; t < 10 && !touched; ++t) {
        const Ogre::Vector3 from = game_->ball->get_position();
        game_->run(1);
        touched = game_->ball->get_last_toucher() == player_;
        if (in_play && !touched) {
          EXPECT_GE(nearest_to_body(*body_, *player_, from, game_->ball->get_position()),
                    ov::court::BALL_RADIUS)
              << "tick " << t << ": through his body";
        }
      }
      const float out = game_->ball->get_velocity().dotProduct(in);
      if (!in_play) {
        // A dead ball behind a goal line (in the net after a goal) is
        // fetched, not struck: the limb moving onto it does not fling it
        // away, it leaves no faster than it came in.
        EXPECT_GE(out, -c.speed);
        continue;
      }
      EXPECT_TRUE(touched);
      // The part swept through where the ball was: it carries the ball out
      // the way it swung, at least at its own speed there, and leaves it
      // clear of the body.
      EXPECT_LT(out, -0.6f * swung);
      const Ogre::Vector3 after = game_->ball->get_position();
      EXPECT_GT(nearest_to_body(*body_, *player_, after, after), ov::court::BALL_RADIUS - 0.01f);
    }
  }
}

TEST_F(PlayerBody, OnlyPlayersNearTheBallsWayAreSkinned) {
  const struct {
    float beside;
    bool near;
  } cases[] = {{1.9f, true}, {2.1f, false}};
  for (const auto& c : cases) {
    // Along +z, passing the player's axis at `beside` metres, at 1 m height.
    shoot(Ogre::Vector3(c.beside, 1.0f, -6.0f), Ogre::Vector3(0.0f, 0.0f, 15.0f));
    game_->run(1);
    EXPECT_EQ(PlayerBallCollisionModel::is_near_flight(*player_, *game_->ball), c.near) << c.beside;
  }
  // Near the line of flight but far down it: no skinning yet; close: skinned.
  const struct {
    float away;
    bool skinned;
  } ways[] = {{-12.0f, false}, {-1.0f, true}};
  for (const auto& w : ways) {
    shoot(Ogre::Vector3(0.3f, 1.0f, w.away), Ogre::Vector3(0.0f, 0.0f, 15.0f));
    const std::uint64_t before = body_->get_placement_count();
    game_->run(1);
    EXPECT_TRUE(PlayerBallCollisionModel::is_near_flight(*player_, *game_->ball));
    EXPECT_EQ(body_->get_placement_count() > before, w.skinned) << w.away;
  }
  EXPECT_NEAR(
      PlayerBallCollisionModel::segment_distance({0, 0, 0}, {0, 1, 0}, {2, 0.5f, -1}, {2, 0.5f, 1}),
      2.0f, 1e-6f);
  EXPECT_NEAR(
      PlayerBallCollisionModel::segment_distance({0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}), 5.0f,
      1e-6f);
}

TEST_F(PlayerBody, TheCoarseTestIsTheAxisDistanceToTheFlight) {
  // Flights passing the axis at about the near distance, along the floor,
  // across it, falling straight down and lying still: the coarse test says
  // what the distance between the axis and the flight says.
  const Ogre::Vector3 velocities[] = {
      {0.0f, 0.0f, 15.0f}, {9.0f, 0.0f, 9.0f}, {0.0f, -6.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  const float besides[] = {1.5f, 1.99f, 1.999f, 2.0f, 2.001f, 2.005f, 2.009f, 2.011f, 2.02f, 2.5f};
  int near = 0, far = 0;
  for (const Ogre::Vector3& velocity : velocities)
    for (float beside : besides) {
      const Ogre::Vector3 side =
          velocity.x != 0.0f ? Ogre::Vector3(beside, 0.0f, -beside) * (1.0f / std::sqrt(2.0f))
                             : Ogre::Vector3(beside, 0.0f, 0.0f);
      shoot(side + Ogre::Vector3(0.0f, 1.0f, 0.0f) - velocity * 0.4f, velocity);
      game_->run(1);
      ov::BallModel& ball = *game_->ball;
      const Ogre::Vector3 from = ball.get_previous_position();
      const Ogre::Vector3 way = ball.get_position() - from;
      const float length = way.length();
      const Ogre::Vector3 end = length > 0.0f ? from + way * (200.0f / length) : from;
      const Ogre::Vector3 p = player_->get_position();
      const bool want =
          PlayerBallCollisionModel::segment_distance(p + Ogre::Vector3(0.0f, 0.5f, 0.0f),
                                                     p + Ogre::Vector3(0.0f, 1.5f, 0.0f), from,
                                                     end) < PlayerBallCollisionModel::NEAR_DISTANCE;
      EXPECT_EQ(PlayerBallCollisionModel::is_near_flight(*player_, ball), want)
          << beside << " beside a flight of " << velocity;
      (want ? near : far) += 1;
    }
  EXPECT_GT(near, 8);
  EXPECT_GT(far, 8);
}

TEST_F(PlayerBody, SkinnedAtMostOncePerPlayerAndTick) {
  shoot(Ogre::Vector3(0.5f, 1.0f, -6.0f), Ogre::Vector3(0.0f, 0.0f, 10.0f));
  const std::uint64_t before = body_->get_placement_count();
  game_->contacts->update(game_->get_seconds_per_tick());
  game_->contacts->update(game_->get_seconds_per_tick());
  game_->contacts->update(game_->get_seconds_per_tick());
  EXPECT_EQ(body_->get_placement_count(), before + 1);
}

TEST_F(PlayerBody, HeldBallTouchesNoBody) {
  game_->ball->set_ball_holder(player_);
  const std::uint64_t before = body_->get_placement_count();
  game_->run(10);
  EXPECT_EQ(body_->get_placement_count(), before);
}

TEST_F(PlayerBody, FirstCreatedPlayerTakesTheTouch) {
  // Two players on the same spot: the one the team created first touches.
  PlayerModel* first = nullptr;
  PlayerModel* second = nullptr;
  for (PlayerModel* p : game_->home->get_players())
    if (p != player_ && p != game_->home->get_keeper()) (first ? second : first) = p;
  ASSERT_TRUE(first && second);
  for (PlayerModel* p : {first, second}) {
    manual_motion(*p).pose.root_orientation = motion_->pose.root_orientation;
    p->set_position(Ogre::Vector3(-3.0f, 0.0f, 0.0f));
    game_->home->put_on_field(*p);
    p->set_in_separation(false);
  }
  game_->home->take_off_field(*player_);
  const float chest = 0.72f * body_height();
  shoot(Ogre::Vector3(1.0f, chest, 0.0f), Ogre::Vector3(-20.0f, 0.0f, 0.0f));
  game_->run(10);
  EXPECT_EQ(game_->ball->get_last_toucher(), first);
}

// Two bodies on one tick's way of a fast ball: the ball touches the one it
// reaches first, whichever team was created first.
TEST_F(PlayerBody, TheBodyTheBallReachesFirstTakesTheTouch) {
  PlayerModel* home = nullptr;
  for (PlayerModel* p : game_->home->get_players())
    if (p != player_ && p != game_->home->get_keeper()) home = p;
  PlayerModel* visitor = nullptr;
  for (PlayerModel* p : game_->visitor->get_players())
    if (p != game_->visitor->get_keeper()) visitor = p;
  ASSERT_TRUE(home && visitor);
  game_->home->take_off_field(*player_);
  const float chest = 0.72f * body_height();
  struct tCase {
    float home_x, visitor_x;  // the ball comes from +x
    const char* first;
  } cases[] = {{-2.7f, -2.0f, "visitor"}, {-2.0f, -2.7f, "home"}};
  for (const tCase& c : cases) {
    for (auto [p, x] : {std::pair{home, c.home_x}, std::pair{visitor, c.visitor_x}}) {
      manual_motion(*p).pose.root_orientation = motion_->pose.root_orientation;
      p->set_position(Ogre::Vector3(x, 0.0f, 0.0f));
      p->get_team()->put_on_field(*p);
      p->set_in_separation(false);
    }
    // 40 m/s: 1.33 m a tick, the first tick's way reaches both bodies.
    shoot(Ogre::Vector3(-1.2f, chest, 0.0f), Ogre::Vector3(-40.0f, 0.0f, 0.0f));
    game_->run(1);
    const bool visitor_first = std::string(c.first) == "visitor";
    EXPECT_EQ(game_->ball->get_last_toucher(), visitor_first ? visitor : home) << c.first;
    // Turned back once, by that body alone.
    EXPECT_GT(game_->ball->get_velocity().x, 0.0f) << c.first;
    EXPECT_GT(game_->ball->get_position().x, visitor_first ? c.visitor_x : c.home_x) << c.first;
  }
}

// A pass thrown across the thrower's own body leaves him untouched; the same
// ball, once someone else has touched it, bounces off him as off anybody.
TEST_F(PlayerBody, AThrowAcrossTheThrowersBodyLeavesHim) {
  const float chest = 0.72f * body_height();
  for (const bool touched_since : {false, true}) {
    SCOPED_TRACE(touched_since ? "touched since" : "his own throw");
    // Released 1.2 m to his side (+z), within his reach, aimed through his
    // chest to 8 m beyond him on the other side: the way crosses his body.
    shoot(Ogre::Vector3(0.0f, chest, 1.2f), Ogre::Vector3::ZERO);
    ov::tThrowToParameter pass;
    pass.target = Ogre::Vector3(0.0f, chest, -8.0f);
    pass.time = 0.8f;
    pass.thrower = player_;
    game_->ball->throw_to(pass, false);
    const float speed = game_->ball->get_velocity().length();
    game_->ball->set_last_toucher(touched_since ? game_->visitor->get_keeper() : player_);
    for (int t = 0; t < 8; ++t) game_->run(1);
    if (touched_since) {
      EXPECT_EQ(game_->ball->get_last_toucher(), player_) << "the body turns it back";
      EXPECT_GT(game_->ball->get_position().z, -1.5f);
    } else {
      EXPECT_LT(game_->ball->get_position().z, -2.0f) << "it flew on through his reach";
      EXPECT_GT(game_->ball->get_velocity().length(), 0.8f * speed) << "no touch slowed it";
    }
  }
}

// A body that plays no catching clip picks up a ball lying still within
// reach as it lies; one out of reach, or still rolling, stays where it is.
TEST_F(PlayerBody, AGrabNoClipServesPicksUpAStillBallWithinReach) {
  const struct {
    Ogre::Vector3 at;
    Ogre::Vector3 velocity;
    bool taken;
    const char* name;
  } cases[] = {{{0.5f, 0.12f, 0.2f}, {0, 0, 0}, true, "still, within reach"},
               {{2.5f, 0.12f, 0.2f}, {0, 0, 0}, false, "out of reach"},
               {{0.5f, 0.12f, 0.2f}, {2.0f, 0, 0}, false, "rolling away"}};
  for (const auto& c : cases) {
    game_->ball->set_ball_holder(nullptr);
    shoot(c.at, c.velocity);
    ASSERT_NE(player_->request_action(ov::action::AT_GRAB), nullptr);
    player_->update(game_->get_seconds_per_tick());
    EXPECT_EQ(player_->holds_ball(), c.taken) << c.name;
    auto* grab = static_cast<ov::action::Catch*>(player_->get_action(ov::action::AT_GRAB));
    EXPECT_FALSE(grab->is_motion_started()) << c.name;
    if (c.taken) {
      EXPECT_EQ(grab->get_outcome(), ov::action::Catch::CO_CAUGHT) << c.name;
      EXPECT_TRUE(player_->is_agent_enabled()) << c.name;
    }
    player_->stop_current();
  }
}

// A player who reaches the bench in the middle of his update (his leave-field
// goal puts him there) takes no ball lying by the bench with the grab he
// had begun on court.
TEST_F(PlayerBody, APlayerWhoHasLeftTheCourtTakesNoBall) {
  game_->ball->set_ball_holder(nullptr);
  shoot(Ogre::Vector3(0.5f, 0.12f, 0.2f), Ogre::Vector3::ZERO);
  ASSERT_NE(player_->request_action(ov::action::AT_GRAB), nullptr);
  player_->set_presence(ov::PlayerModel::PRESENCE_BENCH);
  player_->update_executor(game_->get_seconds_per_tick());
  EXPECT_FALSE(player_->holds_ball());
  EXPECT_EQ(game_->ball->get_ball_holder(), nullptr);
  player_->set_presence(ov::PlayerModel::PRESENCE_ON_COURT);
  player_->stop_current();
}

TEST(PlayerCollisionLoading, MissingOrBrokenMeshesStopTheGame) {
  start_bodies();
  EXPECT_EQ(description_of([] { PlayerCollision body("no_such_body.mesh"); }),
            "Could not find collision data for players");

  // A mesh of 1000 indices.
  Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("odd_body.mesh", "player");
  Ogre::SubMesh* sub = mesh->createSubMesh();
  sub->useSharedVertices = false;
  sub->vertexData = new Ogre::VertexData();
  sub->vertexData->vertexCount = 4;
  sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
  auto vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
      12, 4, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
  const float points[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  vertices->writeData(0, sizeof(points), points);
  sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
  sub->indexData->indexCount = 1000;
  sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
      Ogre::HardwareIndexBuffer::IT_16BIT, 1000, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
  mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1));
  mesh->load();
  EXPECT_EQ(description_of([] { PlayerCollision body("odd_body.mesh"); }),
            "Index data must be a multiple of 3!");
  Ogre::MeshManager::getSingleton().remove(mesh);
}
