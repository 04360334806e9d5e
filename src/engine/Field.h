#pragma once
// The court of a match: its two goals, the goal-area lines and the numbered
// polygon zones of the court layout ("test.sit"). Zone 0 is the goal area of
// the goal at z = +20, zone 1 that at z = -20; the free-throw zone set is a
// fixed list of zone indices in front of the +20 goal.

#include "engine/CourtGeometry.h"
#include "engine/Goal.h"
#include "engine/Model.h"

#include <qapf/SmartPtr.h>

#include <OgreVector.h>

#include <string>
#include <vector>

namespace proto {
class DataModel;
}

namespace ov {

class Field : public Model {
  QAPF_TYPE_RECORD(Field, Model)
 public:
  using ePositionAnchor = court::ePositionAnchor;
  static constexpr ePositionAnchor PA_LEFT_GOAL = court::PA_LEFT_GOAL;
  static constexpr ePositionAnchor PA_RIGHT_GOAL = court::PA_RIGHT_GOAL;

  class Zone {
   public:
    virtual ~Zone() = default;
    // Even-odd test over the zone's outline with whole-metre vertices; a
    // point on the outline is outside.
    bool contains(const Ogre::Vector2& p) const;

    std::vector<int> indices;                    // into the field's point list
    std::vector<Ogre::Vector2> points;           // the outline, in order
    Ogre::Vector2 centre = Ogre::Vector2::ZERO;  // mean of the points
    int id = 0;                                  // position in the layout, from 1
  };

  struct tGoalAreaLine {
    Ogre::Vector3 start = Ogre::Vector3::ZERO;
    Ogre::Vector3 span = Ogre::Vector3::ZERO;
    float radius = 0.0f;
  };

  // The free-throw zone set, by zone index.
  static const std::vector<int>& free_throw_zone_set();

  // No layout; creates the goals (the class registry's factory).
  explicit Field(qapf::Environment* game);
  // Loads the layout's zones and creates the goals. A zone naming a point
  // that does not exist raises InvalidParametersException.
  Field(qapf::Environment* game, const proto::DataModel& layout, int stadium_parameter);
  ~Field() override;

  // The court layout file ("test.sit"); a missing file reads as an empty layout.
  static proto::DataModel read_layout(const std::string& path);

  // False for an index the layout does not have.
  bool is_in_zone(int index, const Ogre::Vector2& point) const;
  // Lowest zone index containing the point (negated when mirrored), or -1.
  int find_zone(const Ogre::Vector2& point, bool mirrored) const;
  const Zone* get_zone(int id) const;
  // which 0: either goal area, 1: zone 0, 2: zone 1.
  bool is_in_goal_area(int which, const Ogre::Vector2& point) const;
  // which 0: the point or its negation in the set, 1: the point, 2: the negation.
  bool is_in_zone_set(int which, const Ogre::Vector2& point) const;

  Ogre::Vector2 get_circle_position_unnormalised(float s, int anchor) const;
  // t in [0, 1] (clamped) along the goal-area line.
  Ogre::Vector2 get_circle_position(float t, int anchor) const;
  // The line parameter of the line point level with the point across the
  // court (25 bisection steps); only for the two goal anchors.
  float get_circle_value_by_position(const Ogre::Vector2& point, int anchor) const;
  court::tCircleHit intersect_circle(const Ogre::Vector3& position, const Goal& goal) const;

  Goal* get_first_goal() const { return first_goal_.get(); }    // side 1, z = +20
  Goal* get_second_goal() const { return second_goal_.get(); }  // side 0, z = -20
  const std::vector<Zone>& get_zones() const { return zones_; }
  const std::vector<Ogre::Vector2>& get_points() const { return points_; }
  const tGoalAreaLine& get_goal_area_line(int goal) const { return lines_[goal == 0 ? 0 : 1]; }

 private:
  void load_layout(const proto::DataModel& layout);
  void create_goals();
  bool in_set(const Ogre::Vector2& point) const;

  qapf::SmartPtr<Goal> first_goal_;
  qapf::SmartPtr<Goal> second_goal_;
  tGoalAreaLine lines_[2];
  std::vector<Ogre::Vector2> points_;
  std::vector<Zone> zones_;
};

// The floor around the court, so that the renderer can give it a view.
class FreeGroundModel : public Model {
  QAPF_TYPE_RECORD(FreeGroundModel, Model)
 public:
  explicit FreeGroundModel(qapf::Environment* game) : Model(game) {}
};

}  // namespace ov
