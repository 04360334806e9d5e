/*
 * Watches a match from outside and turns what it sees into figures for both teams: shots and how
 * they ended, possessions, fouls, passes, running, idle players and narrow attacks. observe runs
 * the watch methods in a fixed order once a tick; they compare the match with what was stored the
 * tick before, partly per player in players_. A shot is opened by count_shot when the ball leaves
 * the hand and closed by resolve_pending once its end is known. finish has to follow the last
 * tick. With an events file, the same steps also write log lines.
 */
#include "MatchTally.h"

#include "action/Catch.h"
#include "action/Hold.h"
#include "action/Pass.h"
#include "action/Throw.h"
#include "ai/AttackTeamGoals.h"
#include "ai/PlayerAgentAI.h"
#include "ai/Situation.h"
#include "ai/SituationInterpreter.h"
#include "ai/TacticalMove.h"
#include "ai/TeamAI.h"
#include "ball/BallModel.h"
#include "engine/CourtGeometry.h"
#include "engine/Goal.h"
#include "match/MatchModel.h"
#include "match/MatchSetPieceStates.h"
#include "match/MatchSevenMeterStates.h"
#include "match/SevenMeterGame.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"
#include "player/PlayerCollision.h"
#include "player/PlayerModel.h"
#include "player/SweptSphere.h"
#include "player/TacticalPlayer.h"
#include "player/TeamFormation.h"
#include "player/TeamModel.h"

#include <qomgal/AnimationTrack.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace matchsim {

namespace {

// The goal area's straight part spans |x| <= 1.5 m; wider than this a
// close shot comes from the wing.
constexpr float WING_ACROSS = 5.0f;
constexpr float BACK_COURT_DISTANCE = 9.0f;
// A fast break: a shot this soon after winning the ball, with at most this
// many outfield defenders nearer the goal.
constexpr float FAST_BREAK_SECONDS = 10.0f;
constexpr int FAST_BREAK_DEFENDERS = 2;
// A shot is settled (goal, save or miss) within these seconds.
constexpr float SHOT_SECONDS = 3.0f;
// A foot whose leg's lowest bone is this low stands on the floor (m).
constexpr float FOOT_ON_FLOOR = 0.2f;

// A missing AI, a goal of another type and a goal without an interpreter all come out as null,
// because dynamic_cast passes a null pointer on as null. Callers need just one test.
const ov::ai::TacticalMove* running_move(ov::TeamModel& team) {
  ov::ai::TeamAI* ai = ov::ai::team_ai_of(team);
  auto* goal =
      ai ? dynamic_cast<ov::ai::ExecuteMoveGoal*>(ai->get_goal(ov::ai::TG_EXECUTE_MOVE)) : nullptr;
  return goal && goal->get_interpreter() ? goal->get_interpreter()->get_running_move() : nullptr;
}

// Whether a tactical move of the team drives the player.
bool in_tactical_move(ov::TeamModel& team, ov::PlayerModel& player) {
  const ov::ai::TacticalMove* move = running_move(team);
  if (!move) return false;
  // Roles refer to tactical players, so each is mapped to its player model before the comparison.
  // One chain with the player in its role is enough.
  for (const auto& chain : move->get_chains())
    if (ov::model_of(chain->get_role().get_player()) == &player) return true;
  return false;
}

}  // namespace

const char* get_zone_name(int zone) {
  static const char* const names[SZ_COUNT] = {"back court", "wing", "pivot", "seven metres",
                                              "fast break"};
  return zone >= 0 && zone < SZ_COUNT ? names[zone] : "?";
}

std::int32_t tTeamTally::total_shots() const {
  std::int32_t n = 0;
  for (std::int32_t s : shots) n += s;
  return n;
}

// The order of the tests decides. A shot from 10 m, taken 6 seconds after winning the ball with
// two defenders nearer the goal, is a fast break; the same shot after 12 seconds is from the back
// court. From 7 m, 5.5 m across is the wing and 2 m across the pivot. Exactly 9 m counts as back
// court and exactly 5 m across as pivot.
int classify_shot(float distance_to_goal, float across, int defenders_nearer_goal,
                  float seconds_since_won) {
  if (seconds_since_won <= FAST_BREAK_SECONDS && defenders_nearer_goal <= FAST_BREAK_DEFENDERS)
    return SZ_FAST_BREAK;
  if (distance_to_goal >= BACK_COURT_DISTANCE) return SZ_BACK_COURT;
  return std::fabs(across) > WING_ACROSS ? SZ_WING : SZ_PIVOT;
}

// The current state and passive-play time are taken over at once, so the first observe does not
// mistake the state the match is already in for a change.
MatchTally::MatchTally(ov::MatchModel& match) : match_(match) {
  match_.add_listener(this);
  last_state_ = match_.get_current_state_id();
  last_passive_ = match_.get_status().passive_time_left;
  // If the file cannot be opened, events_ is null and the tally carries on as if no file had been
  // asked for.
  if (const char* path = std::getenv("MATCHSIM_EVENTS")) events_ = std::fopen(path, "w");
}

// The match must still exist here. Without the removal it would go on calling a listener that is
// gone.
MatchTally::~MatchTally() {
  match_.remove_listener(this);
  if (events_) std::fclose(events_);
}

// Gives the index into teams_: 0 for home, 1 for visitors, -1 for null or a foreign team. A result
// that may be -1 has to be tested before the cast to an unsigned index.
int MatchTally::index_of(const ov::TeamModel* team) const {
  if (!team) return -1;
  if (team == match_.get_home_team()) return 0;
  return team == match_.get_visitor_team() ? 1 : -1;
}

void MatchTally::on_warning(ov::PlayerModel* player) {
  log_punishment("warning", player);
}

void MatchTally::on_time_penalty(ov::PlayerModel* player) {
  // The suspension is counted whether or not there is an events file; log_punishment does nothing
  // without one.
  const int i = player ? index_of(player->get_team()) : -1;
  if (i >= 0) ++teams_[static_cast<std::size_t>(i)].suspensions;
  log_punishment("suspension", player);
}

void MatchTally::on_disqualification(ov::PlayerModel* player) {
  log_punishment("disqualification", player);
}

void MatchTally::log_punishment(const char* what, ov::PlayerModel* player) {
  if (!events_ || !player || !player->get_team()) return;
  std::fprintf(events_, "punish t%7.1f %s %s %s\n", static_cast<double>(time_),
               player->get_team()->get_country_code().c_str(),
               player->get_entry().get_short_name().c_str(), what);
}

// Writes one line when a hold takes effect, which is the tick a player is in the holding phase
// with somebody held and was not the tick before. Runs just with an events file, so it prints
// without testing events_. The records are walked in the order in which watch_throws made them,
// and the walk stops if there are more players than records.
void MatchTally::watch_holds() {
  std::size_t k = 0;
  for (ov::TeamModel* team : {match_.get_home_team(), match_.get_visitor_team()}) {
    if (!team) continue;
    for (ov::PlayerModel* p : team->get_players()) {
      if (k == players_.size()) return;
      tPlayerWatch& w = players_[k++];
      const auto* hold =
          p->get_current_action_id() == ov::action::AT_HOLD
              ? dynamic_cast<const ov::action::Hold*>(p->get_action(ov::action::AT_HOLD))
              : nullptr;
      const bool holding =
          hold && hold->get_phase() == ov::action::Hold::PHASE_HOLDING && hold->get_held();
      if (holding && !w.holding) {
        // The play as the referee saw it when the hold took hold: the tick
        // before, while it waited (the held body is pulled after).
        ov::action::tHoldPlay play = ov::action::Hold::read_play(*p, *hold->get_held());
        if (w.hold_waiting) {
          play.has_ball = w.play_ball;
          play.goal_distance = w.play_distance;
          play.speed_at_goal = w.play_speed;
          play.way_free = w.play_free;
          play.holder_ahead = w.play_ahead;
          play.holder_aside = w.play_aside;
        }
        const float ahead = play.holder_ahead;
        auto* agent = ov::ai::agent_of(*p);
        const bool human = team->is_human_controlled();
        std::fprintf(events_,
                     "hold t%7.1f %s %s %s level %d goal %d ball %d dist %.2f speed %.2f "
                     "free %d ahead %.2f aside %.2f past %d variant %d seven %d\n",
                     static_cast<double>(time_), team->get_country_code().c_str(),
                     p->get_entry().get_short_name().c_str(), human ? "human" : "computer",
                     match_.get_setup().difficulty,
                     agent ? static_cast<int>(agent->get_current_goal_id()) : -1,
                     play.has_ball ? 1 : 0, static_cast<double>(play.goal_distance),
                     static_cast<double>(play.speed_at_goal), play.way_free ? 1 : 0,
                     static_cast<double>(ahead), static_cast<double>(play.holder_aside),
                     ov::action::Hold::is_past_holder(play) ? 1 : 0, hold->get_variant(),
                     hold->is_foul() ? 1 : 0);
      }
      w.holding = holding;
      // Stored after the comparison above, so in the tick the hold takes effect hold_waiting and
      // the play figures still describe the tick before. Moving this up would log the play after
      // the held body has already been pulled.
      w.hold_waiting =
          hold && hold->get_phase() == ov::action::Hold::PHASE_WAITING && hold->get_held();
      if (w.hold_waiting) {
        const ov::action::tHoldPlay play = ov::action::Hold::read_play(*p, *hold->get_held());
        w.play_ball = play.has_ball;
        w.play_distance = play.goal_distance;
        w.play_speed = play.speed_at_goal;
        w.play_free = play.way_free;
        w.play_ahead = play.holder_ahead;
        w.play_aside = play.holder_aside;
      }
    }
  }
}

