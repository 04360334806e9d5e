/*
 * Runs a shoot-out as a small state machine driven by update: each attempt picks shooter and
 * keeper, fades in, ticks the throw until it ends, then either reports the decision or fades out
 * towards the next one. The throw answers through a callback that books the result, and the phase
 * code reads only the totals. Teams, keepers, shooters and ball must be in place before the first
 * tick, either built by initialize or handed in by the match. One throw object serves all
 * attempts, and its setup also remembers the last two players so that they can be sent off. The
 * run state can be written to and read from an archive in a fixed order.
 */
#include "match/SevenMeterGame.h"

#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "data/TeamEntry.h"
#include "engine/Field.h"
#include "engine/ReplayRecord.h"
#include "match/MatchPresentation.h"
#include "match/SevenMeter.h"
#include "player/Action.h"
#include "player/FansModel.h"
#include "player/PlayerModel.h"
#include "player/StadiumModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include "data/PlayerEntry.h"

#include "protofileformats.pb.h"

#include <qapf/LogStream.h>

#include <cstdlib>

namespace ov {

namespace {

// One duration serves both directions, but the delay differs: 1.1 goes with a fade in and 0.1 with
// a fade out.
constexpr float FADE_DURATION = 0.5f;
constexpr float FADE_IN_DELAY = 1.1f;
constexpr float FADE_OUT_DELAY = 0.1f;

// Where freshly built players wait until their first attempt. It lies apart from the two spots
// next_attempt uses for players sent off, at x 1 and 3 on the same line.
const Ogre::Vector3 OFF_COURT(-2.0f, 0.0f, -40.0f);

void face_forward(PlayerModel& player) {
  player.get_motion().set_look_direction(Ogre::Vector2(0.0f, 1.0f));
}

}  // namespace

// A default set of services exists from the start, so services_ can be dereferenced even when
// set_services is not called.
SevenMeterGame::SevenMeterGame() : services_(std::make_unique<MatchServices>()) {}

SevenMeterGame::~SevenMeterGame() {
  // The overlay goes back to level 0 first, so a shoot-out destroyed in the middle of a fade does
  // not leave its last level applied. The controllers are released while the game can still remove
  // them.
  if (fade_material_) fade_material_->apply_level(0.0f);
  if (seven_meter_) seven_meter_->finish();
  seven_meter_.reset();
  release_attempt_controllers();
  // listening_ is set only where the game builds its own ball; for a ball handed in by a match
  // this object was not registered and has nothing to remove.
  if (ball_ && listening_) ball_->remove_listener(this);
  ball_ = nullptr;
  crowd_ = nullptr;
  finished_callback_ = nullptr;
}

void SevenMeterGame::set_setup(const tSevenMeterSetup& setup) {
  application_ = setup.application;
  stadium_parameter_ = setup.stadium_parameter;
  home_setup_ = setup.home;
  visitor_setup_ = setup.visitor;
  tunables_ = setup.tunables;
  home_rotation_ = 0;
  visitor_rotation_ = 0;
}

// Has to come before initialize, which passes the agents, motion and controllers of the current
// services object to the throw. Replacing the object later would not change what that throw was
// given.
void SevenMeterGame::set_services(const tMatchServices& services) {
  services_ = std::make_unique<MatchServices>(services);
}

// Fills a side's keeper and its five shooter slots from the players of a match. With nobody
// allowed to play, the keeper becomes null and the slots are not written; start_attempt then
// settles that side's attempts without a throw.
void SevenMeterGame::take_players(TeamModel* team, PlayerModel*& keeper,
                                  std::array<PlayerModel*, SHOOTERS>& shooters) {
  if (!team) return;
  // Only players allowed to play when the match ended take part: neither
  // disqualified nor still serving a suspension (his agent takes no orders
  // until it is over).
  const ITeamMatch* match = team->get_match();
  auto allowed = [match](const PlayerModel* player) {
    return player && !player->get_statistics().disqualification &&
           !(match && match->is_serving_time_penalty(*player));
  };
  keeper = allowed(team->get_keeper()) ? team->get_keeper() : nullptr;
  std::size_t n = 0;
  for (PlayerModel* player : team->get_players()) {
    if (n == shooters.size()) break;
    // The task is tested as well as the permission, so a substitute keeper does not take a shooter
    // slot either.
    if (player->get_task() == PlayerModel::PT_KEEPER || !allowed(player)) continue;
    shooters[n++] = player;
  }
  // Fewer than five: those allowed shoot in turn; with no field player
  // left, the keeper shoots.
  if (n == 0 && keeper) shooters[n++] = keeper;
  // Repeats the filled slots in order. With three allowed players, slot 3 takes slot 0 and slot 4
  // takes slot 1, giving A B C A B. The n > 0 test also keeps the modulo from dividing by zero.
  for (std::size_t i = n; n > 0 && i < shooters.size(); ++i) shooters[i] = shooters[i % n];
  // A keeper out of the match: a field player allowed to play keeps goal.
  if (!keeper && n > 0) keeper = shooters[0];
}

void SevenMeterGame::set_home_team(TeamModel* team) {
  home_team_ = team;
  take_players(team, home_keeper_, home_shooters_);
}

void SevenMeterGame::set_visitor_team(TeamModel* team) {
  visitor_team_ = team;
  take_players(team, visitor_keeper_, visitor_shooters_);
}

void SevenMeterGame::set_ball(BallModel* ball) {
  ball_ = ball;
}

// --- Set-up --------------------------------------------------------------------------

void SevenMeterGame::initialize(const std::map<std::string, std::string>& parameters) {
  Game::initialize(parameters);
  // The presence of the key alone decides; its value is not read. With the key, teams and ball
  // must already have been set, because the code below takes home_team_ and ball_ as they stand.
  if (parameters.find("environment_aviable") == parameters.end()) build_environment();
  register_collidables();
  attempts_ = 0;
  results_.fill(RESULT_NONE);

  fade_material_ = application_ ? application_->create_fade_material() : nullptr;
  if (!fade_material_) fade_material_ = std::make_unique<NullFadeMaterial>();
  fade_.level = 0.0f;

  // The throw is created once. A further initialize keeps it, along with its setup and the team
  // whose turn it is.
  if (!seven_meter_) {
    next_team_ = home_team_;
    seven_meter_ = std::make_unique<SevenMeter>(services_->agents(), services_->motion(),
                                                services_->controllers());
    tSevenMeterThrowSetup setup;
    setup.end_on_ball_event = false;
    setup.side = FS_LEFT;
    setup.application = application_;
    setup.ball = ball_.get();
    seven_meter_->set_setup(setup);
    seven_meter_->set_ball(ball_.get());
    // The callback captures this without owning it, which holds because the throw belongs to this
    // game and is reset in the destructor.
    seven_meter_->set_finished_callback([this] { on_attempt_finished(); });
  }
}

void SevenMeterGame::build_environment() {
  stadium_ = create_model<StadiumModel>(stadium_parameter_);
  // The ball must exist before the teams, since create_team puts its pointer into each team's
  // setup.
  ball_ = create_model<BallModel>();
  ball_->add_listener(this);
  listening_ = true;
  crowd_ = create_model<FansModel>();
  own_home_ = create_team(true);
  own_visitor_ = create_team(false);
  home_team_ = own_home_.get();
  visitor_team_ = own_visitor_.get();
  home_team_->set_enemy_team(visitor_team_);
  visitor_team_->set_enemy_team(home_team_);
  // Both teams get the same goal, so every attempt is played at one end, whichever side shoots.
  Goal* goal = stadium_->get_field()->get_first_goal();
  home_team_->set_goal_overrides(nullptr, goal);
  visitor_team_->set_goal_overrides(nullptr, goal);
}

// Builds a reduced team: the first five field players of the entry in list order, then its first
// keeper. It writes the keeper and shooter members of that side directly and returns only the
// team.
qapf::SmartPtr<TeamModel> SevenMeterGame::create_team(bool home) {
  const tTeamSetup& side = home ? home_setup_ : visitor_setup_;
  if (!side.team_entry)
    raise_invalid_parameters(__LINE__, __FILE__, "A shoot-out team needs a team entry",
                             "SevenMeterGame::create_team");
  tTeamModelSetup setup;
  setup.kit_flag = side.kit_flag;
  setup.team_entry = side.team_entry;
  setup.line_up = side.line_up;
  setup.ball = ball_.get();
  setup.side = home ? FS_RIGHT : FS_LEFT;
  setup.home = home;
  setup.agents = services_->given().agents;
  setup.tunables = tunables_;
  const movement::tMovementParametrics* motion = services_->given().motion_parameters;
  qapf::SmartPtr<TeamModel> team = create_model<TeamModel>(setup, motion);

  PlayerModel*& keeper = home ? home_keeper_ : visitor_keeper_;
  std::array<PlayerModel*, SHOOTERS>& shooters = home ? home_shooters_ : visitor_shooters_;
  // Creates a player, gives him an agent if the services supply a factory, and parks him off the
  // field. The returned raw pointer holds no share of his lifetime; the shooter and keeper members
  // only refer to him.
  auto make_player = [&](const db::PlayerEntry* entry) {
    tPlayerStatistics statistics;
    statistics.team = team.get();
    statistics.entry = entry;
    qapf::SmartPtr<PlayerModel> player = create_model<PlayerModel>(statistics, motion);
    if (setup.agents) player->set_agent(setup.agents->create_player_agent(*player));
    player->set_position(OFF_COURT);
    team->take_off_field(*player);
    return player.get();
  };
  const std::vector<db::PlayerEntry*>& entries = side.team_entry->get_players();
  std::size_t next = 0;
  for (PlayerModel*& shooter : shooters) {
    // next carries on across the shooter slots, so an entry is used at most once. For entries K F
    // F K F the first three slots take indices 1, 2 and 4.
    while (next < entries.size() &&
           static_cast<int>(entries[next]->get_definition().standard_task()) !=
               PlayerModel::PT_FIELD)
      ++next;
    if (next == entries.size())
      raise_invalid_parameters(__LINE__, __FILE__,
                               "The team " + side.team_entry->get_name() +
                                   " has fewer than five field players for a shoot-out",
                               "SevenMeterGame::create_team");
    shooter = make_player(entries[next++]);
  }
  for (const db::PlayerEntry* entry : entries)
    if (static_cast<int>(entry->get_definition().standard_task()) == PlayerModel::PT_KEEPER) {
      keeper = make_player(entry);
      break;
    }
  if (!keeper)
    raise_invalid_parameters(
        __LINE__, __FILE__,
        "The team " + side.team_entry->get_name() + " has no keeper for a shoot-out",
        "SevenMeterGame::create_team");
  return team;
}

// --- Attempts ----------------------------------------------------------------------------

qapf::SmartPtr<IGameController> SevenMeterGame::make_human_controller(const tTeamSetup& side,
                                                                      int rotation) {
  // A side without controllers yields a null controller, which also keeps the modulo below from
  // dividing by zero. Otherwise the rotation wraps: with two entries, rotation 3 picks entry 1.
  if (side.controllers.empty()) return qapf::SmartPtr<IGameController>();
  const tControllerEntry& entry =
      side.controllers[static_cast<std::size_t>(rotation) % side.controllers.size()];
  tHumanControllerSetup setup;
  setup.services = services_->given().human_control;
  setup.device = entry.device;
  setup.marker = entry.marker;
  setup.key_map = entry.key_map;
  qapf::SmartPtr<IGameController> controller =
      services_->controllers().create_human_match_controller(setup);
  if (controller) {
    add_controller(controller.get());
    // Remembered here so that release_attempt_controllers can take it out of the game when the
    // attempt is over.
    attempt_controllers_.push_back(controller);
  }
  return controller;
}

// Each controller is removed from the game before the list drops its reference. Calling this with
// an empty list does nothing, so the end of the shoot-out and the destructor may both call it.
void SevenMeterGame::release_attempt_controllers() {
  for (const qapf::SmartPtr<IGameController>& controller : attempt_controllers_)
    remove_controller(controller.get());
  attempt_controllers_.clear();
}

// Swaps the players and controllers of the last attempt for those of the next and hands the throw
// its new setup without starting it. Shooter or keeper may come out null; start_attempt decides
// what happens then.
void SevenMeterGame::next_attempt() {
  tSevenMeterThrowSetup setup = seven_meter_->get_setup();
  // The humans of the last attempt leave with it.
  release_attempt_controllers();

  const bool home_shoots = next_team_ == home_team_;
  PlayerModel* keeper = home_shoots ? visitor_keeper_ : home_keeper_;
  // The shot counter is used before it is raised, so a side's shots 0 to 4 go to slots 0 to 4 and
  // its sixth shot returns to slot 0.
  PlayerModel* shooter = home_shoots ? home_shooters_[home_shots_ % SHOOTERS]
                                     : visitor_shooters_[visitor_shots_ % SHOOTERS];
  (home_shoots ? home_shots_ : visitor_shots_) += 1;
  const tTeamSetup& shooting_side = home_shoots ? home_setup_ : visitor_setup_;
  const tTeamSetup& keeping_side = home_shoots ? visitor_setup_ : home_setup_;
  qapf::SmartPtr<IGameController> shooter_control =
      make_human_controller(shooting_side, home_shoots ? home_rotation_ : visitor_rotation_);
  qapf::SmartPtr<IGameController> keeper_control =
      make_human_controller(keeping_side, home_shoots ? visitor_rotation_ : home_rotation_);
  // attempts_ still counts the attempts already recorded, so it is odd while the second shot of a
  // pair is prepared. The controllers above were picked with the old rotation; both shots of a
  // pair share it, and the next pair moves on by one.
  if (attempts_ % 2 == 1) {
    home_rotation_ += 1;
    visitor_rotation_ += 1;
  }
  // The turn passes on before the throw is played. From here until the next call next_team_ names
  // the side that is not shooting, and record_attempt relies on that.
  next_team_ = home_shoots ? visitor_team_ : home_team_;

  auto leave = [](PlayerModel* player, const Ogre::Vector3& at) {
    if (!player) return;
    player->get_agent().clear_goal();
    player->set_position(at);
    face_forward(*player);
    if (TeamModel* team = player->get_team()) team->take_off_field(*player);
  };
  // setup still holds the last attempt's players, or nulls before the first. They must leave
  // before the new ones come on, because one player can be in both attempts, such as a field
  // player who also keeps goal; the reverse order would take him off again.
  leave(setup.keeper, Ogre::Vector3(1.0f, 0.0f, -40.0f));
  leave(setup.thrower, Ogre::Vector3(3.0f, 0.0f, -40.0f));

  // A player brought on drops what his body was doing when the match went to
  // the shoot-out (a pass, a catch): off court it never ended, and it keeps
  // his agent switched off.
  auto drop_action = [](PlayerModel* player) {
    if (!player) return;
    if (action::Action* running = player->get_current_action()) running->stop(true);
  };
  // Done before the is_agent_enabled tests below, since a running action keeps the agent switched
  // off and the player would then not be given his role.
  drop_action(keeper);
  drop_action(shooter);

  IMatchAgents& agents = services_->agents();
  if (keeper) {
    keeper->set_position(Ogre::Vector3(0.0f, 0.0f, 18.0f));
    face_forward(*keeper);
    if (keeper->is_agent_enabled()) agents.start_seven_meter(*keeper, SMR_KEEPER, *seven_meter_);
    if (TeamModel* team = keeper->get_team()) team->put_on_field(*keeper);
  }
  if (shooter) {
    shooter->set_position(Ogre::Vector3(0.0f, 0.0f, 8.0f));
    face_forward(*shooter);
    if (shooter->is_agent_enabled()) agents.start_seven_meter(*shooter, SMR_THROWER, *seven_meter_);
    if (TeamModel* team = shooter->get_team()) team->put_on_field(*shooter);
    if (ball_) ball_->set_ball_holder(shooter);
  }

  setup.thrower = shooter;
  setup.keeper = keeper;
  setup.thrower_controller = shooter_control;
  setup.keeper_controller = keeper_control;
  seven_meter_->set_setup(setup);
}

void SevenMeterGame::on_attempt_finished() {
  record_attempt(seven_meter_->is_goal());
}

// Books one attempt in the goal totals and the result table. Cells 0 to 4 hold the home side's
// regular shots and 6 to 10 the visitors'; cells 5 and 11 hold the current extra pair.
void SevenMeterGame::record_attempt(bool goal) {
  // next_attempt has already passed the turn on, so a next team other than the home team means
  // that the home team has just shot.
  const bool home_shot = next_team_ != home_team_;
  if (goal) (home_shot ? home_goals_ : visitor_goals_) += 1;
  const std::int32_t result = goal ? RESULT_GOAL : RESULT_MISS;
  const int k = attempts_;
  if (k < REGULAR_ATTEMPTS) {
    // k counts from 0, with home on even values. k = 4 writes cell 2, the third home shot; k = 7
    // writes cell 6 + 3 = 9, the fourth visitor shot.
    results_[(k % 2 == 0 ? 0 : 6) + k / 2] = result;
  } else if (k % 2 == 0) {
    // A new extra pair begins, so the visitors' cell of the previous pair is cleared before the
    // home result overwrites its own.
    results_[6 + 5] = RESULT_NONE;
    results_[5] = result;
  } else {
    results_[6 + 5] = result;
  }
  attempts_ += 1;
}

void SevenMeterGame::start_attempt() {
  next_attempt();
  const tSevenMeterThrowSetup& setup = seven_meter_->get_setup();
  if (setup.thrower && setup.keeper) {
    seven_meter_->start();
    return;
  }
  // A side with nobody allowed to shoot misses; one with nobody allowed to
  // keep goal concedes. The shoot-out still reaches its result.
  record_attempt(!setup.keeper && setup.thrower);
}

// Only the crowd reacts here. The score comes from the throw's own verdict in on_attempt_finished.
void SevenMeterGame::on_goal(BallModel*, Goal*) {
  if (crowd_) crowd_->goal_timer = 10.0f;
}

// h and v are the goals of the home and visiting sides, n the attempts taken. A level score is
// never decided.
bool SevenMeterGame::is_decided(int h, int v, int n) {
  if (h == v) return false;
  const int lead = std::abs(h - v);
  // Compares the lead with the shots the trailing side has left. Home shoots first, so after n = 7
  // it has (10 - 7) / 2 = 1 left and the visitors (11 - 7) / 2 = 2. At 1:3 home cannot catch up
  // and it is over; at 3:1 the visitors can still draw level.
  if (n < REGULAR_ATTEMPTS)
    return (h < v && (REGULAR_ATTEMPTS - n) / 2 < lead) ||
           (v < h && (REGULAR_ATTEMPTS + 1 - n) / 2 < lead);
  // In the extra pairs a lead counts only once both sides have shot: 5:4 after 11 attempts is
  // open, after 12 it is decided.
  return n % 2 == 0;
}

// --- Replay state --------------------------------------------------------------------------

void SevenMeterGame::write_run_state(qapf::tArchive& archive) const {
  archive.write<std::int32_t>(phase_);
  archive.write<std::int32_t>(attempts_);
  replay::write_flag(archive, finished_);
  for (std::int32_t result : results_) archive.write<std::int32_t>(result);
  for (int count : {home_goals_, visitor_goals_, home_shots_, visitor_shots_, home_rotation_,
                    visitor_rotation_})
    archive.write<std::int32_t>(count);
  archive.write<std::int32_t>(replay::id_of(next_team_));
  archive.write<std::int32_t>(replay::id_of(home_keeper_));
  archive.write<std::int32_t>(replay::id_of(visitor_keeper_));
  for (const auto* shooters : {&home_shooters_, &visitor_shooters_})
    for (const PlayerModel* shooter : *shooters)
      archive.write<std::int32_t>(replay::id_of(shooter));
  archive.write<std::int32_t>(fade_.mode);
  for (float value : {fade_.elapsed, fade_.duration, fade_.level, fade_.delay})
    archive.write<float>(value);
  // The last attempt's players, whom the next attempt sends off.
  const tSevenMeterThrowSetup& setup = seven_meter_->get_setup();
  archive.write<std::int32_t>(replay::id_of(setup.thrower));
  archive.write<std::int32_t>(replay::id_of(setup.keeper));
  seven_meter_->serialize_state(archive);
}

void SevenMeterGame::read_run_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::int32_t phase =
      replay::read_range(archive, PHASE_START, PHASE_FADE_OUT, "the shoot-out's phase");
  const std::int32_t attempts = replay::read_range(archive, 0, 1 << 20, "the shoot-out's attempts");
  const bool finished = replay::read_flag(archive, "the shoot-out's finished flag");
  std::array<std::int32_t, 12> results{};
  for (std::int32_t& result : results)
    result = replay::read_range(archive, RESULT_NONE, RESULT_MISS, "a shoot-out result");
  int counts[6];
  for (int& count : counts) count = replay::read_range(archive, 0, 1 << 20, "a shoot-out count");
  TeamModel* next = replay::read_model<TeamModel>(archive, game, false, "the next shooting team");
  // next_attempt treats any team other than home as the visitors, so a foreign team here would
  // quietly shift turns and goals.
  if (next != home_team_ && next != visitor_team_)
    raise_invalid_state(__LINE__, __FILE__,
                        "Cannot read snapshot: the shoot-out's next team is neither of its teams",
                        "Replay-System");
  PlayerModel* home_keeper = replay::read_model<PlayerModel>(archive, game, true, "a keeper");
  PlayerModel* visitor_keeper = replay::read_model<PlayerModel>(archive, game, true, "a keeper");
  std::array<PlayerModel*, SHOOTERS> home_shooters{};
  std::array<PlayerModel*, SHOOTERS> visitor_shooters{};
  for (auto* shooters : {&home_shooters, &visitor_shooters})
    for (PlayerModel*& shooter : *shooters)
      shooter = replay::read_model<PlayerModel>(archive, game, true, "a shoot-out shooter");
  const std::int32_t fade_mode =
      replay::read_range(archive, Fadeable::FM_IDLE, Fadeable::FM_OUT, "the shoot-out's fade");
  float fade_values[4];
  // Finite values matter to update: a NaN level would fail both the <= 0 and the >= 1 test, and
  // the phase would not move on.
  for (float& value : fade_values) value = replay::read_finite(archive, "the shoot-out's fade");
  PlayerModel* last_thrower = replay::read_model<PlayerModel>(archive, game, true, "a thrower");
  PlayerModel* last_keeper = replay::read_model<PlayerModel>(archive, game, true, "a keeper");

