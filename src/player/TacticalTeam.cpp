/*
 * Answers the AI's questions about a team by asking the team model and exchanging the players and
 * teams in its answers for their faces; faces passed in are turned back into models first. The
 * list of field players is the one result stored here.
 */
#include "player/TacticalTeam.h"

#include "player/PlayerModel.h"
#include "player/TacticalPlayer.h"
#include "player/TeamModel.h"

namespace ov {

bool TacticalTeam::is_attacking() const {
  return owner_.get_actual_state() == TS_ATTACK;
}

bool TacticalTeam::is_defending() const {
  return owner_.get_actual_state() == TS_DEFEND;
}

bind::ITacticalTeam* TacticalTeam::get_enemy() const {
  return tactical_of(owner_.get_enemy_team());
}

const std::vector<bind::ITacticalPlayer*>& TacticalTeam::get_field_players() const {
  // Every call refills the same vector, and callers get a reference to it: asking again while
  // walking the list invalidates the iterators.
  field_players_.clear();
  for (PlayerModel* p : owner_.get_field_players()) field_players_.push_back(tactical_of(p));
  return field_players_;
}

bind::ITacticalPlayer* TacticalTeam::get_keeper() const {
  return tactical_of(owner_.get_keeper());
}

bind::ITacticalPlayer* TacticalTeam::get_best_pass_partner(bool force) const {
  return tactical_of(owner_.get_best_pass_partner(force));
}

bool TacticalTeam::is_pass_lane_open(const bind::ITacticalPlayer& from,
                                     const bind::ITacticalPlayer& to) const {
  PlayerModel* a = model_of(const_cast<bind::ITacticalPlayer*>(&from));
  PlayerModel* b = model_of(const_cast<bind::ITacticalPlayer*>(&to));
  // A face with no player model behind it counts as an open lane, whereas nearest_to_enemy_goal()
  // answers false for one.
  return !a || !b || owner_.is_pass_lane_open(*a, *b);
}

bool TacticalTeam::get_play_direction() const {
  return owner_.get_play_direction();
}

bool TacticalTeam::nearest_to_enemy_goal(const bind::ITacticalPlayer& player) const {
  const PlayerModel* model = model_of(const_cast<bind::ITacticalPlayer*>(&player));
  return model && owner_.nearest_to_enemy_goal(model, 0.0f);
}

bool TacticalTeam::has_human_players() const {
  return owner_.is_human_controlled();
}

bind::ITacticalTeam* tactical_of(TeamModel* team) {
  return team ? &team->get_tactical() : nullptr;
}

TeamModel* model_of(bind::ITacticalTeam* team) {
  auto* face = dynamic_cast<TacticalTeam*>(team);
  return face ? &face->get_model() : nullptr;
}

}  // namespace ov