void MatchTally::observe(float dt) {
  time_ += dt;
  const ov::tMatchStatus& status = match_.get_status();
  // teams_ still holds last tick's goals here, so a difference means that somebody scored. The
  // lines below bring it up to date, before the pending shot is judged against it.
  if (events_ && (teams_[0].goals != status.home.goals || teams_[1].goals != status.visitor.goals))
    std::fprintf(events_, "score t%7.1f %d:%d\n", static_cast<double>(time_), status.home.goals,
                 status.visitor.goals);
  teams_[0].goals = status.home.goals;
  teams_[1].goals = status.visitor.goals;
  // Updated just while the shoot-out runs. Its last score stays in place afterwards, so a throw
  // still pending when the state changes can be judged.
  if (ov::SevenMeterGame* shootout = running_shootout())
    shootout_goals_ = {{shootout->get_home_goals(), shootout->get_visitor_goals()}};
  // The order matters. watch_state looks at the passive-play time of the tick before. watch_aim
  // precedes watch_throws, so a ball released now is first followed in the next tick. watch_throws
  // creates the player records that watch_players and watch_holds index, and it times a shot
  // against the possession before watch_possession can change it.
  watch_state();
  if (events_) watch_restart_phase();
  watch_aim();
  watch_throws();
  watch_pending(dt);
  watch_players(dt);
  if (events_) watch_holds();
  watch_moves();
  watch_possession();
  watch_width(dt);
  bodies_.observe(dt, time_, events_);

  const int state = match_.get_current_state_id();
  // A shoot-out is play too, as long as its attempts go on.
  int attempts = -1;
  if (state == ov::MS_7MDECISION)
    if (const auto* decision =
            dynamic_cast<const ov::MatchState7MDecision*>(match_.get_state(ov::MS_7MDECISION)))
      if (const ov::SevenMeterGame* shootout = decision->get_shootout())
        attempts = shootout->get_attempts();
  // A new attempt restarts the stuck clock just as open play does. Outside a shoot-out attempts is
  // -1 and cannot count as movement.
  const bool shootout_moved = attempts >= 0 && attempts != shootout_attempts_;
  shootout_attempts_ = attempts;
  if (state == ov::MS_PLAYING || status.phase == ov::MP_OVER || shootout_moved) {
    out_of_play_ = 0.0f;
    stuck_now_ = false;
  } else {
    out_of_play_ += dt;
    // stuck_now_ makes a long stoppage count once. It is cleared when play, a new attempt or the
    // end of the match resets the clock, after which another stoppage can count.
    if (out_of_play_ > STUCK_SECONDS && !stuck_now_) {
      stuck_now_ = true;
      ++stuck_;
      if (events_) {
        ov::BallModel* ball = match_.get_ball();
        const Ogre::Vector3 b = ball ? ball->get_position() : Ogre::Vector3::ZERO;
        std::fprintf(events_, "stuck t%7.1f state %d ball %.2f %.2f %.2f",
                     static_cast<double>(time_), state, static_cast<double>(b.x),
                     static_cast<double>(b.y), static_cast<double>(b.z));
        // Who holds the ball and what he does: a pass still turning to its
        // receiver shows "turning".
        if (auto* holder =
                ball ? dynamic_cast<ov::PlayerModel*>(ball->get_ball_holder()) : nullptr) {
          auto* pass = holder->get_current_action_id() == ov::action::AT_PASS
                           ? dynamic_cast<ov::action::Pass*>(holder->get_current_action())
                           : nullptr;
          auto* agent = ov::ai::agent_of(*holder);
          std::fprintf(events_, " holder %s goal %d next %d action %d%s",
                       holder->get_entry().get_short_name().c_str(),
                       agent ? static_cast<int>(agent->get_current_goal_id()) : -1,
                       agent ? static_cast<int>(agent->get_next_goal_id()) : -1,
                       static_cast<int>(holder->get_current_action_id()),
                       pass && !pass->is_oriented() ? " turning" : "");
        }
        std::fprintf(events_, "\n");
      }
    }
  }
  // Kept for the next tick's watch_state, which needs the countdown as it stood before the
  // whistle.
  last_passive_ = status.passive_time_left;
}

void MatchTally::watch_state() {
  const int state = match_.get_current_state_id();
  if (state == last_state_) return;
  // Called before last_state_ changes, because the line it writes is about the state that has just
  // ended.
  log_restart();
  // A new state may bring a new seven-metre throw, so the mark that one has been counted is
  // cleared.
  seven_counted_ = false;
  if (state != ov::MS_PLAYING) {
    set_piece_since_ = state;
    pass_giver_ = nullptr;
  }
  const int awarded = index_of(match_.get_standard_team());
  // A pass nobody touched went out: the throw-in or goal throw is the
  // other team's.
  if (pass_out_giver_ && last_state_ == ov::MS_PLAYING &&
      (state == ov::MS_THROWIN || state == ov::MS_GOALTHROW)) {
    const ov::BallModel* ball = match_.get_ball();
    const int giver = index_of(pass_out_giver_->get_team());
    // Example: a home player passes, the ball crosses the line and the visitors get the throw-in.
    // He is still the last toucher and the award went to the other team, so home gets one
    // untouched pass out. Had a defender touched the ball, the last toucher would differ and
    // nothing would be counted.
    if (ball && ball->get_last_toucher() == pass_out_giver_ && giver >= 0 && awarded >= 0 &&
        awarded != giver)
      ++teams_[static_cast<std::size_t>(giver)].untouched_passes_out;
  }
  if (state != ov::MS_PLAYING) pass_out_giver_ = nullptr;
  // An award counts just when it interrupts open play. A change from one set piece to another adds
  // no foul, so a single whistle is not counted twice.
  if (awarded >= 0 && last_state_ == ov::MS_PLAYING) {
    tTeamTally& against = teams_[static_cast<std::size_t>(1 - awarded)];
    if (events_ && (state == ov::MS_7MTHROW || state == ov::MS_FREETHROW))
      std::fprintf(events_, "whistle t%7.1f %s for %d\n", static_cast<double>(time_),
                   state == ov::MS_7MTHROW ? "seven" : "free", awarded);
    if (state == ov::MS_7MTHROW) {
      ++teams_[static_cast<std::size_t>(awarded)].seven_metres;
      ++against.fouls;
    } else if (state == ov::MS_FREETHROW) {
      // The passive-play countdown ran out: a whistle, not a foul. The
      // free-throw state knows; the countdown may be reset by then.
      const auto* free_throw =
          dynamic_cast<const ov::MatchStateFreeThrow*>(match_.get_state(ov::MS_FREETHROW));
      // Two signs of passive play are accepted: the countdown was at its end the tick before, or
      // the free-throw state says so itself. Otherwise a free throw counts as a foul by the team
      // that did not get it.
      if (last_passive_ <= 0.1f || (free_throw && free_throw->is_passive_award()))
        ++against.passive_play;
      else
        ++against.fouls;
    }
  }
  last_state_ = state;
}

// Runs at each change of state. It writes the line for the stoppage that ended, then notes the
// time, the ball's place and empty phases for the state that begins, open play included.
void MatchTally::log_restart() {
  // Each stop of play: when it began, how long it stood, where the ball was.
  if (!events_) return;
  ov::BallModel* ball = match_.get_ball();
  const Ogre::Vector3 b = ball ? ball->get_position() : Ogre::Vector3::ZERO;
  if (last_state_ != ov::MS_PLAYING && last_state_ != 0) {
    std::fprintf(events_, "restart t%7.1f state %d lasted %5.1f from %.2f %.2f to %.2f %.2f phases",
                 static_cast<double>(restart_since_), last_state_,
                 static_cast<double>(time_ - restart_since_), static_cast<double>(restart_ball_.x),
                 static_cast<double>(restart_ball_.y), static_cast<double>(b.x),
                 static_cast<double>(b.z));
    for (float at : restart_phases_)
      if (at < 0.0f)
        std::fprintf(events_, " -");
      else
        std::fprintf(events_, " %.1f", static_cast<double>(at));
    std::fprintf(events_, "\n");
  }
  restart_since_ = time_;
  restart_ball_ = Ogre::Vector2(b.x, b.z);
  // -1 stands for a phase not reached yet; the log prints it as "-".
  restart_phases_.fill(-1.0f);
}

