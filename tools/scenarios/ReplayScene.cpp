/*
 * Runs a small ball game that can be archived and restored. Input takes one path: the director
 * draws moves and throws and raises them as commands, and their Dispatch writes a player's target
 * and speed or releases the ball. Players then run, and catch a free ball while the match state is
 * playing. The match sends chasers after a loose ball and turns a requested state into a restart
 * one second later. Each archive reader must take its fields in exactly the order its writer put
 * them.
 */
#include "ReplayScene.h"

#include "engine/PhysicalModel.h"
#include "match/ModelClasses.h"

#include "protofileformats.pb.h"

#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// The throw check needs this because NaN compares false both ways and would pass plain range
// tests.
bool finite(const Ogre::Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A null model becomes -1, which find() turns back into null, so an unset pointer survives the
// round trip.
std::int32_t id_of(const ov::Model* model) {
  return model ? model->get_instance_id() : -1;
}

// Gives null for a negative id, a missing environment or a model of another type.
template <typename T>
T* find(qapf::Environment* game, std::int32_t id) {
  return game && id >= 0 ? dynamic_cast<T*>(game->get_model(id)) : nullptr;
}

// Clamps each axis on its own: (12, -23) becomes (9.5, -19).
Ogre::Vector2 inside_court(Ogre::Vector2 p) {
  return Ogre::Vector2(std::max(-9.5f, std::min(9.5f, p.x)),
                       std::max(-19.0f, std::min(19.0f, p.y)));
}

}  // namespace

void register_replay_scene_classes() {
  ov::register_model_classes();
  qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  // SceneMatch is registered first and stands for all five classes; a non-zero id means an earlier
  // call has done the work.
  if (registry.get_model_class_id(".?AVSceneMatch@scene@@") != 0) return;
  registry.register_model<SceneMatch>(".?AVSceneMatch@scene@@");
  registry.register_model<SceneTeam>(".?AVSceneTeam@scene@@");
  registry.register_model<ScenePlayer>(".?AVScenePlayer@scene@@");
  registry.register_command<MoveCommand>(".?AVMoveCommand@scene@@");
  registry.register_command<ThrowCommand>(".?AVThrowCommand@scene@@");
}

// --- SceneMatch ------------------------------------------------------------------

void SceneMatch::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  archive.write<std::int32_t>(state);
  archive.write<std::int32_t>(requested);
  // Stored as an instance id, since a pointer means nothing once the archive is loaded.
  archive.write<std::int32_t>(id_of(standard_team));
  archive.write<float>(throwin_spot.x);
  archive.write<float>(throwin_spot.y);
  archive.write<std::int32_t>(goals[0]);
  archive.write<std::int32_t>(goals[1]);
  archive.write<std::int32_t>(possessions);
  archive.write<std::int32_t>(restarts);
}

void SceneMatch::deserialize(qapf::tArchive& archive) {
  if (!archive.in) return;
  state = static_cast<ov::eMatchStateId>(archive.read<std::int32_t>());
  requested = static_cast<ov::eMatchStateId>(archive.read<std::int32_t>());
  // The team has to exist in the environment by now, otherwise the pointer ends up null. Field,
  // ball and player list are not archived; they come from building the scene.
  standard_team = find<SceneTeam>(get_environment(), archive.read<std::int32_t>());
  throwin_spot.x = archive.read<float>();
  throwin_spot.y = archive.read<float>();
  goals[0] = archive.read<std::int32_t>();
  goals[1] = archive.read<std::int32_t>();
  possessions = archive.read<std::int32_t>();
  restarts = archive.read<std::int32_t>();
}

// A team that is no SceneTeam leaves null here, and the restart then picks its taker from both
// sides.
void SceneMatch::set_standard_situation_team(ov::IBallTeam* team) {
  standard_team = dynamic_cast<SceneTeam*>(team);
}

