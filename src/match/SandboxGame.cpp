/*
 * Hosts a single match: it creates the match model and the player-ball collision model, and stores
 * the play state of the match and its teams for replays. The base game is initialized before the
 * models are added.
 */
#include "match/SandboxGame.h"

#include "match/MatchModel.h"
#include "player/PlayerBallCollisionModel.h"
#include "player/TeamModel.h"

namespace ov {
namespace sb {

SandboxGame::SandboxGame() = default;

SandboxGame::~SandboxGame() {
  // The states are deleted while the match model is still held here, before the pointers are let
  // go.
  if (match_model_) match_model_->delete_states();
  player_ball_collision_model_ = nullptr;
  match_model_ = nullptr;
}

void SandboxGame::initialize(const std::map<std::string, std::string>& parameters) {
  Game::initialize(parameters);
  qapf::SmartPtr<MatchModel> match(new MatchModel(this, match_setup));
  add_model(match.get());
  match_model_ = match;
  player_ball_collision_model_ = create_player_ball_collision_model(this);
  register_collidables();
}

BallModel* SandboxGame::get_ball() {
  return match_model_ ? match_model_->get_ball() : nullptr;
}

void SandboxGame::serialize_replay_state(qapf::tArchive& archive) {
  const bool teams =
      match_model_ && match_model_->get_home_team() && match_model_->get_visitor_team();
  // The flag tells the reader whether any play state follows.
  archive.write<std::uint8_t>(teams ? 1 : 0);
  if (!teams) return;
  match_model_->write_play_state(archive);
  match_model_->get_home_team()->write_play_state(archive);
  match_model_->get_visitor_team()->write_play_state(archive);
}

void SandboxGame::deserialize_replay_state(qapf::tArchive& archive) {
  const bool teams =
      match_model_ && match_model_->get_home_team() && match_model_->get_visitor_team();
  // Checked before any play state is read, so a mismatch leaves the match and teams untouched. Two
  // sides without teams agree, and nothing more is read.
  if ((archive.read<std::uint8_t>() != 0) != teams)
    throw qapf::ArchiveException("match game: the snapshot's teams do not match");
  if (!teams) return;
  match_model_->read_play_state(archive);
  match_model_->get_home_team()->read_play_state(archive);
  match_model_->get_visitor_team()->read_play_state(archive);
}

}  // namespace sb
}  // namespace ov
