/*
 * Links a player to his team and match and lets him follow the team's attack or defence state with
 * a delay. The team calls on_team_state_changed, which only starts a countdown for a player on
 * court; update_team_switch must then be called regularly to run it down, take over the state and
 * tell the owner's views. Goals are asked of the team on each call, while the match pointer is
 * stored when the team is set.
 */
#include "player/TeamMember.h"

#include "engine/Field.h"
#include "engine/Goal.h"
#include "player/PlayerModel.h"
#include "player/PlayerScripts.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <qapf/Environment.h>

namespace ov {

TeamMember::TeamMember(PlayerModel* owner, TeamModel* team) : owner_(owner) {
  set_member_team(team);
}

void TeamMember::set_member_team(TeamModel* team) {
  team_ = team;
  match_ = team ? team->get_match() : nullptr;
  adopted_state_ = team ? team->get_actual_state() : TS_ATTACK;
}

Goal* TeamMember::get_own_goal() const {
  if (!team_) return nullptr;
  return team_->get_own_goal();
}

Goal* TeamMember::get_enemy_goal() const {
  if (!team_) return nullptr;
  return team_->get_enemy_goal();
}

float TeamMember::get_distance_to_own_goal() const {
  // The match is required as well, so a team with goal overrides but no match still measures 0.
  const Goal* goal = team_ && match_ ? get_own_goal() : nullptr;
  return goal ? goal->get_position_2d().distance(member_position_) : 0.0f;
}

float TeamMember::get_distance_to_enemy_goal() const {
  const Goal* goal = team_ && match_ ? get_enemy_goal() : nullptr;
  return goal ? goal->get_position_2d().distance(member_position_) : 0.0f;
}

void TeamMember::update_team_switch(float dt) {
  if (!team_ || !(switch_delay_ > 0.0f)) return;
  const eTeamState state = team_->get_actual_state();
  // The team changed back before the delay ran out. on_team_state_changed returned early and left
  // the countdown running, so it is dropped here without a notice.
  if (adopted_state_ == state) {
    switch_delay_ = 0.0f;
    return;
  }
  switch_delay_ -= dt;
  if (switch_delay_ <= 0.0f) {
    switch_delay_ = 0.0f;
    adopted_state_ = state;
    tTeamMemberNotifyParameter notice(this, state);
    owner_->notify_views(&notice);
  }
}

void TeamMember::on_team_state_changed(eTeamState new_state) {
  if (new_state == adopted_state_) return;
  if (owner_->get_presence() == PlayerModel::PRESENCE_ON_COURT) {
    switch_delay_ = calc_state_change_reaction_time(*owner_, new_state);
    // A player who reacts at once takes the state on his next update.
    if (!(switch_delay_ > 0.0f)) switch_delay_ = 1e-6f;
  } else if (team_) {
    adopted_state_ = team_->get_actual_state();
  }
}

void TeamMember::serialize_member(qapf::tArchive& archive) const {
  if (!archive.out) return;
  archive.write<float>(switch_delay_);
  archive.write<std::int32_t>(adopted_state_);
  archive.write<float>(member_position_.x);
  archive.write<float>(member_position_.y);
  archive.write<std::int32_t>(team_ ? team_->get_instance_id() : -1);
  // The match is held through an interface, so the cast looks for the model behind it; a match
  // that is no model is written as -1.
  const qapf::GenericModel* match = dynamic_cast<const qapf::GenericModel*>(match_);
  archive.write<std::int32_t>(match ? match->get_instance_id() : -1);
}

void TeamMember::deserialize_member(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  switch_delay_ = archive.read<float>();
  adopted_state_ = archive.read<std::int32_t>() == TS_DEFEND ? TS_DEFEND : TS_ATTACK;
  member_position_.x = archive.read<float>();
  member_position_.y = archive.read<float>();
  auto model = [&](std::int32_t id) -> qapf::GenericModel* {
    return id >= 0 && game ? game->get_model(id) : nullptr;
  };
  team_ = dynamic_cast<TeamModel*>(model(archive.read<std::int32_t>()));
  match_ = dynamic_cast<ITeamMatch*>(model(archive.read<std::int32_t>()));
}

}  // namespace ov
