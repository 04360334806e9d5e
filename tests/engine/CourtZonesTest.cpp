// The court's zones as the field loads them from "test.sit": they partition
// the court, lines included, and the goal areas and the free-throw zones
// follow the painted 6 m and 9 m lines.
//
// The zone sets the rules use are unions of the partition's cells: the goal
// areas {0} and {1}, the free-throw zones {0, 2..21}, the back court
// {22, 23, 24}, the half of the goal at z = +20 {0, 2..25} and the other
// half {1, 26}.

#include "MatchTestSupport.h"
#include "engine/CourtGeometry.h"
#include "engine/Field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CourtZones : ::testing::Test {
  CourtZones() {
    game = new ov::BasicGame();
    field = game->create_model<ov::Field>(ov::Field::read_layout("test.sit"), 0);
  }

  int zones_holding(const Ogre::Vector2& p) const {
    int n = 0;
    for (std::size_t k = 0; k < field->get_zones().size(); ++k)
      n += field->is_in_zone(static_cast<int>(k), p) ? 1 : 0;
    return n;
  }

  // The court's sample points: a 0.25 m grid over the court with its lines,
  // every zone's vertices and points along its edges, and scattered points.
  std::vector<Ogre::Vector2> samples() const {
    std::vector<Ogre::Vector2> points;
    for (int i = 0; i <= 80; ++i)
      for (int j = 0; j <= 160; ++j)
        points.emplace_back(-10.0f + 0.25f * static_cast<float>(i),
                            -20.0f + 0.25f * static_cast<float>(j));
    for (const ov::Field::Zone& zone : field->get_zones())
      for (std::size_t v = 0; v < zone.points.size(); ++v) {
        const Ogre::Vector2 a = zone.points[v];
        const Ogre::Vector2 b = zone.points[(v + 1) % zone.points.size()];
        for (float t : {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 0.9f}) points.push_back(a + (b - a) * t);
      }
    std::uint32_t state = 12345u;  // a fixed linear congruential sequence
    auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 20000; ++i)
      points.emplace_back(-10.0f + 20.0f * next(), -20.0f + 40.0f * next());
    return points;
  }

  qapf::SmartPtr<ov::BasicGame> game;
  qapf::SmartPtr<ov::Field> field;
};

std::string at(const Ogre::Vector2& p) {
  std::ostringstream text;
  text.precision(9);
  text << "(" << p.x << ", " << p.y << ")";
  return text.str();
}

// Points of the line of radius r around the posts of the goal at z = +20
// (r = 6: the goal-area line, r = 9: the free-throw line) up to `until` in
// front of the goal line, each with its unit normal pointing away from the
// goal.
struct tLinePoint {
  Ogre::Vector2 p, away;
};

std::vector<tLinePoint> painted_line(float r, float until) {
  std::vector<tLinePoint> line;
  for (int i = -300; i <= 300; ++i) {
    const float x = static_cast<float>(i) * 0.034f;  // to the side lines
    const float d = ov::court::line_distance_in_front(x, r);
    if (d < until) continue;
    const float off = std::fabs(x) - ov::court::GOAL_AREA_ARC_CENTRE_X;
    Ogre::Vector2 away(0.0f, -1.0f);
    if (off > 0.0f) away = Ogre::Vector2(x > 0.0f ? off : -off, -d).normalisedCopy();
    line.push_back({{x, 20.0f - d}, away});
  }
  return line;
}

}  // namespace

TEST_F(CourtZones, EveryPointOfTheCourtLiesInExactlyOneZone) {
  ASSERT_EQ(field->get_zones().size(), 27u);
  int wrong = 0;
  std::ostringstream examples;
  for (const Ogre::Vector2& p : samples()) {
    const int here = zones_holding(p);
    const int mirrored = zones_holding(-p);
    if (here == 1 && mirrored == 1) continue;
    if (++wrong <= 8)
      examples << "\n  " << at(p) << " in " << here << " zones, mirrored in " << mirrored;
  }
  EXPECT_EQ(wrong, 0) << examples.str();
  // Beyond the lines there is none.
  for (const Ogre::Vector2& p : {Ogre::Vector2(10.01f, 3.0f), Ogre::Vector2(-10.01f, 3.0f),
                                 Ogre::Vector2(0.5f, 20.01f), Ogre::Vector2(0.5f, -20.01f)})
    EXPECT_EQ(zones_holding(p), 0) << at(p);
}

