/*
 * Leads a model to the game it belongs to and to what that game offers: random generator, script
 * host and script methods. These lookups go through get_game and cope with a model outside a game,
 * by a fallback generator or by null. The hooks do nothing here, so a derived model overrides just
 * those it needs.
 */
#include "engine/Model.h"

#include "engine/BasicGame.h"
#include "engine/ScriptHost.h"

namespace ov {

Model::Model(qapf::Environment* game) : qapf::GameModel(game) {}

Model::~Model() = default;

void Model::serialize(qapf::tArchive&) {}

void Model::deserialize(qapf::tArchive&) {}

void Model::serialize_replay_state(qapf::tArchive&) {}

void Model::deserialize_replay_state(qapf::tArchive&) {}

void Model::on_scheduled_call(std::int32_t, const std::string&) {}

void Model::update(float) {}

void Model::begin_tick() {}

void Model::write_debug_text(std::ostream&) {}

void Model::set_active(bool value) {
  active_ = value;
}

BasicGame* Model::get_game() const {
  qapf::Environment* environment = get_environment();
  // The environment is the key of the cache. Both pointers start as null, which is already the
  // right answer for a model without an environment.
  if (environment != cast_environment_) {
    cast_environment_ = environment;
    cast_game_ = dynamic_cast<BasicGame*>(environment);
  }
  return cast_game_;
}

qapf::RandomNumberGenerator& Model::get_random_generator() const {
  if (BasicGame* game = get_game()) return game->get_random();
  // Shared by the models outside a game: a draw by one moves the sequence on for the others.
  static qapf::RandomNumberGenerator fallback;
  return fallback;
}

int Model::random(int a, int b) const {
  return map_draw(get_random_generator().draw(), a, b);
}

float Model::random_range(float a, float b) const {
  return map_draw_range(get_random_generator().draw(), a, b);
}

int Model::map_draw(std::int32_t r, int a, int b) {
  const double scaled = static_cast<double>(r) / 2147483647.0;
  // The range is computed in double, so b - a cannot overflow an int. For [1, 6] a draw of
  // 1073741824 scales to just over 0.5, times 6 truncates to 3, and the result is 4.
  const int value = a + static_cast<int>(scaled * (static_cast<double>(b) - a + 1.0));
  // The top draw would give b + 1.
  return value > b ? b : value;
}

float Model::map_draw_range(std::int32_t r, float a, float b) {
  return static_cast<float>(a +
                            static_cast<double>(r) / 2147483647.0 * (static_cast<double>(b) - a));
}

ScriptHost* Model::get_script_host() const {
  BasicGame* game = get_game();
  return game ? game->get_script_host() : nullptr;
}

bind::tScriptMethods* Model::get_script_methods() const {
  ScriptHost* host = get_script_host();
  return host ? host->get_script_methods() : nullptr;
}

}  // namespace ov
