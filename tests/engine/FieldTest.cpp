// The court: the generated layout "test.sit" as the field loads it, zone
// queries, the goal-area line and the goals' boxes and throw targets.

#include "MatchTestSupport.h"
#include "engine/Field.h"
#include "engine/Goal.h"

#include "protofileformats.pb.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

// Builds a game and a field from the stored layout for every test, so no test sees the state
// another left behind. The tests go from zone lookup to the goal-area line and on to the goals
// that the field hands out, and they use the geometry helpers as an independent measure of where
// the lines run. Damaged and absent layouts are tested without the fixture, because they need a
// field built from other data.
struct CourtFixture : ::testing::Test {
  CourtFixture() {
    game = new ov::BasicGame();
    field = game->create_model<ov::Field>(ov::Field::read_layout("test.sit"), 0);
  }
  qapf::SmartPtr<ov::BasicGame> game;
  qapf::SmartPtr<ov::Field> field;
};

}  // namespace

TEST_F(CourtFixture, LayoutHasTheZonesOfFixedMeaning) {
  ASSERT_GE(field->get_zones().size(), 22u);
  for (std::size_t k = 0; k < field->get_zones().size(); ++k) {
    // Ids count from 1, while find_zone and is_in_zone work with the index from 0: the zone with
    // id 8 is the one these queries call 7.
    EXPECT_EQ(field->get_zones()[k].id, static_cast<int>(k) + 1);
    EXPECT_GE(field->get_zones()[k].points.size(), 3u) << k;
  }
  // Whole-metre vertices: the zone test truncates them.
  for (const Ogre::Vector2& p : field->get_points()) {
    EXPECT_EQ(p.x, std::trunc(p.x)) << p;
    EXPECT_EQ(p.y, std::trunc(p.y)) << p;
  }
  // Goal areas, free-throw band, back court, the other half.
  struct tCase {
    Ogre::Vector2 p;
    int zone;
  } cases[] = {
      {{0.3f, 16.4f}, 0},    {{0.3f, -16.4f}, 1}, {{-5.5f, 17.5f}, 0}, {{0.5f, 13.5f}, 7},
      {{0.5f, 11.5f}, 17},   {{8.3f, 18.5f}, 11}, {{0.5f, 8.5f}, 23},  {{5.5f, 2.5f}, 25},
      {{9.5f, 19.5f}, 21},  // more than 7.5 m from the post: the outer band
      {{-3.3f, -10.0f}, 26}, {{0.3f, 25.0f}, -1}, {{11.0f, 3.0f}, -1},
  };
  for (const tCase& c : cases) EXPECT_EQ(field->find_zone(c.p, false), c.zone) << c.p;
  // With true the point is looked up as seen from the other half: (-0.5, -13.5) negated is (0.5,
  // 13.5), which the table above places in zone 7.
  EXPECT_EQ(field->find_zone({-0.5f, -13.5f}, true), 7);
  EXPECT_TRUE(field->is_in_goal_area(1, {0.3f, 16.4f}));
  EXPECT_FALSE(field->is_in_goal_area(2, {0.3f, 16.4f}));
  // Side 0 names no particular goal and still accepts a point in goal area 2, whereas 3 is no
  // valid side and yields false instead of raising.
  EXPECT_TRUE(field->is_in_goal_area(0, {0.3f, -16.4f}));
  EXPECT_FALSE(field->is_in_goal_area(3, {0.3f, 16.4f}));
}

