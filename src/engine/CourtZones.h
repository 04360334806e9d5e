#pragma once
// The court's zones as the tactical data sees them: zones by id (index + 1
// in the court layout), the two goal areas (ids 1 and 2) and the court's
// bounds. Built from the layout alone, so the data can be checked without
// a match.

#include <OgreVector.h>

#include <vector>

namespace proto {
class DataModel;
}

namespace ov {

class CourtZones {
 public:
  explicit CourtZones(const proto::DataModel& layout);

  std::size_t size() const { return zones_.size(); }
  bool has_zone(long id) const { return id >= 1 && id <= static_cast<long>(zones_.size()); }
  // Id of the first zone containing the point, 0 when none.
  int find_zone_id(const Ogre::Vector2& point) const;
  // The mean of the zone's points; the zone must exist.
  Ogre::Vector2 centre(int id) const;
  // The distance from the point to the zone's farthest corner; the zone
  // must exist.
  float farthest_from(int id, const Ogre::Vector2& point) const;
  bool in_goal_area(const Ogre::Vector2& point) const;
  // On the court, lines included.
  static bool on_court(const Ogre::Vector2& point);

 private:
  std::vector<std::vector<Ogre::Vector2>> zones_;
};

}  // namespace ov
