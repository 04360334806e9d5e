#include "player/Action.h"

#include "player/PlayerModel.h"

#include <qapf/Environment.h>

namespace ov {
namespace action {

void Action::start() {
  finished_ = false;
  busy_ = false;
}

void Action::update(float) {}

bool Action::stop(bool force) {
  if (busy_ && !force) return false;
  on_finished();
  finished_ = true;
  return true;
}

void Action::on_interrupt(int) {}

void Action::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  archive.write<std::uint8_t>(finished_ ? 1 : 0);
  archive.write<std::int32_t>(owner_ ? owner_->get_instance_id() : -1);
}

void Action::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  finished_ = archive.read<std::uint8_t>() != 0;
  const std::int32_t id = archive.read<std::int32_t>();
  owner_ = id >= 0 && game ? dynamic_cast<PlayerModel*>(game->get_model(id)) : nullptr;
}

std::unique_ptr<Action> create_action(eActionType id, PlayerModel* owner) {
  return std::make_unique<Action>(id, owner);
}

}  // namespace action
}  // namespace ov
