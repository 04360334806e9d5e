#include "CourtLayout.h"

#include "engine/CourtGeometry.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace courtgen {

namespace {

using tPoint = std::pair<int, int>;  // (x, z), whole metres
using tLine = std::vector<tPoint>;

class LayoutBuilder {
 public:
  explicit LayoutBuilder(proto::Field* field) : field_(field) {}

  void add_zone(const std::vector<tPoint>& outline) {
    proto::Field::Zone* zone = field_->add_zones();
    zone->set_id(std::to_string(field_->zones_size()));
    const tPoint* previous = nullptr;
    for (const tPoint& p : outline) {
      if (previous && *previous == p) continue;  // where two parts of an outline meet
      zone->add_connection_list(index_of(p));
      previous = &p;
    }
    const int n = zone->connection_list_size();
    if (n > 1 && zone->connection_list(0) == zone->connection_list(n - 1))
      zone->mutable_connection_list()->RemoveLast();
  }

 private:
  int index_of(const tPoint& p) {
    auto found = indices_.find(p);
    if (found != indices_.end()) return found->second;
    proto::Point2D* point = field_->add_points();
    point->set_x(static_cast<float>(p.first));
    point->set_y(static_cast<float>(p.second));
    const int index = field_->points_size() - 1;
    indices_.emplace(p, index);
    return index;
  }

  proto::Field* field_;
  std::map<tPoint, int> indices_;
};

// The lines around the goal at z = +20 on its +x side, from x = 0 to the
// side line, each the whole-metre polyline nearest the real line (the
// court's tests hold them to it). A line that reaches the goal line goes
// on along it.
const tLine GOAL_AREA_LINE = {{0, 14}, {2, 14}, {3, 14}, {5, 15}, {6, 16},
                              {7, 18}, {8, 20}, {9, 20}, {10, 20}};
const tLine BAND_MIDDLE = {{0, 13}, {2, 13}, {6, 14}, {7, 15}, {8, 16}, {9, 20}, {10, 20}};
const tLine FREE_THROW_LINE = {{0, 11}, {2, 11}, {6, 12}, {8, 14}, {9, 15}, {10, 17}};

// The edges between the band's columns on the +x side, from the goal-area
// line over the middle to the free-throw line; the last runs along the
// goal line and the side line. `middle` is the index of the vertex on the
// middle line.
struct tCut {
  tLine points;
  std::size_t middle;
};
const tCut CUTS[] = {
    {{{0, 14}, {0, 13}, {0, 11}}, 1}, {{{2, 14}, {2, 13}, {2, 11}}, 1},
    {{{5, 15}, {6, 14}, {6, 12}}, 1}, {{{6, 16}, {7, 15}, {8, 14}}, 1},
    {{{7, 18}, {8, 16}, {9, 15}}, 1}, {{{9, 20}, {9, 20}, {10, 20}, {10, 17}}, 1},
};

tPoint mirrored_x(const tPoint& p) {
  return {-p.first, p.second};
}

tPoint mirrored(const tPoint& p) {
  return {-p.first, -p.second};
}

// The part of a line from vertex `from` to vertex `to` (either direction).
tLine part(const tLine& line, const tPoint& from, const tPoint& to) {
  const auto a = std::find(line.begin(), line.end(), from) - line.begin();
  const auto b = std::find(line.begin(), line.end(), to) - line.begin();
  tLine result;
  if (a <= b)
    result.assign(line.begin() + a, line.begin() + b + 1);
  else
    result.assign(line.rbegin() + (static_cast<long>(line.size()) - 1 - a),
                  line.rbegin() + (static_cast<long>(line.size()) - b));
  return result;
}

// The line's vertex at across-position x.
tPoint at_x(const tLine& line, int x) {
  return *std::find_if(line.begin(), line.end(), [x](const tPoint& p) { return p.first == x; });
}

void append(tLine& outline, const tLine& more) {
  outline.insert(outline.end(), more.begin(), more.end());
}

// Column c (0 next to x = 0) of a band layer on the +x side: between lines
// `inner` and `outer`, cuts c and c + 1. Layer 0 runs from the goal-area
// line to the middle, layer 1 from the middle to the free-throw line.
tLine band_cell(int layer, std::size_t c) {
  const tLine& inner = layer == 0 ? GOAL_AREA_LINE : BAND_MIDDLE;
  const tLine& outer = layer == 0 ? BAND_MIDDLE : FREE_THROW_LINE;
  auto cut_part = [layer](const tCut& cut) {
    // The cut's stretch across this layer, from the inner to the outer line.
    return layer == 0 ? tLine(cut.points.begin(), cut.points.begin() + cut.middle + 1)
                      : tLine(cut.points.begin() + cut.middle, cut.points.end());
  };
  const tLine near_cut = cut_part(CUTS[c]);
  const tLine far_cut = cut_part(CUTS[c + 1]);
  tLine outline = part(inner, near_cut.front(), far_cut.front());
  append(outline, far_cut);
  append(outline, part(outer, far_cut.back(), near_cut.back()));
  append(outline, tLine(near_cut.rbegin(), near_cut.rend()));
  return outline;
}

tLine with_x_mirrored(const tLine& line) {
  tLine result;
  for (const tPoint& p : line) result.push_back(mirrored_x(p));
  return result;
}

// The whole line across the court, from x = -10 to x = +10.
tLine across(const tLine& half) {
  tLine line(half.rbegin(), half.rend());
  line = with_x_mirrored(line);
  line.pop_back();  // x = 0 once
  append(line, half);
  return line;
}

}  // namespace

