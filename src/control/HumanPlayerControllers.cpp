/*
 * Turns key, button, hat and stick input into commands for a handball player steered by a person.
 * Device callbacks only queue events; the tick's update() translates the queue into actions, then
 * steers from the direction flags and axes, either walking the player or moving an aim. The base
 * class does this much; one derived class adds passes, throws, feints, blocks and tactics, the
 * other the seven-metre throw and its keeper. Moves, throws and aims go out as commands, which a
 * replay can repeat. A claim record shared through the game tells the match controllers who is
 * aiming.
 */
#include "control/HumanPlayerControllers.h"

#include "action/Pass.h"
#include "action/Throw.h"
#include "ball/BallModel.h"
#include "control/SteeringView.h"
#include "data/PlayerEntry.h"
#include "devices/DeviceMap.h"
#include "devices/InputAction.h"
#include "engine/BasicGame.h"
#include "engine/Goal.h"
#include "match/ClaimCommando.h"
#include "match/MatchModel.h"
#include "match/MatchSetPieceStates.h"
#include "match/SevenMeter.h"
#include "player/LookatInterestManager.h"
#include "player/PlayerCommandos.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <qInput/Gamepad.h>
#include <qInput/InputManager.h>
#include <qInput/Keyboard.h>
#include <qapf/LogStream.h>

#include <algorithm>

namespace ov {

namespace {

// Room for a frame's events; more only when a frame brings more.
constexpr std::size_t QUEUE_ROOM = 32;
// A full queue loses its oldest event before it takes a new one: the 65th event pushes out the
// first, so the size stays at 64 or less.
constexpr std::size_t QUEUE_LIMIT = 64;

// Null without a player or when he is in no game; callers test for that before they touch the
// claim.
RecordHelper* claim_of(const PlayerModel* player) {
  BasicGame* game = player ? player->get_game() : nullptr;
  return game ? game->get_record_helper() : nullptr;
}

// He takes his side's free throw and the whistle has gone: he may throw at
// goal as well as pass.
bool takes_free_throw(const PlayerModel& player) {
  auto* match = dynamic_cast<MatchModel*>(player.get_match());
  auto* free_throw =
      match ? dynamic_cast<const MatchStateFreeThrow*>(match->get_current_state()) : nullptr;
  return free_throw && free_throw->get_phase() == 2 && player.holds_ball();
}

float clamp_component(float v) {
  if (v < -1.0f) return -0.9f;
  if (v > 1.0f) return 0.9f;
  return v;
}

}  // namespace

// --- HumanPlayerController ---------------------------------------------------------------

HumanPlayerController::HumanPlayerController(qapf::SmartPtr<qapf::GenericModel> player,
                                             const tHumanControllerSetup& setup)
    : PlayerController(std::move(player), nullptr), setup_(setup), marker_(setup.marker) {
  queue_.reserve(QUEUE_ROOM);
  if (setup_.services) {
    input_manager_ = setup_.services->input_manager;
    if (setup_.services->device_map) map_ = setup_.services->device_map(setup_.device);
  }
  if (input_manager_) {
    input_manager_->add_input_listener(this);
    input_manager_->add_device_listener(this);
  }
}

// The input manager was given plain pointers to this object, so both listeners must be taken out
// before it goes, and the manager has to outlive it.
HumanPlayerController::~HumanPlayerController() {
  if (input_manager_) {
    input_manager_->remove_input_listener(this);
    input_manager_->remove_device_listener(this);
  }
}

// The device's own map comes first, then the setup's map from action names to keys, then the
// translation without a map. An action name the setup's map lacks yields -1.
tActionEvent HumanPlayerController::actions_of(const tDeviceEvent& event) const {
  if (map_) return map_->actions_of(event);
  if (!setup_.key_map) return unmapped(event);
  return translate(event, [this](int action) {
    const auto found = setup_.key_map->find(get_action_name(action));
    return found == setup_.key_map->end() ? -1 : found->second;
  });
}

bool HumanPlayerController::is_keyboard_device() const {
  return map_ && map_->is_keyboard() && map_->get_device();
}

bool HumanPlayerController::is_gamepad_device() const {
  return map_ && !map_->is_keyboard() && map_->get_device();
}

bool HumanPlayerController::is_active_control() const {
  const PlayerModel* player = get_player();
  return player && player->is_active() && enabled_;
}

bool HumanPlayerController::same_pad(const qInput::Gamepad* pad) const {
  return pad && is_gamepad_device() && pad->get_id() == map_->get_proxy().get_id();
}

void HumanPlayerController::queue(const tDeviceEvent& event) {
  // A game that is not ticked (paused) keeps only the latest events.
  if (queue_.size() >= QUEUE_LIMIT) queue_.erase(queue_.begin());
  queue_.push_back(event);
  // Read at the next update: the pad may be gone by then.
  queue_.back().pad = nullptr;
}

void HumanPlayerController::key_pressed(const qInput::tKeyEvent& event) {
  if (is_keyboard_device()) queue(device_event(event, true));
}

void HumanPlayerController::key_released(const qInput::tKeyEvent& event) {
  if (is_keyboard_device()) queue(device_event(event, false));
}

void HumanPlayerController::gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) {
  if (hears_pads_ && same_pad(event.gamepad)) queue(device_event(event, true));
}