  // Everything above went into locals, so an exception up to this point leaves the members as they
  // were. The counts follow the order in which they were written.
  phase_ = phase;
  attempts_ = attempts;
  finished_ = finished;
  results_ = results;
  home_goals_ = counts[0];
  visitor_goals_ = counts[1];
  home_shots_ = counts[2];
  visitor_shots_ = counts[3];
  home_rotation_ = counts[4];
  visitor_rotation_ = counts[5];
  next_team_ = next;
  home_keeper_ = home_keeper;
  visitor_keeper_ = visitor_keeper;
  home_shooters_ = home_shooters;
  visitor_shooters_ = visitor_shooters;
  fade_.mode = fade_mode;
  fade_.elapsed = fade_values[0];
  fade_.duration = fade_values[1];
  fade_.level = fade_values[2];
  fade_.delay = fade_values[3];
  // Starts from the current setup, so the ball, application and controllers stay and only the two
  // players change. The record holds no controllers.
  tSevenMeterThrowSetup setup = seven_meter_->get_setup();
  setup.thrower = last_thrower;
  setup.keeper = last_keeper;
  seven_meter_->set_setup(setup);
  seven_meter_->deserialize_state(archive, game);
  // Shows the restored level at once; update applies it only in ticks that stay within a fade
  // phase.
  apply_fade();
}