void SceneMatch::on_goal(ov::BallModel* goal_ball, ov::Goal*) {
  // The first goal changes the requested state, so further reports are ignored until the restart
  // has set both states back to playing.
  if (state != ov::MS_PLAYING || requested != ov::MS_PLAYING) return;
  // The goal at z > 0 is the left side's: the right side scored.
  const bool left_goal = goal_ball->get_position().z > 0.0f;
  // A ball at z = 20.3 lies in the left side's goal, so goals[1], the right side's count, goes up.
  ++goals[left_goal ? 1 : 0];
  // The match keeps no team pointers, so the conceding side, which gets the kickoff, is found
  // through its first listed player.
  for (ScenePlayer* player : players)
    if (player->team->side == (left_goal ? ov::FS_LEFT : ov::FS_RIGHT)) {
      standard_team = player->team;
      break;
    }
  throwin_spot = Ogre::Vector2::ZERO;
  // Only a request: update() makes the change and schedules the restart.
  request_state(ov::MS_KICKOFF);
}

void SceneMatch::update(float) {
  // A loose ball: each team's nearest field player runs for it.
  if (state == ov::MS_PLAYING && ball && !ball->get_ball_holder()) {
    const Ogre::Vector2 at = ball->get_position_2d();
    for (const ov::eFieldSide side : {ov::FS_LEFT, ov::FS_RIGHT}) {
      ScenePlayer* chaser = nullptr;
      float best = 1e9f;
      for (ScenePlayer* player : players) {
        // Keepers stay out of the chase, so a side without field players sends nobody.
        if (player->keeper || player->team->side != side) continue;
        const float d = player->get_position_2d().distance(at);
        // The strict comparison gives a tie to the player listed first.
        if (d < best) {
          best = d;
          chaser = player;
        }
      }
      if (chaser) {
        // Replaces whatever target the last move set, on each tick the ball is loose. The clamp
        // keeps the chaser on court when the ball is outside.
        chaser->target = inside_court(at);
        chaser->speed = 6.0f;
      }
    }
  }
  if (requested == state) return;
  state = requested;
  // A change back to playing needs no set piece, so it is neither counted nor scheduled.
  if (state == ov::MS_PLAYING) return;
  ++restarts;
  if (ov::BasicGame* game = get_game()) game->schedule_call(1.0f, *this, CALL_RESTART, "restart");
}

void SceneMatch::on_scheduled_call(std::int32_t kind, const std::string&) {
  if (kind != CALL_RESTART || !ball) return;
  // The set piece's player: the keeper for a goal throw, else the team's
  // field player nearest to the spot.
  ScenePlayer* taker = nullptr;
  float best = 1e9f;
  for (ScenePlayer* player : players) {
    if (standard_team && player->team != standard_team) continue;
    // In a goal throw this skips field players; in any other state it skips keepers.
    if ((state == ov::MS_GOALTHROW) != player->keeper) continue;
    const float d = player->get_position_2d().distance(throwin_spot);
    if (d < best) {
      best = d;
      taker = player;
    }
  }
  // Nobody may fit, for example when a side has only its keeper. The list must not be empty here.
  if (!taker) taker = players.front();
  if (state != ov::MS_GOALTHROW) {
    const Ogre::Vector2 spot = inside_court(throwin_spot);
    taker->set_position(Ogre::Vector3(spot.x, 0.0f, spot.y));
    // Without a new target the taker would run off towards its old one.
    taker->target = spot;
  }
  ball->set_ball_holder(taker);
  // Both change together, or the next update() would see a difference and start another
  // transition.
  state = requested = ov::MS_PLAYING;
}

// --- ScenePlayer -------------------------------------------------------------------

bool ScenePlayer::has_ball() const {
  return get_ball() && get_ball()->get_ball_holder() == this;
}

void ScenePlayer::serialize(qapf::tArchive& archive) {
  BallCollector::serialize(archive);
  if (!archive.out) return;
  archive.write<float>(target.x);
  archive.write<float>(target.y);
  archive.write<float>(speed);
  archive.write<std::int32_t>(catches);
}

void ScenePlayer::deserialize(qapf::tArchive& archive) {
  BallCollector::deserialize(archive);
  if (!archive.in) return;
  target.x = archive.read<float>();
  target.y = archive.read<float>();
  speed = archive.read<float>();
  catches = archive.read<std::int32_t>();
}

