/*
 * Moves players directly to the positions that penalties and seven-metre throws call for, without
 * any walking. start_seven_meter stores the throw it is given, and is_seven_meter_ready measures
 * against that throw's spots, so the first must run before the second can report true. The penalty
 * methods do nothing for a player without a team.
 */
#include "match/MatchAgents.h"

#include "ball/BallModel.h"
#include "match/SevenMeter.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

namespace ov {

namespace {

// 1 for the left team, whose half has positive z, and -1 for the right one or for a player without
// a team.
float side_sign(const PlayerModel& player) {
  const TeamModel* team = player.get_team();
  return team && team->get_side() == FS_LEFT ? 1.0f : -1.0f;
}

}  // namespace

void StandInMatchAgents::send_off(PlayerModel& player) {
  TeamModel* team = player.get_team();
  if (!team) return;
  team->take_off_field(player);
  player.set_position(Ogre::Vector3(11.0f, 0.0f, 3.0f * side_sign(player)));
}

void StandInMatchAgents::end_time_penalty(PlayerModel& player) {
  TeamModel* team = player.get_team();
  if (!team) return;
  if (player.get_statistics().disqualification) {
    // Off for good: a team-mate from the bench takes his place.
    team->take_off_field(player);
    team->remove_field_player(&player);
    team->replace_disqualified(player);
    return;
  }
  player.set_position(Ogre::Vector3(9.5f, 0.0f, side_sign(player)));
  // Listed again too: the change of ends leaves a serving player unlisted.
  team->return_from_time_penalty(player);
}

void StandInMatchAgents::start_seven_meter(PlayerModel& player, eSevenMeterRole role,
                                           SevenMeter& throw_sequence) {
  // Kept as a borrowed pointer, so the throw must outlive the readiness checks made against it.
  throw_sequence_ = &throw_sequence;
  const Ogre::Vector2 spot =
      role == SMR_KEEPER ? throw_sequence.get_keeper_spot() : throw_sequence.get_throw_spot();
  // The spot is two-dimensional; its y becomes the world's z.
  player.set_position(Ogre::Vector3(spot.x, 0.0f, spot.y));
  BallModel* ball = throw_sequence.get_ball();
  if (role == SMR_THROWER && ball && ball->get_ball_holder() != &player)
    ball->set_ball_holder(&player);
}

bool StandInMatchAgents::is_seven_meter_ready(PlayerModel& player, eSevenMeterRole role) {
  if (!throw_sequence_) return false;
  const Ogre::Vector2 spot =
      role == SMR_KEEPER ? throw_sequence_->get_keeper_spot() : throw_sequence_->get_throw_spot();
  return player.get_position_2d().distance(spot) < READY_DISTANCE;
}

void StandInMatchAgents::reset_agents(TeamModel& team) {
  for (PlayerModel* player : team.get_field_players()) player->get_agent().clear_goal();
}

}  // namespace ov