void MatchTally::watch_restart_phase() {
  // When the set piece first reached each of its phases.
  int phase = -1;
  switch (match_.get_current_state_id()) {
    case ov::MS_KICKOFF:
      if (const auto* s =
              dynamic_cast<const ov::MatchStateKickoff*>(match_.get_state(ov::MS_KICKOFF)))
        phase = s->get_phase();
      break;
    case ov::MS_THROWIN:
      if (const auto* s =
              dynamic_cast<const ov::MatchStateThrowin*>(match_.get_state(ov::MS_THROWIN)))
        phase = s->get_phase();
      break;
    case ov::MS_GOALTHROW:
      if (const auto* s =
              dynamic_cast<const ov::MatchStateDropping*>(match_.get_state(ov::MS_GOALTHROW)))
        phase = s->get_phase();
      break;
    case ov::MS_FREETHROW:
      if (const auto* s =
              dynamic_cast<const ov::MatchStateFreeThrow*>(match_.get_state(ov::MS_FREETHROW)))
        phase = s->get_phase();
      break;
    default:
      break;
  }
  // Stores the time just once per phase. If the set piece began at 100.0 s and is first seen in
  // phase 2 at 103.5 s, entry 2 becomes 3.5 and stays so. A phase that passes between two looks
  // stays at -1, and one beyond the array is ignored.
  if (phase >= 0 && phase < static_cast<int>(restart_phases_.size()) &&
      restart_phases_[static_cast<std::size_t>(phase)] < 0.0f)
    restart_phases_[static_cast<std::size_t>(phase)] = time_ - restart_since_;
}

void MatchTally::watch_throws() {
  // A shot counts when the ball leaves the hand of a thrower: a throw
  // stopped before the release (a hold, a whistle) is none.
  ov::BallModel* ball = match_.get_ball();
  auto* holder = ball ? dynamic_cast<ov::PlayerModel*>(ball->get_ball_holder()) : nullptr;
  std::size_t k = 0;
  for (ov::TeamModel* team : {match_.get_home_team(), match_.get_visitor_team()}) {
    if (!team) continue;
    for (ov::PlayerModel* p : team->get_players()) {
      // The first call makes a record for each player in the order of this walk. From then on a
      // record belongs to a player by his place in it, so the other methods that index players_
      // have to walk the teams and their lists in the same order.
      if (k == players_.size()) {
        tPlayerWatch fresh;
        fresh.spot = p->get_position_2d();
        players_.push_back(fresh);
      }
      tPlayerWatch& w = players_[k++];
      const std::int32_t now = p->get_current_action_id();
      // Last tick's action counts too, since the action may already have ended in the tick in
      // which the ball is first seen out of the hand.
      const bool throwing = now == ov::action::AT_THROW || w.action == ov::action::AT_THROW;
      // A release means that this player held the ball last tick and nobody holds it now. A ball
      // that goes straight from one holder to another within a tick is not one.
      if (w.held && ball && !ball->get_ball_holder()) {
        if (match_.get_current_state_id() == ov::MS_PLAYING) {
          if (throwing && !p->is_keeper() && foot_in_attacked_area(*p))
            ++teams_[static_cast<std::size_t>(index_of(team))].throws_from_area;
          // Remembers who let go of the ball without throwing at the goal, for watch_state to find
          // passes that go out untouched. A throw at the goal clears it.
          pass_out_giver_ = throwing ? nullptr : p;
          // 2 stands for a pass or another release. For a throw, shot_by runs a few lines below
          // and changes it to 1, so the two steps must stay in this order.
          last_release_ = 2;
          if (now == ov::action::AT_PASS || w.action == ov::action::AT_PASS)
            measure_pass(*p, teams_[static_cast<std::size_t>(index_of(team))], w);
          if (events_) note_pass(*p);
        }
        if (throwing) {
          shot_by(*p);
          start_aim_watch();
        }
      }
      if (events_ && w.action == ov::action::AT_CATCH && now != ov::action::AT_CATCH)
        log_failed_catch(*p);
      if (now == ov::action::AT_PASS) {
        auto* pass = dynamic_cast<ov::action::Pass*>(p->get_action(ov::action::AT_PASS));
        // Refreshed just while the pass action runs, so the value is still there when the release
        // is seen a tick after the action ended.
        if (pass) w.pass_immediate = pass->is_immediate();
        // The first tick of a pass: w.action still holds the previous action. The angle and the
        // agent's goal are noted now so that the log can set the start of the pass against its
        // release.
        if (w.action != ov::action::AT_PASS) {
          w.pass_ticks = 0;
          w.pass_start_off = pass_off_angle(*p, w.pass_immediate);
          const auto* agent = ov::ai::agent_of(*p);
          w.pass_goal = agent ? agent->get_current_goal_id() : -1;
        }
        ++w.pass_ticks;
      }
      // Written last for each player, because the tests above compare the present with the tick
      // before.
      w.action = now;
      w.held = holder == p;
    }
  }

  // A seven-metre throw of the match counts once it is thrown (the whistle
  // may take the ball from a fouled shooter before: no throw).
  if (!ball) return;
  const int state = match_.get_current_state_id();
  if (state == ov::MS_7MTHROW) {
    auto* seven = dynamic_cast<ov::MatchState7M*>(match_.get_state(ov::MS_7MTHROW));
    const int taker = index_of(match_.get_standard_team());
    // The throw stays marked as thrown for more than one tick, so seven_counted_ keeps it from
    // being counted again until the state changes.
    if (seven && seven->is_running() && seven->get_seven_meter().is_thrown() && taker >= 0 &&
        !seven_counted_) {
      count_shot(taker, SZ_SEVEN_METRES);
      start_aim_watch();
      seven_counted_ = true;
    }
  }
  // The shoot-out's throws leave the hand without a throw action; its
  // attempts all run in one state: each release counts.
  if (!holder && last_held_ && last_holder_team_ >= 0 && !seven_counted_ &&
      state == ov::MS_7MDECISION) {
    count_shot(last_holder_team_, SZ_SEVEN_METRES);
    start_aim_watch();
  }
  // Stored at the end for the next tick, when the ball may have no holder and the thrower's team
  // could no longer be read from it.
  last_held_ = holder != nullptr;
  last_holder_team_ = holder ? index_of(holder->get_team()) : -1;
}

void MatchTally::start_aim_watch() {
  ov::BallModel* ball = match_.get_ball();
  if (!ball || ball->get_ball_holder()) return;
  const Ogre::Vector3 aim = ball->get_target();
  aim_.active = std::fabs(aim.x) < 1.5f && aim.y > 0.0f && aim.y < 2.0f &&
                std::fabs(std::fabs(aim.z) - 20.0f) < 0.01f;
  aim_.aim = aim;
  aim_.position = ball->get_position();
  aim_.velocity = ball->get_velocity();
  aim_.age = 0.0f;
}

void MatchTally::watch_aim() {
  if (!aim_.active) return;
  ov::BallModel* ball = match_.get_ball();
  // The age grows by the ball's own tick, the same step that the predicted flight below uses.
  aim_.age += ov::BALL_TICK;
  if (!ball || ball->get_ball_holder() || aim_.age > 3.0f) {
    aim_.active = false;
    return;
  }
  // The tick's free flight: the move at the last velocity.
  const Ogre::Vector3 from = aim_.position;
  const Ogre::Vector3 to = from + aim_.velocity * ov::BALL_TICK;
  const float z = aim_.aim.z;
  // The signs of the two distances to the goal plane show whether this tick's flight reaches or
  // crosses it. The second test keeps the division below from being by zero when the ball does not
  // move along the court.
  if ((from.z - z) * (to.z - z) <= 0.0f && from.z != to.z) {
    // Finds the crossing point by proportion. With the plane at 20, a flight from 19.8 to 20.2
    // crosses halfway; if it also went from x 1.0 to 1.2, it crosses at 1.1, and an aim at x 1.0
    // was missed by 0.1 m sideways.
    const Ogre::Vector3 at = from + (to - from) * ((z - from.z) / (to.z - from.z));
    aim_errors_.push_back(Ogre::Vector2(at.x - aim_.aim.x, at.y - aim_.aim.y).length());
    aim_heights_.push_back(at.y - aim_.aim.y);
    aim_.active = false;
    return;
  }
  // Anything met on the way (a keeper, a defender, a post) ends the watch.
  if (ball->get_position().distance(to) > 0.01f) {
    // The ball is more than a centimetre from where free flight would have put it, so the crossing
    // would no longer tell anything about the aim, and no error is recorded.
    aim_.active = false;
    return;
  }
  // The real position and velocity are taken over each tick, so changes of velocity in flight do
  // not pile up in the prediction.
  aim_.position = ball->get_position();
  aim_.velocity = ball->get_velocity();
}