// The two countdowns travel only in the replay state; serialize() does not write them.
void ScenePlayer::serialize_replay_state(qapf::tArchive& archive) {
  BallCollector::serialize_replay_state(archive);
  if (!archive.out) return;
  archive.write<float>(catch_block);
  archive.write<float>(look_up_time);
}

void ScenePlayer::deserialize_replay_state(qapf::tArchive& archive) {
  BallCollector::deserialize_replay_state(archive);
  if (!archive.in) return;
  catch_block = archive.read<float>();
  look_up_time = archive.read<float>();
}

void ScenePlayer::update(float dt) {
  if (look_up_time > 0.0f) look_up_time -= dt;
  const Ogre::Vector2 way = target - get_position_2d();
  // The 0.2 m zone stops a player from swinging around its target: at 10 m/s a 1/30 s tick covers
  // 0.33 m, so a step from just over 0.2 m ends about 0.13 m past it, inside the zone.
  if (way.length() > 0.2f && look_up_time <= 0.0f) {
    // The floor's second axis is the world's z, hence v.y goes into the z component below.
    const Ogre::Vector2 v = way.normalisedCopy() * speed;
    set_velocity(Ogre::Vector3(v.x, 0.0f, v.y));
  } else {
    set_velocity(Ogre::Vector3::ZERO);
  }
  BallCollector::update(dt);

  if (catch_block > 0.0f) catch_block -= dt;
  ov::BallModel* match_ball = get_ball();
  SceneMatch* match = match_ball ? dynamic_cast<SceneMatch*>(match_ball->get_match()) : nullptr;
  if (!match || match->state != ov::MS_PLAYING || match_ball->get_ball_holder() ||
      catch_block > 0.0f)
    return;
  const Ogre::Vector3 b = match_ball->get_position();
  const Ogre::Vector3 me = get_position();
  // Reach is a cylinder: under 1 m away on the floor, with the ball below 2.3 m.
  if (Ogre::Vector2(b.x - me.x, b.z - me.z).length() >= 1.0f || b.y >= 2.3f) return;
  // Drawn only with the ball in reach. Each tick succeeds with a chance of 0.75, so two ticks in
  // reach give about 94 percent.
  if (random_range(0.0f, 1.0f) >= 0.75f) return;  // fumbled this tick
  match_ball->set_ball_holder(this);
  ++catches;
  // The text is a letter cycling with the catch count: the first catch gives 'b', the 26th 'a'.
  // The handler goes by the kind alone.
  if (ov::BasicGame* game = get_game())
    game->schedule_call(0.3f, *this, CALL_LOOK_UP,
                        std::string(1, static_cast<char>('a' + catches % 26)));
}

// For half a second the player stands still and the director orders no throw from it.
void ScenePlayer::on_scheduled_call(std::int32_t kind, const std::string&) {
  if (kind == CALL_LOOK_UP) look_up_time = 0.5f;
}

// --- Commands ----------------------------------------------------------------------

void MoveCommand::serialize(qapf::tArchive& archive) {
  GameCommand::serialize(archive);
  archive.write<float>(target.x);
  archive.write<float>(target.y);
  archive.write<float>(speed);
}

bool MoveCommand::deserialize(qapf::tArchive& archive) {
  // When the base part fails, the own fields keep their values and nothing more is read.
  if (!GameCommand::deserialize(archive)) return false;
  target.x = archive.read<float>();
  target.y = archive.read<float>();
  speed = archive.read<float>();
  return true;
}

// Returns the fault as text; an empty string means the command is valid.
std::string MoveCommand::validate() const {
  std::string fault = GameCommand::validate();
  if (!fault.empty()) return fault;
  // Written as a negated "in range" so that NaN, which fails every comparison, is rejected too.
  if (!(std::fabs(target.x) <= 12.0f && std::fabs(target.y) <= 23.0f))
    return "a move off the court";
  if (!(speed >= 0.0f && speed <= 10.0f)) return "a move at an impossible speed";
  return std::string();
}

void MoveCommand::Dispatch(ov::Model* model) {
  if (ScenePlayer* player = dynamic_cast<ScenePlayer*>(model)) {
    player->target = target;
    player->speed = speed;
  }
}

