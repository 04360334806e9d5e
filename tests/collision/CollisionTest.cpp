// Collision manager over Bullet: sub-steps, the deepest ball contact, the
// stop at the first solid contact, normals handed to both bodies.

#include "collision/Collidable.h"
#include "collision/CollisionManager.h"
#include "collision/Contact.h"

#include "MatchTestSupport.h"

#include <OgreException.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ov::collision;

namespace {

struct tSeen {
  int substep;
  std::uint16_t other_group;
  Ogre::Vector3 normal;
};

// A sphere that sweeps from `from` to `to` in as many sub-steps as it asks for.
class SweptSphere : public Collidable {
 public:
  SweptSphere(CollisionManager& manager, Ogre::Vector3 from, Ogre::Vector3 to, int steps)
      : manager(manager), from(from), to(to), steps(steps) {
    shape.setMargin(0.01f);
    object.setCollisionShape(&shape);
    add_collision_object(CollisionObject(&object, CG_BALL, BALL_MASK));
  }
  Ogre::Vector4 get_collision_position() override { return Ogre::Vector4(to.x, to.y, to.z, 0); }
  int get_substep_count() override { return steps; }
  void set_substep_position(int i, int n) override {
    const Ogre::Vector3 p = from + (to - from) * (float(i) / float(n));
    object.getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
  }
  void on_collision(const tContact& contact) override {
    seen.push_back({manager.get_current_substep(), contact.other_group, contact.normal});
  }

  CollisionManager& manager;
  Ogre::Vector3 from, to;
  int steps;
  btSphereShape shape{0.12f};
  btCollisionObject object;
  std::vector<tSeen> seen;
};

class FixedBox : public Collidable {
 public:
  FixedBox(CollisionManager& manager, Ogre::Vector3 centre, Ogre::Vector3 half, std::uint16_t group)
      : manager(manager), shape(btVector3(half.x, half.y, half.z)), centre(centre) {
    object.setCollisionShape(&shape);
    object.getWorldTransform().setIdentity();
    object.getWorldTransform().setOrigin(btVector3(centre.x, centre.y, centre.z));
    add_collision_object(CollisionObject(&object, group, CG_BALL));
  }
  Ogre::Vector4 get_collision_position() override {
    return Ogre::Vector4(centre.x, centre.y, centre.z, 0);
  }
  void on_collision(const tContact& contact) override {
    seen.push_back({manager.get_current_substep(), contact.other_group, contact.normal});
  }

  CollisionManager& manager;
  btBoxShape shape;
  btCollisionObject object;
  Ogre::Vector3 centre;
  std::vector<tSeen> seen;
};

// A sphere entered as a goal part: a shape pair the manager has no normal for.
class FixedSphere : public Collidable {
 public:
  explicit FixedSphere(Ogre::Vector3 centre) : centre(centre) {
    object.setCollisionShape(&shape);
    object.getWorldTransform().setOrigin(btVector3(centre.x, centre.y, centre.z));
    add_collision_object(CollisionObject(&object, CG_POLE, CG_BALL));
  }
  Ogre::Vector4 get_collision_position() override {
    return Ogre::Vector4(centre.x, centre.y, centre.z, 0);
  }
  void on_collision(const tContact&) override { ++seen; }

  btSphereShape shape{0.2f};
  btCollisionObject object;
  Ogre::Vector3 centre;
  int seen = 0;
};

// The bodies outlive the manager, as the models outlive it in a game.
struct CollisionFixture : ::testing::Test {
  SweptSphere& sphere(Ogre::Vector3 from, Ogre::Vector3 to, int steps) {
    bodies.push_back(std::make_unique<SweptSphere>(manager, from, to, steps));
    return static_cast<SweptSphere&>(*bodies.back());
  }
  FixedBox& box(Ogre::Vector3 centre, Ogre::Vector3 half, std::uint16_t group) {
    bodies.push_back(std::make_unique<FixedBox>(manager, centre, half, group));
    return static_cast<FixedBox&>(*bodies.back());
  }
  std::vector<std::unique_ptr<Collidable>> bodies;
  CollisionManager manager;
};

}  // namespace