void MatchTally::log_failed_catch(ov::PlayerModel& catcher) {
  auto* c = dynamic_cast<ov::action::Catch*>(catcher.get_action(ov::action::AT_CATCH));
  // Called once the catch action has ended, so its outcome is final. A caught ball needs no line.
  if (!c || c->get_outcome() == ov::action::Catch::CO_CAUGHT) return;
  std::fprintf(events_, "catch t%7.1f failed: %s", static_cast<double>(time_),
               ov::action::Catch::outcome_name(c->get_outcome()));
  if (pass_receiver_ == &catcher && pass_giver_)
    std::fprintf(events_, " (the pass's receiver; nearest %.2f m at %.2f m high)",
                 static_cast<double>(pass_nearest_), static_cast<double>(pass_nearest_height_));
  std::fprintf(events_, "\n");
}

namespace {

// The catch clip that carries the giver's pass on; none before his catch
// chose one.
const ov::movement::tTrajectoryDependantMotionSpaceLeafNode* pass_on_leaf(ov::PlayerModel& giver) {
  const auto* taking =
      dynamic_cast<const ov::action::Catch*>(giver.get_action(ov::action::AT_CATCH));
  return taking && taking->is_motion_started() ? taking->get_chosen().leaf : nullptr;
}

}  // namespace

// Gives the angle in degrees between the way to the receiver and the way the pass leaves the
// giver, from 0 upwards. -1 means that it cannot be measured: there is no receiver, no motion
// controller, or the two stand within a millimetre of each other and no direction exists.
float MatchTally::pass_off_angle(ov::PlayerModel& giver, bool immediate) {
  auto* pass = dynamic_cast<ov::action::Pass*>(giver.get_action(ov::action::AT_PASS));
  ov::PlayerModel* receiver = pass ? pass->get_params().receiver : nullptr;
  const ov::movement::MotionController* body = giver.get_motion_controller();
  if (!receiver || !body) return -1.0f;
  const Ogre::Vector2 to = receiver->get_position_2d() - giver.get_position_2d();
  if (to.squaredLength() < 1e-6f) return -1.0f;
  const Ogre::Quaternion& root = body->get_root_transform().orientation;
  // A plain pass is taken to leave along the body's heading. A pass straight from a catch leaves
  // in the direction of the catch clip instead, if a clip was chosen and has a direction.
  float leaves = ov::movement::heading_of_orientation(root);
  if (const auto* leaf = immediate ? pass_on_leaf(giver) : nullptr) {
    const Ogre::Vector2 d = ov::action::Catch::pass_direction(*leaf, root);
    if (!d.isZeroLength()) leaves = ov::movement::degrees_of_direction(d);
  }
  // The difference is wrapped before its size is taken, so two headings on either side of the
  // point where the angle turns over are not read as far apart.
  return std::fabs(ov::movement::wrap_degrees(ov::movement::degrees_of_direction(to) - leaves));
}

void MatchTally::measure_pass(ov::PlayerModel& giver, tTeamTally& tally,
                              const tPlayerWatch& watch) {
  const float off = pass_off_angle(giver, watch.pass_immediate);
  // An angle that could not be measured leaves the pass out of the figures altogether, the number
  // of passes included.
  if (off < 0.0f) return;
  ++tally.passes;
  if (watch.pass_immediate) ++tally.catch_passes;
  if (off > 25.0f) {
    ++tally.passes_off;
    if (events_) {
      // The pointers are used without a test here because pass_off_angle gave no -1, which it does
      // when the pass, its receiver or the giver's motion controller is missing.
      auto* pass = dynamic_cast<ov::action::Pass*>(giver.get_action(ov::action::AT_PASS));
      ov::PlayerModel* receiver = pass->get_params().receiver;
      const ov::movement::MotionController* body = giver.get_motion_controller();
      const ov::movement::MotionController* other = receiver->get_motion_controller();
      const auto* clip = pass->get_clip();
      // The action that released it (the pass, or the catch clip carrying
      // it) and its clip.
      const auto* leaf = watch.pass_immediate ? pass_on_leaf(giver) : nullptr;
      const char* clip_name = leaf                            ? leaf->resource->track->name.c_str()
                              : clip && clip->resource->track ? clip->resource->track->name.c_str()
                                                              : "-";
      std::fprintf(
          events_,
          "pass_off t%7.1f %s %s %.0f deg action %s clip %s goal %s at start %.0f after %d "
          "ticks immediate %d first %d quick %d clip %.0f/%.0f speed %.1f receiver %.1f m at "
          "%.1f m/s\n",
          static_cast<double>(time_), giver.get_team()->get_country_code().c_str(),
          giver.get_entry().get_short_name().c_str(), static_cast<double>(off),
          watch.pass_immediate ? "catch-pass" : "pass", clip_name,
          ov::ai::get_agent_goal_name(watch.pass_goal), static_cast<double>(watch.pass_start_off),
          watch.pass_ticks, watch.pass_immediate ? 1 : 0, pass->get_params().first ? 1 : 0,
          pass->get_params().quick ? 1 : 0,
          static_cast<double>(clip ? clip->direction_angle : -1.0f),
          static_cast<double>(clip ? clip->move_angle : -1.0f),
          static_cast<double>(body ? body->get_mover().get_velocity().length() : 0.0f),
          static_cast<double>(receiver->get_position_2d().distance(giver.get_position_2d())),
          static_cast<double>(other ? other->get_mover().get_velocity().length() : 0.0f));
    }
  }
  // Taken from each measured pass, also those within the 25 degrees that still count as on line.
  tally.worst_pass_angle = std::max(tally.worst_pass_angle, off);
}

// Starts the record of one pass: its giver and receiver, an empty list of touches and a nearest
// distance so large that the first look replaces it. It runs just with an events file, so these
// fields serve the log and no figure may be built on them.
void MatchTally::note_pass(ov::PlayerModel& giver) {
  auto* pass = dynamic_cast<ov::action::Pass*>(giver.get_action(ov::action::AT_PASS));
  ov::PlayerModel* receiver = pass ? pass->get_params().receiver : nullptr;
  auto* agent = ov::ai::agent_of(giver);
  const Ogre::Vector2 from = giver.get_position_2d();
  const Ogre::Vector2 to = receiver ? receiver->get_position_2d() : from;
  pass_receiver_ = receiver;
  pass_giver_ = &giver;
  last_toucher_ = &giver;
  pass_touches_[0] = 0;
  pass_nearest_ = 1e9f;
  pass_nearest_height_ = 0.0f;
  // snprintf cuts the text off at the size of the buffer and ends it with a zero.
  std::snprintf(last_pass_, sizeof last_pass_, "goal %d from %.1f %.1f to %.1f %.1f d %.1f",
                agent ? static_cast<int>(agent->get_current_goal_id()) : -1,
                static_cast<double>(from.x), static_cast<double>(from.y), static_cast<double>(to.x),
                static_cast<double>(to.y), static_cast<double>(from.distance(to)));
}

void MatchTally::shot_by(ov::PlayerModel& shooter) {
  ov::TeamModel* team = shooter.get_team();
  const int i = index_of(team);
  ov::Goal* goal = team ? team->get_enemy_goal() : nullptr;
  if (i < 0 || !goal) return;
  const int state = match_.get_current_state_id();
  // The seven-metre throw of a match counts when it is thrown (watch_throws);
  // a shooter fouled in his throw loses the ball to the whistle.
  if (state == ov::MS_7MTHROW) return;
  if (state == ov::MS_7MDECISION) {
    if (!seven_counted_) count_shot(i, SZ_SEVEN_METRES);
    seven_counted_ = state == ov::MS_7MTHROW;
    return;
  }
  // 1 marks the possession's last release as a shot, which keeps watch_possession from counting a
  // turnover when the other team takes the ball next.
  last_release_ = 1;
  pass_giver_ = nullptr;
  const Ogre::Vector2 at = shooter.get_position_2d();
  const Ogre::Vector2 target = goal->get_position_2d();
  const float distance = at.distance(target);
  // Counts the field players of the other team on court who stand closer to the goal than the
  // shooter. The keeper is left out; counting him would make fast breaks rarer.
  int nearer = 0;
  if (ov::TeamModel* enemy = team->get_enemy_team())
    for (ov::PlayerModel* d : enemy->get_field_players())
      if (d->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT && !d->is_keeper() &&
          d->get_position_2d().distance(target) < distance)
        ++nearer;
  const int zone = classify_shot(distance, at.x, nearer, time_ - possession_start_);
  count_shot(i, zone);
  // Asked now, while the move that led to the shot may still be running.
  const bool tactical = in_tactical_move(*team, shooter);
  if (tactical)
    ++teams_[static_cast<std::size_t>(i)].tactical_shots[static_cast<std::size_t>(zone)];
  if (events_) log_shot(shooter, zone, distance, at.x, nearer, tactical);
}

