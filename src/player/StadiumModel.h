#pragma once
// The stadium of a match: reads the court layout ("test.sit") and creates
// the field with its goals and zones, and forwards its tick to the field.

#include "engine/Model.h"

#include <qapf/SmartPtr.h>

#include <memory>
#include <string>

namespace proto {
class DataModel;
}

namespace ov {

class Field;

class StadiumModel : public Model {
  QAPF_TYPE_RECORD(StadiumModel, Model)
 public:
  // Zones the rules index: the two goal areas and the free-throw zone set.
  static constexpr int REQUIRED_ZONE_COUNT = 22;

  // Reads the layout and creates the field for the game. A layout with
  // fewer zones than the rules index (a missing file has none) raises
  // InvalidParametersException naming the file.
  StadiumModel(qapf::Environment* game, int stadium_parameter,
               const std::string& layout_file = "test.sit");
  // The class registry's: a stadium cannot be re-created by class name
  // (std::runtime_error "You cannot instantiate a model this way").
  explicit StadiumModel(qapf::Environment* game);
  ~StadiumModel() override;

  // The field's update.
  void update(float dt) override;

  Field* get_field() const { return field_.get(); }
  const proto::DataModel& get_layout() const { return *layout_; }
  // The court's look (floor colour), 0..3, as the match set-up gave it.
  int get_field_look() const { return field_look_; }

 private:
  qapf::SmartPtr<Field> field_;
  std::unique_ptr<proto::DataModel> layout_;
  int field_look_ = 0;
};

}  // namespace ov
