/*
 * Stores a throw request in an archive and restores it, with the thrower written as an instance id
 * because a pointer is meaningless outside the running game.
 */
#include "ball/ThrowToParameter.h"

#include "ball/BallCollector.h"
#include "engine/PhysicalModel.h"

#include <qapf/Archive.h>
#include <qapf/Environment.h>

#include <cstdint>

namespace ov {

void tThrowToParameter::serialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (archive.in) {
    target = read_vector(archive);
    second = read_vector(archive);
    time = archive.read<float>();
    velocity = archive.read<float>();
    further1 = archive.read<float>();
    further2 = archive.read<float>();
    const std::int32_t id = archive.read<std::int32_t>();
    // Id 0 counts as a real id. Every read assigns thrower, so a pointer held before cannot
    // survive a failed lookup.
    thrower = id >= 0 && game ? dynamic_cast<BallCollector*>(game->get_model(id)) : nullptr;
  } else if (archive.out) {
    write_vector(archive, target);
    write_vector(archive, second);
    archive.write<float>(time);
    archive.write<float>(velocity);
    archive.write<float>(further1);
    archive.write<float>(further2);
    archive.write<std::int32_t>(thrower ? thrower->get_instance_id() : -1);
  }
}

}  // namespace ov