TEST_F(CourtFixture, FreeThrowSetCoversTheGroundInsideTheNineMetreLine) {
  EXPECT_TRUE(field->is_in_zone_set(1, {0.5f, 12.5f}));
  EXPECT_TRUE(field->is_in_zone_set(1, {0.5f, 16.5f}));  // the goal area belongs to the set
  EXPECT_FALSE(field->is_in_zone_set(1, {0.5f, 9.5f}));
  EXPECT_TRUE(field->is_in_zone_set(2, {0.5f, -12.5f}));
  EXPECT_FALSE(field->is_in_zone_set(1, {0.5f, -12.5f}));
  EXPECT_TRUE(field->is_in_zone_set(0, {0.5f, -12.5f}));
  EXPECT_FALSE(field->is_in_zone_set(5, {0.5f, 12.5f}));

  // Zones 0 to 21 do not overlap, and together with the others they cover
  // the court: every sample point off the whole-metre lines lies in exactly
  // one of them or beyond them.
  for (float x = -9.83f; x < 10.0f; x += 0.5f)
    for (float z = -19.79f; z < 20.0f; z += 0.5f) {
      int in_band = 0;
      for (int k = 0; k < 22; ++k) in_band += field->is_in_zone(k, {x, z}) ? 1 : 0;
      // At most one rather than exactly one, since points in the back court or the other half lie
      // in none of the first 22 zones; find_zone below shows that they are covered too.
      EXPECT_LE(in_band, 1) << x << " " << z;
      EXPECT_GE(field->find_zone({x, z}, false), 0) << x << " " << z;
      // Within 9 m of the posts (measured generously off the integer outline) is in the set.
      const float d = ov::court::line_distance_in_front(x, 9.0f);
      // Near the middle d is 9, so z above 12.5 must be in the set and z below 9.5 must not; the 3
      // m between stay unchecked here. The test on z is needed because d is measured from the goal
      // line at +20 only.
      if (z > 0.0f && 20.0f - z < d - 1.5f) {
        EXPECT_TRUE(field->is_in_zone_set(1, {x, z})) << x << " " << z;
      }
      if (z > 0.0f && 20.0f - z > d + 1.5f) {
        EXPECT_FALSE(field->is_in_zone_set(1, {x, z})) << x << " " << z;
      }
    }
}

TEST_F(CourtFixture, ZoneCentresAndIds) {
  const ov::Field::Zone* third = field->get_zone(3);
  ASSERT_NE(third, nullptr);
  // The lookup returns the address of the field's own element, not of a copy, and id 3 sits at
  // index 2.
  EXPECT_EQ(third, &field->get_zones()[2]);
  Ogre::Vector2 sum = Ogre::Vector2::ZERO;
  for (int i : third->indices) sum += field->get_points()[static_cast<std::size_t>(i)];
  // The centre is the plain mean of the corners, not the centroid of the area. The comparison is
  // exact, so a calculation that rounds differently fails here.
  EXPECT_EQ(third->centre, sum / static_cast<float>(third->indices.size()));
  EXPECT_EQ(field->get_zone(1000), nullptr);
}

TEST(FieldLayout, DamagedOrMissingLayouts) {
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  proto::DataModel bad;
  proto::Point2D* p = bad.mutable_field()->add_points();
  p->set_x(1);
  p->set_y(2);
  proto::Field::Zone* zone = bad.mutable_field()->add_zones();
  zone->set_id("1");
  zone->add_connection_list(0);
  // The layout holds a single point, so index 0 resolves and 5 does not; creation has to raise
  // instead of reading past the points.
  zone->add_connection_list(5);
  EXPECT_THROW(game->create_model<ov::Field>(bad, 0), Ogre::InvalidParametersException);

  // A layout that cannot be found gives a field without zones, not an error. Queries then answer
  // false or -1, and the goals exist all the same because they don't depend on zones.
  auto empty = game->create_model<ov::Field>(ov::Field::read_layout("no-such-layout.sit"), 0);
  EXPECT_TRUE(empty->get_zones().empty());
  EXPECT_FALSE(empty->is_in_zone(0, {0, 16}));
  EXPECT_FALSE(empty->is_in_goal_area(0, {0, 16}));
  EXPECT_FALSE(empty->is_in_zone_set(0, {0, 12}));
  EXPECT_EQ(empty->find_zone({0, 16}, false), -1);
  EXPECT_NE(empty->get_first_goal(), nullptr);
}

