/*
 * Runs a handball match tick by tick. Each update() first carries out the requested state change,
 * then steps the clock, serves time penalties, and updates the current state and the field. Goals,
 * fouls and passive play do not restart play themselves: they name the team that gets the ball and
 * request a state, which switch_state() later enters. Score, phase and times live in status_,
 * which the clock, the states and the set-piece code share. Once the phase is MP_OVER, a tick only
 * fades, drops the states and tells the listeners.
 */
#include "match/MatchModel.h"

#include "ball/BallModel.h"
#include "bind/BindingManager.h"
#include "common/Exceptions.h"
#include "data/DataFile.h"
#include "data/TeamEntry.h"
#include "engine/BasicGame.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "engine/SoundGroupNotify.h"
#include "match/MatchBreakStates.h"
#include "match/MatchSetPieceStates.h"
#include "match/MatchSevenMeterStates.h"
#include "match/Punishment.h"
#include "player/FansModel.h"
#include "player/PlayerAgent.h"
#include "player/PlayerModel.h"
#include "player/StadiumModel.h"
#include "player/TeamModel.h"

#include "protofileformats.pb.h"

#include <qapf/LogStream.h>

#include <sstream>
#include <string>

namespace ov {

namespace {

// One flag for the whole process: set_verbose() turns the log of state changes on or off for all
// matches at once.
bool g_verbose = false;

constexpr float GOAL_COOLDOWN = 10.0f;       // seconds counted down after a goal
// on_goal() sets the cooldown to 10 and ignores goals while it is 9 or more, so a ball still
// moving in the net cannot score again for about the first second.
constexpr float GOAL_REPORT_BLOCK = 9.0f;    // goals are ignored while the cooldown is above
constexpr float CROWD_GOAL_TIMER = 10.0f;    // seconds
constexpr float CROWD_CHEER_TIMER = 1.0f;    // seconds
constexpr float CROWD_FAILED_TIMER = 10.0f;  // seconds

}  // namespace

// --- Construction ----------------------------------------------------------------------

MatchModel::MatchModel(qapf::Environment* game, const tMatchSetup& setup)
    : Model(game),
      setup_(setup),
      services_(std::make_unique<MatchServices>(setup.services)),
      situations_(std::make_shared<const proto::nDataModel>()) {
  // Must come before initialize(): create_team() hands the entry and line-up pointers in setup_ to
  // the team models, and those pointers have to be the match's own copies by then.
  take_own_entries();
  clock_.start_regular(setup.half_time_length);
  // clock_step() clears and refills this list on each tick; room for 32 entries keeps it from
  // allocating in normal play.
  ended_penalties_.reserve(32);
  status_.period_time_left = static_cast<float>(setup.half_time_length);
  status_.passive_time_left = setup.passive_play_time;
  create_states();
  initialize();
}

// Builds a match without stadium, ball, teams or controllers, and requests no state. The clock is
// set by hand: 300 seconds at factor 6 make 1800 seconds of game time, a half of 30 minutes.
MatchModel::MatchModel(qapf::Environment* game)
    : Model(game),
      services_(std::make_unique<MatchServices>()),
      situations_(std::make_shared<const proto::nDataModel>()) {
  clock_.time_factor = 6.0f;
  clock_.period_length = 300.0f;
  clock_.previous_period_time = 0.0f;
  tactics_ = std::make_unique<MatchTactics>(*this, proto::DataModel());
  create_states();
}

MatchModel::~MatchModel() {
  // The states go first because ending a throw or shoot-out may still need the teams, the ball and
  // the controllers released below.
  delete_states();
  // Controllers first: a human controller keeps its player, whose goals
  // still listen to the ball.
  home_controller_ = nullptr;
  visitor_controller_ = nullptr;
  stadium_ = nullptr;
  home_ = nullptr;
  visitor_ = nullptr;
  // Others may still hold the ball, so the match leaves its listener list before letting go; a
  // later goal would otherwise be reported to a destroyed match.
  if (ball_) ball_->remove_listener(this);
  ball_ = nullptr;
  crowd_ = nullptr;
}

void MatchModel::create_states() {
  // The application's catalogue lives for the whole run: it is not owned.
  if (setup_.binding_catalogue)
    catalogue_ = std::shared_ptr<const bind::BindingManager>(setup_.binding_catalogue,
                                                             [](const bind::BindingManager*) {});
  else
    catalogue_ = std::make_shared<const bind::BindingManager>();
  // Without situations in the set-up, the empty model made by the constructor stays in place, so
  // the pointer is not null either way.
  if (setup_.situations) situations_ = setup_.situations;
  // Relies on the ids from MS_PLAYING to MS_FREETHROW being consecutive. An id that new_state()
  // does not know leaves a null slot, so code reading states_ tests the pointer first.
  for (std::int32_t id = MS_PLAYING; id <= MS_FREETHROW; ++id) states_[id] = new_state(id);
}

std::unique_ptr<MatchState> MatchModel::new_state(std::int32_t id) {
  switch (id) {
    case MS_PLAYING:
      return std::make_unique<MatchStatePlaying>(this);
    case MS_KICKOFF:
      return std::make_unique<MatchStateKickoff>(this);
    case MS_THROWIN:
      return std::make_unique<MatchStateThrowin>(this);
    case MS_GOALTHROW:
      return std::make_unique<MatchStateDropping>(this);
    case MS_LEAVEFIELD:
      return std::make_unique<MatchStateLeaveField>(this);
    case MS_GOTOFIELD:
      return std::make_unique<MatchStateGotoField>(this);
    case MS_7MTHROW:
      return std::make_unique<MatchState7M>(this);
    case MS_FREETHROW:
      return std::make_unique<MatchStateFreeThrow>(this);
    case MS_7MDECISION:
      return std::make_unique<MatchState7MDecision>(this);
    default:
      return nullptr;
  }
}

// The order matters: the field and the tactics' layout come from the stadium, create_team() passes
// the ball on to each team, and the teams can be made each other's enemy only when both exist.
void MatchModel::initialize() {
  qapf::Environment* game = get_environment();
  stadium_ = game->create_model<StadiumModel>(setup_.stadium_parameter, setup_.layout_file);
  field_ = stadium_->get_field();
  tactics_ = std::make_unique<MatchTactics>(*this, stadium_->get_layout());
  ball_ = game->create_model<BallModel>(static_cast<IBallMatch*>(this));
  ball_->add_listener(this);
  crowd_ = game->create_model<FansModel>();
  create_team(true);
  create_team(false);
  home_->set_enemy_team(visitor_.get());
  visitor_->set_enemy_team(home_.get());
  if (!home_->get_players().empty()) ball_->set_ball_holder(home_->get_players().front());
  // Nothing is entered yet; the first update() finds the request in switch_state() and enters the
  // state there.
  requested_ = MS_GOTOFIELD;
}

namespace {

// The line-up's players of `from` as the same players of `to` (by their
// place in the team's list).
void move_line_up(MetaTeamFormation& line_up, const db::TeamEntry& from, const db::TeamEntry& to) {
  // Finds a player by his index in the old entry and returns the one at the same index in the new
  // entry. Both entries must therefore list the same players in the same order. A pointer that is
  // not in the old list, null included, comes back unchanged.
  const auto moved = [&](const db::PlayerEntry* player) -> const db::PlayerEntry* {
    const std::vector<db::PlayerEntry*>& players = from.get_players();
    for (std::size_t i = 0; i < players.size(); ++i)
      if (players[i] == player) return to.get_players()[i];
    return player;
  };
  for (std::vector<tFormationSlot>* slots : {&line_up.attack_slots, &line_up.defence_slots})
    for (tFormationSlot& slot : *slots) {
      slot.first = moved(slot.first);
      slot.second = moved(slot.second);
    }
  line_up.keeper_slot.first = moved(line_up.keeper_slot.first);
  line_up.keeper_slot.second = moved(line_up.keeper_slot.second);
}

}  // namespace

void MatchModel::take_own_entries() {
  for (int side = 0; side < 2; ++side) {
    tTeamSetup& team = side == 0 ? setup_.home : setup_.visitor;
    std::unique_ptr<db::TeamEntry>& own = own_entries_[side];
    // An entry that is already the match's copy is left alone, so calling this again for an
    // unchanged side does nothing.
    if (!team.team_entry || team.team_entry == own.get()) continue;
    // The teams keep the entries they were made with: a running match keeps
    // its copies.
    if (!own) own = std::make_unique<db::TeamEntry>(team.team_entry->get_definition());
    // Has to run before team_entry is replaced, since the old entry is still needed to look up
    // each player's place.
    move_line_up(team.line_up, *team.team_entry, *own);
    team.team_entry = own.get();
  }
}

// Makes one side from setup_: home plays on the left, the visitor on the right. The model is
// stored in its member before the players are set up and the controller is made, so the match's
// own lookups already find the team by then.
void MatchModel::create_team(bool home) {
  const tTeamSetup& side = home ? setup_.home : setup_.visitor;
  tTeamModelSetup team_setup;
  team_setup.formation_list = setup_.formation_list;
  team_setup.kit_flag = side.kit_flag;
  team_setup.team_entry = side.team_entry;
  team_setup.line_up = side.line_up;
  team_setup.ball = ball_.get();
  team_setup.side = home ? FS_LEFT : FS_RIGHT;
  team_setup.match = this;
  team_setup.home = home;
  team_setup.agents = setup_.services.agents;
  team_setup.tunables = setup_.tunables;
  qapf::SmartPtr<TeamModel> team =
      get_environment()->create_model<TeamModel>(team_setup, setup_.services.motion_parameters);
  (home ? home_ : visitor_) = team;
  team->setup_players();

  tTeamControllerSetup controller_setup;
  controller_setup.team = side;
  controller_setup.services = setup_.services;
  controller_setup.callback = setup_.controller_callback;
  qapf::SmartPtr<IGameController> controller =
      services_->controllers().create_team_controller(*team, controller_setup);
  // The factory may return null. The side then has no controller: get_controller() returns null
  // for it and apply_match_setup() passes it over.
  if (controller)
    team->add_controller(qapf::SmartPtr<qapf::GenericController>(controller.get()), false);
  (home ? home_controller_ : visitor_controller_) = controller;
}

const char* MatchModel::get_state_name(std::int32_t id) {
  switch (id) {
    case MS_NONE:
      return "No-State";
    case MS_PLAYING:
      return "Playing-State";
    case MS_KICKOFF:
      return "ms_kickoff";
    case MS_THROWIN:
      return "ms_throwin";
    case MS_GOALTHROW:
      return "ms_goalthrow";
    case MS_LEAVEFIELD:
      return "ms_leavefield";
    case MS_GOTOFIELD:
      return "ms_gotofield";
    case MS_7MTHROW:
      return "ms_7mthrow";
    case MS_FREETHROW:
      return "ms_freethrow";
    default:
      return "NOT-IMPLEMENTED-State";
  }
}

void MatchModel::set_verbose(bool verbose) {
  g_verbose = verbose;
}

// --- States ------------------------------------------------------------------------------

MatchState* MatchModel::get_state(std::int32_t id) const {
  // An id outside the array, such as one that stands for no state, gives null instead of reading
  // past the end.
  return id >= 0 && id < static_cast<std::int32_t>(states_.size()) ? states_[id].get() : nullptr;
}

MatchState* MatchModel::get_current_state() const {
  return get_state(status_.state);
}

MatchStateFreeThrow* MatchModel::free_throw_state() const {
  return static_cast<MatchStateFreeThrow*>(states_[MS_FREETHROW].get());
}

void MatchModel::delete_states() {
  // A running seven-metre throw or shoot-out finishes with its state.
  for (std::unique_ptr<MatchState>& state : states_) state.reset();
}

// Leaves the old state and enters the requested one. status_.state changes only after enter(), so
// while enter() runs, get_current_state() still returns the old state. A request made inside
// enter() is kept for the next tick, because the target id was read before the call.
void MatchModel::switch_state() {
  if (status_.state == requested_) return;
  const std::int32_t old_id = status_.state;
  if (MatchState* old_state = get_state(old_id)) old_state->exit();
  // An exit may ask for another state (the end of a period does).
  const std::int32_t new_id = requested_;
  // An exit that ended the match (the shoot-out's) puts nothing back in play.
  if (status_.phase != MP_OVER)
    if (MatchState* new_state = get_state(new_id)) new_state->enter();
  if (g_verbose)
    ov::g_log << "Switch Matchstate from " << get_state_name(old_id) << " to "
              << get_state_name(new_id) << qapf::logging::info;
  status_.state = new_id;
  // Both teams drop the actions of the previous state, so that no player carries one over into the
  // new situation.
  if (home_) home_->reset_player_actions();
  if (visitor_) visitor_->reset_player_actions();
}

// --- The tick ------------------------------------------------------------------------------

void MatchModel::update(float dt) {
  // Stands before the check for the end so that a fade goes on running after the match is over.
  fade_.update(dt);
  if (status_.phase == MP_OVER) {
    // Runs on each tick after the end. Resetting an empty slot does nothing, and the listeners are
    // told just once thanks to over_notified_.
    delete_states();
    notify_match_over();
    return;
  }
  // Comes before the clock and the state update, so a request from the last tick takes effect
  // before more time is counted.
  switch_state();
  if (goal_cooldown_ > 0.0f) goal_cooldown_ -= dt;
  if (clock_running_) clock_step(dt);
  serve_time_penalties();
  if (MatchState* state = get_current_state()) state->update(dt);
  if (field_) field_->update(dt);
  // Asked in every state, not just during the throw, because the thrown ball can still be on its
  // way when the state has already ended.
  if (states_[MS_7MTHROW] && ball_)
    static_cast<MatchState7M*>(states_[MS_7MTHROW].get())->watch_thrown_ball(*ball_);
  watch_crowd();
  // Saved last, so that during the next tick it still holds the time from before clock_step()
  // takes its share off.
  clock_.previous_period_time = status_.period_time_left;
}

void MatchModel::clock_step(float dt) {
  // Works on a copy that is written back below. Anything that changes status_ between these two
  // points is overwritten, so calls that touch it belong after the write-back.
  tMatchStatus status = status_;
  ended_penalties_.clear();
  penalties_.count_down(dt, ended_penalties_);
  // A player can have more than one penalty in the list. He is released only when none is left, so
  // the end of the first does not bring him back early.
  for (PlayerModel* player : ended_penalties_)
    if (!penalties_.contains(player)) services_->agents().end_time_penalty(*player);

  status.period_time_left -= dt;
  if (setup_.passive_play) status.passive_time_left -= dt;
  // Possession is counted in game time, not real time: at factor 6 a tick of 0.02 seconds adds
  // 0.12 seconds.
  count_possession(status, clock_.time_factor * dt);
  status_ = status;
  if (setup_.passive_play && status_.passive_time_left <= 0.0f && status_.state == MS_PLAYING)
    award_passive_play();

  // The request is repeated on each tick until advance_period() refills the time, and it replaces
  // a passive-play request made just above. The flag keeps the siren from sounding more than once
  // per period.
  if (status_.period_time_left <= 0.0f) {
    if (!period_siren_) {
      play_sound(SR_SIREN, true);
      period_siren_ = true;
    }
    requested_ = MS_LEAVEFIELD;
  }
}

// Adds g seconds of game time to the owning team and to the offence and defence times. The caller
// must have a ball, as ball_ is used without a test.
void MatchModel::count_possession(tMatchStatus& status, float g) {
  const IBallTeam* owner = ball_->get_ball_owner();
  PlayerModel* holder = as_player(ball_->get_ball_holder());
  // The four flags are set only while somebody holds the ball. During a pass or a loose ball they
  // keep their last value, so an attack goes on counting while the ball is in the air.
  if (owner && owner == home_.get()) {
    status.home.possession_time += g;
    if (holder) {
      visitor_offence_ = false;
      home_defence_ = false;
      // The holder stands in the visitor's half.
      const bool attacking =
          (holder->get_position_2d().y >= 0.0f) == (visitor_->get_side() == FS_LEFT);
      home_offence_ = attacking;
      visitor_defence_ = attacking;
    }
  } else if (owner && owner == visitor_.get()) {
    status.visitor.possession_time += g;
    if (holder) {
      home_offence_ = false;
      visitor_defence_ = false;
      // The left side's half is y >= 0. With home on the left, a visitor holding the ball at y = 5
      // gives true == true and is attacking; at y = -5 he is not.
      const bool attacking =
          (holder->get_position_2d().y >= 0.0f) == (home_->get_side() == FS_LEFT);
      visitor_offence_ = attacking;
      home_defence_ = attacking;
    }
  }
  if (home_offence_) status.home.offence_time += g;
  if (home_defence_) status.home.defence_time += g;
  if (visitor_offence_) status.visitor.offence_time += g;
  if (visitor_defence_) status.visitor.defence_time += g;
}

// Follows the attacks of one team for the crowd. A holder in the opponent's half arms the watch
// and notes the score; when the ball is lost with the score unchanged, the failed-attack timer
// starts.
void MatchModel::watch_crowd() {
  if (!crowd_ || !ball_ || !home_ || !visitor_) return;
  // The crowd sides with the visitor only if humans play there and none play for home; in all
  // other cases it watches home.
  const bool visitor_watched =
      !setup_.visitor.controllers.empty() && setup_.home.controllers.empty();
  TeamModel* watched = visitor_watched ? visitor_.get() : home_.get();
  PlayerModel* holder = as_player(ball_->get_ball_holder());
  const tTeamMatchStatus& block = visitor_watched ? status_.visitor : status_.home;
  if (holder && ball_->get_ball_owner() == watched &&
      (holder->get_position_2d().y >= 0.0f) != (watched->get_side() == FS_LEFT)) {
    crowd_->cheer_timer = CROWD_CHEER_TIMER;
    watch_disarmed_ = false;
    goals_at_arming_ = block.goals;
    if (!visitor_watched) crowd_->failed_attack_timer = 0.0f;
  }
  if (!watch_disarmed_) {
    const IBallTeam* owner = ball_->get_ball_owner();
    // For a watched visitor a ball without an owner already ends the attack; for home it ends only
    // when the visitor owns the ball.
    const bool released = visitor_watched ? owner != visitor_.get() : owner == visitor_.get();
    if (released) {
      watch_disarmed_ = true;
      if (block.goals == goals_at_arming_) crowd_->failed_attack_timer = CROWD_FAILED_TIMER;
    }
  }
}

void MatchModel::set_active(bool active) {
  Model::set_active(active);
  if (home_) home_->set_active(active);
  if (visitor_) visitor_->set_active(active);
}

// --- Ball ----------------------------------------------------------------------------------

void MatchModel::on_goal(BallModel* ball, Goal* goal) {
  // Once the match is over (a shoot-out's last ball may still lie in the
  // net) nothing counts and the ball stays out of play.
  if (!home_ || !visitor_ || status_.phase == MP_OVER || status_.state == MS_7MDECISION ||
      goal_cooldown_ >= GOAL_REPORT_BLOCK)
    return;
  // The goal decides who scored, whoever touched the ball last.
  TeamModel* scoring = goal && goal == home_->get_enemy_goal() ? home_.get() : visitor_.get();
  TeamModel* conceding = get_opponent(scoring);

  // A toucher or thrower that is not a player, or none at all, gives null here and is passed over
  // below.
  PlayerModel* toucher = dynamic_cast<PlayerModel*>(ball->get_last_toucher());
  PlayerModel* thrower = dynamic_cast<PlayerModel*>(ball->get_last_thrower());
  // The scorer is the last of the scoring team to have the ball: the last
  // toucher when he plays for it, else its last thrower; an own goal
  // without either credits nobody.
  PlayerModel* scorer = toucher && toucher->get_team() == scoring   ? toucher
                        : thrower && thrower->get_team() == scoring ? thrower
                                                                    : nullptr;
  last_scorer_ = scorer;
  // A seven-metre throw's ball in off the keeper or a post is the thrower's
  // seven-metre goal, also when the throw had ended before it went in.
  if (states_[MS_7MTHROW])
    static_cast<MatchState7M*>(states_[MS_7MTHROW].get())->on_goal_counted(*ball);
  if (scorer) {
    scorer->get_statistics().goals += 1;
    // The throw action counted its throw as held by the keeper it flew at
    // when it left the hand, and the ball keeps that keeper until someone
    // takes it: the goal takes back that hold and no other. A goal no
    // counted shot sent (a pass that flew on into the net, a seven-metre
    // throw, whose keeper's counts are the seven-metre ones) has none.
    PlayerModel* keeper = dynamic_cast<PlayerModel*>(ball->get_counted_keeper());
    if (keeper && keeper->get_team() == conceding && status_.state != MS_7MTHROW &&
        keeper->get_statistics().hold > 0)
      keeper->get_statistics().hold -= 1;
  }
  // Cleared even when nobody is credited, so that the next goal cannot take a hold away from a
  // keeper this shot flew at.
  ball->set_counted_keeper(nullptr);
  goal_cooldown_ = GOAL_COOLDOWN;
  if (crowd_) crowd_->goal_timer = CROWD_GOAL_TIMER;
  (scoring == home_.get() ? status_.home : status_.visitor).goals += 1;
  // A loose ball loses its owner, while a held one keeps the owner that goes with its holder.
  if (!ball->get_ball_holder()) ball->set_ball_owner(nullptr);
  ball->set_in_play(false);
  // The team that let the goal in gets the kick-off. Naming it also makes on_get_ball() ignore the
  // scorers if they pick the ball up first.
  set_standard_situation_team(conceding);
  request_state(MS_KICKOFF);
}

// Makes the collector's team the attackers and the owner of the ball. A collector without a team
// is a caller's error and is raised as one.
void MatchModel::on_get_ball(BallCollector* collector) {
  PlayerModel* player = dynamic_cast<PlayerModel*>(collector);
  TeamModel* team = player ? player->get_team() : nullptr;
  if (!team)
    raise_invalid_parameters(__LINE__, __FILE__,
                             "on_get_ball was called by an entity which isnt a team member",
                             "MatchModel::on_get_ball()");
  if (states_[MS_7MTHROW]) static_cast<MatchState7M*>(states_[MS_7MTHROW].get())->on_ball_held();
  // While a set piece belongs to one team, the other can pick the ball up without becoming its
  // owner or changing who attacks.
  if (standard_team_ && standard_team_ != team) return;
  team->set_team_state(TS_ATTACK);
  if (TeamModel* other = get_opponent(team)) other->set_team_state(TS_DEFEND);
  ball_->set_ball_owner(team);
}

// --- Set pieces -------------------------------------------------------------------------------

TeamModel* MatchModel::team_of(const IBallTeam* team) const {
  if (team && team == home_.get()) return home_.get();
  if (team && team == visitor_.get()) return visitor_.get();
  return nullptr;
}

TeamModel* MatchModel::get_opponent(const TeamModel* team) const {
  if (team && team == home_.get()) return visitor_.get();
  if (team && team == visitor_.get()) return home_.get();
  return nullptr;
}

void MatchModel::set_standard_situation_team(IBallTeam* team) {
  // team_of() turns a team that is not in this match into null, which clears the set piece instead
  // of keeping a foreign pointer.
  set_standard_situation_team(team_of(team));
}

// Null leaves the set piece to nobody, and on_get_ball() then accepts either team. Otherwise the
// roles change at once, before the requested state is entered.
void MatchModel::set_standard_situation_team(TeamModel* team) {
  standard_team_ = team;
  designated_ = true;
  if (!team) return;
  team->set_team_state(TS_ATTACK);
  if (TeamModel* other = get_opponent(team)) other->set_team_state(TS_DEFEND);
}

IBallTeam* MatchModel::get_standard_situation_team() const {
  return standard_team_;
}

void MatchModel::drop_standard_team() {
  standard_team_ = nullptr;
  designated_ = true;
}

void MatchModel::set_throwin_spot(const Ogre::Vector2& spot) {
  if (auto* state = static_cast<MatchStateStandard*>(states_[MS_THROWIN].get()))
    state->set_spot(spot.x, spot.y);
}

void MatchModel::set_free_throw(const Ogre::Vector2& spot, bool passive_award) {
  if (MatchStateFreeThrow* state = free_throw_state()) {
    state->set_spot(spot.x, spot.y);
    state->set_passive_award(passive_award);
  }
}

// --- Fouls and punishments -----------------------------------------------------------------

void MatchModel::on_foul(const tFoulParams& foul) {
  // Also drops a delayed foul when play has already stopped for something else by the time it is
  // judged.
  if (status_.state != MS_PLAYING || !foul.fouled) return;
  PlayerModel& fouled = *foul.fouled;
  TeamModel* fouled_team = fouled.get_team();
  const TeamModel* offending =
      foul.offender ? foul.offender->get_team() : get_opponent(fouled_team);
  const int zone_set = offending && offending->get_side() == FS_LEFT ? 1 : 2;
  // A foul away from the ball counts only if the fouled player stands in the free-throw zone
  // picked by the offenders' side; otherwise play goes on without whistle or punishment.
  if (!fouled.holds_ball() && !fouled.is_in_free_throw_zone(zone_set)) return;

  play_sound(SR_WHISTLE_LONG);
  // Kinds 1 and 2 are the serious ones. Without a known offender nobody is punished, yet the
  // fouled team still gets its throw.
  if (foul.offender) punish_player(*foul.offender, foul.kind == 1 || foul.kind == 2);
  set_standard_situation_team(fouled_team);
  if (foul.seven_meter) {
    request_state(MS_7MTHROW);
  } else {
    set_free_throw(fouled.get_position_2d(), false);
    request_state(MS_FREETHROW);
  }
}

void MatchModel::judge_foul_later(const tFoulParams& foul, float delay) {
  BasicGame* game = get_game();
  // Without a game there is nothing to schedule with, and the foul is not judged at all.
  if (!game) return;
  // The players by instance id, -1 for none; then the kind and the flag.
  const auto id = [](const PlayerModel* p) { return p ? p->get_instance_id() : -1; };
  // Offender 12, fouled player 7, kind 1 and no seven-metre throw give "12 7 1 0".
  // on_scheduled_call() reads the fields in this same order, so both have to change together. Ids
  // are used instead of pointers because a player may be gone when the call comes.
  const std::string data = std::to_string(id(foul.offender)) + " " +
                           std::to_string(id(foul.fouled)) + " " + std::to_string(foul.kind) + " " +
                           (foul.seven_meter ? "1" : "0");
  game->schedule_call(delay, *this, CALL_FOUL, data);
}

int MatchModel::get_level() const {
  return setup_.difficulty;
}

namespace {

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

void MatchModel::count_for_team(const TeamModel& team, eTeamCounter counter) {
  // Changes a copy and writes it back through set_status(). A team that is neither home nor
  // visitor leaves the counts as they were.
  tMatchStatus status = get_status();
  if (&team == get_home_team())
    ++counter_of(status.home, counter);
  else if (&team == get_visitor_team())
    ++counter_of(status.visitor, counter);
  set_status(status);
}

void MatchModel::on_scheduled_call(std::int32_t kind, const std::string& data) {
  if (kind != CALL_FOUL) return;
  std::istringstream in(data);
  int offender = -1, fouled = -1, foul_kind = 0, seven = 0;
  if (!(in >> offender >> fouled >> foul_kind >> seven)) {
    g_log << "A foul call with damaged data was dropped" << qapf::logging::warn;
    return;
  }
  BasicGame* game = get_game();
  const auto player = [game](int id) {
    // An id of -1, or one whose model is gone or is no player, becomes null. on_foul() drops the
    // foul if the fouled player is missing, and only skips the punishment if the offender is.
    return game && id >= 0 ? dynamic_cast<PlayerModel*>(game->get_model(id)) : nullptr;
  };
  tFoulParams foul;
  foul.offender = player(offender);
  foul.fouled = player(fouled);
  foul.kind = foul_kind;
  foul.seven_meter = seven != 0;
  on_foul(foul);
}

// Decides from the player's record and his team's warnings and suspensions, and stores the new
// record before any listener is called, so listeners already see the updated numbers.
void MatchModel::punish_player(PlayerModel& player, bool serious) {
  TeamModel* team = player.get_team();
  tPlayerStatistics statistics = player.get_statistics();
  const ePunishment punishment =
      decide_punishment(serious, statistics, team ? team->count_warned_players() : 0,
                        team ? team->count_suspensions() : 0);
  apply_punishment(punishment, statistics);
  player.get_statistics() = statistics;
  switch (punishment) {
    case PUNISH_WARNING:
      for_each_listener([&](MatchListener* l) { l->on_warning(&player); });
      break;
    case PUNISH_DISQUALIFICATION:
      // A disqualification also puts a time penalty on the list, so is_serving_time_penalty() and
      // count_time_penalties() cover this player as well.
      add_time_penalty(player);
      for_each_listener([&](MatchListener* l) { l->on_disqualification(&player); });
      break;
    case PUNISH_TIME_PENALTY:
      add_time_penalty(player);
      for_each_listener([&](MatchListener* l) { l->on_time_penalty(&player); });
      break;
    case PUNISH_NONE:
      break;
  }
}

void MatchModel::add_time_penalty(PlayerModel& player) {
  // Two minutes of game time: extra time runs at its own rate.
  const float seconds = status_.phase >= MP_EXTRA_1_FIRST && status_.phase <= MP_EXTRA_2_SECOND
                            ? 120.0f / MatchClock::EXTRA_TIME_FACTOR
                            : MatchClock::time_penalty_length(setup_.half_time_length);
  penalties_.add(&player, seconds);
  // Served at once instead of on the next tick, if no action holds the player right now.
  serve_time_penalties();
}

void MatchModel::serve_time_penalties() {
  // The agent takes the time-penalty goal only while no action holds the
  // player; a penalty given during an action is served when it ends.
  for (TimePenaltyList::tEntry& entry : penalties_.entries()) {
    // sent_off makes sure each entry sends its player off only once, although this runs on every
    // tick.
    if (entry.sent_off || !entry.player->is_agent_enabled()) continue;
    services_->agents().send_off(*entry.player);
    entry.player->set_agent_enabled(false);
    entry.sent_off = true;
  }
}

bool MatchModel::is_serving_time_penalty(const PlayerModel& player) const {
  return penalties_.contains(&player);
}

int MatchModel::count_time_penalties(const TeamModel& team) const {
  return penalties_.count(team);
}

// --- Passive play -------------------------------------------------------------------------------

void MatchModel::award_passive_play() {
  // Home is asked first, so if both sides were defending, home would get the throw.
  TeamModel* defending = home_->get_actual_state() == TS_DEFEND      ? home_.get()
                         : visitor_->get_actual_state() == TS_DEFEND ? visitor_.get()
                                                                     : nullptr;
  if (!defending) {
    // Nobody defends: nothing to whistle.
    reset_passive_timer();
    return;
  }
  // The defenders get the ball, which turns them into the attacking side. The free throw is taken
  // where the ball is now, and the flag marks it as a passive-play award.
  set_standard_situation_team(defending);
  set_free_throw(ball_->get_position_2d(), true);
  request_state(MS_FREETHROW);
}

// Both teams share one passive timer, so it does not matter which team is passed in.
void MatchModel::reset_passive_timer(TeamModel&) {
  reset_passive_timer();
}

void MatchModel::reset_passive_timer() {
  status_.passive_time_left = setup_.passive_play_time;
}

// --- Teams and set-up ----------------------------------------------------------------------

void MatchModel::on_defense_tactic_changed(TeamModel& team) {
  notify_defense_tactic_changed(team);
}

void MatchModel::notify_defense_tactic_changed(TeamModel& team) {
  for_each_listener([&](MatchListener* l) { l->on_defense_tactic_changed(&team); });
}

float MatchModel::strength_for(std::int32_t difficulty, bool human_side) {
  static const float human[5] = {0.5f, 0.5f, 0.25f, 0.125f, 0.0f};
  static const float computer[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  const std::int32_t d = difficulty < 0 ? 0 : difficulty > 4 ? 4 : difficulty;
  return human_side ? human[d] : computer[d];
}

void MatchModel::apply_match_setup(const tMatchSetup& setup) {
  // Checked before anything is stored, so that a length refused here leaves the running match as
  // it was.
  MatchClock::check_half_time_length(setup.half_time_length);
  auto changed = [](const std::vector<tControllerEntry>& a,
                    const std::vector<tControllerEntry>& b) {
    if (a.size() != b.size()) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].device != b[i].device && a[i].marker != b[i].marker) return true;
    return false;
  };
  // Both comparisons need the old lists, so they have to be made before setup_ is overwritten.
  const bool home_changed = changed(setup_.home.controllers, setup.home.controllers);
  const bool visitor_changed = changed(setup_.visitor.controllers, setup.visitor.controllers);
  setup_ = setup;
  // The match keeps the services it was built with: a set-up taken again
  // after a pause carries only the application's, and a shoot-out built
  // from it would lose the game's agents and motion.
  setup_.services = services_->given();
  // The new set-up brings its own entry pointers, which must be swapped for the match's copies
  // before the controllers and strengths below use them.
  take_own_entries();
  reset_passive_timer();
  for (int side = 0; side < 2; ++side) {
    const bool home = side == 0;
    if (!(home ? home_changed : visitor_changed)) continue;
    auto* control =
        dynamic_cast<IMatchTeamControl*>((home ? home_controller_ : visitor_controller_).get());
    // A side without a controller, or with one of another type, is skipped and keeps playing as
    // before.
    if (!control) continue;
    tTeamControllerSetup record;
    record.team = home ? setup_.home : setup_.visitor;
    record.services = setup_.services;
    control->reassign(record);
  }
  for (int side = 0; side < 2; ++side) {
    const bool home = side == 0;
    TeamModel* team = home ? home_.get() : visitor_.get();
    db::TeamEntry* entry = home ? setup_.home.team_entry : setup_.visitor.team_entry;
    // Set after the controllers have been reassigned, since the strength depends on whether humans
    // now control the team.
    if (team && entry)
      entry->set_strength(strength_for(setup_.difficulty, team->is_human_controlled()));
  }
}

IGameController* MatchModel::get_controller(const TeamModel* team) const {
  if (team && team == home_.get()) return home_controller_.get();
  if (team && team == visitor_.get()) return visitor_controller_.get();
  return nullptr;
}

// --- Clock and periods ------------------------------------------------------------------------

void MatchModel::advance_period() {
  const tPeriodChange change = next_period(status_.phase, status_.home.goals, status_.visitor.goals,
                                           static_cast<eOvertimeMode>(setup_.overtime_mode));
  if (change.extra_time) {
    // A suspension running into extra time keeps the share of its two
    // minutes still to serve, at the extra time's rate.
    const bool from_regular = status_.phase == MP_SECOND_HALF;
    // With half of a regular penalty still to serve, seconds_left is regular / 2. The factor below
    // turns it into half of 120 / EXTRA_TIME_FACTOR, so the player still misses one minute of game
    // time.
    const float regular = MatchClock::time_penalty_length(setup_.half_time_length);
    if (from_regular)
      for (TimePenaltyList::tEntry& entry : penalties_.entries())
        entry.seconds_left *= 120.0f / MatchClock::EXTRA_TIME_FACTOR / regular;
    clock_.start_extra_time();
    status_.period_time_left = MatchClock::EXTRA_PERIOD_LENGTH;
  } else {
    // A full period of the current length: the half-time length in regular
    // time; after extra time the decision's clock stands at its start.
    status_.period_time_left = clock_.period_length;
  }
  // Replaces whatever was requested before. When this runs from a state's exit(), switch_state()
  // reads the request afterwards and goes straight to the decision.
  if (change.decision) requested_ = MS_7MDECISION;
  status_.phase = change.phase;
  clock_.start_minute = change.start_minute;
  // Lets the siren sound again at the end of the new period.
  period_siren_ = false;
  // Called last, when phase, clock and siren flag already describe the new period. The end of the
  // match goes to the listeners instead.
  if (change.phase != MP_OVER && period_callback_) period_callback_();
}

void MatchModel::notify_match_over() {
  if (over_notified_) return;
  over_notified_ = true;
  for_each_listener([](MatchListener* l) { l->on_match_over(); });
}

void MatchModel::play_sound(std::int32_t group, bool chorus) {
  tSoundGroupNotifyParameter sound;
  // The sound comes from where the ball is, or from the origin if the match has no ball.
  sound.position = ball_ ? ball_->get_position() : Ogre::Vector3::ZERO;
  sound.sound_group = group;
  if (chorus) sound.effects[1] = 1;
  notify_views(&sound);
}

}  // namespace ov
