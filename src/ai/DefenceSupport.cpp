/*
 * Stateless helpers that read the player's team, ball and match and answer with a neutral value
 * when one of them is absent, so that goals can call them without checks of their own. Plane
 * positions are Vector2 with y holding the world's z.
 */
#include "ai/DefenceSupport.h"

#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "engine/Goal.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

namespace ov::ai::support {

float side_sign(const PlayerModel& player) {
  const TeamModel* team = player.get_team();
  return team && team->get_side() == FS_RIGHT ? -1.0f : 1.0f;
}

Ogre::Vector2 own_goal_position(const PlayerModel& player) {
  const TeamModel* team = player.get_team();
  if (const ov::Goal* goal = team ? team->get_own_goal() : nullptr) return goal->get_position_2d();
  // Reached when there is no team or the team has no goal to give.
  return Ogre::Vector2(0.0f, 20.0f * side_sign(player));
}

Ogre::Vector2 formation_position(const PlayerModel& player) {
  TeamModel* team = player.get_team();
  if (!team || !team->get_formation()) return Ogre::Vector2::ZERO;
  return team->get_formation_position(player, TeamModel::FK_ADOPTED).position_2d;
}

void face_movement(PlayerModel& player) {
  LookatInterestManager& look = player.get_look_at();
  // Whoever locked the gaze keeps it, as the time-penalty goal does while the player waits.
  if (look.is_locked()) return;
  look.look_at_movement_direction();
  look.update();
}

PlayerAgentAI* agent(PlayerModel& player) {
  return agent_of(player);
}

void move_to(PlayerModel& player, const Ogre::Vector2& target, int locomotion, bool flag) {
  player.get_motion().move_to(
      qomgal::tTransform(Ogre::Vector3(target.x, 0.0f, target.y), Ogre::Quaternion::IDENTITY),
      locomotion, flag);
}

PlayerModel* ball_holder(const PlayerModel& player) {
  const BallModel* ball = player.get_ball();
  // A holder that is not a PlayerModel gives null too, just like a loose ball.
  return ball ? dynamic_cast<PlayerModel*>(ball->get_ball_holder()) : nullptr;
}

std::int32_t match_state(const PlayerModel& player) {
  const ITeamMatch* match = player.get_match();
  return match ? match->get_current_state_id() : MS_NONE;
}

}  // namespace ov::ai::support