void HumanPlayerController::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  if (hears_pads_ && same_pad(event.gamepad)) queue(device_event(event, false));
}

void HumanPlayerController::gamepad_pov_changed(const qInput::tGamepadPovEvent& event) {
  if (hears_pads_ && same_pad(event.gamepad) && event.state) queue(device_event(event));
}

void HumanPlayerController::on_gamepad_disconnected(const qInput::GamepadProxy& proxy) {
  // Asks is_keyboard() instead of is_gamepad_device(), which also wants the device to be present
  // and could turn down the very pad that has just gone.
  if (setup_.callback && map_ && !map_->is_keyboard() &&
      proxy.get_id() == map_->get_proxy().get_id())
    setup_.callback(setup_.device);
}

// Handles events in the order they came in. Those waiting while the player is inactive or the
// control is disabled are thrown away, so that an old press does not act once control returns.
void HumanPlayerController::handle_queue() {
  if (is_active_control())
    for (const tDeviceEvent& event : queue_) handle(actions_of(event));
  queue_.clear();
}

void HumanPlayerController::handle(const tActionEvent& event) {
  // A pad steers with its axes, read each tick.
  if (event.kind != DE_KEY) return;
  const tActionSet& actions = event.actions;
  // The latest direction wins over its opposite. Left held and then right pressed leaves right
  // alone set; releasing right then leaves neither, until left is pressed again.
  if (event.pressed) {
    if (actions[IA_LEFT]) left_ = true, right_ = false;
    if (actions[IA_RIGHT]) right_ = true, left_ = false;
    if (actions[IA_UP]) up_ = true, down_ = false;
    if (actions[IA_DOWN]) down_ = true, up_ = false;
  } else {
    if (actions[IA_LEFT]) left_ = false;
    if (actions[IA_RIGHT]) right_ = false;
    if (actions[IA_UP]) up_ = false;
    if (actions[IA_DOWN]) down_ = false;
  }
}

std::int32_t HumanPlayerController::get_move_kind() const {
  return sprint_ ? 4 : 2;
}

void HumanPlayerController::set_model(qapf::SmartPtr<qapf::GenericModel> model, bool quiet) {
  if (model.get() == get_model()) return;
  // The halt and the marker 0 have to be ordered before the swap, while the old player is still
  // the controlled one; afterwards the new player gets this controller's marker.
  if (get_player()) {
    if (moving_) order_halt();
    order_marker(0);
  }
  PlayerController::set_model(std::move(model), quiet);
  if (get_player()) order_marker(marker_);
}

