/*
 * Reads the court layout, checks that it holds enough zones and only then creates the field from
 * it; each tick is handed on to that field.
 */
#include "player/StadiumModel.h"

#include "common/Exceptions.h"
#include "engine/Field.h"

#include "protofileformats.pb.h"

#include <qapf/Environment.h>

#include <sstream>
#include <stdexcept>

namespace ov {

StadiumModel::StadiumModel(qapf::Environment* game, int stadium_parameter,
                           const std::string& layout_file)
    : Model(game),
      layout_(std::make_unique<proto::DataModel>(Field::read_layout(layout_file))),
      field_look_(stadium_parameter) {
  const int zones = layout_->field().zones_size();
  if (zones < REQUIRED_ZONE_COUNT) {
    std::ostringstream text;
    text << "The court layout " << layout_file << " has " << zones << " zones, but the rules need "
         << REQUIRED_ZONE_COUNT << " (the two goal areas and the free-throw zones)";
    raise_invalid_parameters(__LINE__, __FILE__, text.str(), "StadiumModel::StadiumModel()");
  }
  field_ = game->create_model<Field>(*layout_, stadium_parameter);
}

StadiumModel::StadiumModel(qapf::Environment* game) : Model(game) {
  throw std::runtime_error("You cannot instantiate a model this way");
}

// Defaulted here, where the protobuf header is included: the class's own header only
// forward-declares proto::DataModel, and the unique_ptr needs the complete type to delete it.
StadiumModel::~StadiumModel() = default;

void StadiumModel::update(float dt) {
  if (field_) field_->update(dt);
}

}  // namespace ov
