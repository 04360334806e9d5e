#include "CourtLayout.h"

#include "match/CourtGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace courtgen {

namespace {

using tPoint = std::pair<int, int>;  // (x, z), whole metres

class LayoutBuilder {
 public:
  explicit LayoutBuilder(proto::Field* field) : field(field) {}

  void add_zone(const std::vector<tPoint>& outline) {
    proto::Field::Zone* zone = field->add_zones();
    zone->set_id(std::to_string(field->zones_size()));
    const tPoint* previous = nullptr;
    for (const tPoint& p : outline) {
      if (previous && *previous == p) continue;  // a corner that rounding collapsed
      zone->add_connection_list(index_of(p));
      previous = &p;
    }
    const int n = zone->connection_list_size();
    if (n > 1 && zone->connection_list(0) == zone->connection_list(n - 1))
      zone->mutable_connection_list()->RemoveLast();
  }

 private:
  int index_of(const tPoint& p) {
    auto found = indices.find(p);
    if (found != indices.end()) return found->second;
    proto::Point2D* point = field->add_points();
    point->set_x(static_cast<float>(p.first));
    point->set_y(static_cast<float>(p.second));
    const int index = field->points_size() - 1;
    indices.emplace(p, index);
    return index;
  }

  proto::Field* field;
  std::map<tPoint, int> indices;
};

// The line of radius r around the posts of the +20 goal, at across-position x,
// rounded to whole metres.
tPoint line_point(int x, float r) {
  const float z =
      ov::court::GOAL_LINE_Z - ov::court::line_distance_in_front(static_cast<float>(x), r);
  return {x, static_cast<int>(std::lround(z))};
}

tPoint mirrored(const tPoint& p) {
  return {-p.first, -p.second};
}

}  // namespace

proto::DataModel build_court_layout() {
  using namespace ov::court;
  proto::DataModel layout;
  LayoutBuilder builder(layout.mutable_field());

  const int side = static_cast<int>(SIDE_LINE_X);
  const int goal = static_cast<int>(GOAL_LINE_Z);
  const float middle = (GOAL_AREA_RADIUS + FREE_THROW_RADIUS) * 0.5f;

  // Column edges every 2 m across the court.
  std::vector<int> columns;
  for (int x = -side; x <= side; x += 2 * side / BAND_COLUMNS) columns.push_back(x);

  // Goal area: the goal-area line between the points where it meets the goal line.
  std::size_t first = columns.size();
  std::size_t last = 0;
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (line_point(columns[c], GOAL_AREA_RADIUS).second < goal) {
      first = std::min(first, c);
      last = c;
    }
  std::vector<tPoint> area;
  for (std::size_t c = first - 1; c <= last + 1; ++c)
    area.push_back(line_point(columns[c], GOAL_AREA_RADIUS));
  builder.add_zone(area);
  std::vector<tPoint> other_area;
  for (const tPoint& p : area) other_area.push_back(mirrored(p));
  builder.add_zone(other_area);

  // The free-throw band, inner then outer layer.
  const float radii[3] = {GOAL_AREA_RADIUS, middle, FREE_THROW_RADIUS};
  for (int layer = 0; layer < 2; ++layer)
    for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
      const int x0 = columns[c];
      const int x1 = columns[c + 1];
      builder.add_zone({line_point(x0, radii[layer]), line_point(x1, radii[layer]),
                        line_point(x1, radii[layer + 1]), line_point(x0, radii[layer + 1])});
    }

  // Back court beyond the free-throw line, down to 15 m from the goal line.
  const int back = goal - 15;
  auto back_court = [&](int from_x, int to_x) {
    std::vector<tPoint> outline;
    for (int x : columns)
      if (x >= from_x && x <= to_x) outline.push_back(line_point(x, FREE_THROW_RADIUS));
    outline.push_back({to_x, back});
    outline.push_back({from_x, back});
    builder.add_zone(outline);
  };
  back_court(2, side);
  back_court(-2, 2);
  back_court(-side, -2);
  builder.add_zone({{-side, back}, {side, back}, {side, 0}, {-side, 0}});
  builder.add_zone({{-side, 0}, {side, 0}, {side, -goal}, {-side, -goal}});
  return layout;
}

}  // namespace courtgen