// Picks the frame for a stick direction: direct input merely swaps the two values, a running throw
// aims relative to the enemy's side, and all else goes through the view. A missing enemy team
// counts as the right side.
Ogre::Vector2 HumanPlayerController::to_court(float x, float y) const {
  if (direct_input_) return Ogre::Vector2(y, x);
  const PlayerModel* player = get_player();
  if (player && player->get_current_action_id() == action::AT_THROW) {
    const TeamModel* team = player->get_team();
    const TeamModel* enemy = team ? team->get_enemy_team() : nullptr;
    return throw_direction(x, y, enemy ? enemy->get_side() : FS_RIGHT);
  }
  const SteeringView* view = setup_.services ? setup_.services->view : nullptr;
  return view ? view->to_court(x, y) : SteeringView().to_court(x, y);
}

// Up is y = -1 and gives (-1, 0) for both sides. Right is x = 1 and gives (0, 1) against an enemy
// on the left and (0, -1) against one on the right.
Ogre::Vector2 HumanPlayerController::throw_direction(float x, float y, int enemy_side) {
  return enemy_side == FS_LEFT ? Ogre::Vector2(y, x) : Ogre::Vector2(y, -x);
}

// Gathers the tick's direction: the hat, where used, replaces the four flags, the flags give -1 or
// 1 per axis, and a pad's axes are read last, over the flags' values.
void HumanPlayerController::steer() {
  PlayerModel* player = get_player();
  if (!player) return;
  tActionSet hat;
  if (is_gamepad_device() && use_hat_ && map_->read_hat(hat)) {
    left_ = hat[IA_LEFT];
    right_ = hat[IA_RIGHT];
    up_ = hat[IA_UP];
    down_ = hat[IA_DOWN];
  }
  if (up_) input_y_ = -1.0f;
  if (down_) input_y_ = 1.0f;
  if (left_) input_x_ = -1.0f;
  if (right_) input_x_ = 1.0f;
  if (is_gamepad_device()) {
    map_->read_axis(IA_LEFT, input_x_);
    map_->read_axis(IA_UP, input_y_);
  }
  const bool input = input_x_ != 0.0f || input_y_ != 0.0f;
  if (input_mode_ == IHumanMatchControl::IM_MOVE) {
    if (input) {
      const Ogre::Vector2 d = to_court(input_x_, input_y_);
      // The target lies MOVE_REACH ahead along the direction and is ordered anew each tick, so it
      // stays ahead of him while the input lasts.
      order_move(player->get_position_2d() + d * MOVE_REACH, get_move_kind());
      moving_ = true;
    } else if (moving_) {
      // Halts once, on the first tick without input after a move; moving_ keeps later idle ticks
      // from sending more halts.
      order_halt();
      moving_ = false;
    }
  } else if (input) {
    // No input leaves aim_ as it was, so letting go of the stick keeps the last aim.
    aim_ = to_court(input_x_, input_y_);
  }
  // The flags write a value only for a direction that is set, so without this reset the last
  // direction would go on after its key is up.
  input_x_ = 0.0f;
  input_y_ = 0.0f;
}

void HumanPlayerController::update(float) {
  handle_queue();
  if (is_active_control()) steer();
}

// --- HumanPlayerMatchController ---------------------------------------------------------

HumanPlayerMatchController::HumanPlayerMatchController(qapf::SmartPtr<qapf::GenericModel> player,
                                                       const tHumanControllerSetup& setup)
    : HumanPlayerController(std::move(player), setup) {
  // The hat is kept out of steering here because its events switch the defence tactic in
  // hat_moved().
  use_hat_ = false;
  hears_pads_ = true;
}

// Sprint goes before everything else. In defence the distance to his own goal decides: at 10.0 he
// moves with kind 5, at 10.1 with kind 2.
std::int32_t HumanPlayerMatchController::get_move_kind() const {
  if (sprint_) return 4;
  const PlayerModel* player = get_player();
  const TeamModel* team = player ? player->get_team() : nullptr;
  if (team && team->get_actual_state() == TS_DEFEND && player->get_distance_to_own_goal() <= 10.0f)
    return 5;
  return 2;
}

void HumanPlayerMatchController::set_input_mode(int mode) {
  // Only the change into aiming clears the aim; asking for aim mode again keeps what has been
  // steered so far.
  if (mode == IHumanMatchControl::IM_AIM && input_mode_ != mode) aim_ = Ogre::Vector2::ZERO;
  input_mode_ = mode;
}

