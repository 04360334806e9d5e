/*
 * Builds a match and its player-ball contact model on top of the basic game, holds them until the
 * game goes, and carries changed match tunables through replay snapshots. The match is handed
 * match_setup as it is constructed, so the set-up and the agents from own_agents have to be in
 * place by then. The two replay methods must mirror each other field by field, because reading
 * relies on the order alone.
 */
#include "game/SandboxGame.h"

#include "engine/ReplayRecord.h"
#include "match/MatchAgents.h"
#include "match/MatchModel.h"
#include "player/PlayerAgent.h"
#include "player/PlayerBallCollisionModel.h"
#include "player/TeamModel.h"

#include <qapf/Archive.h>

#include <istream>

namespace ov {
namespace sb {

SandboxGame::SandboxGame() = default;

SandboxGame::~SandboxGame() {
  // The agents are members and go after this body, so they are still there while the match deletes
  // its states.
  if (match_model_) match_model_->delete_states();
  player_ball_collision_model_ = nullptr;
  match_model_ = nullptr;
}

void SandboxGame::own_agents(std::unique_ptr<IAgentFactory> agents,
                             std::unique_ptr<IMatchAgents> match_agents) {
  agents_ = std::move(agents);
  match_agents_ = std::move(match_agents);
  if (!match_setup.services.agents) match_setup.services.agents = agents_.get();
  if (!match_setup.services.match_agents) match_setup.services.match_agents = match_agents_.get();
}

void SandboxGame::initialize(const std::map<std::string, std::string>& parameters) {
  Game::initialize(parameters);
  qapf::SmartPtr<MatchModel> match(new MatchModel(this, match_setup));
  add_model(match.get());
  match_model_ = match;
  player_ball_collision_model_ = create_player_ball_collision_model(this);
  register_collidables();
}

void SandboxGame::serialize_replay_state(qapf::tArchive& archive) {
  Game::serialize_replay_state(archive);
  if (!archive.out || !match_model_ || !match_model_->get_home_team()) return;
  const tMatchTunables& t = match_model_->get_home_team()->get_tunables();
  // Default tunables write nothing, and the reader recognises that by the end of the stream, so
  // these values must stay the last part of a snapshot.
  if (t == tMatchTunables()) return;
  for (float value : {t.idle_stamina_gain_per_second_max, t.idle_stamina_gain_per_second_min,
                      t.stamina_deduct_run_per_second, t.stamina_deduct_sprint_per_second})
    archive.write<float>(value);
  replay::write_flag(archive, t.always_fail_goals);
  archive.write<std::int32_t>(t.goal_fail_type);
}

void SandboxGame::deserialize_replay_state(qapf::tArchive& archive) {
  Game::deserialize_replay_state(archive);
  if (!archive.in) return;
  tMatchTunables t;
  if (archive.in->peek() != std::char_traits<char>::eof()) {
    for (float* value : {&t.idle_stamina_gain_per_second_max, &t.idle_stamina_gain_per_second_min,
                         &t.stamina_deduct_run_per_second, &t.stamina_deduct_sprint_per_second})
      *value = replay::read_finite(archive, "a tunable of the match");
    t.always_fail_goals = replay::read_flag(archive, "the forced goal failures");
    t.goal_fail_type = archive.read<std::int32_t>();
  }
  if (!match_model_) return;
  // Both teams take the values written from the home team; a snapshot without them puts the
  // defaults back.
  for (TeamModel* team : {match_model_->get_home_team(), match_model_->get_visitor_team()})
    if (team) team->set_tunables(t);
}

BallModel* SandboxGame::get_ball() {
  return match_model_ ? match_model_->get_ball() : nullptr;
}

}  // namespace sb
}  // namespace ov
