#pragma once
// The small games of the developer sandboxes: the stadium on its own, the
// stadium with a ball steered by keys, one player fetching a ball again and
// again, players that walk to where their pads point, and one player on the
// court beside the goal-area line. Each is an ov::Game the application can
// tick; nothing here draws or reads a device: the states above hand in key
// flags, pad states and camera axes.

#include "ball/BallListener.h"
#include "ball/BallModel.h"
#include "engine/Game.h"
#include "engine/GameController.h"
#include "player/PlayerBallCollisionModel.h"
#include "player/PlayerController.h"
#include "player/StadiumModel.h"

#include <qapf/SmartPtr.h>

#include <OgreVector.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ov {

namespace db {
class PlayerEntry;
class TeamDatabase;
}  // namespace db
namespace movement {
struct tMovementParametrics;
}
namespace ai {
class GetBallGoal;
}

namespace sb {

// --- the ball steered by keys ---------------------------------------------------

// The five keys the ball listens to (the sandbox gives them the arrows and
// Space).
enum eBallKey : int { BK_UP = 0, BK_DOWN = 1, BK_LEFT = 2, BK_RIGHT = 3, BK_SPACE = 4 };

// The ball's velocity after one tick of the held keys. A direction key sets
// a horizontal velocity of normalise(h * right - v * up) * dt * 250 (Down
// and Right win over Up and Left); Space lifts a ball that is not rising
// with 10 m/s. Without any key the velocity stays.
Ogre::Vector3 steer_ball(const std::array<bool, 5>& keys, const Ogre::Vector3& velocity,
                         const Ogre::Vector3& camera_right, const Ogre::Vector3& camera_up,
                         float dt);

// Steers its ball from key flags; the camera's right and up vectors (world
// space) come from `camera_axes` at every tick.
class BallController : public GameController<BallModel>, public BallListener {
  QAPF_TYPE_RECORD(BallController, GameController<BallModel>)
 public:
  using CameraAxes = std::function<void(Ogre::Vector3& right, Ogre::Vector3& up)>;
  BallController(BallModel* ball, CameraAxes camera_axes);
  ~BallController() override;

  void set_key_state(eBallKey key, bool held);
  // Puts the ball back at (0, 1, 0), its velocity kept.
  void reset_ball();
  bool is_held(eBallKey key) const { return keys_[static_cast<std::size_t>(key)]; }
  void update(float dt) override;

 private:
  qapf::SmartPtr<BallModel> ball_;
  CameraAxes camera_axes_;
  std::array<bool, 5> keys_{};
};

// The stadium, its field and one ball steered by keys; ticks like a match.
class CollisionSandbox : public Game {
  QAPF_TYPE_RECORD(CollisionSandbox, Game)
 public:
  explicit CollisionSandbox(BallController::CameraAxes camera_axes)
      : camera_axes_(std::move(camera_axes)) {}
  ~CollisionSandbox() override;
  void initialize(const std::map<std::string, std::string>& parameters) override;
  BallModel* get_ball() override { return ball_.get(); }
  BallController* get_ball_controller() const { return controller_.get(); }

 private:
  BallController::CameraAxes camera_axes_;
  qapf::SmartPtr<BallModel> ball_;
  qapf::SmartPtr<BallController> controller_;
};

// The stadium alone, for the promotional demo (never ticked).
class MarlexSandbox : public Game {
  QAPF_TYPE_RECORD(MarlexSandbox, Game)
 public:
  void initialize(const std::map<std::string, std::string>& parameters) override;
  StadiumModel* get_stadium() const { return stadium_.get(); }

 private:
  qapf::SmartPtr<StadiumModel> stadium_;
};

// --- the AI goal test ------------------------------------------------------------

// A ball place in -10..10 on x and z at height 1 from two draws of the
// generator (first z, then x), each d / 2147483647 * 20 - 10.
Ogre::Vector3 random_ball_place(std::uint32_t draw_z, std::uint32_t draw_x);

// One player of the team "GER" on the free ground fetches the ball by his
// get-ball goal; each time he has it he goes back to the origin and the
// ball to a random place.
class AITestGame : public Game {
  QAPF_TYPE_RECORD(AITestGame, Game)
 public:
  AITestGame();
  ~AITestGame() override;
  // Set before initialize (not owned).
  const db::TeamDatabase* team_database = nullptr;
  // The motion data the player's body uses; empty: the staged file.
  std::string parametrics_path = "data/movement-parametrics.xml";