bool HumanPlayerMatchController::holds_ball() const {
  const PlayerModel* player = get_player();
  return player && player->holds_ball();
}

// Holder 0 means nobody has the claim. A claim id of 0 could not be told from that, so a
// controller with that id is refused.
bool HumanPlayerMatchController::claim_free() const {
  const RecordHelper* claim = claim_of(get_player());
  return claim && claim->holder == 0 && get_claim_id() != 0;
}

void HumanPlayerMatchController::take_claim(std::int32_t kind) {
  if (RecordHelper* claim = claim_of(get_player()))
    order<ClaimCommando>(claim, 0.0f, get_claim_id(), kind);
}

// The holder may be another controller of the game, so it is looked up and put back to moving
// before the command with id 0 and kind 0 goes out.
void HumanPlayerMatchController::release_claim() {
  RecordHelper* claim = claim_of(get_player());
  if (!claim) return;
  if (claim->holder != 0)
    if (HumanPlayerController* holder = claim_holder(*claim))
      holder->set_mode(IHumanMatchControl::IM_MOVE);
  order<ClaimCommando>(claim, 0.0f, std::int32_t{0}, std::int32_t{0});
}

HumanPlayerController* HumanPlayerMatchController::claim_holder(const RecordHelper& claim) {
  if (claim.holder == get_claim_id()) return this;
  BasicGame* game = claim.get_game();
  if (!game) return nullptr;
  for (const auto& controller : game->get_controllers())
    if (auto* human = dynamic_cast<HumanPlayerMatchController*>(controller.get()))
      if (human->get_claim_id() == claim.holder) return human;
  return nullptr;
}

Ogre::Vector2 HumanPlayerMatchController::clamped_aim() const {
  return Ogre::Vector2(clamp_component(aim_.x), clamp_component(aim_.y));
}

// A hat event only switches tactics and goes no further. Other events first update the direction
// flags in the base class, then act as a press or a release; the fixed tactic keys belong to the
// release branch.
void HumanPlayerMatchController::handle(const tActionEvent& event) {
  if (event.kind == DE_HAT) {
    hat_moved(event.actions);
    return;
  }
  HumanPlayerController::handle(event);
  if (is_press(event)) {
    press(event.actions);
    return;
  }
  release(event.actions);
  // The defence tactics' fixed keys.
  if (event.kind == DE_KEY && event.fixed[FK_TACTIC_6_0]) change_tactic(DT_6_0);
  if (event.kind == DE_KEY && event.fixed[FK_TACTIC_5_1]) change_tactic(DT_5_1);
}

void HumanPlayerMatchController::team_key(int key, bool pressed) {
  if (team_input_) team_input_->on_team_key(*this, key, pressed);
}

void HumanPlayerMatchController::press(const tActionSet& actions) {
  // One team key a press.
  if (actions[IA_ATTACKPASS])
    team_key(ITeamInput::TK_ATTACK_PASS, true);
  else if (actions[IA_PASS])
    team_key(ITeamInput::TK_PASS, true);
  else if (actions[IA_SELECT_PLAYER])
    team_key(ITeamInput::TK_SELECT_PLAYER, true);
  if (actions[IA_THROW]) start_throw_aim(1);
  if (actions[IA_JUMP_THROW]) start_throw_aim(2);
  if (actions[IA_DEKE]) start_deke_aim();
  if (actions[IA_GRAB]) grab();
  if (actions[IA_HOLD]) order_hold();
  if (actions[IA_SPRINT]) sprint_ = true;
  if (actions[IA_CH_DTACTIC]) {
    const PlayerModel* player = get_player();
    const TeamModel* team = player ? player->get_team() : nullptr;
    if (team) change_tactic(team->get_defense_tactic() == DT_6_0 ? DT_5_1 : DT_6_0);
  }
}

// A jump throw has no release of its own here: update() lets it go once the claim has been held
// for CLAIM_FIRE.
void HumanPlayerMatchController::release(const tActionSet& actions) {
  if (actions[IA_PASS]) team_key(ITeamInput::TK_PASS, false);
  if (actions[IA_THROW]) release_throw();
  if (actions[IA_DEKE]) release_deke();
  if (actions[IA_SPRINT]) sprint_ = false;
}