void ThrowCommand::serialize(qapf::tArchive& archive) {
  GameCommand::serialize(archive);
  ov::write_vector(archive, target);
  archive.write<float>(time);
  archive.write<float>(speed);
}

bool ThrowCommand::deserialize(qapf::tArchive& archive) {
  if (!GameCommand::deserialize(archive)) return false;
  target = ov::read_vector(archive);
  time = archive.read<float>();
  speed = archive.read<float>();
  return true;
}

std::string ThrowCommand::validate() const {
  std::string fault = GameCommand::validate();
  if (!fault.empty()) return fault;
  // The bounds here are "out of range" tests, which NaN would slip through, so finite() comes
  // first.
  if (!finite(target) || std::fabs(target.x) > 12.0f || std::fabs(target.z) > 23.0f ||
      target.y < 0.0f || target.y > 10.0f)
    return "a throw out of the hall";
  // Exactly one of the two must be non-zero: (0.8, 0) and (0, 20) pass, while (0, 0) and (0.8, 20)
  // make both sides of the comparison equal and are refused.
  if (!(time >= 0.0f && time <= 3.0f && speed >= 0.0f && speed <= 40.0f) ||
      (time == 0.0f) == (speed == 0.0f))
    return "a throw needs either a flight time or a speed";
  return std::string();
}

void ThrowCommand::Dispatch(ov::Model* model) {
  ScenePlayer* player = dynamic_cast<ScenePlayer*>(model);
  // A delayed order can arrive after the ball has gone; it is then dropped.
  if (!player || !player->has_ball()) return;
  ov::tThrowToParameter throw_order;
  throw_order.target = target;
  throw_order.time = time;
  throw_order.velocity = speed;
  throw_order.thrower = player;
  player->get_ball()->throw_to(throw_order, false);
  // The released ball starts within the thrower's own reach, so without this pause of about 12
  // ticks the thrower could catch it straight back.
  player->catch_block = 0.4f;
}

// --- Director ----------------------------------------------------------------------

Director::Director(ReplayGame* game, unsigned seed) : game_(game) {
  random_.seed(seed);
}

// The list must not be empty. The min covers a draw that lands on the upper bound: with 8 players,
// 8.0 would index past the end and becomes 7.
ScenePlayer* Director::any_player() {
  const std::size_t n = game_->players.size();
  const std::size_t i =
      std::min(n - 1, static_cast<std::size_t>(real(0.0f, static_cast<float>(n))));
  return game_->players[i].get();
}

void Director::update(float) {
  if (real(0.0f, 1.0f) < 0.25f) {
    // Half the moves are due at once, the others one to nine ticks later.
    const float delay = real(0.0f, 1.0f) < 0.5f ? 0.0f : real(0.03f, 0.3f);
    qapf::SmartPtr<ov::GameCommand> move(
        new MoveCommand(any_player(), delay, Ogre::Vector2(real(-9.0f, 9.0f), real(-18.0f, 18.0f)),
                        real(2.0f, 7.0f)));
    game_->raise_command(move, false);
    ++raised;
  }
  for (const auto& holder : game_->players) {
    // The 8 percent draw comes last, so it is spent only on a holder that is free to throw. That
    // makes a wait of about 12 ticks on average.
    if (!holder->has_ball() || holder->look_up_time > 0.0f || real(0.0f, 1.0f) >= 0.08f) continue;
    qapf::SmartPtr<ov::GameCommand> order;
    if (real(0.0f, 1.0f) < 0.35f) {
      // Each side shoots at the other's goal: left defends z = +20 and so aims at -20.6, a little
      // behind the line.
      const float goal_z = holder->team->side == ov::FS_LEFT ? -20.6f : 20.6f;
      order = new ThrowCommand(holder.get(), 0.0f,
                               Ogre::Vector3(real(-1.4f, 1.4f), real(0.3f, 1.9f), goal_z), 0.0f,
                               real(14.0f, 24.0f));
    } else {
      ScenePlayer* receiver = nullptr;
      // With four a side, 3 of 8 players qualify, so all eight tries miss in about 2 percent of
      // cases; the tick then passes without a throw.
      for (int tries = 0; tries < 8 && !receiver; ++tries) {
        ScenePlayer* p = any_player();
        if (p != holder.get() && p->team == holder->team) receiver = p;
      }
      if (!receiver) break;
      const Ogre::Vector3 at = receiver->get_position() + Ogre::Vector3(0.0f, 1.3f, 0.0f);
      const float distance = at.distance(holder->get_position());
      const float delay = real(0.0f, 1.0f) < 0.7f ? 0.0f : game_->get_seconds_per_tick();
      // Flight time follows from distance: 9 m at 12 m/s gives 0.75 s, while 3 m would give 0.25 s
      // and is raised to 0.4. Speed stays zero, as validate() demands.
      order = new ThrowCommand(holder.get(), delay, at,
                               std::max(0.4f, std::min(1.2f, distance / real(10.0f, 14.0f))), 0.0f);
    }
    game_->raise_command(order, false);
    ++raised;
    break;
  }
}