TEST_F(CourtFixture, GoalAreaLineQueries) {
  const Ogre::Vector2 left = field->get_circle_position(0.0f, ov::Field::PA_LEFT_GOAL);
  EXPECT_NEAR(left.x, -7.5f, 1e-4f);
  EXPECT_NEAR(left.y, 20.0f, 1e-4f);
  // Parameters beyond the end are clamped, so 2 gives the same point as 1.
  EXPECT_EQ(field->get_circle_position(2.0f, ov::Field::PA_RIGHT_GOAL),
            field->get_circle_position(1.0f, ov::Field::PA_RIGHT_GOAL));
  // A halving search that leaves 0.5 at its first step ends about 2^-25 away from it after 25
  // steps, hence a tolerance of 2^-24 instead of equality.
  EXPECT_NEAR(field->get_circle_value_by_position({0, 14}, ov::Field::PA_LEFT_GOAL), 0.5f,
              std::ldexp(1.0f, -24));
  // The two lines run in opposite directions along x, so equal x at both goals gives parameters
  // that add up to 1.
  EXPECT_NEAR(field->get_circle_value_by_position({3, -15}, ov::Field::PA_RIGHT_GOAL),
              1.0f - field->get_circle_value_by_position({3, 15}, ov::Field::PA_LEFT_GOAL), 1e-6f);
  try {
    field->get_circle_value_by_position({0, 14}, 0);
    FAIL() << "anchor 0 must raise";
  } catch (const Ogre::InvalidParametersException& e) {
    EXPECT_EQ(e.getDescription(), "Positionanchor must be PA_LEFT_GOAL or PA_RIGHT_GOAL");
  }
  const ov::court::tCircleHit hit = field->intersect_circle({0, 0, 5}, *field->get_first_goal());
  EXPECT_TRUE(hit.found);
  // Only the circles count, not the straight piece between them: at x = 0 the circle around x =
  // -1.5 is met at z = 14.19, slightly behind the line at 14.
  EXPECT_NEAR(hit.z, 20.0f - std::sqrt(33.75f), 1e-4f);
}

// The line parameter is the 25th middle of a plain halving search, bit for
// bit, across the court and beyond it, for both goals.
TEST_F(CourtFixture, LineValueIsThatOfThePlainHalvingSearch) {
  const auto plain = [&](const Ogre::Vector2& point, int anchor) {
    float lo = 0.0f;
    float hi = 1.0f;
    float mid = 0.0f;
    for (int i = 0; i < 25; ++i) {
      mid = lo + (hi - lo) * 0.5f;
      const Ogre::Vector2 q = field->get_circle_position(mid, anchor);
      // Only x decides. The left goal's line runs towards +x and the right goal's towards -x, so
      // the comparison flips; a tie moves the lower bound.
      if ((anchor == ov::Field::PA_LEFT_GOAL && point.x < q.x) ||
          (anchor == ov::Field::PA_RIGHT_GOAL && point.x > q.x))
        hi = mid;
      else
        lo = mid;
    }
    // The result is the last middle tried, not a bound: for x = -12 the upper bound shrinks every
    // time and 2^-25 comes back, not 0.
    return mid;
  };
  int checked = 0;
  for (int anchor : {ov::Field::PA_LEFT_GOAL, ov::Field::PA_RIGHT_GOAL})
    for (float x = -12.0f; x <= 12.0f; x += 0.0137f) {
      const Ogre::Vector2 point(x, anchor == ov::Field::PA_LEFT_GOAL ? 15.0f : -15.0f);
      const float expected = plain(point, anchor);
      const float found = field->get_circle_value_by_position(point, anchor);
      // Comparing bytes is stricter than ==, which would let 0.0 and -0.0 pass as equal.
      ASSERT_EQ(std::memcmp(&expected, &found, sizeof(float)), 0)
          << "x " << x << " anchor " << anchor << ": " << found << " instead of " << expected;
      ++checked;
    }
  // Each goal takes about 1750 steps of 0.0137 over 24 m, so a loop that stopped early would show
  // here.
  EXPECT_GT(checked, 3000);
}

