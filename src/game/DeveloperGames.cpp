/*
 * Sets up and ticks small games on top of Game, with the controllers that turn key flags and pad
 * states into orders for a ball or a player. Each initialize runs Game::initialize first, then
 * creates the models, then whatever needs those models. Input flows one way: a controller reads
 * stored flags or a callback in its update and writes to its model. The arithmetic for steering,
 * pad targets and ball places sits in free functions that keep no state and need no game.
 */
#include "game/DeveloperGames.h"

#include "ai/BallGoals.h"
#include "ball/BallModel.h"
#include "ball/ThrowToParameter.h"
#include "collision/CollisionManager.h"
#include "data/PlayerEntry.h"
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "engine/Field.h"
#include "movement/MovementEnums.h"
#include "movement/MovementMachine.h"
#include "movement/MovementParametrics.h"
#include "player/PlayerBallCollisionModel.h"
#include "player/PlayerModel.h"
#include "player/StadiumModel.h"

#include <qapf/RandomNumberGenerator.h>

#include <OgreMath.h>

#include <cmath>
#include <stdexcept>

namespace ov::sb {

namespace {

constexpr float BALL_SPEED_FACTOR = 250.0f;
constexpr float BALL_JUMP_SPEED = 10.0f;

// An unknown code falls back to the first team of the database, but a known team without players
// raises at once, as does a null database. The reference points to an entry reached through the
// database, which callers keep by address in their player record.
const db::PlayerEntry& first_player_of(const db::TeamDatabase* database, const char* code) {
  const db::TeamEntry* team = database ? database->get_team(code) : nullptr;
  if (!team && database && !database->get_teams().empty()) team = database->get_teams().front();
  if (!team || team->get_players().empty())
    throw std::runtime_error(std::string("The team database has no player of team ") + code);
  return *team->get_players().front();
}

}  // namespace

// --- the ball steered by keys ---------------------------------------------------

Ogre::Vector3 steer_ball(const std::array<bool, 5>& keys, const Ogre::Vector3& velocity,
                         const Ogre::Vector3& camera_right, const Ogre::Vector3& camera_up,
                         float dt) {
  float v = 0.0f;
  float h = 0.0f;
  if (keys[BK_UP]) v = -1.0f;
  if (keys[BK_DOWN]) v = 1.0f;
  if (keys[BK_LEFT]) h = -1.0f;
  if (keys[BK_RIGHT]) h = 1.0f;
  Ogre::Vector3 out = velocity;
  if (h != 0.0f || v != 0.0f) {
    const Ogre::Vector3 d = camera_right * h + (-camera_up) * v;
    // Normalising comes before the y component is dropped, so a tilted camera shortens the
    // horizontal part. With dt = 1/30 and a level direction the speed is 250 / 30, about 8.33.
    out = d.normalisedCopy() * dt;
    out.y = 0.0f;
    out *= BALL_SPEED_FACTOR;
  }
  // A fall of -3 becomes +10, while a rise of 4 stays 4, so holding Space does not restart a jump
  // on the way up.
  if (keys[BK_SPACE] && !(out.y > 0.0f)) out.y = BALL_JUMP_SPEED;
  return out;
}

BallController::BallController(BallModel* ball, CameraAxes camera_axes)
    : GameController<BallModel>(qapf::SmartPtr<qapf::GenericModel>(ball)),
      ball_(ball),
      camera_axes_(std::move(camera_axes)) {
  // The ball is given the raw address of this controller, so the destructor has to take it back.
  if (ball_) ball_->add_listener(this);
}

BallController::~BallController() {
  if (ball_) ball_->remove_listener(this);
}

void BallController::reset_ball() {
  if (ball_) ball_->set_position(Ogre::Vector3(0.0f, 1.0f, 0.0f));
}

void BallController::set_key_state(eBallKey key, bool held) {
  // The key indexes an array of five, so a value outside the enum's range is dropped here before
  // the cast.
  if (key >= BK_UP && key <= BK_SPACE) keys_[static_cast<std::size_t>(key)] = held;
}

void BallController::update(float dt) {
  if (!ball_) return;
  // World axes stand in when no camera callback was given.
  Ogre::Vector3 right = Ogre::Vector3::UNIT_X;
  Ogre::Vector3 up = Ogre::Vector3::UNIT_Y;
  if (camera_axes_) camera_axes_(right, up);
  const Ogre::Vector3 before = ball_->get_velocity();
  const Ogre::Vector3 after = steer_ball(keys_, before, right, up, dt);
  // Writing only on a change leaves the ball's own motion alone while no key is held.
  if (after != before) ball_->set_velocity(after);
}

CollisionSandbox::~CollisionSandbox() {
  if (controller_ && ball_)
    ball_->remove_controller(qapf::SmartPtr<qapf::GenericController>(controller_.get()), true);
}

void CollisionSandbox::initialize(const std::map<std::string, std::string>& parameters) {
  Game::initialize(parameters);
  create_model<StadiumModel>(0);
  // The ball must exist before the controller, whose constructor registers itself as the ball's
  // listener. The controller is then entered with both the ball and the game.
  ball_ = create_model<BallModel>();
  controller_ = new BallController(ball_.get(), camera_axes_);
  ball_->add_controller(qapf::SmartPtr<qapf::GenericController>(controller_.get()), false);
  add_controller(controller_.get());
  register_collidables();
}

void MarlexSandbox::initialize(const std::map<std::string, std::string>& parameters) {
  Game::initialize(parameters);
  stadium_ = create_model<StadiumModel>(0);
}

// --- the AI goal test ------------------------------------------------------------

Ogre::Vector3 random_ball_place(std::uint32_t draw_z, std::uint32_t draw_x) {
  // Maps 0 to -10 and 2147483647 to 10; a draw of 1073741823 lands next to 0. The input must not
  // exceed 2147483647, or the place leaves the square. The division is done in double because a
  // float cannot hold every 31-bit draw exactly.
  const auto coordinate = [](std::uint32_t d) {
    return static_cast<float>(static_cast<double>(d) / 2147483647.0 * 20.0 - 10.0);
  };
  return Ogre::Vector3(coordinate(draw_x), 1.0f, coordinate(draw_z));
}

AITestGame::AITestGame() = default;

AITestGame::~AITestGame() {
  // The goal listens to the ball and orders the player: it goes first.
  if (goal_) goal_->terminate();
  goal_.reset();
}

void AITestGame::initialize(const std::map<std::string, std::string>& parameters) {
  Game::initialize(parameters);
  create_model<FreeGroundModel>();
  tPlayerStatistics record;
  record.entry = &first_player_of(team_database, "GER");
  // Loaded before the player is created, because the player receives only a raw pointer to the
  // data.
  parametrics_ = movement::load_movement_parametrics(parametrics_path);
  player_ = create_model<PlayerModel>(record, parametrics_.get());
  player_->set_presence(PlayerModel::PRESENCE_ON_COURT);
  ball_ = create_model<BallModel>();
  player_->set_ball(ball_.get());
  goal_ = std::make_unique<ai::GetBallGoal>(player_.get());
  goal_->set_ball(ball_.get());
  register_collidables();
}

void AITestGame::update(float dt) {
  Game::update(dt);
  if (!goal_) return;
  // An inactive goal is started before it is updated, at whichever tick that is found. A status
  // other than GOAL_COMPLETED ends the tick below with player and ball left where they are.
  if (!goal_->is_active()) goal_->activate();
  if (goal_->update(dt) != ai::GOAL_COMPLETED) return;
  ++fetches_;
  player_->set_position(Ogre::Vector3::ZERO);
  // Letting go tells the holder he lost the ball.
  if (ball_->get_ball_holder()) ball_->set_ball_holder(nullptr);
  qapf::RandomNumberGenerator& random = ball_->get_random_generator();
  // Two separate statements fix the order of the draws. As arguments of one call they could be
  // evaluated in either order, and the same seed could then give different places.
  const auto z = static_cast<std::uint32_t>(random.draw());
  const auto x = static_cast<std::uint32_t>(random.draw());
  ball_->set_position(random_ball_place(z, x));
}

// --- players steered by pads ------------------------------------------------------

Ogre::Vector2 transport_target(const tPadState& pad) {
  // The odd axis of each stick gives x and the even one z. With axes within -1..1 the left stick
  // moves the spot by at most 1 m, the right one by up to 50 m: axis 3 at 1 alone gives x = 35.36.
  const float root2 = std::sqrt(2.0f);
  const Ogre::Vector2 right(pad.axes[3] / root2, pad.axes[2] / root2);
  const Ogre::Vector2 left(pad.axes[1] / root2, pad.axes[0] / root2);
  return left + right * 50.0f;
}

PlayerTransportatingController::PlayerTransportatingController(PlayerModel* player, PadReader pad)
    : PlayerController(qapf::SmartPtr<qapf::GenericModel>(player), nullptr), pad_(std::move(pad)) {}

void PlayerTransportatingController::update(float) {
  PlayerModel* player = get_player();
  if (!player || !pad_) return;
  const tPadState pad = pad_();
  // Returning here gives the movement machine no new order, so the halt position set earlier is
  // not replaced either.
  if (pad.buttons[0]) return;
  MovementMachine* machine = player->get_movement_machine();
  if (!machine) return;
  const Ogre::Vector2 v = transport_target(pad);
  const Ogre::Vector3 spot(v.x, 0.0f, v.y);
  // Set before the branches, so running, idling and halting all refer to the same spot.
  machine->set_halt_position(spot);
  qomgal::tTransform target;
  target.position = spot;
  // Button 7 outranks the distance. The length is measured from the origin, not from the player,
  // so the left stick alone stays under 3 m and halts; the right stick passes it once one axis
  // exceeds about 0.085.
  if (pad.buttons[7])
    machine->move_to(target, movement::MLT_IDLE, false);
  else if (v.length() > 3.0f)
    machine->move_to(target, movement::MLT_RUN, false);
  else
    machine->halt(0);
}

SinglePlayerSandbox::~SinglePlayerSandbox() {
  for (auto& [controller, player] : players_)
    player->remove_controller(qapf::SmartPtr<qapf::GenericController>(controller), true);
  players_.clear();
}

void SinglePlayerSandbox::initialize(const std::map<std::string, std::string>& parameters) {
  Game::initialize(parameters);
  create_model<FreeGroundModel>();
  contacts_ = create_player_ball_collision_model(this);
  ball_ = create_model<BallModel>();
  register_collidables();
}

// Needs initialize to have run, since the ball and the collision manager are used here. The raw
// controller address becomes the key by which remove_pad_player finds the player again.
qapf::SmartPtr<PlayerTransportatingController> SinglePlayerSandbox::add_pad_player(
    const db::PlayerEntry* entry, const movement::tMovementParametrics* parametrics,
    PlayerTransportatingController::PadReader pad) {
  tPlayerStatistics record;
  record.entry = entry;
  qapf::SmartPtr<PlayerModel> player = create_model<PlayerModel>(record, parametrics);
  player->set_presence(PlayerModel::PRESENCE_ON_COURT);
  player->set_ball(ball_.get());
  qapf::SmartPtr<PlayerTransportatingController> controller(
      new PlayerTransportatingController(player.get(), std::move(pad)));
  add_controller(controller.get());
  player->add_controller(qapf::SmartPtr<qapf::GenericController>(controller.get()), false);
  players_[controller.get()] = player;
  // register_collidables ran in initialize, before this player existed, so he is entered by hand.
  get_collision_manager()->add_object(player.get());
  return controller;
}

void SinglePlayerSandbox::remove_pad_player(PlayerTransportatingController* controller) {
  const auto it = players_.find(controller);
  if (it == players_.end()) return;
  // This copy holds the player past the erase, because the steps below still use him. An unknown
  // controller has already returned without effect.
  qapf::SmartPtr<PlayerModel> player = it->second;
  players_.erase(it);
  remove_controller(controller);
  player->remove_controller(qapf::SmartPtr<qapf::GenericController>(controller), true);
  get_collision_manager()->remove_object(player.get());
  player->detach();
}

// A holder lets go before the ball is moved, the same order as in AITestGame::update. The start
// point is also passed in the request.
void SinglePlayerSandbox::throw_ball_from(const Ogre::Vector3& from) {
  if (!ball_) return;
  if (ball_->get_ball_holder()) ball_->set_ball_holder(nullptr);
  ball_->set_position(from);
  tThrowToParameter request;
  request.target = Ogre::Vector3(0.0f, 1.0f, 0.0f);
  request.second = from;
  request.time = 5.0f;
  request.further1 = 1000.0f;
  request.further2 = 5.0f;
  ball_->throw_to(request, true);
}

// Angle 0 gives (0, 2, 3) and a quarter turn gives (3, 2, 0).
Ogre::Vector3 ball_circle_point(float angle) {
  return Ogre::Vector3(3.0f * std::sin(angle), 2.0f, 3.0f * std::cos(angle));
}

// --- the player on the court ------------------------------------------------------

PlayerFieldSandbox::PlayerFieldSandbox() = default;
// Defined here, where MovementParametrics types are complete; the header only declares the type
// its unique_ptr must delete.
PlayerFieldSandbox::~PlayerFieldSandbox() = default;

void PlayerFieldSandbox::initialize(const std::map<std::string, std::string>& parameters) {
  Game::initialize(parameters);
  parametrics_ = movement::load_movement_parametrics(parametrics_path);
  tPlayerStatistics record;
  record.entry = &first_player_of(team_database, "GER");
  player_ = create_model<PlayerModel>(record, parametrics_.get());
  player_->set_presence(PlayerModel::PRESENCE_ON_COURT);
  stadium_ = create_model<StadiumModel>(0);
  ball_ = create_model<BallModel>();
  player_->set_ball(ball_.get());
  register_collidables();
  // Repeated once the stadium exists: a value set before initialize was stored, but no point could
  // be computed for it.
  set_goal_area_value(goal_area_value_);
}

void PlayerFieldSandbox::set_goal_area_value(float value) {
  goal_area_value_ = value;
  // The position along the line runs from 0 to 6 * pi + 3, about 21.85, so a value of 0.5 gives
  // about 10.92. A value of 2 is stored as 2 but uses 21.85. Without a stadium or field the old
  // point stays.
  const float t = Ogre::Math::Clamp(value, 0.0f, 1.0f) * (6.0f * Ogre::Math::PI + 3.0f);
  if (stadium_ && stadium_->get_field())
    goal_area_point_ = stadium_->get_field()->get_circle_position_unnormalised(t, goal_area_side_);
}

void PlayerFieldSandbox::switch_side() {
  // The point depends on the side, so it is computed again from the stored value.
  goal_area_side_ = goal_area_side_ == 1 ? 2 : 1;
  set_goal_area_value(goal_area_value_);
}

void PlayerFieldSandbox::toggle_ball() {
  if (!ball_ || !player_) return;
  // Only this player as holder leads to a release; a free ball, or one held by somebody else, goes
  // to him.
  if (ball_->get_ball_holder() == player_.get())
    ball_->set_ball_holder(nullptr);
  else
    ball_->set_ball_holder(player_.get());
}

}  // namespace ov::sb