  void initialize(const std::map<std::string, std::string>& parameters) override;
  void update(float dt) override;
  BallModel* get_ball() override { return ball_.get(); }
  PlayerModel* get_player() const { return player_.get(); }
  ai::GetBallGoal* get_goal() const { return goal_.get(); }
  // How often the player has got the ball.
  int get_fetch_count() const { return fetches_; }

 private:
  std::unique_ptr<movement::tMovementParametrics> parametrics_;
  qapf::SmartPtr<PlayerModel> player_;
  qapf::SmartPtr<BallModel> ball_;
  std::unique_ptr<ai::GetBallGoal> goal_;
  int fetches_ = 0;
};

// --- players steered by pads ------------------------------------------------------

// What a pad shows this tick: axes 0..3 after the dead zone, buttons held.
struct tPadState {
  std::array<float, 4> axes{};
  std::array<bool, 16> buttons{};
};

// The spot the sticks point at: (a1, a0) / sqrt 2 + 50 * (a3, a2) / sqrt 2.
Ogre::Vector2 transport_target(const tPadState& pad);

// Walks its player to the spot its pad's sticks point at: nothing while
// button 0 is held; without locomotion while button 7 is held; running when
// the spot is more than 3 m from the centre; else a halt towards it.
class PlayerTransportatingController : public PlayerController {
  QAPF_TYPE_RECORD(PlayerTransportatingController, PlayerController)
 public:
  using PadReader = std::function<tPadState()>;
  PlayerTransportatingController(PlayerModel* player, PadReader pad);
  void update(float dt) override;

 private:
  PadReader pad_;
};

// The free ground, the player-ball contacts and a ball; players come with
// pads.
class SinglePlayerSandbox : public Game {
  QAPF_TYPE_RECORD(SinglePlayerSandbox, Game)
 public:
  ~SinglePlayerSandbox() override;
  void initialize(const std::map<std::string, std::string>& parameters) override;
  BallModel* get_ball() override { return ball_.get(); }
  // A player on court for the entry, steered from the pad.
  qapf::SmartPtr<PlayerTransportatingController> add_pad_player(
      const db::PlayerEntry* entry, const movement::tMovementParametrics* parametrics,
      PlayerTransportatingController::PadReader pad);
  // The player leaves the game with its controller.
  void remove_pad_player(PlayerTransportatingController* controller);
  // The ball is put at `from` and thrown at (0, 1, 0) with 5 s of flight.
  void throw_ball_from(const Ogre::Vector3& from);

 private:
  qapf::SmartPtr<BallModel> ball_;
  qapf::SmartPtr<PlayerBallCollisionModel> contacts_;
  std::map<PlayerTransportatingController*, qapf::SmartPtr<PlayerModel>> players_;
};

// The point of the ball circle at angle a: (3 sin a, 2, 3 cos a).
Ogre::Vector3 ball_circle_point(float angle);

// --- the player on the court ------------------------------------------------------

// The stadium, one player and a ball; a value 0..1 picks a point on the
// goal-area line of one of the two goals.
class PlayerFieldSandbox : public Game {
  QAPF_TYPE_RECORD(PlayerFieldSandbox, Game)
 public:
  PlayerFieldSandbox();
  ~PlayerFieldSandbox() override;
  // Set before initialize (not owned); its first player is the sandbox's.
  const db::TeamDatabase* team_database = nullptr;
  std::string parametrics_path = "data/movement-parametrics.xml";

  void initialize(const std::map<std::string, std::string>& parameters) override;
  BallModel* get_ball() override { return ball_.get(); }
  PlayerModel* get_player() const { return player_.get(); }

  // Stored unclamped; the point uses it clamped to 0..1.
  void set_goal_area_value(float value);
  float get_goal_area_value() const { return goal_area_value_; }
  int get_goal_area_side() const { return goal_area_side_; }
  void switch_side();
  // Where the marker stands: the goal-area line at the value (x, z).
  Ogre::Vector2 get_goal_area_point() const { return goal_area_point_; }
  // The player takes the ball, or lets it go when he holds it.
  void toggle_ball();

 private:
  std::unique_ptr<movement::tMovementParametrics> parametrics_;
  qapf::SmartPtr<StadiumModel> stadium_;
  qapf::SmartPtr<PlayerModel> player_;
  qapf::SmartPtr<BallModel> ball_;
  float goal_area_value_ = 0.0f;
  int goal_area_side_ = 1;
  Ogre::Vector2 goal_area_point_ = Ogre::Vector2::ZERO;
};

}  // namespace sb
}  // namespace ov