void MatchTally::log_shot(ov::PlayerModel& shooter, int zone, float distance, float across,
                          int nearer, bool tactical) {
  ov::TeamModel* team = shooter.get_team();
  auto* agent = ov::ai::agent_of(shooter);
  // A shooter who has just left the court has no formation position.
  int position = 0;
  if (team) {
    const auto& field = team->get_field_players();
    if (std::find(field.begin(), field.end(), &shooter) != field.end())
      position = team->get_formation_position(shooter, ov::TeamModel::FK_ADOPTED).identifier;
  }
  std::fprintf(events_, "shot t%7.1f %s pos%d %-12s %s d%4.1f x%5.1f near%d into%5.1f ",
               static_cast<double>(time_), team ? team->get_country_code().c_str() : "-", position,
               agent ? ov::ai::get_agent_goal_name(agent->get_current_goal_id()) : "-",
               tactical ? "move" : "free", static_cast<double>(distance),
               static_cast<double>(across), nearer, static_cast<double>(time_ - possession_start_));
  std::fprintf(events_, "%s", get_zone_name(zone));
  ov::TeamModel* enemy = team ? team->get_enemy_team() : nullptr;
  ov::PlayerModel* keeper = enemy ? enemy->get_keeper() : nullptr;
  ov::Goal* goal = team ? team->get_enemy_goal() : nullptr;
  if (keeper && goal) {
    const Ogre::Vector2 k = keeper->get_position_2d() - goal->get_position_2d();
    std::fprintf(events_, " keeper \"%s\" at %.2f %.2f sta %.0f shooter sta %.0f",
                 keeper->get_entry().get_short_name().c_str(), static_cast<double>(k.x),
                 static_cast<double>(k.y), static_cast<double>(keeper->get_stamina()),
                 static_cast<double>(shooter.get_stamina()));
  }
  // Where the ball is sent (across the goal, height) and the throw's drawn
  // failure (-1 on target, else woodwork 0, keeper 1, wide 2).
  if (ov::BallModel* ball = match_.get_ball()) {
    const Ogre::Vector3 aim = ball->get_target();
    auto* shot = dynamic_cast<ov::action::Throw*>(shooter.get_action(ov::action::AT_THROW));
    std::fprintf(events_, " aim %.2f %.2f fail %d speed %.1f", static_cast<double>(aim.x),
                 static_cast<double>(aim.y), shot ? shot->get_last_failure() : -9,
                 static_cast<double>(ball->get_velocity().length()));
  }
  std::fprintf(events_, "\n");
}

void MatchTally::log_outcome(const char* outcome) {
  if (events_) std::fprintf(events_, "  -> %s\n", outcome);
}

void MatchTally::watch_possession() {
  // Possession changes hands just in open play. A team that gets the ball at a set piece is
  // noticed as soon as one of its players holds the ball after play has resumed.
  if (match_.get_current_state_id() != ov::MS_PLAYING) return;
  ov::BallModel* ball = match_.get_ball();
  // Keeps the shortest distance between the ball in flight and the receiver, measured along the
  // floor, and the ball's height at that moment. log_failed_catch prints both.
  if (ball && pass_giver_ && pass_receiver_ && !ball->get_ball_holder()) {
    const float d = ball->get_position_2d().distance(pass_receiver_->get_position_2d());
    if (d < pass_nearest_) {
      pass_nearest_ = d;
      pass_nearest_height_ = ball->get_position().y;
    }
  }
  // Adds one letter each time the last toucher changes after a pass: "MD" means that a team-mate
  // touched the ball and then a defender.
  if (ball && pass_giver_ && ball->get_last_toucher() != last_toucher_) {
    last_toucher_ = ball->get_last_toucher();
    auto* toucher = dynamic_cast<ov::PlayerModel*>(ball->get_last_toucher());
    const ov::PlayerModel* giver = pass_giver_;
    const std::size_t n = std::strlen(pass_touches_);
    // Needs room for the letter and the closing zero. Once the buffer is full, further touches are
    // dropped.
    if (toucher && n + 1 < sizeof pass_touches_) {
      pass_touches_[n] = toucher == pass_receiver_                  ? 'R'
                         : toucher->get_team() == giver->get_team() ? 'M'
                                                                    : 'D';
      pass_touches_[n + 1] = 0;
    }
  }
  auto* holder = ball ? dynamic_cast<ov::PlayerModel*>(ball->get_ball_holder()) : nullptr;
  const int team = holder ? index_of(holder->get_team()) : -1;
  // Somebody else has touched the ball and it is held again, so the earlier pass can no longer go
  // out untouched.
  if (holder && ball && ball->get_last_toucher() != pass_out_giver_) pass_out_giver_ = nullptr;
  // A ball in flight has no holder and changes nothing, so a pass within a team keeps the
  // possession running.
  if (team < 0 || team == possession_team_) return;
  // Example: the home team passes and a visitor holds the ball next. last_release_ is 2, so home
  // gets a turnover and the visitors a possession. After a shot it is 1 and just the possession is
  // added. At the first possession of the match there is no earlier team to charge.
  if (possession_team_ >= 0 && last_release_ != 1)
    ++teams_[static_cast<std::size_t>(possession_team_)].turnovers;
  if (events_ && possession_team_ >= 0) {
    // How the last possession ended: the last release in play (a shot, a
    // pass, none), the last set piece since it began (a match state id, 0
    // for none), and after a pass, the pass and who touched the ball then
    // (R its receiver, M a team-mate, D a defender).
    const char* how = last_release_ == 1 ? "shot" : last_release_ == 2 ? "pass" : "hand";
    std::fprintf(events_, "possession t%7.1f lasted %5.1f after %s set piece %d %s touched %s\n",
                 static_cast<double>(time_), static_cast<double>(time_ - possession_start_), how,
                 set_piece_since_, last_release_ == 2 ? last_pass_ : "",
                 last_release_ == 2 ? pass_touches_ : "");
    pass_giver_ = nullptr;
  }
  // Cleared for the new possession: no release yet and no set piece. The clock that shot_by reads
  // for fast breaks starts anew as well.
  last_release_ = 0;
  set_piece_since_ = 0;
  possession_team_ = team;
  possession_start_ = time_;
  ++teams_[static_cast<std::size_t>(team)].possessions;
}

