/*
 * Runs the two seven-metre states of a match, a single throw and the shoot-out, as thin shells
 * around SevenMeter and SevenMeterGame. For the single throw, entering picks the two players and
 * starts the sequence, the throw's callbacks count the shot and ask for open play, and exit books
 * the result. The ball is watched beyond that point, so a goal can reach the statistics before or
 * after exit has booked the throw; the open_ fields and late_goal_ keep the two paths from
 * counting it twice. The shoot-out state builds its own game on the match's teams and ball, ticks
 * it, and adds its goals and shots to the match status on exit. Both states also write and restore
 * their run state for the replay, where the order of reads must match the order of writes.
 */
#include "match/MatchSevenMeterStates.h"

#include "ball/BallModel.h"
#include "engine/BasicGame.h"
#include "engine/ReplayRecord.h"
#include "match/MatchModel.h"
#include "match/SevenMeterGame.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qapf/LogStream.h>

namespace ov {

namespace {

bool on_court(const PlayerModel& player) {
  return player.get_presence() == PlayerModel::PRESENCE_ON_COURT;
}

template <class I>
I* find_controller(const qapf::GenericModel& model) {
  for (const auto& controller : model.get_controllers())
    if (I* found = dynamic_cast<I*>(controller.get())) return found;
  return nullptr;
}

// The human's controller of the player, or null.
qapf::SmartPtr<IGameController> find_human_controller(const PlayerModel& player) {
  // The first cast only picks out the human's controller; the second reaches its IGameController
  // side, which is what the throw's set-up stores.
  for (const auto& controller : player.get_controllers())
    if (dynamic_cast<IHumanMatchControl*>(controller.get()))
      return qapf::SmartPtr<IGameController>(dynamic_cast<IGameController*>(controller.get()));
  return qapf::SmartPtr<IGameController>();
}

// A human of the player's team takes him over for the throw.
qapf::SmartPtr<IGameController> hand_to_human(PlayerModel& player) {
  player.set_controllable(true);
  if (!player.is_human_controlled()) player.take_human_control();
  return find_human_controller(player);
}

// An empty controller makes the cast yield null, so a side played by the computer passes through
// here without effect.
void set_input(const qapf::SmartPtr<IGameController>& controller, bool enabled) {
  if (auto* human = dynamic_cast<IHumanMatchControl*>(controller.get()))
    human->set_input_enabled(enabled);
}

}  // namespace

// --- Seven-metre throw ------------------------------------------------------------------

MatchState7M::MatchState7M(MatchModel* match)
    : MatchStateStandard(match, "7M - Wurf", WHISTLE_NEVER) {
  MatchServices& services = match->get_services();
  seven_meter_ =
      std::make_unique<SevenMeter>(services.agents(), services.motion(), services.controllers());
  // A seven-metre throw is a shot for the thrower and his team alike: its
  // goal counts for both.
  seven_meter_->set_thrown_callback([this] {
    // Runs when the ball is thrown, not when the state ends, so the shot is counted even before
    // the result is known. From here on the ball is watched, with no keeper's touch and no booked
    // result yet.
    const tSevenMeterThrowSetup& setup = seven_meter_->get_setup();
    if (PlayerModel* thrower = setup.thrower) {
      thrower->get_statistics().throws += 1;
      if (const TeamModel* team = thrower->get_team()) match_->count_for_team(*team, TC_THROWS);
    }
    open_thrower_ = setup.thrower;
    open_keeper_ = setup.keeper;
    open_keeper_touched_ = false;
    open_counted_ = false;
  });
  seven_meter_->set_finished_callback([this] { match_->request_state(MS_PLAYING); });
}

MatchState7M::~MatchState7M() = default;

// Walks the field players in order and returns the first who is not about to be interchanged,
// remembering the first eligible one who is. If players 1 and 2 are both eligible but 1 has the
// interchange goal, 2 throws; if both have it, 1 throws.
PlayerModel* MatchState7M::choose_thrower(MatchModel& match, TeamModel& team) {
  PlayerModel* any = nullptr;
  for (PlayerModel* player : team.get_field_players()) {
    if (!on_court(*player) || match.is_serving_time_penalty(*player)) continue;
    if (player->get_agent().get_next_goal_id() != INTERCHANGE_GOAL) return player;
    if (!any) any = player;
  }
  if (any) return any;
  PlayerModel* keeper = team.get_keeper();
  return keeper && on_court(*keeper) ? keeper : nullptr;
}

PlayerModel* MatchState7M::choose_keeper(MatchModel& match, TeamModel& team) {
  PlayerModel* keeper = team.get_keeper();
  if (keeper && on_court(*keeper) && !match.is_serving_time_penalty(*keeper)) return keeper;
  for (PlayerModel* player : team.get_field_players())
    if (on_court(*player) && !match.is_serving_time_penalty(*player)) return player;
  return nullptr;
}

void MatchState7M::enter() {
  MatchStateStandard::enter();
  // Stays false until the throw has started. When enter() gives up early, update() and exit()
  // therefore leave the throw, the inputs and the statistics alone.
  running_ = false;
  open_thrower_ = nullptr;
  open_keeper_ = nullptr;
  late_goal_ = false;
  TeamModel* executing = match_->get_standard_team();
  TeamModel* defending = match_->get_opponent(executing);
  match_->set_clock_running(false);
  PlayerModel* thrower = choose_thrower(*match_, *executing);
  PlayerModel* keeper = defending ? choose_keeper(*match_, *defending) : nullptr;
  // A missing opponent also ends up here, because it leaves the keeper null. Past this check the
  // defending team is certain to exist and can be used without a test.
  if (!thrower || !keeper) {
    ov::g_log << "No seven-metre throw: "
              << (thrower ? "the defending team has no keeper"
                          : "the executing team has no thrower")
              << " on court" << qapf::logging::warn;
    match_->request_state(MS_PLAYING);
    return;
  }

  tSevenMeterThrowSetup setup;
  setup.end_on_ball_event = true;
  setup.side = defending->get_side();
  setup.goal = executing->get_enemy_goal();
  setup.application = match_->get_services().application();
  setup.ball = match_->get_ball();
  setup.thrower = thrower;
  setup.keeper = keeper;
  if (defending->is_human_controlled()) setup.keeper_controller = hand_to_human(*keeper);
  if (executing->is_human_controlled()) setup.thrower_controller = hand_to_human(*thrower);
  // Both humans' inputs are off from here; exit() switches them on again through the same set-up.
  set_input(setup.keeper_controller, false);
  set_input(setup.thrower_controller, false);

  // The set-up must be in place before the agents are handed the sequence and before start().
  seven_meter_->set_setup(setup);
  // The agents' seven-metre goals take both players to their spots (the
  // thrower fetches the ball) before the throw starts.
  IMatchAgents& agents = match_->get_services().agents();
  if (keeper->is_agent_enabled()) agents.start_seven_meter(*keeper, SMR_KEEPER, *seven_meter_);
  if (thrower->is_agent_enabled()) agents.start_seven_meter(*thrower, SMR_THROWER, *seven_meter_);
  seven_meter_->start();
  running_ = true;
}

void MatchState7M::update(float dt) {
  if (running_) seven_meter_->update(dt);
}

// Books the throw, then ends it. The set-up and the result are read before finish(), and the flags
// are cleared last, so a second exit would book nothing more.
void MatchState7M::exit() {
  if (running_) {
    const tSevenMeterThrowSetup& setup = seven_meter_->get_setup();
    set_input(setup.keeper_controller, true);
    set_input(setup.thrower_controller, true);
    if (setup.keeper) setup.keeper->release_human_control();
    tPlayerStatistics& thrower = setup.thrower->get_statistics();
    tPlayerStatistics& keeper = setup.keeper->get_statistics();
    thrower.seven_m_throws += 1;
    keeper.keeper_seven_m_throws += 1;
    // Either sign of a goal gives exactly one seven-metre goal. Dropping the thrower ends the
    // watch, so the same ball cannot be booked again in on_goal_counted().
    if (seven_meter_->is_goal() || late_goal_) {
      thrower.seven_m_goals += 1;
      open_thrower_ = nullptr;
    } else {
      // Whatever is not a goal by now counts as the keeper's hold. The thrower stays watched and
      // open_counted_ records the booking, so that a ball still rolling in can reverse it.
      keeper.seven_m_hold += 1;
      open_counted_ = true;
    }
    seven_meter_->finish();
    IMatchAgents& agents = match_->get_services().agents();
    agents.reset_agents(*match_->get_home_team());
    agents.reset_agents(*match_->get_visitor_team());
  }
  running_ = false;
  late_goal_ = false;
  MatchStateStandard::exit();
}

// Off the post the thrower is still the last toucher, so the ball stays open; off the keeper it
// stays open too. Once the keeper's touch has been noted, a new touch by the thrower closes it,
// although he is still the last thrower.
bool MatchState7M::is_thrown_ball_open(const BallModel& ball) const {
  const BallCollector* toucher = ball.get_last_toucher();
  return open_thrower_ && !ball.get_ball_holder() && ball.get_last_thrower() == open_thrower_ &&
         (toucher == open_keeper_ || (toucher == open_thrower_ && !open_keeper_touched_));
}

void MatchState7M::watch_thrown_ball(const BallModel& ball) {
  if (!open_thrower_) return;
  const eMatchStateId state = match_->get_current_state_id();
  if ((state != MS_7MTHROW && state != MS_PLAYING) || !is_thrown_ball_open(ball)) {
    open_thrower_ = nullptr;
    return;
  }
  // The ball only names its last toucher, so the keeper's touch is kept here; otherwise a later
  // touch by the thrower would look like the untouched throw.
  if (ball.get_last_toucher() == open_keeper_) open_keeper_touched_ = true;
}

// Tests the ball again, since it may have changed since the last watch. Before exit() the goal is
// only noted in late_goal_ and booked there. After it the books are corrected: a throw booked as 0
// goals and 1 hold becomes 1 goal and 0 holds.
void MatchState7M::on_goal_counted(const BallModel& ball) {
  if (!is_thrown_ball_open(ball)) {
    open_thrower_ = nullptr;
    return;
  }
  if (open_counted_) {
    // The throw's end counted the ball as held by the keeper.
    open_thrower_->get_statistics().seven_m_goals += 1;
    tPlayerStatistics& keeper = open_keeper_->get_statistics();
    if (keeper.seven_m_hold > 0) keeper.seven_m_hold -= 1;
  } else {
    late_goal_ = true;
  }
  open_thrower_ = nullptr;
}

// The three flags go out as keeper touched, counted, late goal; reading relies on that order.
void MatchState7M::serialize_replay_state(qapf::tArchive& archive) {
  MatchStateStandard::serialize_replay_state(archive);
  replay::write_flag(archive, running_);
  seven_meter_->serialize_state(archive);
  archive.write<std::int32_t>(replay::id_of(open_thrower_));
  archive.write<std::int32_t>(replay::id_of(open_keeper_));
  for (bool flag : {open_keeper_touched_, open_counted_, late_goal_})
    replay::write_flag(archive, flag);
}

// The values are read into locals and checked first, so this state's own fields change together at
// the end. The throw sequence is the exception: it restores itself as it is read.
void MatchState7M::deserialize_replay_state(qapf::tArchive& archive) {
  MatchStateStandard::deserialize_replay_state(archive);
  const bool running = replay::read_flag(archive, "the seven-metre running flag");
  seven_meter_->deserialize_state(archive, game_);
  PlayerModel* thrower =
      replay::read_model<PlayerModel>(archive, game_, true, "the thrown ball's thrower");
  PlayerModel* keeper =
      replay::read_model<PlayerModel>(archive, game_, true, "the thrown ball's keeper");
  bool flags[3];
  for (bool& flag : flags) flag = replay::read_flag(archive, "a thrown ball's flag");
  // A watched thrower needs a keeper, because on_goal_counted() uses open_keeper_ without a null
  // test.
  if (thrower && !keeper) replay::fail("the thrown ball's keeper is missing");
  running_ = running;
  open_thrower_ = thrower;
  open_keeper_ = keeper;
  open_keeper_touched_ = flags[0];
  open_counted_ = flags[1];
  late_goal_ = flags[2];
}

// --- Seven-metre decision -------------------------------------------------------------------

MatchState7MDecision::~MatchState7MDecision() {
  release();
}

void MatchState7MDecision::enter() {
  build();
}

// Shared by enter() and by a replay restore that lands inside a shoot-out. Teams, ball and
// callback are handed over before initialize(), and the display comes last because it is created
// on the finished game.
void MatchState7MDecision::build() {
  const tMatchSetup& setup = match_->get_setup();
  IMatchApplication* application = match_->get_services().application();
  tSevenMeterSetup shootout_setup;
  shootout_setup.application = application;
  shootout_setup.stadium_parameter = setup.stadium_parameter;
  shootout_setup.home = setup.home;
  shootout_setup.visitor = setup.visitor;
  shootout_setup.tunables = setup.tunables;

  shootout_ = qapf::SmartPtr<SevenMeterGame>(new SevenMeterGame());
  shootout_->set_setup(shootout_setup);
  shootout_->set_services(setup.services);
  // The shoot-out ticks with the match.
  if (BasicGame* game = match_->get_game())
    shootout_->set_seconds_per_tick(game->get_seconds_per_tick());
  shootout_->set_home_team(match_->get_home_team());
  shootout_->set_visitor_team(match_->get_visitor_team());
  shootout_->set_ball(match_->get_ball());
  // Asking for open play is only the way out of this state: exit() sets the phase to MP_OVER.
  shootout_->set_finished_callback([this] { match_->request_state(MS_PLAYING); });

  std::map<std::string, std::string> parameters;
  if (application) parameters = application->get_game_parameters();
  // Set after the application's parameters are copied, so it replaces any value they hold under
  // this key.
  parameters["environment_aviable"] = "1";
  shootout_->initialize(parameters);
  shootout_->get_seven_meter()->set_restore_camera(false);

  hud_ = application ? application->create_seven_meter_hud(*shootout_) : nullptr;
  // With no application, or none that offers a display, the null display stands in, so update()
  // can use hud_ unchecked whenever a shoot-out exists.
  if (!hud_) hud_ = std::make_unique<NullSevenMeterHud>();
  hud_->load();
}

void MatchState7MDecision::update(float dt) {
  if (!shootout_) return;
  if (shootout_->get_attempts() >= SevenMeterGame::REGULAR_ATTEMPTS) hud_->show_final_result(true);
  hud_->update();
  shootout_->update(dt);
}

// Works on a copy of the status and writes it back once. A match at 25:25 with a shoot-out of 4:3
// ends 29:28. The shoot-out must still exist here, so release() comes last.
void MatchState7MDecision::exit() {
  // The last attempt's ball stays out of play: nothing counts any more.
  if (BallModel* ball = match_->get_ball()) ball->set_in_play(false);
  tMatchStatus status = match_->get_status();
  status.phase = MP_OVER;
  if (shootout_) {
    // The shoot-out's goals decide the result; its shots count beside
    // them, so the rate never rests on goals without shots.
    status.home.goals += shootout_->get_home_goals();
    status.visitor.goals += shootout_->get_visitor_goals();
    status.home.throws += shootout_->get_home_shots();
    status.visitor.throws += shootout_->get_visitor_shots();
  }
  match_->set_status(status);
  release();
}

// The run state follows only when the flag is set; the reader uses the flag to know whether to
// expect it.
void MatchState7MDecision::serialize_replay_state(qapf::tArchive& archive) {
  replay::write_flag(archive, static_cast<bool>(shootout_));
  if (shootout_) shootout_->write_run_state(archive);
}

void MatchState7MDecision::deserialize_replay_state(qapf::tArchive& archive) {
  const bool running = replay::read_flag(archive, "the shoot-out flag");
  if (!running) {
    // The players were restored already: the throw ends without the
    // changes a finish makes on them. Their seven-metre goals follow the
    // match's throw again, also after a shoot-out that ended with the match.
    if (shootout_) {
      shootout_->get_seven_meter()->abandon();
      release();
    }
    if (auto* throw_state = dynamic_cast<MatchState7M*>(match_->get_state(MS_7MTHROW)))
      follow(throw_state->get_seven_meter());
    return;
  }
  // Seeking into a shoot-out from before it: build it as entering did.
  if (!shootout_) build();
  shootout_->read_run_state(archive, game_);
  follow(*shootout_->get_seven_meter());
}

// Covers all players the teams list, not just the current thrower and keeper, and tolerates a
// missing team.
void MatchState7MDecision::follow(SevenMeter& throw_sequence) {
  IMatchAgents& agents = match_->get_services().agents();
  for (TeamModel* team : {match_->get_home_team(), match_->get_visitor_team()})
    if (team)
      for (PlayerModel* player : team->get_players())
        agents.follow_seven_meter(*player, throw_sequence);
}

// The widgets go first and the game last, since the display was created on that game. Calling it
// again is harmless, which matters because both exit() and the destructor do so.
void MatchState7MDecision::release() {
  if (hud_) hud_->destroy_widgets();
  hud_.reset();
  shootout_ = nullptr;
}

}  // namespace ov