// --- The tick ------------------------------------------------------------------------------

void SevenMeterGame::fade_in() {
  // The level starts at 1 and PHASE_FADE_IN waits for it to reach 0. Mode, delay and elapsed time
  // are all set anew, so nothing of the previous fade carries over.
  fade_.level = 1.0f;
  fade_.duration = FADE_DURATION;
  fade_.delay = FADE_IN_DELAY;
  fade_.mode = Fadeable::FM_IN;
  fade_.elapsed = 0.0f;
}

void SevenMeterGame::fade_out() {
  fade_.level = 0.0f;
  fade_.duration = FADE_DURATION;
  fade_.delay = FADE_OUT_DELAY;
  fade_.mode = Fadeable::FM_OUT;
  fade_.elapsed = 0.0f;
}

void SevenMeterGame::apply_fade() {
  if (fade_material_) fade_material_->apply_level(fade_.level);
}

void SevenMeterGame::reset_fade_material() {
  if (fade_material_) fade_material_->reset();
}

void SevenMeterGame::update(float dt) {
  Game::update(dt);
  // Advances before the phase is examined, so the tests below see this tick's level. It also runs
  // on after the shoot-out has finished.
  fade_.update(dt);
  if (finished_ || !seven_meter_) return;
  switch (phase_) {
    case PHASE_START:
      start_attempt();
      fade_in();
      phase_ = PHASE_FADE_IN;
      return;
    case PHASE_FADE_IN:
      if (fade_.level <= 0.0f) {
        phase_ = PHASE_ATTEMPT;
        return;
      }
      break;
    case PHASE_ATTEMPT:
      // The tick in which the throw ends still returns here; the decision is examined one tick
      // later, when its callback has booked the result.
      if (seven_meter_->is_active()) {
        seven_meter_->update(dt);
        return;
      }
      if (is_decided(home_goals_, visitor_goals_, attempts_)) {
        finished_ = true;
        release_attempt_controllers();
        // Called through a copy, so the callback may replace or clear finished_callback_ without
        // destroying the function being run. The game itself must outlive the call, because
        // members are written afterwards.
        const Callback callback = finished_callback_;
        if (callback) callback();
        // Cleared only after the callback, which can therefore still read the attempts and result
        // cells. The goal totals are kept.
        attempts_ = 0;
        results_.fill(RESULT_NONE);
        return;
      }
      fade_out();
      phase_ = PHASE_FADE_OUT;
      return;
    case PHASE_FADE_OUT:
      // The next players are brought on once the fade out has reached level 1, the level from
      // which fade_in starts.
      if (fade_.level >= 1.0f) {
        start_attempt();
        fade_in();
        phase_ = PHASE_FADE_IN;
        return;
      }
      break;
    default:
      return;
  }
  apply_fade();
}

bool SevenMeterGame::raise_command(qapf::SmartPtr<GameCommand>& command, bool resolve_model) {
  if (command && command->model) {
    BasicGame* owner = command->model->get_game();
    // The owner test keeps a command for one of this game's own models, or for a model without a
    // game, from being passed on; otherwise the call would come back to this method.
    if (owner && owner != this) return owner->raise_command(command, resolve_model);
  }
  return Game::raise_command(command, resolve_model);
}

}  // namespace ov