TEST_F(CourtZones, LinesBetweenZonesBelongToTheSideOfTheGoal) {
  struct tCase {
    Ogre::Vector2 p;
    int zone;
  } cases[] = {
      {{0.0f, 0.0f}, 25},  // the centre spot: the half of the goal at +20
      {{4.0f, 0.0f}, 25},  // the half-way line
      {{0.0f, 14.0f}, 0},  // the goal-area line belongs to the goal area
      {{0.0f, -14.0f}, 1},
      {{2.5f, 14.0f}, 0},
      {{0.0f, 11.0f}, 17},  // the free-throw line to
                            // the free-throw zones
      {{0.0f, 12.0f}, 17},  // x = 0 between two columns: the +x column
      {{0.0f, 13.5f}, 7},
      {{2.0f, 12.0f}, 17},  // a column's outer edge: the column nearer the
                            // middle
      {{-2.0f, 12.0f}, 16},
      {{10.0f, 3.0f}, 25},  // side lines and goal lines belong to the court
      {{-10.0f, -10.0f}, 26},
      {{10.0f, 20.0f}, 21},
      {{0.0f, 20.0f}, 0},
      {{-10.0f, -20.0f}, 26},
  };
  for (const tCase& c : cases) EXPECT_EQ(field->find_zone(c.p, false), c.zone) << at(c.p);
}

TEST_F(CourtZones, TheRulesZoneSetsSplitTheCourtAsTheLinesDo) {
  const std::vector<int>& set = ov::Field::free_throw_zone_set();
  for (const Ogre::Vector2& p : samples()) {
    const int zone = field->find_zone(p, false);
    ASSERT_GE(zone, 0) << at(p);
    // Halves: the half-way line goes with the half of the goal at +20.
    const bool near_half = zone == 0 || (zone >= 2 && zone <= 25);
    EXPECT_EQ(near_half, p.y >= 0.0f) << at(p) << " zone " << zone;
    // The free-throw zones are the set's zones, and only they.
    const bool in_set = std::find(set.begin(), set.end(), zone) != set.end();
    EXPECT_EQ(field->is_in_zone_set(1, p), in_set) << at(p);
    EXPECT_EQ(field->is_in_goal_area(1, p), zone == 0) << at(p);
    EXPECT_EQ(field->is_in_goal_area(2, p), zone == 1) << at(p);
  }
}

TEST_F(CourtZones, GoalAreasAndFreeThrowZonesFollowThePaintedLines) {
  // Whole-metre vertices stay within 0.2 m of the painted lines; only where
  // the goal-area line runs into the goal line (its last metre) is the
  // outline up to 0.5 m off.
  constexpr float OFF = 0.2f;
  for (const tLinePoint& q : painted_line(ov::court::GOAL_AREA_RADIUS, 1.0f)) {
    const Ogre::Vector2 in = q.p - q.away * OFF;
    const Ogre::Vector2 out = q.p + q.away * OFF;
    EXPECT_TRUE(field->is_in_goal_area(1, in)) << "goal area misses " << at(in);
    EXPECT_FALSE(field->is_in_goal_area(1, out)) << "goal area reaches " << at(out);
    EXPECT_TRUE(field->is_in_goal_area(2, -in)) << "goal area misses " << at(-in);
    EXPECT_FALSE(field->is_in_goal_area(2, -out)) << "goal area reaches " << at(-out);
  }
  for (const tLinePoint& q : painted_line(ov::court::FREE_THROW_RADIUS, 0.0f)) {
    const Ogre::Vector2 in = q.p - q.away * OFF;
    const Ogre::Vector2 out = q.p + q.away * OFF;
    if (std::fabs(out.x) > ov::court::SIDE_LINE_X) continue;
    EXPECT_TRUE(field->is_in_zone_set(1, in)) << "free-throw zones miss " << at(in);
    EXPECT_FALSE(field->is_in_zone_set(1, out)) << "free-throw zones reach " << at(out);
  }
}