proto::DataModel build_court_layout() {
  using namespace ov::court;
  proto::DataModel layout;
  LayoutBuilder builder(layout.mutable_field());
  const int side = static_cast<int>(SIDE_LINE_X);
  const int goal = static_cast<int>(GOAL_LINE_Z);
  static_assert(BAND_COLUMNS == 2 * (sizeof(CUTS) / sizeof(CUTS[0]) - 1), "five columns a side");

  // Goal areas: the goal-area line between the points where it meets the
  // goal line, closed along the goal line.
  const tPoint meets = *std::find_if(GOAL_AREA_LINE.begin(), GOAL_AREA_LINE.end(),
                                     [](const tPoint& p) { return p.second == goal; });
  const tLine area = part(across(GOAL_AREA_LINE), mirrored_x(meets), meets);
  builder.add_zone(area);
  tLine other_area;
  for (const tPoint& p : area) other_area.push_back(mirrored(p));
  builder.add_zone(other_area);

  // The free-throw band, inner then outer layer, columns from x = -10 to +10.
  for (int layer = 0; layer < 2; ++layer) {
    for (std::size_t c = BAND_COLUMNS / 2; c-- > 0;)
      builder.add_zone(with_x_mirrored(band_cell(layer, c)));
    for (std::size_t c = 0; c < BAND_COLUMNS / 2; ++c) builder.add_zone(band_cell(layer, c));
  }

  // Back court beyond the free-throw line, down to 15 m from the goal line.
  const int back = goal - 15;
  const tLine free_throw = across(FREE_THROW_LINE);
  auto back_court = [&](int from_x, int to_x) {
    tLine outline = part(free_throw, at_x(free_throw, from_x), at_x(free_throw, to_x));
    outline.push_back({to_x, back});
    outline.push_back({from_x, back});
    builder.add_zone(outline);
  };
  back_court(2, side);
  back_court(-2, 2);
  back_court(-side, -2);
  builder.add_zone({{-side, back}, {side, back}, {side, 0}, {-side, 0}});

  // The other half, around its goal area.
  tLine other_half = {{-side, 0}, {side, 0}, {side, -goal}};
  append(other_half, other_area);
  other_half.push_back({-side, -goal});
  builder.add_zone(other_half);
  return layout;
}

}  // namespace courtgen
