/*
 * Turns the court layout into numbered polygon zones, sets up the two goals with their lines, and
 * answers where a point lies. Construction does the writing: points come first, then the zones
 * that copy their corners from them; the queries afterwards only read. Mirrored questions are
 * answered by negating the point and asking the same zones. Going from a line parameter to a point
 * is a direct formula, while the way back is a halving search, helped by two tables that all
 * fields share.
 */
#include "engine/Field.h"

#include "common/Exceptions.h"

#include "protofileformats.pb.h"

#include <qapf/Environment.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <sstream>

namespace ov {

namespace {

// The first steps of the halving search along a goal's line do not depend
// on the point searched for beyond which side of each middle it lies: the
// middles' line points are worked out once, with the very arithmetic of
// the search. Node n (from 1) is the middle of the span the search halves
// there; its halves are nodes 2n (lower) and 2n + 1 (upper).
constexpr int KNOWN_STEPS = 14;
// The first 14 steps read their middle's x from the tree, the other 11 compute it.
constexpr int SEARCH_STEPS = 25;

using tHalvingTree = std::array<float, (std::size_t{1} << KNOWN_STEPS)>;

Ogre::Vector2 circle_position(float t, int anchor) {
  t = std::max(0.0f, std::min(1.0f, t));
  return court::goal_area_line_point(court::goal_area_line_length() * t, anchor);
}

// Whether the search goes on in the lower half.
bool searches_lower(const Ogre::Vector2& point, float x, int anchor) {
  // Along the left goal's line x rises from -7.5 to 7.5, along the right goal's it falls from 7.5
  // to -7.5, hence the opposite comparisons. A tie goes to the upper half.
  return (anchor == court::PA_LEFT_GOAL && point.x < x) ||
         (anchor == court::PA_RIGHT_GOAL && point.x > x);
}

// The x of each node's middle on the line.
void work_out(tHalvingTree& tree, int anchor, std::size_t n, float lo, float hi) {
  // Nodes 1 to 16383 make 14 full levels; slot 0 stays unused.
  if (n >= tree.size()) return;
  // Must stay the same expression as in get_circle_value_by_position(), or the table would hold
  // other middles than the search means.
  const float mid = lo + (hi - lo) * 0.5f;
  tree[n] = circle_position(mid, anchor).x;
  work_out(tree, anchor, 2 * n, lo, mid);
  work_out(tree, anchor, 2 * n + 1, mid, hi);
}

const tHalvingTree& halving_tree(int anchor) {
  // Filled in place once (the first caller fills it, any other waits).
  static std::array<tHalvingTree, 2> trees;
  static const bool made = [] {
    work_out(trees[0], court::PA_LEFT_GOAL, 1, 0.0f, 1.0f);
    work_out(trees[1], court::PA_RIGHT_GOAL, 1, 0.0f, 1.0f);
    return true;
  }();
  (void)made;
  return trees[anchor == court::PA_LEFT_GOAL ? 0 : 1];
}

}  // namespace

const std::vector<int>& Field::free_throw_zone_set() {
  // Indices from 0, not ids: together they are 0 to 21 without 1, the other goal's area.
  static const std::vector<int> set = {7, 17, 8, 18, 9, 19, 5,  20, 10, 21, 12,
                                       2, 14, 3, 13, 4, 15, 11, 6,  16, 0};
  return set;
}

bool Field::Zone::contains(const Ogre::Vector2& p) const {
  return court::zone_contains(points, p);
}

Field::Field(qapf::Environment* game) : Model(game) {
  create_goals();
  // Made at set-up rather than in a tick.
  free_throw_zone_set();
  // One call fills the tables of both goals.
  halving_tree(court::PA_LEFT_GOAL);
}

Field::Field(qapf::Environment* game, const proto::DataModel& layout, int) : Model(game) {
  // Made at set-up rather than in a tick.
  free_throw_zone_set();
  halving_tree(court::PA_LEFT_GOAL);
  load_layout(layout);
  create_goals();
}

Field::~Field() = default;

proto::DataModel Field::read_layout(const std::string& path) {
  proto::DataModel layout;
  std::ifstream in(path, std::ios::binary);
  if (in) layout.ParsePartialFromIstream(&in);
  return layout;
}

void Field::load_layout(const proto::DataModel& layout) {
  const proto::Field& field =
      layout.has_field() ? layout.field() : proto::Field::default_instance();
  for (const proto::Point2D& p : field.points()) points_.emplace_back(p.x(), p.y());
  for (int k = 0; k < field.zones_size(); ++k) {
    Zone zone;
    zone.id = k + 1;
    for (int index : field.zones(k).connection_list()) {
      // Unlike CourtZones, which empties such a zone, a bad index ends the construction here.
      if (index < 0 || index >= static_cast<int>(points_.size())) {
        std::ostringstream text;
        text << "Court layout: zone " << k << " refers to point " << index << ", but there are "
             << points_.size() << " points";
        raise_invalid_parameters(__LINE__, __FILE__, text.str(), "Field::Field()");
      }
      zone.indices.push_back(index);
      zone.points.push_back(points_[static_cast<std::size_t>(index)]);
    }
    Ogre::Vector2 sum = Ogre::Vector2::ZERO;
    for (const Ogre::Vector2& p : zone.points) sum += p;
    // A zone without points keeps its zero centre, which avoids a division by zero.
    if (!zone.points.empty()) zone.centre = sum * (1.0f / static_cast<float>(zone.points.size()));
    zones_.push_back(std::move(zone));
  }
}

void Field::create_goals() {
  qapf::Environment* game = get_environment();
  if (game) {
    first_goal_ = game->create_model<Goal>(1);
    second_goal_ = game->create_model<Goal>(0);
  } else {
    first_goal_ = new Goal(nullptr, 1);
    second_goal_ = new Goal(nullptr, 0);
  }
  const Goal* goals[2] = {first_goal_.get(), second_goal_.get()};
  for (int i = 0; i < 2; ++i) {
    // The straight between the two arc centres: it starts 1.5 m to the -x side of the goal's
    // position and runs 3 m towards +x, for both goals alike.
    lines_[i].start =
        goals[i]->get_position() - Ogre::Vector3(court::GOAL_AREA_ARC_CENTRE_X, 0.0f, 0.0f);
    lines_[i].span = Ogre::Vector3(2.0f * court::GOAL_AREA_ARC_CENTRE_X, 0.0f, 0.0f);
    lines_[i].radius = court::GOAL_AREA_RADIUS;
  }
}

bool Field::is_in_zone(int index, const Ogre::Vector2& point) const {
  if (index < 0 || index >= static_cast<int>(zones_.size())) return false;
  return zones_[static_cast<std::size_t>(index)].contains(point);
}

int Field::find_zone(const Ogre::Vector2& point, bool mirrored) const {
  // Negating both coordinates is a half turn about the court's centre: (3, 15) is looked up as
  // (-3, -15).
  const Ogre::Vector2 p = mirrored ? -point : point;
  for (std::size_t k = 0; k < zones_.size(); ++k)
    if (zones_[k].contains(p)) return static_cast<int>(k);
  return -1;
}

// Takes an id from 1, so an index from find_zone() needs one added. The pointer leads into zones_,
// which is filled only during construction.
const Field::Zone* Field::get_zone(int id) const {
  for (const Zone& zone : zones_)
    if (zone.id == id) return &zone;
  return nullptr;
}

bool Field::is_in_goal_area(int which, const Ogre::Vector2& point) const {
  switch (which) {
    case 0:
      return is_in_zone(0, point) || is_in_zone(1, point);
    case 1:
      return is_in_zone(0, point);
    case 2:
      return is_in_zone(1, point);
    default:
      return false;
  }
}

bool Field::in_set(const Ogre::Vector2& point) const {
  for (int index : free_throw_zone_set())
    if (is_in_zone(index, point)) return true;
  return false;
}

bool Field::is_in_zone_set(int which, const Ogre::Vector2& point) const {
  switch (which) {
    case 0:
      return in_set(point) || in_set(-point);
    case 1:
      return in_set(point);
    case 2:
      return in_set(-point);
    default:
      return false;
  }
}

Ogre::Vector2 Field::get_circle_position_unnormalised(float s, int anchor) const {
  return court::goal_area_line_point(s, anchor);
}

Ogre::Vector2 Field::get_circle_position(float t, int anchor) const {
  return circle_position(t, anchor);
}

// Only point.x matters; beyond 7.5 m to either side the search closes in on an end of the line.
// For x = 3 at the left goal the middles 0.5, 0.75 and 0.625 lie at about x = 0, 5.18 and 2.72, so
// it goes up, down and up, from node 1 over 3 and 6 to 13.
float Field::get_circle_value_by_position(const Ogre::Vector2& point, int anchor) const {
  if (anchor != PA_LEFT_GOAL && anchor != PA_RIGHT_GOAL)
    raise_invalid_parameters(__LINE__, __FILE__,
                             "Positionanchor must be PA_LEFT_GOAL or PA_RIGHT_GOAL",
                             "Field::get_circle_value_by_position()");
  // The first steps' line points from the worked-out tree, the rest as
  // they come.
  const tHalvingTree& tree = halving_tree(anchor);
  float lo = 0.0f;
  float hi = 1.0f;
  float mid = 0.0f;
  std::size_t n = 1;
  for (int i = 0; i < SEARCH_STEPS; ++i) {
    mid = lo + (hi - lo) * 0.5f;
    const float x = n < tree.size() ? tree[n] : circle_position(mid, anchor).x;
    if (searches_lower(point, x, anchor)) {
      hi = mid;
      n = 2 * n;
    } else {
      lo = mid;
      n = 2 * n + 1;
    }
  }
  // The last middle tested, not a bound of the final span.
  return mid;
}

court::tCircleHit Field::intersect_circle(const Ogre::Vector3& position, const Goal& goal) const {
  return court::intersect_goal_area_circles(position, goal.get_position());
}

}  // namespace ov