TEST_F(CollisionFixture, RegistrationIsOncePerCollidableAndObject) {
  auto& post = box({0, 1, 0}, {0.1f, 1.1f, 0.1f}, CG_POLE);
  post.add_collision_object(CollisionObject(&post.object, CG_POLE, CG_BALL));
  EXPECT_EQ(post.get_collision_objects().size(), 1u);
  EXPECT_EQ(post.object.getUserPointer(), static_cast<Collidable*>(&post));

  manager.add_object(&post);
  try {
    manager.add_object(&post);
    FAIL() << "a second registration must raise";
  } catch (const Ogre::InvalidStateException& e) {
    EXPECT_EQ(e.getDescription(), "Tried to add a collidable object more than once");
  }
  EXPECT_EQ(manager.get_collidables().size(), 1u);
  EXPECT_EQ(manager.get_world()->getNumCollisionObjects(), 1);
}

TEST_F(CollisionFixture, AFullWorldRefusesABodyAndTakesOneAgainWhenRoomIsFreed) {
  for (int i = 0; i < CollisionManager::MAX_OBJECTS; ++i)
    manager.add_object(&box({static_cast<float>(i % 40), 1, static_cast<float>(i / 40)},
                            {0.1f, 0.1f, 0.1f}, CG_POLE));
  auto& extra = box({0, 5, 0}, {0.1f, 0.1f, 0.1f}, CG_POLE);
  try {
    manager.add_object(&extra);
    FAIL() << "a body beyond the world's room must raise";
  } catch (const Ogre::InvalidStateException& e) {
    EXPECT_EQ(e.getDescription(), "No room for more collision objects");
  }
  EXPECT_EQ(manager.get_world()->getNumCollisionObjects(), CollisionManager::MAX_OBJECTS);
  manager.remove_object(bodies.front().get());
  manager.add_object(&extra);
  EXPECT_EQ(manager.get_world()->getNumCollisionObjects(), CollisionManager::MAX_OBJECTS);
  EXPECT_EQ(manager.update(1.0f / 30), 1);
}

TEST_F(CollisionFixture, SubStepCountIsTheLargestAskedFor) {
  EXPECT_EQ(manager.get_max_substep_count(), 1);
  auto& ball = sphere({5, 1, 5}, {5.05f, 1, 5}, 1);
  auto& post = box({0, 1, 0}, {0.1f, 1.1f, 0.1f}, CG_POLE);
  manager.add_object(&ball);
  manager.add_object(&post);
  EXPECT_EQ(manager.update(1.0f / 30), 1);
  EXPECT_TRUE(ball.seen.empty());
  EXPECT_EQ(manager.get_current_substep(), 0);
}

TEST_F(CollisionFixture, SweepThroughPostStopsAtFirstOverlap) {
  // Ten sub-steps of 0.1 m along x; the post's face is at x = -0.1, so the
  // sphere (radius 0.12) first overlaps it at sub-step 3 (x = -0.2 + ...).
  auto& ball = sphere({-0.5f, 1, 0}, {0.5f, 1, 0}, 10);
  auto& post = box({0, 1, 0}, {0.1f, 1.1f, 0.1f}, CG_POLE);
  manager.add_object(&ball);
  manager.add_object(&post);

  const int run = manager.update(1.0f / 30);
  ASSERT_FALSE(ball.seen.empty());
  EXPECT_EQ(run, ball.seen.front().substep);
  EXPECT_LE(run, 4);
  EXPECT_GE(run, 3);
  EXPECT_EQ(ball.seen.front().other_group, CG_POLE);
  ASSERT_EQ(post.seen.size(), ball.seen.size());
  EXPECT_EQ(post.seen.front().other_group, CG_BALL);
  // Both bodies get the same unit normal with opposite signs, along x.
  EXPECT_NEAR(ball.seen.front().normal.length(), 1.0f, 1e-5f);
  EXPECT_NEAR((ball.seen.front().normal + post.seen.front().normal).length(), 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(ball.seen.front().normal.x), 1.0f, 1e-3f);
}

