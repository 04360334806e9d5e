#include "player/Action.h"

#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <qapf/Environment.h>

namespace ov {
namespace action {

void Action::start() {
  finished_ = false;
  busy_ = false;
}

void Action::update(float dt) {
  if (timer_ > 0.0f) timer_ -= dt;
}

bool Action::stop(bool force) {
  if (busy_ && !force) return false;
  finish();
  return true;
}

void Action::finish() {
  if (!finished_) on_finished();
  finished_ = true;
  busy_ = false;
}

void Action::notify_action_started() {
  ITeamMatch* match = owner_ ? owner_->get_match() : nullptr;
  if (!match) return;
  for (TeamModel* team : {match->get_home_team(), match->get_visitor_team()})
    if (team) team->notify_action_started(owner_, id_);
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

}  // namespace action
}  // namespace ov