void Director::between_ticks() {
  if (real(0.0f, 1.0f) >= 0.1f) return;
  qapf::SmartPtr<ov::GameCommand> move(new MoveCommand(
      any_player(), 0.0f, Ogre::Vector2(real(-9.0f, 9.0f), real(-18.0f, 18.0f)), real(2.0f, 7.0f)));
  game_->raise_command(move, false);
  ++raised;
}

// --- ReplayGame ----------------------------------------------------------------------

ReplayGame::ReplayGame(unsigned seed, int per_team) {
  // Has to come before the first create_model of a scene class; repeated calls for further games
  // do nothing.
  register_replay_scene_classes();
  set_seconds_per_tick(1.0f / 30.0f);
  initialize({{"seed", std::to_string(seed)}});
  field = create_model<ov::Field>(ov::Field::read_layout("test.sit"), 0);
  match = create_model<SceneMatch>();
  home = create_model<SceneTeam>();
  away = create_model<SceneTeam>();
  home->side = ov::FS_LEFT;  // its goal at z = +20
  away->side = ov::FS_RIGHT;
  home->enemy = away.get();
  away->enemy = home.get();
  // Ball and match refer to each other, so the ball is built with the match and handed back to it
  // afterwards.
  ball = create_model<ov::BallModel>(static_cast<ov::IBallMatch*>(match.get()));
  match->field = field.get();
  match->ball = ball.get();
  ball->add_listener(match.get());
  for (SceneTeam* team : {home.get(), away.get()}) {
    const float s = team->side == ov::FS_LEFT ? 1.0f : -1.0f;
    for (int i = 0; i < per_team; ++i) {
      const bool keeper = i == 0;
      qapf::SmartPtr<ScenePlayer> player = create_model<ScenePlayer>(ball.get(), team, keeper);
      // On the left side the keeper stands at (0, 19) and field players 1, 2 and 3 at (-6, 7),
      // (-2, 5) and (2, 3); the right side mirrors z.
      const Ogre::Vector2 at = keeper ? Ogre::Vector2(0.0f, s * 19.0f)
                                      : Ogre::Vector2(-6.0f + 4.0f * static_cast<float>(i - 1),
                                                      s * (9.0f - 2.0f * static_cast<float>(i)));
      player->set_position(Ogre::Vector3(at.x, 0.0f, at.y));
      // Starting on its own target, a player stands still until a move or a chase sends it off.
      player->target = at;
      // The match gets a plain pointer; the game's own list below holds the smart pointer.
      match->players.push_back(player.get());
      players.push_back(player);
    }
  }
  register_collidables();
  ball->set_in_play(true);
  // Index 1 is the first home field player when a side has at least two players.
  ball->set_ball_holder(players.size() > 1 ? players[1].get() : players[0].get());
}

void ReplayGame::direct(unsigned seed) {
  director = new Director(this, seed);
  // The match drives the director's update(), while step() calls between_ticks() itself.
  match->add_controller(director.get(), false);
}

void ReplayGame::step() {
  if (director) director->between_ticks();
  update(get_seconds_per_tick());
}

}  // namespace scene