// Left and right step through tactics 0 and 1 and wrap round: left from 0 gives -1 and so 1, right
// from 1 gives 2 and so 0. Up or down, diagonals included, changes nothing.
void HumanPlayerMatchController::hat_moved(const tActionSet& directions) {
  if (directions[IA_UP] || directions[IA_DOWN]) return;
  const PlayerModel* player = get_player();
  const TeamModel* team = player ? player->get_team() : nullptr;
  if (!team) return;
  int tactic = team->get_defense_tactic();
  if (directions[IA_LEFT]) {
    tactic -= 1;
    if (tactic < 0) tactic = 1;
  } else if (directions[IA_RIGHT]) {
    tactic += 1;
    if (tactic > 1) tactic = 0;
  } else {
    return;
  }
  order_defense_tactic(static_cast<eDefenseTactic>(tactic));
}

void HumanPlayerMatchController::change_tactic(int tactic) {
  const PlayerModel* player = get_player();
  const TeamModel* team = player ? player->get_team() : nullptr;
  if (team && team->get_defense_tactic() != tactic)
    order_defense_tactic(static_cast<eDefenseTactic>(tactic));
}

void HumanPlayerMatchController::grab() {
  PlayerModel* player = get_player();
  const TeamModel* team = player ? player->get_team() : nullptr;
  const ITeamMatch* match = player ? player->get_match() : nullptr;
  BallModel* ball = player ? player->get_ball() : nullptr;
  if (!ball || !match || match->get_current_state_id() != MS_PLAYING) return;
  if (ball->get_ball_owner() == team) return;
  // Starts the pause that start_throw_aim() waits for: aiming a throw is refused until update()
  // has added up GRAB_PAUSE.
  time_since_grab_ = 0.0f;
  order_grab(ball);
}

// Outside running play only the taker of a free throw may start. He must also hold the ball, the
// pause after a grab must be over and nobody may hold the claim.
void HumanPlayerMatchController::start_throw_aim(int kind) {
  const PlayerModel* player = get_player();
  const ITeamMatch* match = player ? player->get_match() : nullptr;
  if (match && match->get_current_state_id() != MS_PLAYING && !takes_free_throw(*player)) return;
  if (!holds_ball() || time_since_grab_ < GRAB_PAUSE || !claim_free()) return;
  take_claim(1);
  input_mode_ = IHumanMatchControl::IM_AIM;
  throw_aiming_ = true;
  throw_kind_ = kind;
}

// Reached from the key's release and from update() when the hold time is up; the first call clears
// throw_aiming_, so the second does nothing.
void HumanPlayerMatchController::release_throw() {
  const RecordHelper* claim = claim_of(get_player());
  if (!claim || claim->holder == 0 || !holds_ball() || !throw_aiming_) return;
  release_claim();
  throw_aiming_ = false;
  PlayerModel* thrower = get_player();
  // While he is passing, the throw is ordered for the pass's receiver, with this player's aim. A
  // receiver under human control is left alone: no throw is ordered, though the claim is already
  // given back.
  if (thrower->get_current_action_id() == action::AT_PASS) {
    auto* running = dynamic_cast<action::Pass*>(thrower->get_current_action());
    PlayerModel* receiver = running ? running->get_params().receiver : nullptr;
    if (!receiver || receiver->is_human_controlled()) return;
    thrower = receiver;
  }
  Goal* goal = thrower->get_enemy_goal();
  if (!goal) return;
  // NEAR_GOAL is compared with a squared distance, so it has to be a squared length itself.
  const bool near = thrower->get_position_2d().squaredDistance(goal->get_position_2d()) < NEAR_GOAL;
  tThrowParameter order;
  order.choose_target = false;
  order.kind = throw_kind_;
  order.player = thrower;
  // The bounce near the goal is drawn by the command, not here: a
  // controller draws nothing from the game's generator, which a replay,
  // whose controllers rest, would not draw.
  order.point = goal->to_throw_offset(clamped_aim(), false);
  order_throw(order, near);
  g_log << "Human throw: " << thrower->get_entry().get_short_name() << qapf::logging::info;
  last_thrower_ = thrower;
  // The goal count before the throw: with 3 here, watch_throw() reports a goal once the count
  // reads 4 or more.
  thrower_goals_ = thrower->get_statistics().goals;
}

