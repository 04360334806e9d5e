#pragma once
// Base of every game that runs a match simulation: fixed-length ticks, the
// game's random generator, collision manager, command queue, scheduled
// callbacks and script interpreter, and the fixed order of steps of a tick.

#include "collision/Collidable.h"
#include "collision/CollisionManager.h"
#include "engine/BodyContact.h"
#include "engine/GameCommand.h"
#include "engine/RecordHelper.h"
#include "engine/ScheduleManager.h"
#include "engine/ScriptHost.h"

#include <OgreVector.h>
#include <qapf/Game.h>
#include <qapf/RandomNumberGenerator.h>
#include <qapf/SmartPtr.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ov {

class BallModel;
class MatchModel;
class PlayerCollision;
class Separable;

namespace helper {
// A copy of one of the game's lists for one walk, kept between ticks so that
// a tick does not allocate; busy while a walk uses it.
template <typename T>
struct tWalkBuffer {
  std::vector<T> items;
  bool busy = false;
};

// A command waiting in the queue; `order` numbers the raises, so that
// commands of one tick leave in the order they were raised.
struct tQueuedCommand {
  qapf::SmartPtr<GameCommand> command;
  std::uint64_t order = 0;
};
}  // namespace helper

class BasicGame : public qapf::Game {
  QAPF_TYPE_RECORD(BasicGame, qapf::Game)
 public:
  BasicGame();
  ~BasicGame() override;

  // Game parameters: "seed" seeds the generator; "working_dir" with
  // "scripts_folder" starts a script interpreter from the game's factory
  // (set_script_host_factory); adds the record helper.
  void initialize(const std::map<std::string, std::string>& parameters) override;
  // One tick; dt in seconds (the match games pass seconds_per_tick).
  void update(float dt) override;

  // Dispatches the command now (its tick is this tick) or queues it (a later
  // tick); a past tick raises InternalErrorException. A command whose target
  // is not (or no longer) in this game is dropped with a warning; the result
  // tells whether it was dispatched or queued.
  virtual bool raise_command(qapf::SmartPtr<GameCommand>& command, bool resolve_model);
  virtual void get_debug_text(std::ostream& out);
  virtual MatchModel* get_match_model() { return nullptr; }
  virtual BallModel* get_ball() { return nullptr; }

  // ceil(seconds / seconds_per_tick) in single precision.
  int to_ticks(float seconds) const;
  // Every controller's update, in list order (the tick's controller step).
  virtual void update_controllers(float dt);
  // Every collidable model, in model order, to the collision manager. Called
  // once at the end of a subclass's initialize.
  void register_collidables();

  std::uint32_t get_tick() const { return tick_; }
  float get_seconds_per_tick() const { return seconds_per_tick_; }
  void set_seconds_per_tick(float seconds) { seconds_per_tick_ = seconds; }
  qapf::RandomNumberGenerator& get_random() { return random_; }
  helper::ScheduleManager& get_schedule_manager() { return schedule_manager_; }
  collision::CollisionManager* get_collision_manager() const { return collision_manager_.get(); }
  RecordHelper* get_record_helper() const { return record_helper_.get(); }
  ScriptHost* get_script_host() const { return script_binding_.get(); }
  // The factory of the game's interpreter, used by initialize; without one
  // the game runs without scripts. Set it before initialize.
  void set_script_host_factory(ScriptHostFactory factory) {
    script_host_factory_ = std::move(factory);
  }
  // Replaces the game's interpreter (a test's stand-in; null: none).
  void set_script_host(std::unique_ptr<ScriptHost> host) { script_binding_ = std::move(host); }
  std::size_t get_queued_command_count() const { return command_queue_.size(); }
  // Schedules a call of `model`'s on_scheduled_call(kind, data) `delay`
  // seconds ahead. Unlike a plain callback it is kept in snapshots and
  // restored with them; the model is looked up by its id when the call comes.
  helper::ScheduleManager::tEntry& schedule_call(float delay, Model& model, std::int32_t kind,
                                                 std::string data);

  // The player collision body; a pure ball game has none.
  PlayerCollision* get_player_collision() const { return player_collision_.get(); }
  void set_player_collision(std::shared_ptr<PlayerCollision> body) {
    player_collision_ = std::move(body);
  }

 protected:
  void set_tick(std::uint32_t value) { tick_ = value; }
  // Queues the command for its tick without the checks of raise_command.
  void push_command(qapf::SmartPtr<GameCommand> command);
  // Hands the queue over and leaves it empty; put_back_command_queue
  // replaces the queue by one taken before (their order stays).
  std::vector<helper::tQueuedCommand> take_command_queue();
  void put_back_command_queue(std::vector<helper::tQueuedCommand> queue);
  // The model's on_scheduled_call, or a warning when the model is gone.
  void dispatch_scheduled_call(std::int32_t model_id, std::int32_t kind, const std::string& data);

 private:
  void separate_players();
  // After the models' moves: bodies that met are set apart (BodyContact).
  void keep_bodies_apart();

  float seconds_per_tick_ = 0.1f;
  std::uint32_t tick_ = 0;
  // Min-heap by (tick, order): push_heap / pop_heap with "a below b when a
  // executes later, or at the same tick and was raised later".
  std::vector<helper::tQueuedCommand> command_queue_;
  std::uint64_t next_command_order_ = 0;
  qapf::RandomNumberGenerator random_;
  qapf::SmartPtr<RecordHelper> record_helper_;
  std::shared_ptr<PlayerCollision> player_collision_;
  std::unique_ptr<collision::CollisionManager> collision_manager_;
  helper::ScheduleManager schedule_manager_;
  ScriptHostFactory script_host_factory_;
  std::unique_ptr<ScriptHost> script_binding_;

  // Copies of the lists a tick walks (a step may add or remove models,
  // views or controllers); kept between ticks so that a tick does not
  // allocate, emptied after each walk so that they hold nothing alive.
  helper::tWalkBuffer<qapf::GenericView*> view_walk_;
  helper::tWalkBuffer<qapf::SmartPtr<qapf::GenericModel>> model_walk_;
  helper::tWalkBuffer<qapf::SmartPtr<qapf::GenericController>> controller_walk_;
  std::vector<Separable*> separation_walk_;
  std::vector<Ogre::Vector3> separation_at_;  // where separation_walk_'s bodies stand
  BodyContact body_contact_;
  // Each model's game model and separable part (or null), found again only
  // when the model list changed (a cross cast per model and tick cost more
  // than the tick's own begin step): the list as it was, by object and
  // instance id.
  void refresh_model_casts();
  std::vector<std::pair<const qapf::GenericModel*, int>> cast_models_;
  std::vector<Model*> tick_models_;
  std::vector<Separable*> separables_;
};

}  // namespace ov
