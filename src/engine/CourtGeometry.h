#pragma once
// The court's fixed dimensions and the plane geometry of its zones and
// goal-area lines. Metres; x across the court, z along it, y up; 2-D points
// are (x, z). The goal of side 1 stands at z = +20, that of side 0 at z = -20.

#include <OgreVector.h>

#include <vector>

namespace ov {
namespace court {

constexpr float GOAL_LINE_Z = 20.0f;
constexpr float SIDE_LINE_X = 10.0f;
// The ball is out beyond these (ball centre).
constexpr float OUT_X = 10.2f;
constexpr float OUT_Z = 20.32f;
// Goal mouth for the out test: a ball within it is the goal's business.
constexpr float OUT_MOUTH_HALF_WIDTH = 1.74f;
constexpr float OUT_MOUTH_HEIGHT = 2.24f;
// The hall's boundary walls.
constexpr float WALL_X = 10.5f;
constexpr float WALL_Z = 21.75f;
// The goal-area line: arcs of this radius around (+-1.5, goal line), joined
// by a straight part 6 m in front of the goal.
constexpr float GOAL_AREA_RADIUS = 6.0f;
constexpr float GOAL_AREA_ARC_CENTRE_X = 1.5f;
// The free-throw line lies 3 m further out.
constexpr float FREE_THROW_RADIUS = 9.0f;
constexpr float BALL_RADIUS = 0.12f;
constexpr float GRAVITY = 9.81f;

// Where a point on a goal-area line is anchored.
enum ePositionAnchor : int {
  PA_LEFT_GOAL = 1,   // the goal at z = +20
  PA_RIGHT_GOAL = 2,  // the goal at z = -20
};

// Even-odd containment along the ray from p towards +x, exact. Vertices are
// truncated to whole metres; fewer than three vertices contain nothing; a
// point more than 2^30 m out, or no number, is in no zone.
//
// Tie rule: a point on an edge or a vertex is inside when the zone holds
// the points a hair's breadth from it towards the centre of the goal of its
// half (the goal at z = +20 for z >= 0, else the one at z = -20); where that
// way runs along an edge, a step towards the half-way line decides, then one
// towards +x. So of zones that share an edge exactly one holds its points:
// the goal-area line belongs to the goal area, the free-throw line to the
// free-throw zones, the side and goal lines to the court, the half-way line
// to the half of the goal at +20, a line between two columns to the column
// nearer the middle (x = 0: the one towards +x).
bool zone_contains(const std::vector<Ogre::Vector2>& vertices, const Ogre::Vector2& p);

// Length of a goal-area line: two quarter circles and the straight part.
float goal_area_line_length();

// The point at length s along the goal-area line, walked from the side; s in
// [0, 6 pi + 3], else InvalidParametersException. Anchors other than the two
// goals give local (x, distance in front of the goal line).
Ogre::Vector2 goal_area_line_point(float s, int anchor);

// Distance in front of the goal line of the line of radius r around the
// posts (r = 6: goal-area line, r = 9: free-throw line) at across-position x;
// 0 where the line has reached the goal line.
float line_distance_in_front(float x, float r);

struct tCircleHit {
  bool found = false;
  float x = 0.0f;
  float z = 0.0f;
};

// Where the ray from `position` towards `goal_position` enters one of the two
// circles of radius 6 around the posts (a start inside hits at once).
tCircleHit intersect_goal_area_circles(const Ogre::Vector3& position,
                                       const Ogre::Vector3& goal_position);

}  // namespace court
}  // namespace ov
