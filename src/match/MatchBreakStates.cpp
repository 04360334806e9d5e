/*
 * Runs the two states between periods. The leaving state stops the clock, starts a fade-out and
 * waits until both teams count nobody on the field or its time is up, then restores stamina and
 * requests the walk-on; its exit advances the period. The walk-on state picks the sides from the
 * phase, so the period must have been advanced before its enter runs. It puts the ball on the
 * centre spot, waits for two full, still teams or its own time limit, and requests the kick-off;
 * its exit hands the left team the standard situation.
 */
#include "match/MatchBreakStates.h"

#include "ball/BallCollector.h"
#include "ball/BallModel.h"
#include "data/PlayerEntry.h"
#include "engine/Fadeable.h"
#include "engine/ReplayRecord.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <algorithm>

namespace ov {

namespace {

float side_sign(const TeamModel& team) {
  return team.get_side() == FS_LEFT ? 1.0f : -1.0f;
}

// A player serving a time penalty stays where he was sent, through the
// break, until the penalty is over.
void take_off_court(TeamModel& team) {
  const float x = team.get_side() == FS_LEFT ? 11.0f : 9.0f;
  for (PlayerModel* player : team.get_players()) {
    if (player->get_presence() != PlayerModel::PRESENCE_ON_COURT ||
        player->is_serving_time_penalty())
      continue;
    team.take_off_field(*player);
    player->set_position(Ogre::Vector3(x, 0.0f, 0.0f));
  }
}

void recover_stamina(TeamModel& team) {
  for (PlayerModel* player : team.get_players()) {
    const db::PlayerEntry& entry = player->get_entry();
    const float most = static_cast<float>(entry.get_status_values().stamina());
    // The gain stops at the player's stamina value: 80 plus a recovery of 30 with a most of 100
    // gives 100.
    player->set_stamina(std::min(player->get_stamina() + entry.get_break_recovery(), most));
  }
}

}  // namespace

// --- Leaving the court -------------------------------------------------------------

void MatchStateLeaveField::enter() {
  match_->set_clock_running(false);
  Fadeable& fade = match_->get_fade();
  fade.mode = Fadeable::FM_OUT;
  fade.level = 0.0f;
  fade.duration = fade_duration_;
  fade.delay = 0.0f;
  fade.elapsed = 0.0f;
  time_limit_ = TIME_LIMIT;
}

void MatchStateLeaveField::update(float dt) {
  TeamModel* home = match_->get_home_team();
  TeamModel* visitor = match_->get_visitor_team();
  time_limit_ -= dt;
  if (time_limit_ <= 0.0f) {
    take_off_court(*visitor);
    take_off_court(*home);
  }
  // take_off_court skips players serving a penalty, so the time limit is tested again here and
  // ends the wait whatever the counts say.
  if ((home->count_players_on_field() == 0 && visitor->count_players_on_field() == 0) ||
      time_limit_ <= 0.0f) {
    recover_stamina(*home);
    recover_stamina(*visitor);
    match_->request_state(MS_GOTOFIELD);
  }
}

void MatchStateLeaveField::exit() {
  match_->advance_period();
}

// time_limit_ is left out of this record: enter sets it, and the replay state carries it.
void MatchStateLeaveField::serialize(qapf::tArchive& archive) {
  MatchState::serialize(archive);
  archive.write<float>(fade_duration_);
  archive.write<float>(reserved_);
}

void MatchStateLeaveField::deserialize(qapf::tArchive& archive) {
  MatchState::deserialize(archive);
  fade_duration_ = archive.read<float>();
  reserved_ = archive.read<float>();
}

void MatchStateLeaveField::serialize_replay_state(qapf::tArchive& archive) {
  archive.write<float>(time_limit_);
}

void MatchStateLeaveField::deserialize_replay_state(qapf::tArchive& archive) {
  time_limit_ = replay::read_finite(archive, "the time limit of leaving the court");
}

// --- Walking on ------------------------------------------------------------------------

void MatchStateGotoField::enter() {
  elapsed_ = 0.0f;
  Fadeable& fade = match_->get_fade();
  fade.mode = Fadeable::FM_IN;
  fade.level = 1.0f;
  fade.duration = fade_duration_;
  fade.delay = 0.0f;
  fade.elapsed = 0.0f;

  // This is a copy, so the phase change reaches the match only through set_status; the sides below
  // are chosen from the same copy.
  tMatchStatus status = match_->get_status();
  if (status.phase == MP_BEFORE_KICKOFF) {
    status.phase = MP_FIRST_HALF;
    match_->set_status(status);
  }
  // Home plays on the left in each first half and on the right in any other phase, which is what
  // makes the teams change ends.
  const bool home_left = status.phase == MP_FIRST_HALF || status.phase == MP_EXTRA_1_FIRST ||
                         status.phase == MP_EXTRA_2_FIRST;
  match_->get_home_team()->set_side(home_left ? FS_LEFT : FS_RIGHT);
  match_->get_visitor_team()->set_side(home_left ? FS_RIGHT : FS_LEFT);
  match_->set_clock_running(false);

  BallModel* ball = match_->get_ball();
  ball->set_ball_holder(nullptr);
  ball->set_walls_enabled(true);
  ball->set_ball_owner(nullptr);
  // Put on the centre spot, not thrown there: swept from the goal it was
  // left in, it met the keeper standing in front of it and went back, tick
  // after tick.
  ball->place_at_rest(Ogre::Vector3::ZERO);
  time_limit_ = TIME_LIMIT;
}

void MatchStateGotoField::place_team(TeamModel& team) {
  const float s = side_sign(team);
  if (PlayerModel* keeper = team.get_keeper()) {
    keeper->set_position(Ogre::Vector3(0.0f, 0.0f, 19.0f * s));
    if (keeper->may_play() && keeper->get_presence() != PlayerModel::PRESENCE_ON_COURT)
      team.put_on_field(*keeper);
  }
  const TeamModel::PlayerList& field = team.get_field_players();
  // One number is drawn for each player who may play and none for the others, so this order and
  // the skip decide which draw a player gets.
  for (auto it = field.rbegin(); it != field.rend(); ++it) {
    PlayerModel* player = *it;
    if (!player->may_play()) continue;
    if (player->get_presence() != PlayerModel::PRESENCE_ON_COURT) team.put_on_field(*player);
    const float x = team.get_formation_position(*player, TeamModel::FK_ADOPTED).position_2d.x;
    // A draw from 0 to 2147483647 gives r from 0 to 1, so z lies 1 to 5 from the centre line on
    // the team's own half: r = 0.5 gives 3 on the left and -3 on the right.
    const double r = static_cast<double>(match_->get_random_generator().draw()) / 2147483647.0;
    player->set_position(Ogre::Vector3(x, 0.0f, static_cast<float>(s * (1.0 + 4.0 * r))));
  }
}

void MatchStateGotoField::update(float dt) {
  TeamModel* home = match_->get_home_team();
  TeamModel* visitor = match_->get_visitor_team();
  time_limit_ -= dt;
  if (time_limit_ <= 0.0f) {
    place_team(*home);
    place_team(*visitor);
    match_->request_state(MS_KICKOFF);
  }
  BallModel* ball = match_->get_ball();
  // A ball more than 1 away from the centre spot is put back; the squared length serves because
  // the limit is 1.
  if (ball->get_position_2d().squaredLength() > 1.0f) ball->place_at_rest(Ogre::Vector3::ZERO);
  // With a count other than 7 on either side, the kick-off waits for the time limit.
  if (home->count_players_on_field() == 7 && visitor->count_players_on_field() == 7 &&
      home->count_moving_players_on_field() == 0 && visitor->count_moving_players_on_field() == 0)
    match_->request_state(MS_KICKOFF);
}

void MatchStateGotoField::exit() {
  TeamModel* home = match_->get_home_team();
  TeamModel* visitor = match_->get_visitor_team();
  // enter gives one of the teams FS_LEFT, so null is left only for sides changed since then.
  TeamModel* left = home->get_side() == FS_LEFT      ? home
                    : visitor->get_side() == FS_LEFT ? visitor
                                                     : nullptr;
  match_->set_standard_situation_team(left);
  match_->reset_passive_timer();
}

void MatchStateGotoField::serialize(qapf::tArchive& archive) {
  MatchState::serialize(archive);
  archive.write<float>(fade_duration_);
  archive.write<float>(elapsed_);
}

void MatchStateGotoField::deserialize(qapf::tArchive& archive) {
  MatchState::deserialize(archive);
  fade_duration_ = archive.read<float>();
  elapsed_ = archive.read<float>();
}

void MatchStateGotoField::serialize_replay_state(qapf::tArchive& archive) {
  archive.write<float>(time_limit_);
}

void MatchStateGotoField::deserialize_replay_state(qapf::tArchive& archive) {
  time_limit_ = replay::read_finite(archive, "the time limit of walking on");
}

}  // namespace ov