void MatchTally::watch_players(float dt) {
  const bool open_play = match_.get_current_state_id() == ov::MS_PLAYING;
  std::size_t k = 0;
  for (ov::TeamModel* team : {match_.get_home_team(), match_.get_visitor_team()}) {
    if (!team) continue;
    tTeamTally& tally = teams_[static_cast<std::size_t>(index_of(team))];
    for (ov::PlayerModel* p : team->get_players()) {
      // Indexed without a size test: watch_throws ran earlier in the same tick and made the
      // records that this walk needs.
      tPlayerWatch& w = players_[k++];
      const Ogre::Vector2 at = p->get_position_2d();
      // The running figures leave out the keeper and players serving a suspension. The tests for
      // standing still further down use the presence on court instead, so the keeper is included
      // there.
      const bool on_court = p->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT &&
                            p->get_task() != ov::PlayerModel::PT_KEEPER &&
                            !match_.is_serving_time_penalty(*p);
      if (on_court && dt > 0.0f) {
        tally.court_seconds += static_cast<double>(dt);
        const float step = at.distance(w.last);
        // A step faster than any runner is a placement, not running.
        // A step beyond a sprint (9 m/s) is written out with what moved him
        // (the module carrying him, and the separation's push).
        if (events_ && w.on_court && w.open_play && open_play && step > 9.0f * dt)
          if (const ov::movement::MotionController* body = p->get_motion_controller())
            std::fprintf(events_,
                         "step t%7.1f %s %s %.2f m action %d %s blend %.2f mover %.1f m/s "
                         "push %.2f m\n",
                         static_cast<double>(time_), team->get_country_code().c_str(),
                         p->get_entry().get_short_name().c_str(), static_cast<double>(step),
                         static_cast<int>(p->get_current_action_id()),
                         body->get_current() == &body->get_mover() ? "mover" : "clip",
                         static_cast<double>(body->get_blend_weight()),
                         static_cast<double>(body->get_mover().get_velocity().length()),
                         static_cast<double>(p->get_separation_push().length()));
        w.seconds += static_cast<double>(dt);
        // At 30 ticks a second the limits are 0.4 m a step for 12 m/s and about 0.17 m for 5 m/s.
        // A step of 0.2 m is 6 m/s and counts as distance and as fast distance; one of 0.5 m is 15
        // m/s and adds no distance.
        if (w.on_court && step < 12.0f * dt) {
          w.metres += static_cast<double>(step);
          tally.distance += static_cast<double>(step);
          if (step > 5.0f * dt) tally.fast_distance += static_cast<double>(step);
        } else if (w.on_court && w.open_play && open_play) {
          // Counted as a jump just when both this tick and the last were open play, since players
          // are also placed by the game around set pieces.
          ++tally.jumps;
          tally.longest_jump = std::max(tally.longest_jump, step);
          if (events_)
            std::fprintf(events_, "jump t%7.1f %s %s %.2f m action %d\n",
                         static_cast<double>(time_), team->get_country_code().c_str(),
                         p->get_entry().get_short_name().c_str(), static_cast<double>(step),
                         static_cast<int>(p->get_current_action_id()));
        }
      }
      // The body's acceleration across the floor: its speed from last
      // tick's step against the step before.
      const bool measuring = on_court && w.on_court && w.open_play && open_play && dt > 0.0f;
      if (measuring) {
        // Needs the position of the tick before, which is why measuring asks that he was on court
        // in open play then as well.
        const Ogre::Vector2 velocity = (at - w.last) / dt;
        // w.measured says that the stored velocity is from the tick right before. Speeds of 12 m/s
        // or more come from placements and would give meaningless accelerations.
        if (w.measured && velocity.length() < 12.0f && w.velocity.length() < 12.0f) {
          // The length of the change in velocity, so a turn at constant speed counts too. Going
          // from 3.0 to 3.5 m/s within 1/30 s is 15 m/s2.
          const float change = (velocity - w.velocity).length() / dt;
          const bool speeding = velocity.squaredLength() > w.velocity.squaredLength();
          // Speeding up and slowing down have limits of their own; a tick of equal speed, such as
          // a pure turn, is judged by the braking limit.
          const float limit = speeding ? ACCEL_LIMIT : BRAKE_LIMIT;
          ++tally.accel_ticks;
          tally.accel_most = std::max(tally.accel_most, change);
          if (change > limit + ACCEL_SLACK) {
            ++tally.accel_over;
            if (events_)
              if (const ov::movement::MotionController* body = p->get_motion_controller())
                std::fprintf(events_,
                             "accel t%7.1f %s %s %.1f m/s2 %s action %d %s push %.2f m "
                             "speed %.1f -> %.1f\n",
                             static_cast<double>(time_), team->get_country_code().c_str(),
                             p->get_entry().get_short_name().c_str(), static_cast<double>(change),
                             speeding ? "up" : "down", static_cast<int>(p->get_current_action_id()),
                             body->get_current() == &body->get_mover() ? "mover" : "clip",
                             static_cast<double>(p->get_separation_push().length()),
                             static_cast<double>(w.velocity.length()),
                             static_cast<double>(velocity.length()));
          }
        }
        // Over 1/6 s: against the velocity WINDOW_TICKS ticks before,
        // counted when no other body pushed him meanwhile.
        const bool pushed = p->get_separation_push() != Ogre::Vector3::ZERO;
        // Counts the ticks in a row without a push. It has to exceed the window's length, so that
        // no push lies between the two velocities compared.
        w.unpushed = pushed ? 0 : w.unpushed + 1;
        // The window is a ring: the slot about to be overwritten holds the velocity from
        // WINDOW_TICKS ticks ago. In a ring of five, tick 7 reads slot 2, written at tick 2, and
        // then stores its own velocity there.
        const int slot = w.window_count % WINDOW_TICKS;
        if (w.window_count >= WINDOW_TICKS && w.unpushed > WINDOW_TICKS &&
            velocity.length() < 12.0f && w.window[slot].length() < 12.0f) {
          const float change =
              (velocity - w.window[slot]).length() / (dt * static_cast<float>(WINDOW_TICKS));
          tally.window_most = std::max(tally.window_most, change);
          if (change > WINDOW_LIMIT) {
            ++tally.window_over;
            if (events_)
              if (const ov::movement::MotionController* body = p->get_motion_controller())
                std::fprintf(events_, "accel6 t%7.1f %s %s %.1f m/s2 action %d %s\n",
                             static_cast<double>(time_), team->get_country_code().c_str(),
                             p->get_entry().get_short_name().c_str(), static_cast<double>(change),
                             static_cast<int>(p->get_current_action_id()),
                             body->get_current() == &body->get_mover() ? "mover" : "clip");
          }
        }
        w.window[slot] = velocity;
        ++w.window_count;
        w.velocity = velocity;
      }
      // A break in the measuring empties the ring, so velocities from before and after it are not
      // compared. It takes WINDOW_TICKS new entries before the window is judged again.
      if (!measuring) w.window_count = 0;
      w.measured = measuring;
      // These are stored after the comparisons above, and before the early continue below, so they
      // are brought up to date for players who moved as well.
      w.on_court = on_court;
      w.open_play = open_play;
      w.last = at;
      // A player serving a suspension sits by the bench: he waits, he is
      // not frozen.
      if (!open_play || p->get_presence() != ov::PlayerModel::PRESENCE_ON_COURT ||
          match_.is_serving_time_penalty(*p) || at.squaredDistance(w.spot) > 0.01f) {
        // The spot is where he came to rest, not last tick's position, so slow drifting adds up:
        // once he is more than 0.1 m away (0.01 squared) the clock restarts. frozen is not cleared
        // here, so a player counts as frozen at most once.
        w.spot = at;
        w.still = 0.0f;
        w.idle = false;
        w.keeper_idle = false;
        continue;
      }
      w.still += dt;
      if (p == team->get_keeper()) {
        tally.keeper_longest_still = std::max(tally.keeper_longest_still, w.still);
        // One count per spell: keeper_idle stays set until he moves away from his spot or play
        // stops.
        if (w.still >= KEEPER_IDLE_SECONDS && !w.keeper_idle) {
          w.keeper_idle = true;
          ++tally.keeper_idle_spells;
          if (events_)
            std::fprintf(events_, "idle_keeper t%7.1f %s at %.1f %.1f\n",
                         static_cast<double>(time_), team->get_country_code().c_str(),
                         static_cast<double>(at.x), static_cast<double>(at.y));
        }
      }
      // A holder is reported once per spell. The keeper is left out, and a player who gets the
      // ball after standing still for long enough is reported at once, because the clock runs from
      // when he came to rest.
      if (w.still > HOLDER_IDLE_SECONDS && !w.idle && p->holds_ball() &&
          p->get_task() != ov::PlayerModel::PT_KEEPER) {
        w.idle = true;
        ++tally.idle_holds;
        if (events_) {
          auto* agent = ov::ai::agent_of(*p);
          std::fprintf(events_, "idle_holder t%7.1f %s %s goal %d action %d at %.1f %.1f\n",
                       static_cast<double>(time_), team->get_country_code().c_str(),
                       p->get_entry().get_short_name().c_str(),
                       agent ? static_cast<int>(agent->get_current_goal_id()) : -1,
                       static_cast<int>(p->get_current_action_id()), static_cast<double>(at.x),
                       static_cast<double>(at.y));
        }
      }
      // The keeper is not left out here. The mark makes a player add one to the count however
      // often he freezes.
      if (w.still > FROZEN_SECONDS && !w.frozen) {
        w.frozen = true;
        ++frozen_;
        if (events_) {
          auto* agent = ov::ai::agent_of(*p);
          std::fprintf(events_, "frozen t%7.1f %s %s goal %d action %d at %.1f %.1f\n",
                       static_cast<double>(time_), team->get_country_code().c_str(),
                       p->get_entry().get_short_name().c_str(),
                       agent ? static_cast<int>(agent->get_current_goal_id()) : -1,
                       static_cast<int>(p->get_current_action_id()), static_cast<double>(at.x),
                       static_cast<double>(at.y));
        }
      }
    }
  }
}

