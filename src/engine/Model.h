#pragma once
// Base of every model of a match game. Models are updated once per tick in
// the order they were added: begin_tick early in the tick, update later.

#include <qapf/Game.h>
#include <qapf/GenericModel.h>
#include <qapf/RandomNumberGenerator.h>
#include <cstdint>

#include <cstdint>
#include <ostream>
#include <string>

namespace ov {

namespace bind {
struct tScriptMethods;
}

class BasicGame;
class ScriptHost;

class Model : public qapf::GameModel {
  QAPF_TYPE_RECORD(Model, qapf::GameModel)
 public:
  explicit Model(qapf::Environment* game);
  ~Model() override;

  // Nothing of a plain model is stored.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // What a replay needs of the model beyond serialize (timers, running
  // steps, caches the rules read): snapshots keep it after the model's own
  // record, and a seek reads it back. Nothing here.
  virtual void serialize_replay_state(qapf::tArchive& archive);
  virtual void deserialize_replay_state(qapf::tArchive& archive);
  // A call scheduled with BasicGame::schedule_call has come. Nothing here.
  virtual void on_scheduled_call(std::int32_t kind, const std::string& data);
  // dt in seconds.
  void update(float dt) override;
  // Called for every model at the start of each tick, before collision and commands.
  virtual void begin_tick();
  virtual void write_debug_text(std::ostream& out);
  virtual void set_active(bool active);
  bool is_active() const { return active_; }

  // The game this model belongs to, or null.
  BasicGame* get_game() const;
  // The game's generator; a process-wide one for a model outside a game.
  qapf::RandomNumberGenerator& get_random_generator() const;
  // An integer in [a, b] from the game's generator (see map_draw).
  int random(int a, int b) const;
  // A number in [a, b] from the game's generator (see map_draw_range).
  float random_range(float a, float b) const;
  // The mapping of one draw r in [0, 2147483647] onto [a, b]:
  // a + trunc(r / 2147483647 * (b - a + 1)), never above b.
  static int map_draw(std::int32_t r, int a, int b);
  // a + r / 2147483647 * (b - a), in double precision rounded to float.
  static float map_draw_range(std::int32_t r, float a, float b);
  // The game's script methods; null while the game runs without scripts.
  bind::tScriptMethods* get_script_methods() const;
  // The game's script interpreter; null without a game or scripts.
  ScriptHost* get_script_host() const;

 private:
  bool active_ = true;
  // get_game's cross cast, made again only when the environment changes
  // (the tick asks for the game many times).
  mutable const qapf::Environment* cast_environment_ = nullptr;
  mutable BasicGame* cast_game_ = nullptr;
};

}  // namespace ov