TEST_F(CourtFixture, GoalsStandOnTheirLinesWithTheirBoxes) {
  ov::Goal* left = field->get_first_goal();
  ov::Goal* right = field->get_second_goal();
  EXPECT_EQ(left->get_position(), Ogre::Vector3(0, 0, 20));
  EXPECT_EQ(right->get_position(), Ogre::Vector3(0, 0, -20));
  EXPECT_EQ(left->get_instance_id(), 0);
  EXPECT_EQ(field->get_instance_id(), 2);
  ASSERT_EQ(right->get_collision_objects().size(), 8u);
  // The order is part of the contract: entry 0 is the box inside the goal, which the bounds check
  // below picks by index.
  const std::uint16_t groups[8] = {ov::collision::CG_GOALAREA, ov::collision::CG_POLE,
                                   ov::collision::CG_POLE,     ov::collision::CG_POLE,
                                   ov::collision::CG_NET,      ov::collision::CG_NET,
                                   ov::collision::CG_NET,      ov::collision::CG_NET};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(right->get_collision_objects()[i].group, groups[i]);
    EXPECT_EQ(right->get_collision_objects()[i].mask, ov::collision::CG_BALL);
  }
  btVector3 lo, hi;
  const btCollisionObject* inside = right->get_collision_objects()[0].object;
  inside->getCollisionShape()->getAabb(inside->getWorldTransform(), lo, hi);
  // The box begins 5 cm behind the goal line at -20 and ends 1.15 m behind it.
  EXPECT_NEAR(lo.z(), -21.15f, 1e-4f);
  EXPECT_NEAR(hi.z(), -20.05f, 1e-4f);
  EXPECT_EQ(right->get_names().size(), 7u);
}

TEST_F(CourtFixture, ThrowTargetsInTheGoalMouth) {
  ov::Goal* goal = field->get_first_goal();
  struct tCase {
    // Both axes are inverted: x = -1.18 * aim.x and y = 1 - 0.68 * aim.y, so aim.y = -1 is the
    // high corner at 1.68.
    Ogre::Vector2 aim;
    Ogre::Vector3 target;
  } cases[] = {
      {{0, 0}, {0, 1.0f, 20}},
      {{1, 1}, {-1.18f, 0.32f, 20}},
      {{-1, -1}, {1.18f, 1.68f, 20}},
  };
  for (const tCase& c : cases) {
    const Ogre::Vector3 t = goal->to_throw_offset(c.aim, false);
    EXPECT_NEAR(t.x, c.target.x, 1e-5f);
    EXPECT_NEAR(t.y, c.target.y, 1e-5f);
    EXPECT_NEAR(t.z, c.target.z, 1e-5f);
  }
  try {
    // The limits themselves are allowed, as the corner cases above show; 1.01 is just beyond.
    goal->to_throw_offset({1.01f, 0}, false);
    FAIL() << "an aim outside the mouth must raise";
  } catch (const Ogre::InvalidParametersException& e) {
    EXPECT_EQ(e.getDescription(),
              "To calculate the throw offset a Vector2 with components [-1, 1] is expected");
  }
  int bounced = 0;
  for (int i = 0; i < 20000; ++i) {
    EXPECT_GT(goal->to_throw_offset({-0.5f, 0.3f}, true).y, 0.5f);  // a high aim never bounces
    // This call shares aim.y = 0.3 with the one above and differs only in aim.x.
    const float y = goal->to_throw_offset({1.0f, 0.3f}, true).y;
    // A target below the floor marks a bounce, so the sign alone tells the two outcomes apart.
    if (y < 0.0f) {
      ++bounced;
      EXPECT_GE(y, -2.0f);
      EXPECT_LE(y, -1.5f);
    }
  }
  // The limits are 600 and 1000. At a rate of 4 percent 800 bounces are expected with a standard
  // deviation of about 28, so random draws hardly ever leave this range.
  EXPECT_GT(bounced, 20000 * 3 / 100);
  EXPECT_LT(bounced, 20000 * 5 / 100);
}
