#pragma once
// One seven-metre throw, from the moment thrower and keeper are chosen to
// the end of the throw: human players get their seven-metre controllers,
// the seven-metre camera comes on, the agents bring both players to their
// spots, the thrower prepares for a random time, the whistle sounds, the
// thrower feints and throws, the ball is aimed and let go at the throw
// event, the keeper dives, and the throw ends when its outcome is known (a
// goal; the ball caught, stopped or out of the goal area again other than
// over the goal line) or the clips have run out without a throw. The owner hears of it through
// its callbacks and reads whether a goal was scored.
//
// States: 0 just started, 1 the players walk to their spots, 2 the thrower
// prepares (the whistle sounds 1 s before the end of the wait), 3 feints
// and the throw, 4 over (the next update finishes).

#include "ball/BallListener.h"
#include "engine/GameCommand.h"
#include "engine/MatchTypes.h"
#include "match/MatchControllers.h"
#include "match/SevenMeterMotion.h"

#include <qapf/Archive.h>
#include <qapf/SmartPtr.h>

#include <OgreVector.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace qapf {
class Environment;
}

namespace ov {

class BallModel;
class Goal;
class IMatchAgents;
class IMatchApplication;
class ISevenMeterCameras;
class ISevenMeterMotion;
class PlayerModel;

// What the owner fills in before each throw.
struct tSevenMeterThrowSetup {
  // Any ball event but a floor bounce ends the throw early.
  bool end_on_ball_event = false;
  // The defending side.
  eFieldSide side = FS_LEFT;
  // The goal attacked; not read by the throw.
  Goal* goal = nullptr;
  IMatchApplication* application = nullptr;
  BallModel* ball = nullptr;
  PlayerModel* thrower = nullptr;  // required
  PlayerModel* keeper = nullptr;   // required
  // Human controllers (IHumanMatchControl), shared; null for a computer player.
  qapf::SmartPtr<IGameController> thrower_controller;
  qapf::SmartPtr<IGameController> keeper_controller;
};

class SevenMeter : public BallListener {
 public:
  using Callback = std::function<void()>;

  enum eState : std::int32_t {
    SM_STARTED = 0,
    SM_PLACING = 1,
    SM_PREPARING = 2,
    SM_THROWING = 3,
    SM_OVER = 4,
  };

  // The thrower's speed of throw, m/s.
  static constexpr float THROW_SPEED = 15.0f;
  // Where the agents lead thrower and keeper, times the side's sign.
  static constexpr float THROW_SPOT_Z = 12.75f;
  static constexpr float KEEPER_SPOT_Z = 16.5f;
  // The eight aim points on the goal plane: across, and height relative to 1 m.
  static const Ogre::Vector2 AIM_POINTS[8];

  SevenMeter(IMatchAgents& agents, ISevenMeterMotion& motion, IMatchControllerFactory& controllers);
  // A running throw is finished first.
  ~SevenMeter() override;
  SevenMeter(const SevenMeter&) = delete;
  SevenMeter& operator=(const SevenMeter&) = delete;

  void set_finished_callback(Callback callback) { finished_callback_ = std::move(callback); }
  void set_thrown_callback(Callback callback) { thrown_callback_ = std::move(callback); }
  // Copied before each start; the ball is taken once.
  void set_setup(const tSevenMeterThrowSetup& setup);
  const tSevenMeterThrowSetup& get_setup() const { return setup_; }
  void set_ball(BallModel* ball) { ball_ = ball; }
  BallModel* get_ball() const { return ball_; }

  // Begins a throw. Without thrower or keeper it raises
  // InvalidStateException ("7m modus without valid thrower" / "... keeper").
  void start();
  // Every tick while active.
  void update(float dt);
  // Lets the ball go once the thrower's clip has released it on the real throw.
  void do_throw();
  // Ends a running throw and restores what it changed; nothing when inactive.
  void finish();

  void on_goal(BallModel* ball, Goal* goal) override;
  void on_ball_event(std::int32_t event, BallCollector* collector) override;

  // What a human's seven-metre controller decides.
  void set_aim(const Ogre::Vector2& aim) { aim_ = aim; }
  void set_direct_throw(bool direct) { direct_throw_ = direct; }
  void set_keeper_guess(const Ogre::Vector2& guess) { keeper_guess_ = guess; }
  // Whether the camera active before a throw comes back at its end.
  void set_restore_camera(bool restore) { restore_camera_ = restore; }
  bool get_restore_camera() const { return restore_camera_; }

  std::int32_t get_state() const { return state_; }
  bool is_active() const { return active_; }
  bool is_goal() const { return goal_; }
  bool is_thrown() const { return thrown_; }
  bool has_whistled() const { return whistled_; }
  bool is_direct_throw() const { return direct_throw_; }
  float get_wait() const { return wait_; }
  int get_animation_count() const { return animation_count_; }
  const Ogre::Vector2& get_aim() const { return aim_; }
  const Ogre::Vector2& get_keeper_guess() const { return keeper_guess_; }
  const Ogre::Vector2& get_throw_spot() const { return throw_spot_; }
  const Ogre::Vector2& get_keeper_spot() const { return keeper_spot_; }
  PlayerModel* get_thrower() const { return thrower_; }
  PlayerModel* get_keeper() const { return keeper_; }
  IGameController* get_thrower_7m_controller() const { return thrower_controller_.get(); }
  IGameController* get_keeper_7m_controller() const { return keeper_controller_.get(); }
  float get_camera_blend() const { return camera_blend_; }