void MatchTally::watch_moves() {
  std::size_t k = 0;
  for (ov::TeamModel* team : {match_.get_home_team(), match_.get_visitor_team()}) {
    const void* running = nullptr;
    ov::ai::TeamAI* ai = team ? ov::ai::team_ai_of(*team) : nullptr;
    auto* goal = ai ? dynamic_cast<ov::ai::ExecuteMoveGoal*>(ai->get_goal(ov::ai::TG_EXECUTE_MOVE))
                    : nullptr;
    const ov::ai::TacticalMove* move =
        goal && goal->get_interpreter() ? goal->get_interpreter()->get_running_move() : nullptr;
    running = move;
    // A move counts when it differs from the one seen last tick, so it is counted at its start and
    // not while it goes on. The stored pointer is just compared, not followed, and may outlive its
    // move.
    if (running && running != running_moves_[k]) {
      ++teams_[k].tactical_moves;
      if (events_) {
        // Where the team's players stand, in the frame of the attacked goal
        // at z = +20 (the ball holder first).
        ov::BallModel* ball = match_.get_ball();
        auto* holder = ball ? dynamic_cast<ov::PlayerModel*>(ball->get_ball_holder()) : nullptr;
        ov::Goal* goal_at = team->get_enemy_goal();
        // Mirrors both axes for a team that attacks the goal at -20, so moves of both teams can be
        // compared. A player at (3, -12) is then written as (-3, 12).
        const float flip = goal_at && goal_at->get_position_2d().y < 0.0f ? -1.0f : 1.0f;
        std::fprintf(events_, "move t%7.1f %s \"%s.%s\"", static_cast<double>(time_),
                     team->get_country_code().c_str(), move->get_situation().get_name().c_str(),
                     move->get_name().c_str());
        if (holder) {
          const Ogre::Vector2 h = holder->get_position_2d() * flip;
          std::fprintf(events_, " holder %.1f %.1f", static_cast<double>(h.x),
                       static_cast<double>(h.y));
        }
        std::fprintf(events_, " players");
        for (ov::PlayerModel* p : team->get_field_players()) {
          const Ogre::Vector2 at = p->get_position_2d() * flip;
          std::fprintf(events_, " %.1f,%.1f", static_cast<double>(at.x), static_cast<double>(at.y));
        }
        std::fprintf(events_, "\n");
      }
    }
    // Stored for a missing team too, as null, so that the index stays in step with the teams.
    running_moves_[k++] = running;
  }
}

void MatchTally::count_shot(int team, int zone) {
  // A shot follows the last one before its end was seen (a quick rebound,
  // the shoot-out's next throw): the last one ends first.
  if (pending_.team >= 0) resolve_pending();
  ++teams_[static_cast<std::size_t>(team)].shots[static_cast<std::size_t>(zone)];
  if (events_ && zone == SZ_SEVEN_METRES) {
    const ov::TeamModel* thrower = team == 0 ? match_.get_home_team() : match_.get_visitor_team();
    std::fprintf(events_, "seven t%7.1f %s\n", static_cast<double>(time_),
                 thrower ? thrower->get_country_code().c_str() : "-");
  }
  pending_.zone = zone;
  // -1 marks a shot of the match itself, which is judged by the match score. In a shoot-out it
  // holds the team's shoot-out goals before this throw.
  pending_.shootout_goals_before =
      running_shootout() ? shootout_goals_[static_cast<std::size_t>(team)] : -1;
  pending_.team = team;
  pending_.age = 0.0f;
  // The team's goals as of the start of this tick; the shot counts as scored once the score is
  // above this number.
  pending_.goals_before = teams_[static_cast<std::size_t>(team)].goals;
  pending_.keeper_touched = false;
  pending_.blocked = false;
  pending_.through_keeper = false;
}

// Follows the one open shot and gathers what it met: a touch by the keeper, a path through his
// body, a block by another defender. It closes the shot as soon as it is a goal or the keeper
// holds the ball, and otherwise when its time is up.
void MatchTally::watch_pending(float dt) {
  if (pending_.team < 0) return;
  pending_.age += dt;
  ov::TeamModel* keeping = pending_.team == 0 ? match_.get_visitor_team() : match_.get_home_team();
  ov::PlayerModel* keeper = keeping ? keeping->get_keeper() : nullptr;
  ov::BallModel* ball = match_.get_ball();
  // The shoot-out has its own keepers.
  if (ov::SevenMeterGame* shootout = running_shootout()) {
    // Reads the keeper who faces the throwing team, and the shoot-out's own ball, in place of the
    // match's.
    keeper = pending_.team == 0 ? shootout->get_visitor_keeper() : shootout->get_home_keeper();
    ball = shootout->get_ball();
  }
  // Once set, the touch stays noted, even if the ball then comes off a post or another player and
  // the last toucher changes.
  if (keeper && ball)
    pending_.keeper_touched = pending_.keeper_touched || ball->get_ball_holder() == keeper ||
                              ball->get_last_toucher() == keeper;
  // The test against the body's triangles is costly, so it stops after the first hit and is
  // skipped once the keeper has touched the ball or while somebody holds it.
  if (keeper && ball && !pending_.keeper_touched && !ball->get_ball_holder() &&
      !pending_.through_keeper)
    pending_.through_keeper = crosses_body(*keeper, *ball);
  if (ball && !pending_.keeper_touched && keeping)
    if (auto* toucher = dynamic_cast<ov::PlayerModel*>(ball->get_last_toucher()))
      pending_.blocked = pending_.blocked || (toucher != keeper && keeping->has_player(toucher));
  // A shot the keeper touched that still goes in is a goal; one he touched
  // or caught that does not is a save; the rest (post, block, wide) missed.
  const bool scored = pending_scored();
  const bool caught = keeper && ball && ball->get_ball_holder() == keeper;
  // A shot that is neither in nor caught stays open for three seconds, and a seven-metre throw for
  // as long as the match still watches its ball. Closing it earlier would book a late goal as a
  // miss or a save.
  if (!scored && !caught && (pending_.age <= SHOT_SECONDS || seven_metre_ball_open())) return;
  resolve_pending();
}

// Tells whether the ball's path during this tick comes within one ball radius of the keeper's body
// surface. The body is placed once, in its present pose, while the ball is moved along its path
// from the previous position.
bool MatchTally::crosses_body(ov::PlayerModel& keeper, ov::BallModel& ball) {
  const Ogre::Vector3 from = ball.get_previous_position();
  const Ogre::Vector3 to = ball.get_position();
  const Ogre::Vector3 at = keeper.get_position();
  // No part of a body reaches 2.5 m from his feet.
  if (ov::segment_point_distance_squared(from, to - from, at) > 2.5f * 2.5f) return false;
  // Made at the first need and kept, as it is used again for later shots.
  if (!keeper_body_) keeper_body_ = std::make_unique<ov::PlayerCollision>();
  const qomgal::tPose& pose = keeper.get_motion().get_pose();
  const float s = keeper.get_scale();
  keeper_body_->place(pose, at, pose.root_orientation, Ogre::Vector3(s, s, s));
  const std::vector<Ogre::Vector3>& v = keeper_body_->get_positions();
  const std::vector<std::uint32_t>& index = keeper_body_->get_indices();
  // Sets the samples no more than a centimetre apart: a path of 0.255 m gives 1 + 25 = 26 steps. A
  // ball that did not move still gets one step, so the division below is not by zero.
  const int steps = 1 + static_cast<int>(from.distance(to) / 0.01f);
  for (int i = 0; i <= steps; ++i) {
    const Ogre::Vector3 p = from + (to - from) * (static_cast<float>(i) / steps);
    if (p.distance(at) > 2.5f) continue;
    // Three indices in a row make a triangle. The bound is written as k + 2 so that an incomplete
    // group at the end, or an empty list, is not read.
    for (std::size_t k = 0; k + 2 < index.size(); k += 3)
      if (p.squaredDistance(
              ov::closest_on_triangle(p, v[index[k]], v[index[k + 1]], v[index[k + 2]])) <
          ov::court::BALL_RADIUS * ov::court::BALL_RADIUS)
        return true;
  }
  return false;
}

// Gives the shoot-out just while it is the current state. Callers take null as a sign to use the
// match's own score, ball and keepers.
ov::SevenMeterGame* MatchTally::running_shootout() const {
  if (match_.get_current_state_id() != ov::MS_7MDECISION) return nullptr;
  const auto* decision =
      dynamic_cast<const ov::MatchState7MDecision*>(match_.get_state(ov::MS_7MDECISION));
  return decision ? decision->get_shootout() : nullptr;
}

bool MatchTally::seven_metre_ball_open() const {
  // A seven-metre ball that goes in later is still the throw's goal: the
  // shot stays open as long as the game watches it.
  if (pending_.zone != SZ_SEVEN_METRES || pending_.shootout_goals_before >= 0) return false;
  // A shoot-out throw has already returned false above, as its goals are counted by the shoot-out
  // and not by this state.
  const auto* seven = dynamic_cast<const ov::MatchState7M*>(match_.get_state(ov::MS_7MTHROW));
  return seven && seven->is_watching_thrown_ball();
}