TEST_F(CollisionFixture, GoalInsideReportsEverySubStepWithoutStopping) {
  auto& ball = sphere({0, 1, 20.3f}, {0, 1, 20.9f}, 5);
  auto& inside = box({0, 1, 20.6f}, {1.45f, 0.95f, 0.55f}, CG_GOALAREA);
  manager.add_object(&ball);
  manager.add_object(&inside);

  EXPECT_EQ(manager.update(1.0f / 30), 5);
  ASSERT_EQ(ball.seen.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ball.seen[i].substep, i + 1);
    EXPECT_EQ(ball.seen[i].other_group, CG_GOALAREA);
  }
}

TEST_F(CollisionFixture, DeepestContactWinsAndIsNotRepeated) {
  // The sphere rests overlapping two boxes; the one it sinks into deeper is
  // delivered, and only that one, once per pass.
  auto& ball = sphere({0, 1, 0}, {0, 1, 0}, 1);
  auto& shallow = box({0.2f, 1, 0}, {0.1f, 1, 1}, CG_NET);
  auto& deep = box({-0.1f, 1, 0}, {0.1f, 1, 1}, CG_POLE);
  manager.add_object(&ball);
  manager.add_object(&shallow);
  manager.add_object(&deep);

  manager.update(1.0f / 30);
  ASSERT_FALSE(ball.seen.empty());
  EXPECT_EQ(ball.seen.front().other_group, CG_POLE);
  EXPECT_TRUE(shallow.seen.empty());
  EXPECT_FALSE(deep.seen.empty());
}

TEST_F(CollisionFixture, UnsupportedShapePairIsOnlyLogged) {
  // Two spheres overlap: no normal can be made, nothing is delivered and
  // the sweep goes on.
  auto& ball = sphere({0, 1, 0}, {0, 1, 0}, 3);
  bodies.push_back(std::make_unique<FixedSphere>(Ogre::Vector3(0.1f, 1, 0)));
  auto& other = static_cast<FixedSphere&>(*bodies.back());
  manager.add_object(&ball);
  manager.add_object(&other);
  vtest::LogCapture log;
  EXPECT_EQ(manager.update(1.0f / 30), 3);
  EXPECT_TRUE(ball.seen.empty());
  EXPECT_EQ(other.seen, 0);
  EXPECT_TRUE(log.has_warning("Collision Shape Normal not supported, cobj1=8 cobj2=8"));
}

TEST_F(CollisionFixture, EqualDepthsGoToTheManifoldListedFirst) {
  // The sphere sits exactly between two posts and overlaps both by the same depth.
  auto& ball = sphere({0, 1, 0}, {0, 1, 0}, 1);
  auto& left = box({-0.2f, 1, 0}, {0.1f, 1, 1}, CG_POLE);
  auto& right = box({0.2f, 1, 0}, {0.1f, 1, 1}, CG_POLE);
  manager.add_object(&ball);
  manager.add_object(&left);
  manager.add_object(&right);
  manager.update(1.0f / 30);
  ASSERT_EQ(ball.seen.size(), 1u);
  EXPECT_NE(left.seen.empty(), right.seen.empty());

  const btCollisionObject* first = nullptr;
  btDispatcher* dispatcher = manager.get_world()->getDispatcher();
  for (int m = 0; m < dispatcher->getNumManifolds() && !first; ++m) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    if (manifold->getBody0() == &ball.object)
      first = manifold->getBody1();
    else if (manifold->getBody1() == &ball.object)
      first = manifold->getBody0();
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first == &left.object, !left.seen.empty());
}

TEST_F(CollisionFixture, OnlyOverlappingShapesAreInContact) {
  // 2 mm in front of a post's face (inside Bullet's contact threshold),
  // then 2 mm into it.
  auto& apart = sphere({-0.222f, 1, 0}, {-0.222f, 1, 0}, 1);
  auto& post = box({0, 1, 0}, {0.1f, 1.1f, 0.1f}, CG_POLE);
  manager.add_object(&apart);
  manager.add_object(&post);
  manager.update(1.0f / 30);
  EXPECT_TRUE(apart.seen.empty());
  EXPECT_TRUE(post.seen.empty());

  apart.from = apart.to = {-0.218f, 1, 0};
  manager.update(1.0f / 30);
  ASSERT_EQ(apart.seen.size(), 1u);
  EXPECT_EQ(apart.seen.front().other_group, CG_POLE);
}

