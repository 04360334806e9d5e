/*
 * Answers which zone of the court layout holds a point, from outlines copied once out of the
 * layout. Ids run from 1 in layout order, so 0 is free to mean no zone. Point lookups test the
 * zones in that order and stop at the first hit.
 */
#include "engine/CourtZones.h"

#include <algorithm>

#include "engine/CourtGeometry.h"

#include "protofileformats.pb.h"

#include <cmath>

namespace ov {

CourtZones::CourtZones(const proto::DataModel& layout) {
  const auto& points = layout.field().points();
  for (const proto::Field::Zone& zone : layout.field().zones()) {
    std::vector<Ogre::Vector2> outline;
    for (int index : zone.connection_list()) {
      if (index < 0 || index >= points.size()) {
        outline.clear();  // a zone naming no point contains nothing
        break;
      }
      outline.emplace_back(points.Get(index).x(), points.Get(index).y());
    }
    // Pushed even when emptied, so that the ids of the zones after it still match the layout.
    zones_.push_back(std::move(outline));
  }
}

int CourtZones::find_zone_id(const Ogre::Vector2& point) const {
  for (std::size_t k = 0; k < zones_.size(); ++k)
    if (court::zone_contains(zones_[k], point)) return static_cast<int>(k) + 1;
  return 0;
}

Ogre::Vector2 CourtZones::centre(int id) const {
  // An id of 0 wraps to the largest size_t, so at() throws std::out_of_range for it as for an id
  // past the end.
  const auto& outline = zones_.at(static_cast<std::size_t>(id - 1));
  Ogre::Vector2 sum = Ogre::Vector2::ZERO;
  for (const Ogre::Vector2& p : outline) sum += p;
  return outline.empty() ? sum : sum / static_cast<float>(outline.size());
}

float CourtZones::farthest_from(int id, const Ogre::Vector2& point) const {
  float farthest = 0.0f;
  for (const Ogre::Vector2& p : zones_.at(static_cast<std::size_t>(id - 1)))
    farthest = std::max(farthest, p.distance(point));
  return farthest;
}

bool CourtZones::in_goal_area(const Ogre::Vector2& point) const {
  for (std::size_t k = 0; k < zones_.size() && k < 2; ++k)
    if (court::zone_contains(zones_[k], point)) return true;
  return false;
}

bool CourtZones::on_court(const Ogre::Vector2& point) {
  return std::fabs(point.x) <= court::SIDE_LINE_X && std::fabs(point.y) <= court::GOAL_LINE_Z;
}

}  // namespace ov
