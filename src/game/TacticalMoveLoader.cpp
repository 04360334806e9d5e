/*
 * Sets up a computer-played match and stages single tactical moves in it. The loader's constructor
 * finds the first team's move goal and its interpreter once and keeps plain pointers to them, so
 * the game must outlive the loader. Each load then works in a fixed order: match in play, both
 * teams' goals and formation positions, running move cancelled, role players and ball placed, and
 * last the start of the move.
 */
#include "game/TacticalMoveLoader.h"

#include "ai/AgentFactory.h"
#include "ai/AttackTeamGoals.h"
#include "ai/MatchAgentsAI.h"
#include "ai/SituationInterpreter.h"
#include "ai/TacticalMove.h"
#include "ai/TeamAI.h"
#include "ball/BallModel.h"
#include "game/MatchBuilder.h"
#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamFormation.h"
#include "player/TeamModel.h"

#include <algorithm>
#include <stdexcept>

namespace ov::sb {

namespace {

// These ids must match the goals of the team AI; the constructor also checks by dynamic_cast that
// the first one really is an ExecuteMoveGoal.
constexpr std::int32_t GOAL_EXECUTE_MOVE = 7;
constexpr std::int32_t GOAL_DEFEND = 5;

// Maps the flat formation point (x, y) to the ground point (x, 0, y); entries without an actual
// player are skipped.
void place_players_on_positions(const TeamFormation::tPositionList& list) {
  for (const tPosition& entry : list)
    if (entry.actual)
      entry.actual->set_position(Ogre::Vector3(entry.position_2d.x, 0.0f, entry.position_2d.y));
}

// Does nothing when the goal is already current, so a caller that needs fresh agents in that case
// has to reset them itself, as load does.
void make_next_goal(ai::TeamAI& ai, std::int32_t id) {
  if (ai.get_current_goal_id() == id) return;
  ai.reset_agents();
  ai.set_next_goal_id(id);
}

}  // namespace

qapf::SmartPtr<SandboxGame> make_tactical_game(const tMatchSetup& setup) {
  qapf::SmartPtr<SandboxGame> game(new SandboxGame());
  // The set-up is copied before own_agents runs, since own_agents fills just the empty service
  // pointers and a later copy would overwrite them.
  game->match_setup = setup;
  game->match_setup.half_time_length = 600;
  if (!game->match_setup.services.motion_parameters)
    game->match_setup.services.motion_parameters = &staged_motion_data();
  game->own_agents(std::make_unique<ai::AgentFactory>(), std::make_unique<ai::MatchAgentsAI>());
  return game;
}

// The test is case-sensitive and looks at the whole label; load passes meta role name and key
// joined, so a capital in either part counts.
bool role_carries_ball(const std::string& label) {
  return label.find('B') != std::string::npos || label.find('H') != std::string::npos;
}

TacticalMoveLoader::TacticalMoveLoader(SandboxGame& game) : game_(game) {
  MatchModel* match = game.get_match_model();
  if (!match) throw std::runtime_error("The tactical moves need an initialised match");
  attackers_ = match->get_home_team();
  defenders_ = match->get_visitor_team();
  // Each step passes a null on, so a missing team, AI, goal or interpreter ends in the one
  // exception below.
  ai::TeamAI* ai = attackers_ ? ai::team_ai_of(*attackers_) : nullptr;
  execute_ = ai ? dynamic_cast<ai::ExecuteMoveGoal*>(ai->get_goal(GOAL_EXECUTE_MOVE)) : nullptr;
  interpreter_ = execute_ ? execute_->get_interpreter() : nullptr;
  if (!interpreter_) throw std::runtime_error("The first team has no tactical moves");
  interpreter_->set_manual(true);
  if (interpreter_->get_state() == ai::SituationInterpreter::IS_RUNNING) interpreter_->cancel();
}

// The pointers are borrowed: the situations keep owning their moves.
std::vector<ai::TacticalMove*> TacticalMoveLoader::get_moves() const {
  std::vector<ai::TacticalMove*> moves;
  for (const auto& situation : interpreter_->get_situations())
    for (const auto& move : situation->get_moves()) moves.push_back(move.get());
  return moves;
}

bool TacticalMoveLoader::load(ai::TacticalMove& move) {
  // The situations ask for a match in play: a match still in a set piece
  // takes the request with one tick first.
  MatchModel& match = *game_.get_match_model();
  match.request_state(MS_PLAYING);
  if (match.get_current_state_id() != MS_PLAYING) game_.update(game_.get_seconds_per_tick());

  ai::TeamAI& attack = *ai::team_ai_of(*attackers_);
  attack.reset_agents();
  attackers_->set_team_state(TS_ATTACK);
  execute_->set_mode(ai::ExecuteMoveGoal::MODE_RUNNING);
  // When the move goal is already current this changes nothing, which is why the agents are reset
  // separately above.
  make_next_goal(attack, GOAL_EXECUTE_MOVE);
  place_players_on_positions(attackers_->get_formation()->attack_positions);

  ai::TeamAI& defence = *ai::team_ai_of(*defenders_);
  defence.reset_agents();
  defenders_->set_team_state(TS_DEFEND);
  place_players_on_positions(defenders_->get_formation()->defence_positions);
  make_next_goal(defence, GOAL_DEFEND);

  if (interpreter_->get_state() == ai::SituationInterpreter::IS_RUNNING) interpreter_->cancel();
  for (PlayerModel* player : attackers_->get_player_list(TeamModel::PL_UNSORTED))
    if (player->get_current_action_id() != action::AT_NONE) player->stop_current();

  // Role points are given for one direction of play; for the other both coordinates change sign,
  // so (3, -5) becomes (-3, 5).
  const bool mirrored = attackers_->get_play_direction();
  std::vector<PlayerModel*> placed;
  for (const auto& role : move.get_situation().get_roles()) {
    // A role that already has a player keeps him and is not placed again.
    if (role->get_player()) continue;
    Ogre::Vector2 point = role->get_target();
    if (mirrored) point = -point;
    const TeamModel::PlayerList& nearest =
        attackers_->get_player_list(TeamModel::PL_BY_POINT_DISTANCE, point);
    PlayerModel* chosen = nullptr;
    // The list is sorted by distance to this point, so the first player not yet placed is the
    // nearest free one. Without the check one player could be moved to two roles.
    for (PlayerModel* player : nearest)
      if (std::find(placed.begin(), placed.end(), player) == placed.end()) {
        chosen = player;
        break;
      }
    if (!chosen) continue;
    chosen->set_position(Ogre::Vector3(point.x, 0.0f, point.y));
    placed.push_back(chosen);
    if (role_carries_ball(role->get_meta_role_name() + " : " + role->get_key()))
      attackers_->get_ball()->set_ball_holder(chosen);
  }

  // Starting comes last, so that positions and ball holder are already set when the situation is
  // tested.
  return interpreter_->start_move(move, "Could not load situation:\n\n");
}

}  // namespace ov::sb
