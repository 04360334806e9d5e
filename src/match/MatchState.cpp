/*
 * Runs the entry and exit steps of set pieces and open play, and saves and restores the states.
 * Entering a set piece consumes the designation and hands out attack and defence; leaving it keeps
 * the standard team only if a team was designated in the meantime, and open play drops whatever
 * team is left. The whistle sounds once per arming, and its choice comes from a generator whose
 * draws are counted so that a replay can repeat them.
 */
#include "match/MatchState.h"

#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/ReplayRecord.h"
#include "engine/SoundGroupNotify.h"
#include "match/MatchModel.h"
#include "player/TeamModel.h"

namespace ov {

MatchState::MatchState(MatchModel* match)
    : game_(match ? match->get_environment() : nullptr), match_(match) {}

void MatchState::serialize(qapf::tArchive& archive) {
  archive.write<std::int32_t>(match_ ? match_->get_instance_id() : -1);
}

void MatchState::deserialize(qapf::tArchive& archive) {
  const std::int32_t id = archive.read<std::int32_t>();
  // An id of -1, a missing environment or a model of another class leaves the state with the match
  // it already had.
  MatchModel* found = id >= 0 && game_ ? dynamic_cast<MatchModel*>(game_->get_model(id)) : nullptr;
  if (found) match_ = found;
}

// --- Set pieces ----------------------------------------------------------------

MatchStateStandard::MatchStateStandard(MatchModel* match, std::string name,
                                       std::int32_t whistle_done)
    : MatchState(match), name_(std::move(name)), whistle_done_(whistle_done) {}

void MatchStateStandard::enter() {
  match_->set_clock_running(true);
  TeamModel* team = match_->get_standard_team();
  if (!team)
    raise_invalid_state(__LINE__, __FILE__,
                        "State " + name_ +
                            " should started but no team is select which process the standard "
                            "situation.",
                        name_);
  // Cleared here so that exit() can tell a designation made during this state from the one that
  // started it. Left set, the old team would be kept as if designated again.
  match_->set_designated(false);
  team->set_team_state(TS_ATTACK);
  if (TeamModel* other = match_->get_opponent(team)) other->set_team_state(TS_DEFEND);
  match_->reset_passive_timer();
}

void MatchStateStandard::exit() {
  if (!match_->is_designated()) match_->drop_standard_team();
  match_->reset_passive_timer();
}

void MatchStateStandard::serialize(qapf::tArchive& archive) {
  MatchState::serialize(archive);
  archive.write_string(name_);
  archive.write<std::int32_t>(whistle_done_);
}

void MatchStateStandard::deserialize(qapf::tArchive& archive) {
  MatchState::deserialize(archive);
  name_ = archive.read_string();
  whistle_done_ = replay::read_range(archive, WHISTLE_ARMED, WHISTLE_NEVER, "the whistle flag");
}

void MatchStateStandard::serialize_replay_state(qapf::tArchive& archive) {
  archive.write<float>(spot_x_);
  archive.write<float>(spot_z_);
  archive.write<std::uint32_t>(whistle_draws_);
}

// A set piece whistles a few times a match; far more draws is a damaged count.
constexpr std::uint32_t MAX_WHISTLE_DRAWS = 1u << 20;

void MatchStateStandard::deserialize_replay_state(qapf::tArchive& archive) {
  // All three values are read and checked before a member changes, so a damaged record leaves the
  // spot and the generator as they were.
  const float x = replay::read_finite(archive, "the set piece's spot");
  const float z = replay::read_finite(archive, "the set piece's spot");
  const std::uint32_t draws = archive.read<std::uint32_t>();
  if (draws > MAX_WHISTLE_DRAWS) replay::fail("the whistle's draw count is too large");
  spot_x_ = x;
  spot_z_ = z;
  // The generator is put back by seeding it afresh and repeating the draws: with 5 made and 3
  // saved, it is seeded and drawn three times. Equal counts need no work, which holds only while
  // each draw is counted.
  if (draws != whistle_draws_) {
    whistle_random_.seed(qapf::RandomNumberGenerator::default_seed);
    for (std::uint32_t i = 0; i < draws; ++i) whistle_random_.draw();
    whistle_draws_ = draws;
  }
}

void MatchStateStandard::whistle() {
  if (whistle_done_ != WHISTLE_ARMED) return;
  // Draws up to 1073741823 fall below 0.5 and give the normal whistle, larger ones the short.
  const double r = static_cast<double>(whistle_random_.draw()) / 2147483647.0;
  ++whistle_draws_;
  match_->play_sound(r < 0.5 ? SR_WHISTLE_NORMAL : SR_WHISTLE_SHORT);
  whistle_done_ = WHISTLE_DONE;
}

void MatchStateStandard::rearm_whistle() {
  // WHISTLE_NEVER stays as it is, so such a set piece remains silent.
  if (whistle_done_ == WHISTLE_DONE) whistle_done_ = WHISTLE_ARMED;
}

void MatchStateStandard::set_spot(float x, float z) {
  spot_x_ = x;
  spot_z_ = z;
}

// --- Open play -------------------------------------------------------------------

void MatchStatePlaying::enter() {
  match_->get_ball()->set_in_play(true);
  match_->set_clock_running(true);
  if (match_->get_standard_team()) match_->drop_standard_team();
}

void MatchStatePlaying::exit() {
  match_->get_ball()->set_in_play(false);
}

}  // namespace ov