  // The run state of the throw (nothing of the human controllers or the
  // camera, which a replay does not drive). Reading a record of an idle
  // throw finishes a running one; a damaged value raises
  // qapf::ArchiveException and changes nothing.
  // Ends a running throw without the changes a finish makes on its players
  // (a snapshot restored them already).
  void abandon() {
    if (active_) clear_run_state();
  }
  void serialize_state(qapf::tArchive& archive) const;
  void deserialize_state(qapf::tArchive& archive, qapf::Environment* game);

  // The aim point (across, height over 1 m) nearest in direction to the aim.
  static Ogre::Vector2 nearest_aim_point(const Ogre::Vector2& aim);

 private:
  void enter(std::int32_t state);
  // A running throw's own state back to idle: the camera, the seven-metre
  // controllers and the ball listener go; the players are left alone.
  void clear_run_state();
  void decide();
  void react_keeper();
  // Whether a human steers the player's part of the throw: his steering
  // controller, or in a playback (which makes none) his human control.
  bool is_steered(const PlayerModel& player,
                  const qapf::SmartPtr<IGameController>& controller) const;
  void update_preparing(float dt);
  void update_throwing(float dt);
  bool is_outcome_known();
  void idle_keeper();
  // The throw is over (state 4); a human keeper's save is logged.
  void end_throw();
  void start_next_clip();
  // Plays the thrower's clip for the current step: a feint only when the
  // throw after it still lets the ball go in time, the throw otherwise.
  void play_next_clip();
  // The feint, begun now, and the throw after it let the ball go within
  // 3 s of the whistle.
  bool throw_fits_after(const tSevenMeterClip& feint);
  float sign() const { return setup_.side == FS_LEFT ? 1.0f : -1.0f; }
  float unit_draw();
  qapf::SmartPtr<IGameController> attach_controller(PlayerModel* player,
                                                    const qapf::SmartPtr<IGameController>& human);
  void detach_controller(PlayerModel* player, qapf::SmartPtr<IGameController>& controller);
  ISevenMeterCameras* cameras() const;

  IMatchAgents& agents_;
  ISevenMeterMotion& motion_;
  IMatchControllerFactory& controllers_;
  Callback finished_callback_;
  Callback thrown_callback_;
  std::int32_t state_ = SM_STARTED;
  bool direct_throw_ = false;
  bool ball_in_area_ = false;
  bool keeper_animation_pending_ = false;
  bool whistled_ = false;
  bool goal_ = false;
  bool thrown_ = false;
  // The thrown ball touched the keeper (for the log of a human's save only).
  bool keeper_touched_ = false;
  int preparation_count_ = 0;
  // Seconds before the throw clips start; it runs on below 0 while they play.
  float wait_ = 0.0f;
  float animation_time_ = 0.0f;  // seconds left of the thrower's clip
  bool active_ = false;
  tSevenMeterThrowSetup setup_;
  PlayerModel* thrower_ = nullptr;
  qapf::SmartPtr<IGameController> thrower_controller_;
  PlayerModel* keeper_ = nullptr;
  qapf::SmartPtr<IGameController> keeper_controller_;
  BallModel* ball_ = nullptr;
  Ogre::Vector2 aim_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 keeper_guess_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 throw_spot_ = Ogre::Vector2::ZERO;
  Ogre::Vector2 keeper_spot_ = Ogre::Vector2::ZERO;
  int animation_count_ = 0;
  bool camera_active_ = false;
  // The thrower's current clip (when has_clip_), and the one searched next;
  // kept so that choosing a clip does not allocate.
  bool has_clip_ = false;
  tSevenMeterClip clip_;
  tSevenMeterClip next_clip_;
  tSevenMeterClip planned_throw_;  // the throw after a feint, for its release
  float camera_blend_ = 0.0f;
  bool restore_camera_ = true;
};

// A human's seven-metre controller: the throw he steers.
class ISevenMeterSteering {
 public:
  virtual ~ISevenMeterSteering() = default;
  virtual SevenMeter& get_steered_throw() = 0;
};

// SevenMeterCommando: what a human decides at a seven-metre throw: the
// thrower's aim, the keeper's guess, or the throw at once. The throw is
// the one the player's seven-metre controller steers in the game the
// command runs in, found when it is dispatched; a player who is not its
// thrower (or keeper, for the guess) changes nothing.
class SevenMeterCommando : public GameCommand {
  QAPF_TYPE_RECORD(SevenMeterCommando, GameCommand)
 public:
  enum eWhat : std::int32_t { SM_AIM = 0, SM_KEEPER_GUESS = 1, SM_THROW_NOW = 2 };
  SevenMeterCommando() = default;
  SevenMeterCommando(PlayerModel* player, std::int32_t what, const Ogre::Vector2& value,
                     float delay = 0.0f);
  void Dispatch(Model* model) override;
  // The command record, what (int32), value (2 floats).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::int32_t what = SM_AIM;
  Ogre::Vector2 value = Ogre::Vector2::ZERO;
};

}  // namespace ov