void HumanPlayerMatchController::watch_throw() {
  if (!last_thrower_) return;
  // The goal is checked before the holder, so it still counts when another player has the ball by
  // the same tick. A ball that nobody holds keeps the watch going.
  if (last_thrower_->get_statistics().goals > thrower_goals_) {
    g_log << "Human goal: " << last_thrower_->get_entry().get_short_name() << qapf::logging::info;
    ++goals_;
    last_thrower_ = nullptr;
    return;
  }
  const BallModel* ball = last_thrower_->get_ball();
  const BallCollector* holder = ball ? ball->get_ball_holder() : nullptr;
  if (holder && holder != last_thrower_) last_thrower_ = nullptr;
}

void HumanPlayerMatchController::start_deke_aim() {
  if (!holds_ball() || !claim_free()) return;
  take_claim(2);
  input_mode_ = IHumanMatchControl::IM_AIM;
  deke_aiming_ = true;
}

void HumanPlayerMatchController::release_deke() {
  const RecordHelper* claim = claim_of(get_player());
  if (!claim || claim->holder == 0 || !holds_ball() || !deke_aiming_) return;
  release_claim();
  deke_aiming_ = false;
  PlayerModel* player = get_player();
  // The aim is added to his position to make a point to measure against. An angle of 30 degrees
  // gives direction 1; -30 and exactly 0 give 0.
  const float angle = player->get_angle_to_point(player->get_position_2d() + aim_).valueDegrees();
  order_deke(angle > 0.0f ? 1 : 0);
  g_log << "Human feint: " << player->get_entry().get_short_name() << qapf::logging::info;
}

void HumanPlayerMatchController::update(float dt) {
  // Comes before the queue: a throw released there overwrites the watched thrower and his goal
  // count, and a goal just scored by the last one would be missed.
  watch_throw();
  handle_queue();
  if (is_active_control()) steer();
  time_since_grab_ += dt;
  PlayerModel* player = get_player();
  if (!player) return;
  // A command, so that a replay sets the same.
  order<HumanStepCommando>(player, 0.0f, marker_, std::int32_t{player->holds_ball() ? 1 : 0});
  bool wanted = false;
  // Blocking follows the held key instead of events. An inactive control wants no block, so one
  // still running is ended; an order goes out only when wish and action differ.
  if (is_active_control()) {
    wanted = map_ && map_->is_action_held(IA_BLOCK);
  }
  if ((player->get_current_action_id() == action::AT_BLOCK) != wanted) order_block(wanted);

  RecordHelper* claim = claim_of(player);
  // A long enough hold fires the throw by itself. If he loses the ball while the claim is held,
  // the aim is dropped and the claim given back.
  if (throw_aiming_ && claim) {
    if (claim->hold_time >= CLAIM_FIRE) {
      release_throw();
    } else if (claim->holder != 0 && !player->holds_ball()) {
      throw_aiming_ = false;
      release_claim();
    }
  }
  if (player->get_current_action_id() == action::AT_THROW) {
    input_mode_ = IHumanMatchControl::IM_AIM;
    // The steering is a command, so a replay repeats it; one only when
    // the aim moves.
    const auto* running = dynamic_cast<const action::Throw*>(player->get_action(action::AT_THROW));
    Goal* goal = player->get_enemy_goal();
    if (running && goal && !running->is_released()) {
      const bool near =
          player->get_position_2d().squaredDistance(goal->get_position_2d()) < NEAR_GOAL;
      const Ogre::Vector3 point = goal->to_throw_offset(clamped_aim(), false);
      if (point != running->get_aim_point())
        order<action::SteerThrowCommando>(player, 0.0f, point, near);
    }
  } else {
    // Outside a throw action the stick walks the player again from the next tick on.
    input_mode_ = IHumanMatchControl::IM_MOVE;
  }
  if (deke_aiming_ && claim) {
    if (claim->hold_time >= CLAIM_FIRE) {
      release_deke();
      return;
    }
    if (claim->holder != 0 && !player->holds_ball()) {
      deke_aiming_ = false;
      release_claim();
    }
  }
}