// Compares the score with the one noted when the shot was taken. Shoot-out goals are kept apart
// from the match score, so the mark set by count_shot decides which of the two is read.
bool MatchTally::pending_scored() const {
  const std::size_t shooter = static_cast<std::size_t>(pending_.team);
  if (pending_.shootout_goals_before >= 0)
    return shootout_goals_[shooter] > pending_.shootout_goals_before;
  return teams_[shooter].goals > pending_.goals_before;
}

void MatchTally::resolve_pending() {
  if (pending_.team < 0) return;
  const std::size_t shooter = static_cast<std::size_t>(pending_.team);
  tTeamTally& team = teams_[shooter];
  const bool seven = pending_.zone == SZ_SEVEN_METRES;
  if (pending_scored()) {
    log_outcome("goal");
    ++team.shot_goals[static_cast<std::size_t>(pending_.zone)];
    if (seven) ++team.seven_metre_goals;
    // The ball went in past a keeper who did not touch it, although its path met his body.
    if (pending_.through_keeper && !pending_.keeper_touched) {
      ++team.goals_through_keeper;
      if (seven) ++team.seven_metre_goals_through_keeper;
    }
    // Goals of a shoot-out are left out of this figure, so it can be set against the players' own
    // seven-metre counters in the log.
    if (seven && pending_.shootout_goals_before < 0) {
      ++team.seven_metre_goals_match;
      if (events_)
        if (const ov::TeamModel* scoring =
                shooter == 0 ? match_.get_home_team() : match_.get_visitor_team()) {
          std::int32_t counters = 0;
          for (ov::PlayerModel* p : scoring->get_players())
            counters += p->get_statistics().seven_m_goals;
          const ov::PlayerModel* scorer = match_.get_last_scorer();
          std::fprintf(events_, "  seven-metre goals %d, counters %d, scorer %s, state %d\n",
                       team.seven_metre_goals_match, counters,
                       scorer ? scorer->get_entry().get_short_name().c_str() : "-",
                       match_.get_current_state_id());
        }
    }
  } else if (pending_.keeper_touched) {
    log_outcome("save");
    // The save belongs to the other team; with two teams, 1 - shooter is its index.
    ++teams_[1 - shooter].saves;
    if (seven) ++team.seven_metre_saves;
  } else {
    log_outcome(pending_.blocked ? "block" : "miss");
    if (seven) ++team.seven_metre_misses;
  }
  // -1 means that no shot is open, so a second call, such as the one from finish, does nothing.
  pending_.team = -1;
}

// Call this once, after the last observe: the players' counters and kilometres are added to the
// totals, and a second call would add them again.
void MatchTally::finish() {
  resolve_pending();
  std::size_t k = 0;
  for (ov::TeamModel* team : {match_.get_home_team(), match_.get_visitor_team()}) {
    if (!team) continue;
    tTeamTally& tally = teams_[static_cast<std::size_t>(index_of(team))];
    for (ov::PlayerModel* p : team->get_players()) {
      if (k == players_.size()) break;
      const tPlayerWatch& w = players_[k++];
      tally.seven_metre_counters += p->get_statistics().seven_m_goals;
      // Too short a time on court would blow up a few quick runs into an unreal distance for the
      // whole match.
      if (w.seconds < static_cast<double>(FULL_SHIFT_SECONDS)) continue;
      // Per full match: his pace on court over 60 minutes played, so a
      // player who sat out part of it is judged as one who did not.
      const float km = static_cast<float>(w.metres / w.seconds * FULL_MATCH_SECONDS / 1000.0);
      ++tally.long_shift_players;
      if (km > 4.8f) ++tally.players_over_4_8_km;
      tally.most_km = std::max(tally.most_km, km);
    }
  }
}

bool MatchTally::foot_in_attacked_area(ov::PlayerModel& player) {
  const ov::TeamModel* team = player.get_team();
  const ov::Goal* goal = team ? team->get_enemy_goal() : nullptr;
  if (!goal) return false;
  const float goal_z = goal->get_position_2d().y;
  for (const Ogre::AxisAlignedBox& box :
       {player.get_left_foot_box(), player.get_right_foot_box()}) {
    // A foot in the air is no fault: a player may jump from outside and throw above the goal area.
    // A box whose lowest point is above 0.2 m is therefore skipped.
    if (box.getMinimum().y > FOOT_ON_FLOOR) continue;
    const Ogre::Vector3 c = box.getCenter();
    const float across = std::max(0.0f, std::fabs(c.x) - 1.5f);
    if (std::hypot(across, c.z - goal_z) <= 6.0f) return true;
  }
  return false;
}

namespace {
// The attack position a field player fills (a position code), 0 for none.
int attack_position_of(const ov::TeamModel& team, const ov::PlayerModel& player) {
  const ov::TeamFormation* formation = team.get_formation();
  if (!formation) return 0;
  for (const ov::tPosition& position : formation->attack_positions)
    if (position.actual == &player) return position.identifier;
  return 0;
}
}  // namespace

void MatchTally::watch_width(float dt) {
  // A set attack: the team holds the ball in open play with all its field
  // players on court in the opponents' half. Its back court: the three
  // field players farthest out from the attacked goal line.
  // The team in possession (the last to hold the ball in open play: a
  // pass in flight stays its own), and only while its AI plays an attack:
  // its players may already defend again while the tally's last holder is
  // still theirs.
  if (match_.get_current_state_id() != ov::MS_PLAYING) return;
  ov::TeamModel* team = possession_team_ == 0   ? match_.get_home_team()
                        : possession_team_ == 1 ? match_.get_visitor_team()
                                                : nullptr;
  const int i = index_of(team);
  const ov::Goal* goal = team ? team->get_enemy_goal() : nullptr;
  if (i < 0 || !goal || team->get_actual_state() != ov::TS_ATTACK) {
    // Losing the attack restarts the clock, so a look needs LOOK_SECONDS of attack since the last
    // reset.
    look_clock_ = 0.0f;
    return;
  }
  const float goal_z = goal->get_position_2d().y;
  std::array<std::pair<float, float>, 8> out{};  // (depth, across)
  std::array<int, 8> goals{};                    // their agents' goals
  std::array<int, 8> places{};                   // their attack positions
  std::size_t n = 0;
  for (ov::PlayerModel* p : team->get_field_players()) {
    if (p->get_presence() != ov::PlayerModel::PRESENCE_ON_COURT || p->is_keeper()) continue;
    const Ogre::Vector2 at = p->get_position_2d();
    // Goal line and player must lie on the same side of the centre. With the goal at -20, a player
    // at -8 gives 160 and is in the attacked half; one at 2 gives -40, so the attack is not set
    // yet and the clock restarts.
    if (at.y * goal_z <= 0.0f) {
      look_clock_ = 0.0f;
      return;
    }
    if (n < out.size()) {
      const auto* agent = ov::ai::agent_of(*p);
      goals[n] = agent ? static_cast<int>(agent->get_current_goal_id()) : -1;
      places[n] = attack_position_of(*team, *p);
      out[n++] = {std::fabs(goal_z - at.y), at.x};
    }
  }
  look_clock_ += dt;
  // The clock is not reset when there are fewer than five field players, so the look is taken in
  // the first later tick in which there are enough.
  if (n < 5 || look_clock_ < LOOK_SECONDS) return;
  look_clock_ = 0.0f;
  tTeamTally& tally = teams_[static_cast<std::size_t>(i)];
  ++tally.attack_looks;
  // The goal area is 15 m wide: 3 m between the posts and a 6 m arc either
  // side. The backs stand within that width in every attack; the attack is
  // narrow when nobody, wings included, stands out wide of it.
  bool narrow = true;
  // One player 7.5 m or more from the middle line is enough to make the attack wide: 8 m on the
  // left alone will do, while 7.4 m on both sides is still narrow.
  for (std::size_t j = 0; j < n; ++j) narrow = narrow && std::fabs(out[j].second) < 7.5f;
  if (!narrow) return;
  ++tally.narrow_looks;
  if (!events_) return;
  std::fprintf(events_, "narrow t%7.1f %s across", static_cast<double>(time_),
               team->get_country_code().c_str());
  // For each player the line holds four values: metres across, metres from the goal line, his
  // agent's goal (-1 without an agent) and his attack position (0 for none).
  for (std::size_t j = 0; j < n; ++j)
    std::fprintf(events_, " %.1f,%.1f,%d,%d", static_cast<double>(out[j].second),
                 static_cast<double>(out[j].first), goals[j], places[j]);
  std::fprintf(events_, "\n");
}

}  // namespace matchsim
