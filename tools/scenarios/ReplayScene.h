#pragma once
// A recordable headless scene shared by the replay tests and benchmarks: the
// court, both goals, the ball, a small match referee, two teams and players
// that run, pass, catch and shoot. The players act only through commands; a
// director stands in for the people at the controls and raises them from
// the controller step and between ticks, drawing from a generator of its own
// (outside the simulation, as human input is).

#include "ball/BallCollector.h"
#include "ball/BallListener.h"
#include "ball/BallModel.h"
#include "engine/Field.h"
#include "engine/GameCommand.h"
#include "engine/IGameController.h"
#include "engine/RecordableGame.h"

#include <qapf/RandomNumberGenerator.h>
#include <qapf/SmartPtr.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scene {

// Registers the scene's model and command classes after the match table
// (once).
void register_replay_scene_classes();

class SceneTeam : public ov::Model, public ov::IBallTeam {
  QAPF_TYPE_RECORD(SceneTeam, ov::Model)
 public:
  explicit SceneTeam(qapf::Environment* game) : Model(game) {}
  ov::eFieldSide get_side() const override { return side; }
  ov::IBallTeam* get_enemy_team() const override { return enemy; }
  ov::eFieldSide side = ov::FS_LEFT;
  SceneTeam* enemy = nullptr;
};

class ScenePlayer;

// The referee: takes out-of-play requests and goals, and restarts play a
// second later (a restorable scheduled call) with the ball in the hands of
// a player of the team whose turn it is.
class SceneMatch : public ov::Model, public ov::IBallMatch, public ov::BallListener {
  QAPF_TYPE_RECORD(SceneMatch, ov::Model)
 public:
  static constexpr std::int32_t CALL_RESTART = 1;

  explicit SceneMatch(qapf::Environment* game) : Model(game) {}

  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  void update(float dt) override;
  void on_scheduled_call(std::int32_t kind, const std::string& data) override;

  void on_get_ball(ov::BallCollector*) override { ++possessions; }
  ov::eMatchStateId get_current_state_id() const override { return state; }
  ov::eMatchStateId get_requested_state_id() const override { return requested; }
  void request_state(ov::eMatchStateId s) override { requested = s; }
  void set_standard_situation_team(ov::IBallTeam* team) override;
  void set_throwin_spot(const Ogre::Vector2& spot) override { throwin_spot = spot; }
  ov::Field* get_field() const override { return field; }
  void on_goal(ov::BallModel* ball, ov::Goal* goal) override;

  ov::eMatchStateId state = ov::MS_PLAYING;
  ov::eMatchStateId requested = ov::MS_PLAYING;
  SceneTeam* standard_team = nullptr;
  Ogre::Vector2 throwin_spot = Ogre::Vector2::ZERO;
  std::int32_t goals[2] = {0, 0};  // left, right side's team
  std::int32_t possessions = 0;
  std::int32_t restarts = 0;
  // Structure, set when the scene is built.
  ov::Field* field = nullptr;
  ov::BallModel* ball = nullptr;
  std::vector<ScenePlayer*> players;
};

// A player: runs towards its target at its speed, catches a free ball that
// comes close (most of the time) and looks up a moment after a catch.
class ScenePlayer : public ov::BallCollector, public ov::IBallPlayer {
  QAPF_TYPE_RECORD(ScenePlayer, ov::BallCollector)
 public:
  static constexpr std::int32_t CALL_LOOK_UP = 2;

  ScenePlayer(qapf::Environment* game, ov::BallModel* ball, SceneTeam* team, bool keeper)
      : BallCollector(game, ball), team(team), keeper(keeper) {}

  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  void update(float dt) override;
  void on_scheduled_call(std::int32_t kind, const std::string& data) override;

  ov::IBallTeam* get_team() const override { return team; }
  bool is_keeper() const override { return keeper; }
  bool is_field_player() const override { return !keeper; }
  bool has_ball() const;

  Ogre::Vector2 target = Ogre::Vector2::ZERO;  // metres on the floor
  float speed = 3.0f;                          // metres per second
  float catch_block = 0.0f;                    // seconds before it may catch again
  float look_up_time = 0.0f;                   // seconds of looking up left
  std::int32_t catches = 0;
  // Structure.
  SceneTeam* team;
  bool keeper;
};

// Run to a point (delay seconds from now).
class MoveCommand : public ov::GameCommand {
 public:
  MoveCommand() = default;
  MoveCommand(ScenePlayer* player, float delay, Ogre::Vector2 target, float speed)
      : GameCommand(player, delay), target(target), speed(speed) {}
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::string validate() const override;
  void Dispatch(ov::Model* model) override;
  Ogre::Vector2 target = Ogre::Vector2::ZERO;
  float speed = 0.0f;
};

// Throw the held ball at a point: with a flight time (a pass) or a speed
// (a shot); nothing when the player does not hold the ball.
class ThrowCommand : public ov::GameCommand {
 public:
  ThrowCommand() = default;
  ThrowCommand(ScenePlayer* player, float delay, Ogre::Vector3 target, float time, float speed)
      : GameCommand(player, delay), target(target), time(time), speed(speed) {}
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  std::string validate() const override;
  void Dispatch(ov::Model* model) override;
  Ogre::Vector3 target = Ogre::Vector3::ZERO;
  float time = 0.0f;
  float speed = 0.0f;
};

class ReplayGame;

// Stands in for the people at the controls: raises moves, passes and shots.
class Director : public ov::IGameController {
 public:
  Director(ReplayGame* game, unsigned seed);
  // The controller step.
  void update(float dt) override;
  // Input that arrives between ticks.
  void between_ticks();
  int raised = 0;

 private:
  float real(float a, float b) { return random_.random_real(a, b); }
  ScenePlayer* any_player();
  ReplayGame* game_;
  qapf::RandomNumberGenerator random_;
};

// The scene: `per_team` players a side (the first a keeper), the ball in the
// hands of the first home field player.
class ReplayGame : public ov::RecordableGame {
 public:
  explicit ReplayGame(unsigned seed = 5489, int per_team = 4);
  // Attaches a director with its own seed; the scene runs without one.
  void direct(unsigned seed);
  // One tick; with a director, its between-tick input first.
  void step();
  void run(int ticks) {
    for (int i = 0; i < ticks; ++i) step();
  }

  qapf::SmartPtr<ov::Field> field;
  qapf::SmartPtr<SceneMatch> match;
  qapf::SmartPtr<SceneTeam> home;
  qapf::SmartPtr<SceneTeam> away;
  qapf::SmartPtr<ov::BallModel> ball;
  std::vector<qapf::SmartPtr<ScenePlayer>> players;
  qapf::SmartPtr<Director> director;
};

}  // namespace scene