TEST_F(CollisionFixture, APostMetAsDeepAsANetIsThePost) {
  // A bar inside the top net, their front faces in one plane, as on a goal;
  // either registered first.
  for (bool net_first : {true, false}) {
    std::vector<std::unique_ptr<Collidable>> parts;  // outlive their manager
    CollisionManager own;
    auto add_box = [&](std::uint16_t group, Ogre::Vector3 centre, Ogre::Vector3 half) {
      parts.push_back(std::make_unique<FixedBox>(own, centre, half, group));
      return static_cast<FixedBox*>(parts.back().get());
    };
    parts.push_back(std::make_unique<SweptSphere>(own, Ogre::Vector3(0, 2.05f, 19.5f),
                                                  Ogre::Vector3(0, 2.05f, 19.85f), 4));
    auto& ball = static_cast<SweptSphere&>(*parts.back());
    FixedBox* net = nullptr;
    if (net_first) net = add_box(CG_NET, {0, 2.05f, 20.6f}, {1.7f, 0.1f, 0.7f});
    FixedBox* bar = add_box(CG_POLE, {0, 2.05f, 20.0f}, {1.7f, 0.1f, 0.1f});
    if (!net_first) net = add_box(CG_NET, {0, 2.05f, 20.6f}, {1.7f, 0.1f, 0.7f});
    for (auto& part : parts) own.add_object(part.get());
    own.update(1.0f / 30);
    ASSERT_EQ(ball.seen.size(), 1u) << net_first;
    EXPECT_EQ(ball.seen.front().other_group, CG_POLE) << net_first;
    EXPECT_EQ(bar->seen.size(), 1u);
    EXPECT_TRUE(net->seen.empty());
  }
}

TEST_F(CollisionFixture, TheGoalInsideDoesNotHideASolidContact) {
  // The sphere sinks deeper into the goal inside than into the net behind
  // it: both are delivered in the same sub-step, the inside first, and the
  // net ends the pass.
  auto& ball = sphere({0, 1, 21.0f}, {0, 1, 21.0f}, 3);
  auto& inside = box({0, 1, 20.6f}, {1.45f, 0.95f, 0.55f}, CG_GOALAREA);
  auto& net = box({0, 1, 21.2f}, {1.6f, 1.1f, 0.1f}, CG_NET);
  manager.add_object(&ball);
  manager.add_object(&inside);
  manager.add_object(&net);
  EXPECT_EQ(manager.update(1.0f / 30), 1);
  ASSERT_EQ(ball.seen.size(), 2u);
  EXPECT_EQ(ball.seen[0].other_group, CG_GOALAREA);
  EXPECT_EQ(ball.seen[1].other_group, CG_NET);
  EXPECT_EQ(net.seen.size(), 1u);
}

TEST_F(CollisionFixture, ASweptMoveIsNotSweptAgain) {
  auto& ball = sphere({-0.5f, 1, 0}, {0.5f, 1, 0}, 10);
  auto& post = box({0, 1, 0}, {0.1f, 1.1f, 0.1f}, CG_POLE);
  SweptSphere stranger(manager, {-0.5f, 1, 0}, {0.5f, 1, 0}, 10);
  EXPECT_EQ(manager.sweep(stranger), 0);  // not registered
  manager.add_object(&ball);
  manager.add_object(&post);

  const int run = manager.sweep(ball);
  ASSERT_EQ(ball.seen.size(), 1u);
  EXPECT_EQ(ball.seen.front().substep, run);
  EXPECT_TRUE(ball.is_move_swept());
  EXPECT_EQ(manager.get_current_substep(), 0);
  // The tick's pass leaves the swept ball where it stands.
  manager.update(1.0f / 30);
  EXPECT_EQ(ball.seen.size(), 1u);
  ball.set_move_swept(false);
  manager.update(1.0f / 30);
  EXPECT_EQ(ball.seen.size(), 2u);
}