// --- HumanPlayer7MController ------------------------------------------------------------

HumanPlayer7MController::HumanPlayer7MController(qapf::SmartPtr<qapf::GenericModel> player,
                                                 const tHumanControllerSetup& setup,
                                                 SevenMeter& throw_sequence)
    : HumanPlayerController(std::move(player), setup), throw_(throw_sequence) {
  // In aim mode steer() fills aim_ and orders no walk, and direct input keeps the view out of it:
  // right gives aim_ (0, 1), up gives (-1, 0).
  input_mode_ = IHumanMatchControl::IM_AIM;
  direct_input_ = true;
  hears_pads_ = true;
  // Made as the throw starts: its aims, guesses and the throw itself are
  // given later without allocating.
  for (int i = 0; i < 2; ++i) keep(qapf::SmartPtr<GameCommand>(new SevenMeterCommando()));
}

void HumanPlayer7MController::set_model(qapf::SmartPtr<qapf::GenericModel> model, bool quiet) {
  if (model.get() == get_model()) return;
  // Letting the player go skips the base class's halt and marker orders; taking another player
  // goes through them.
  if (get_player() && !model) {
    PlayerController::set_model(std::move(model), quiet);
    return;
  }
  HumanPlayerController::set_model(std::move(model), quiet);
}

void HumanPlayer7MController::handle(const tActionEvent& event) {
  HumanPlayerController::handle(event);
  if (is_press(event) && (event.actions[IA_THROW] || event.actions[IA_JUMP_THROW])) throw_now();
}

void HumanPlayer7MController::throw_now() {
  PlayerModel* player = get_player();
  // The keeper's controller is of this class too, so a press counts only when the controlled
  // player is the thrower.
  if (throw_.get_setup().thrower != player || throw_.is_direct_throw()) return;
  // A repeated press orders the throw again, but thrown_ keeps the log to one line.
  order<SevenMeterCommando>(player, 0.0f, std::int32_t{SevenMeterCommando::SM_THROW_NOW},
                            Ogre::Vector2::ZERO);
  if (thrown_) return;  // pressed again before the command ran
  thrown_ = true;
  g_log << "Human throw: " << player->get_entry().get_short_name() << qapf::logging::info;
}

void HumanPlayer7MController::update(float dt) {
  // The base class empties the queue and refreshes aim_ first, so the orders below carry this
  // tick's steering.
  HumanPlayerController::update(dt);
  PlayerModel* player = get_player();
  if (!player) return;
  if (thrown_ && !goal_told_ && throw_.is_goal()) {
    goal_told_ = true;
    g_log << "Human goal: " << player->get_entry().get_short_name() << qapf::logging::info;
  }
  const float a = aim_.x;
  const float b = aim_.y;
  const tSevenMeterThrowSetup& setup = throw_.get_setup();
  // Commands, so that a replay decides the same; one only when it changes.
  if (setup.keeper == player) {
    // Up, with aim_ (-1, 0), makes the guess (0, 1); right, with aim_ (0, 1), makes (-1, 0).
    const Ogre::Vector2 guess(-b, -a);
    if (guess != throw_.get_keeper_guess())
      order<SevenMeterCommando>(player, 0.0f, std::int32_t{SevenMeterCommando::SM_KEEPER_GUESS},
                                guess);
  }
  if (setup.thrower == player) {
    // The side mirrors the first component: right on the stick gives (-1, 0) for FS_LEFT and (1,
    // 0) otherwise, while up gives (0, 1) for both.
    const Ogre::Vector2 aim = setup.side == FS_LEFT ? Ogre::Vector2(-b, -a) : Ogre::Vector2(b, -a);
    if (aim != throw_.get_aim())
      order<SevenMeterCommando>(player, 0.0f, std::int32_t{SevenMeterCommando::SM_AIM}, aim);
  }
}

}  // namespace ov
