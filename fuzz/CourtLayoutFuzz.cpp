// The court layout ("test.sit"): read as the field reads it, then loaded
// into a field (a zone naming a missing point raises
// InvalidParametersException and nothing else) and asked about points on
// and off the court.

#include "FuzzSupport.h"

#include "engine/Field.h"

#include "protofileformats.pb.h"

#include <OgreException.h>

#include <limits>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = vfuzz::scratch_path("test.sit");
  vfuzz::write_file(path, data, size);

  const proto::DataModel layout = ov::Field::read_layout(path);
  std::unique_ptr<ov::Field> field;
  try {
    field = std::make_unique<ov::Field>(nullptr, layout, 0);
  } catch (const Ogre::InvalidParametersException&) {
    return 0;
  }
  const float inf = std::numeric_limits<float>::infinity();
  const Ogre::Vector2 points[] = {
      {0.0f, 0.0f},   {3.5f, 17.25f}, {-9.9f, -19.5f},
      {10.0f, 20.0f}, {0.5f, 0.5f},   {1e30f, -1e30f},
      {inf, 0.0f},    {-inf, -inf},   {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
  const int zones = static_cast<int>(field->get_zones().size());
  for (const Ogre::Vector2& p : points) {
    const int found = field->find_zone(p, false);
    VFUZZ_CHECK(found >= -1 && found < zones);
    if (found >= 0) VFUZZ_CHECK(field->is_in_zone(found, p));
    field->find_zone(p, true);
    for (int which = 0; which < 3; ++which) {
      field->is_in_goal_area(which, p);
      field->is_in_zone_set(which, p);
    }
  }
  for (int id = 0; id <= zones + 1; ++id) {
    const ov::Field::Zone* zone = field->get_zone(id);
    VFUZZ_CHECK((zone != nullptr) == (id >= 1 && id <= zones));
    if (zone) zone->contains(zone->centre);
  }
  return 0;
}
