#include "engine/Field.h"

#include "common/Exceptions.h"

#include "protofileformats.pb.h"

#include <qapf/Environment.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ov {

const std::vector<int>& Field::free_throw_zone_set() {
  static const std::vector<int> set = {7, 17, 8, 18, 9, 19, 5,  20, 10, 21, 12,
                                       2, 14, 3, 13, 4, 15, 11, 6,  16, 0};
  return set;
}

bool Field::Zone::contains(const Ogre::Vector2& p) const {
  return court::zone_contains(points, p);
}

Field::Field(qapf::Environment* game) : Model(game) {
  create_goals();
  free_throw_zone_set();  // made at set-up rather than in a tick
}

Field::Field(qapf::Environment* game, const proto::DataModel& layout, int) : Model(game) {
  free_throw_zone_set();  // made at set-up rather than in a tick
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
  const Ogre::Vector2 p = mirrored ? -point : point;
  for (std::size_t k = 0; k < zones_.size(); ++k)
    if (zones_[k].contains(p)) return static_cast<int>(k);
  return -1;
}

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
  t = std::max(0.0f, std::min(1.0f, t));
  return court::goal_area_line_point(court::goal_area_line_length() * t, anchor);
}

float Field::get_circle_value_by_position(const Ogre::Vector2& point, int anchor) const {
  if (anchor != PA_LEFT_GOAL && anchor != PA_RIGHT_GOAL)
    raise_invalid_parameters(__LINE__, __FILE__,
                             "Positionanchor must be PA_LEFT_GOAL or PA_RIGHT_GOAL",
                             "Field::get_circle_value_by_position()");
  float lo = 0.0f;
  float hi = 1.0f;
  float mid = 0.0f;
  for (int i = 0; i < 25; ++i) {
    mid = lo + (hi - lo) * 0.5f;
    const Ogre::Vector2 q = get_circle_position(mid, anchor);
    if ((anchor == PA_LEFT_GOAL && point.x < q.x) || (anchor == PA_RIGHT_GOAL && point.x > q.x))
      hi = mid;
    else
      lo = mid;
  }
  return mid;
}

court::tCircleHit Field::intersect_circle(const Ogre::Vector3& position, const Goal& goal) const {
  return court::intersect_goal_area_circles(position, goal.get_position());
}

}  // namespace ov
