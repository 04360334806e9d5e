/*
 * Passes the actions' questions and reports on to the match a player belongs to. Each entry point
 * tries the match as a MatchModel first and as an IActionMatch second, by dynamic_cast. A match
 * that is neither gives level -1, counts nothing and judges no foul.
 */
#include "player/actions/ActionMatch.h"

#include "match/BasicGame.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"

namespace ov {
namespace action {

namespace {

// Returns a reference into the caller's record, so the increment lands there; a value outside the
// first two cases counts as blocks.
std::int32_t& counter_of(tTeamMatchStatus& status, eTeamCounter counter) {
  switch (counter) {
    case TC_THROWS:
      return status.throws;
    case TC_BLOCK_ATTEMPTS:
      return status.block_attempts;
    default:
      return status.blocks;
  }
}

}  // namespace

int match_level(const PlayerModel& player) {
  ITeamMatch* match = player.get_match();
  if (auto* model = dynamic_cast<MatchModel*>(match)) return model->get_setup().difficulty;
  if (auto* stand_in = dynamic_cast<IActionMatch*>(match)) return stand_in->get_level();
  return -1;
}

void count_for_team(const PlayerModel& player, const TeamModel& team, eTeamCounter counter) {
  ITeamMatch* match = player.get_match();
  if (auto* model = dynamic_cast<MatchModel*>(match)) {
    // This is a copy: the increment reaches the match only through set_status below. Teams are
    // told apart by address, and one that is neither home nor visitor changes no counter.
    tMatchStatus status = model->get_status();
    if (&team == model->get_home_team())
      ++counter_of(status.home, counter);
    else if (&team == model->get_visitor_team())
      ++counter_of(status.visitor, counter);
    model->set_status(status);
  } else if (auto* stand_in = dynamic_cast<IActionMatch*>(match)) {
    stand_in->count_for_team(team, counter);
  }
}

namespace {

// Fouls waiting for their judgement, a fraction of a second each: the
// scheduled call carries a slot number, small enough for the callback to
// need no memory of its own.
constexpr std::size_t PENDING_FOULS = 64;
tFoulParams& pending_foul(std::size_t slot) {
  static tFoulParams fouls[PENDING_FOULS];
  return fouls[slot % PENDING_FOULS];
}

}  // namespace

void judge_foul_later(PlayerModel& player, const tFoulParams& foul, float delay) {
  BasicGame* game = player.get_game();
  ITeamMatch* match = player.get_match();
  if (!game || !match) return;
  if (auto* model = dynamic_cast<MatchModel*>(match)) {
    model->judge_foul_later(foul, delay);
  } else if (auto* stand_in = dynamic_cast<IActionMatch*>(match)) {
    static std::size_t next_slot = 0;
    // Slots are reused in a ring: call 1 takes slot 0, call 64 slot 63, call 65 slot 0 again, so a
    // foul must be judged before 64 more are queued.
    const std::size_t slot = next_slot++ % PENDING_FOULS;
    pending_foul(slot) = foul;
    game->get_schedule_manager().schedule(
        delay, [stand_in, slot] { stand_in->on_foul(pending_foul(slot)); });
  }
}

}  // namespace action
}  // namespace ov
