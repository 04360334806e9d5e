#include "match/SevenMeter.h"

#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/CourtGeometry.h"
#include "engine/ReplayRecord.h"
#include "engine/SoundGroupNotify.h"
#include "match/MatchAgents.h"
#include "match/MatchModel.h"
#include "match/MatchPresentation.h"
#include "match/MatchSevenMeterStates.h"
#include "match/SevenMeterMotion.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qapf/LogStream.h>

#include <cmath>
#include <limits>

namespace ov {

const Ogre::Vector2 SevenMeter::AIM_POINTS[8] = {
    {-1.3f, 0.6f}, {0.0f, 0.6f},   {1.3f, 0.6f},  {-1.3f, 0.0f},
    {1.3f, 0.0f},  {-1.3f, -0.8f}, {0.0f, -0.9f}, {1.3f, -0.8f},
};

namespace {

constexpr float CLIP_BLEND = 0.2f;    // seconds
constexpr float CAMERA_BLEND = 4.0f;  // seconds in; two less back
// Slower than this the ball has stopped, m/s.
constexpr float STOPPED_SPEED = 0.5f;
// The longest a thrown ball is watched after the thrower's clip ended, s.
constexpr float LONGEST_FLIGHT = 3.0f;
// The thrower lets the ball go within this of the whistle, s.
constexpr float THROW_LIMIT = 3.0f;
// The whistle sounds with this much of the wait left, s.
constexpr float WHISTLE_BEFORE = 1.0f;

// The ball is crossing the goal line: beyond it by less than its diameter
// and moving. Whether the whole ball goes over between the posts, a goal,
// is not known yet.
bool crossing_goal_line(BallModel& ball, float side_sign) {
  const float beyond = ball.get_position().z * side_sign - court::GOAL_LINE_Z;
  return beyond > -2.0f * court::BALL_RADIUS && beyond < 2.0f * court::BALL_RADIUS &&
         ball.get_velocity().squaredLength() > STOPPED_SPEED * STOPPED_SPEED;
}

Ogre::Vector2 normalised(Ogre::Vector2 v) {
  v.normalise();
  return v;
}

// Two draws: a radius uniform in [inner, outer], then an angle.
Ogre::Vector2 random_point_in_annulus(const Model& model, float inner, float outer) {
  qapf::RandomNumberGenerator& random = model.get_random_generator();
  const double u1 = static_cast<double>(random.draw()) / 2147483647.0;
  const double u2 = static_cast<double>(random.draw()) / 2147483647.0;
  const double r = inner + u1 * (outer - inner);
  const double angle = u2 * 2.0 * 3.14159265358979323846;
  return Ogre::Vector2(static_cast<float>(r * std::cos(angle)),
                       static_cast<float>(r * std::sin(angle)));
}

}  // namespace

SevenMeter::SevenMeter(IMatchAgents& agents, ISevenMeterMotion& motion,
                       IMatchControllerFactory& controllers)
    : agents_(agents), motion_(motion), controllers_(controllers) {}

SevenMeter::~SevenMeter() {
  finish();
}

void SevenMeter::set_setup(const tSevenMeterThrowSetup& setup) {
  setup_ = setup;
  if (!ball_) ball_ = setup.ball;
  // The spots follow the side, so that the players can be sent before the start.
  throw_spot_ = Ogre::Vector2(0.0f, THROW_SPOT_Z * sign());
  keeper_spot_ = Ogre::Vector2(0.0f, KEEPER_SPOT_Z * sign());
}

ISevenMeterCameras* SevenMeter::cameras() const {
  return setup_.application ? setup_.application->get_cameras() : nullptr;
}

float SevenMeter::unit_draw() {
  return static_cast<float>(static_cast<double>(thrower_->get_random_generator().draw()) /
                            2147483647.0);
}

Ogre::Vector2 SevenMeter::nearest_aim_point(const Ogre::Vector2& aim) {
  Ogre::Vector2 best = AIM_POINTS[0];
  float best_distance = 1000.0f;
  for (const Ogre::Vector2& point : AIM_POINTS) {
    const float d = normalised(point).squaredDistance(aim);
    if (d < best_distance) {
      best_distance = d;
      best = point;
    }
  }
  return best;
}

qapf::SmartPtr<IGameController> SevenMeter::attach_controller(
    PlayerModel* player, const qapf::SmartPtr<IGameController>& human) {
  auto* control = dynamic_cast<IHumanMatchControl*>(human.get());
  if (!control) return qapf::SmartPtr<IGameController>();
  qapf::SmartPtr<IGameController> controller =
      controllers_.create_seven_meter_controller(*player, control->get_setup(), *this);
  if (!controller) return controller;
  player->add_controller(qapf::SmartPtr<qapf::GenericController>(controller.get()), false);
  player->set_state(control->get_setup().marker);
  return controller;
}

void SevenMeter::detach_controller(PlayerModel* player,
                                   qapf::SmartPtr<IGameController>& controller) {
  // The marker follows the human's control, set here and not by the
  // steering controller: a playback makes none, and both must agree.
  if (player && !player->is_human_controlled() &&
      player->get_state() != PlayerModel::STATE_HOLDS_BALL)
    player->set_state(0);
  if (!controller) return;
  qapf::SmartPtr<qapf::GenericController> held(controller.get());
  if (player) player->remove_controller(held, false);
  // The player's game keeps every controller added to the player: it goes too.
  if (qapf::Environment* game = player ? player->get_environment() : nullptr)
    game->remove_controller(held.get());
  controller = nullptr;
}

void SevenMeter::start() {
  animation_count_ = 0;
  if (!setup_.thrower)
    raise_invalid_state(__LINE__, __FILE__, "7m modus without valid thrower",
                        "SevenMeter::SevenMeter()");
  if (!setup_.keeper)
    raise_invalid_state(__LINE__, __FILE__, "7m modus without valid keeper",
                        "SevenMeter::SevenMeter()");
  if (!ball_)
    raise_invalid_state(__LINE__, __FILE__, "7m modus without a ball", "SevenMeter::SevenMeter()");
  thrower_ = setup_.thrower;
  keeper_ = setup_.keeper;

  if (ISevenMeterCameras* cams = cameras()) {
    camera_blend_ = cams->has_active_controller() ? CAMERA_BLEND : 0.0f;
    cams->start_seven_meter_camera(setup_.side, camera_blend_);
    camera_active_ = true;
  }

  throw_spot_ = Ogre::Vector2(0.0f, THROW_SPOT_Z * sign());
  keeper_spot_ = Ogre::Vector2(0.0f, KEEPER_SPOT_Z * sign());
  goal_ = false;
  ball_->set_collidable_flag(true);

  thrower_controller_ = attach_controller(thrower_, setup_.thrower_controller);
  keeper_controller_ = attach_controller(keeper_, setup_.keeper_controller);

  keeper_->set_collidable_flag(true);
  ball_->set_in_play(false);
  ball_->remove_listener(this);
  ball_->add_listener(this);

  ball_in_area_ = false;
  has_clip_ = false;
  active_ = true;
}

void SevenMeter::update(float dt) {
  if (!active_) return;
  motion_.update(dt);
  keeper_->set_collidable_flag(true);
  if (keeper_animation_pending_ && motion_.has_announced_throw(*thrower_)) react_keeper();

  switch (state_) {
    case SM_STARTED:
      state_ = SM_PLACING;
      thrower_->set_in_separation(false);
      break;
    case SM_PLACING:
      if (!motion_.is_locked(*thrower_)) motion_.set_locomotion(*thrower_, SML_IDLE);
      if (agents_.is_seven_meter_ready(*keeper_, SMR_KEEPER) &&
          agents_.is_seven_meter_ready(*thrower_, SMR_THROWER))
        enter(SM_PREPARING);
      break;
    case SM_PREPARING:
      update_preparing(dt);
      break;
    case SM_THROWING:
      update_throwing(dt);
      break;
    case SM_OVER: {
      const Callback callback = finished_callback_;
      finish();
      if (callback) callback();
      break;
    }
    default:
      break;
  }
}

bool SevenMeter::is_steered(const PlayerModel& player,
                            const qapf::SmartPtr<IGameController>& controller) const {
  return controller || player.is_human_controlled();
}

void SevenMeter::react_keeper() {
  if (!is_steered(*keeper_, keeper_controller_)) {
    // Across first, then up: two draws in this order.
    const float x = keeper_->random_range(-1.0f, 1.0f);
    const float y = keeper_->random_range(-1.0f, 1.0f);
    keeper_guess_ = Ogre::Vector2(x, y);
  }
  const bool hold = has_clip_ && clip_.throws;
  motion_.play_keeper_block(*keeper_, normalised(keeper_guess_), hold);
  keeper_animation_pending_ = false;
}

void SevenMeter::update_preparing(float dt) {
  if (!agents_.is_seven_meter_ready(*keeper_, SMR_KEEPER) ||
      !agents_.is_seven_meter_ready(*thrower_, SMR_THROWER)) {
    state_ = SM_PLACING;
    thrower_->set_in_separation(false);
    return;
  }
  wait_ -= dt;
  if (animation_time_ <= 0.0f) {
    const bool found = motion_.find_thrower_clip(*thrower_, preparation_count_,
                                                 has_clip_ ? &clip_ : nullptr, false, next_clip_);
    // A body's clip starts once the one before has run out: a preparation
    // clip still playing when the wait ends would hold up the feints and
    // the throw past their 3 s. The thrower then stands out the wait.
    if (found && has_clip_ && next_clip_.duration + CLIP_BLEND + dt > wait_) {
      animation_time_ = wait_;
    } else if (found) {
      clip_ = next_clip_;
      has_clip_ = true;
      motion_.play_thrower_clip(*thrower_, clip_, CLIP_BLEND);
      animation_time_ = clip_.duration - dt - CLIP_BLEND;
      ov::g_log << "Animation selected: " << clip_.name << qapf::logging::info;
    } else {
      // No preparation clip: the thrower stands until the wait is over.
      animation_time_ = wait_;
      ov::g_log << "The seven-metre thrower has no preparation clip" << qapf::logging::warn;
    }
    if (preparation_count_ < 1) preparation_count_ += 1;
  } else {
    animation_time_ -= dt;
  }
  if (wait_ < WHISTLE_BEFORE && !whistled_) {
    tSoundGroupNotifyParameter sound;
    sound.position = ball_->get_position();
    sound.sound_group = SR_WHISTLE_LONG;
    thrower_->notify_views(&sound);
    whistled_ = true;
    return;
  }
  if (wait_ < 0.0f) enter(SM_THROWING);
}

bool SevenMeter::is_outcome_known() {
  // A goal; the ball caught, stopped, or out of the goal area again other
  // than over the goal line; or watched long enough.
  if (goal_ || ball_->get_ball_holder() ||
      ball_->get_velocity().squaredLength() < STOPPED_SPEED * STOPPED_SPEED ||
      animation_time_ < -LONGEST_FLIGHT)
    return true;
  if (!ball_in_area_) {
    ball_in_area_ = ball_->is_in_goal_area(setup_.side);
    return false;
  }
  return !ball_->is_in_goal_area(setup_.side) && !crossing_goal_line(*ball_, sign());
}

void SevenMeter::update_throwing(float dt) {
  // Once thrown, the throw ends when its outcome is known.
  if (thrown_ && is_outcome_known()) {
    end_throw();
    return;
  }
  // The wait goes on below 0: WHISTLE_BEFORE - wait_ bounds the time since
  // the whistle.
  wait_ -= dt;
  // A clip runs down from when the body takes it; a feint still waiting
  // for the body gives way to the throw once the two no longer fit in time.
  // Past the limit the clock runs anyway, so that the throw ends.
  if (motion_.is_clip_pending(*thrower_) && WHISTLE_BEFORE - wait_ < THROW_LIMIT) {
    if (!thrown_ && !direct_throw_ && has_clip_ && !clip_.throws && !throw_fits_after(clip_)) {
      direct_throw_ = true;
      play_next_clip();
    }
  } else {
    animation_time_ -= dt;
  }
  do_throw();
  if (animation_time_ < 0.0f && !thrown_) {
    animation_count_ += 1;
    if (animation_count_ == 2) direct_throw_ = true;
    if (animation_count_ >= 3) {
      end_throw();
    } else {
      enter(SM_THROWING);
    }
  }
}

void SevenMeter::idle_keeper() {
  if (!motion_.is_locked(*keeper_)) motion_.set_locomotion(*keeper_, SML_IDLE);
}

void SevenMeter::enter(std::int32_t state) {
  state_ = state;
  switch (state) {
    case SM_PLACING:
      thrower_->set_in_separation(false);
      break;
    case SM_PREPARING: {
      ball_->set_in_play(true);
      if (!ball_->get_ball_owner()) {
        const IBallPlayer* holder = dynamic_cast<const IBallPlayer*>(ball_->get_ball_holder());
        IBallTeam* team = holder ? holder->get_team() : thrower_->get_team();
        ball_->set_ball_owner(team);
      }
      wait_ = thrower_->random_range(2.5f, 3.5f);
      if (!motion_.is_locked(*keeper_)) motion_.set_locomotion(*keeper_, SML_RUN_DRIBBLE);
      break;
    }
    case SM_THROWING:
      start_next_clip();
      break;
    case SM_OVER:
      idle_keeper();
      break;
    default:
      break;
  }
}

void SevenMeter::start_next_clip() {
  if (preparation_count_ < 4) preparation_count_ += 1;
  if (!is_steered(*thrower_, thrower_controller_)) decide();
  play_next_clip();
}

void SevenMeter::play_next_clip() {
  const tSevenMeterClip* previous = has_clip_ ? &clip_ : nullptr;
  bool found =
      motion_.find_thrower_clip(*thrower_, preparation_count_, previous, direct_throw_, next_clip_);
  if (found && !direct_throw_ && !next_clip_.throws && !throw_fits_after(next_clip_)) {
    direct_throw_ = true;
    found = motion_.find_thrower_clip(*thrower_, preparation_count_, previous, true, next_clip_);
  }
  const float extra = direct_throw_ ? 2.0f : 0.0f;
  if (found) {
    clip_ = next_clip_;
    has_clip_ = true;
    const float blend = direct_throw_ ? CLIP_BLEND : 0.0f;
    ov::g_log << "Thrower: Next Anim: " << clip_.name << " Blend time: " << blend
              << " Will throw: " << direct_throw_ << qapf::logging::info;
    motion_.play_thrower_clip(*thrower_, clip_, blend);
    animation_time_ = clip_.duration - blend + extra;
  } else {
    animation_time_ = extra;
  }
  keeper_animation_pending_ = true;
}

bool SevenMeter::throw_fits_after(const tSevenMeterClip& feint) {
  const int step = preparation_count_ < 4 ? preparation_count_ + 1 : 4;
  if (!motion_.find_thrower_clip(*thrower_, step, &feint, true, planned_throw_)) return true;
  const float since_whistle = WHISTLE_BEFORE - wait_;
  // Two ticks to spare: clips change on whole ticks.
  return since_whistle + feint.duration + planned_throw_.release + 0.07f < THROW_LIMIT;
}

void SevenMeter::decide() {
  const float x = thrower_->random_range(-1.0f, 1.0f);
  const float y = thrower_->random_range(-1.0f, 1.0f);
  aim_ = normalised(Ogre::Vector2(x, y));
  const float r = unit_draw();
  if ((animation_count_ == 0 && r < 0.33f) || (animation_count_ == 1 && r < 0.5f) ||
      animation_count_ == 2)
    direct_throw_ = true;
}

void SevenMeter::do_throw() {
  if (thrown_ || !motion_.has_released_ball(*thrower_)) return;
  if (animation_count_ < 2 && !direct_throw_) return;

  Ogre::Vector3 target(0.0f, 0.0f, setup_.side == FS_LEFT ? 20.0f : -20.0f);
  const Ogre::Vector2 point = nearest_aim_point(aim_);
  target.x += point.x;
  target.y += point.y + 1.0f;

  if (target.y < 0.4f) {
    const float r1 = unit_draw();
    if (r1 <= 0.5f) target.y -= unit_draw() * 0.5f + 1.5f;  // a bounce shot
  }
  const float e = unit_draw();
  if (e < 0.1f) {
    // Wide: away from the centre and from the height of 1 m.
    if (target.x != 0.0f) {
      const float shift = unit_draw() * 0.1f + 0.2f;
      target.x += target.x < 0.0f ? -shift : shift;
    }
    if (target.y != 0.0f) {
      const float shift = unit_draw() * 0.1f + 0.2f;
      target.y += target.y < 1.0f ? -shift : shift;
    }
  } else {
    const Ogre::Vector2 scatter = random_point_in_annulus(*thrower_, 0.01f, 0.05f);
    target.x += scatter.x;
    target.z += scatter.y;
  }

  tThrowToParameter parameter;
  parameter.target = target;
  parameter.velocity = THROW_SPEED;
  parameter.thrower = thrower_;
  ball_->throw_to(parameter, false);
  thrown_ = true;
  if (thrown_callback_) thrown_callback_();
}

void SevenMeter::finish() {
  if (!active_) return;
  enter(SM_STARTED);
  agents_.end_seven_meter(*thrower_);
  thrower_->set_in_separation(true);
  // A keeper on court goes on stopping balls with his body; one the throw
  // brought from the bench (a shoot-out) leaves it with the next attempt.
  keeper_->set_collidable_flag(keeper_->get_presence() == PlayerModel::PRESENCE_ON_COURT);
  clear_run_state();
}

void SevenMeter::clear_run_state() {
  state_ = SM_STARTED;
  if (camera_active_) {
    if (ISevenMeterCameras* cams = cameras())
      cams->end_seven_meter_camera(restore_camera_, restore_camera_ ? camera_blend_ - 2.0f : 0.0f);
    camera_active_ = false;
  }

  detach_controller(thrower_, thrower_controller_);
  detach_controller(keeper_, keeper_controller_);

  wait_ = 0.0f;
  animation_time_ = 0.0f;
  animation_count_ = 0;
  preparation_count_ = 0;
  thrower_ = nullptr;
  keeper_ = nullptr;
  has_clip_ = false;
  thrown_ = false;
  keeper_touched_ = false;
  whistled_ = false;
  direct_throw_ = false;
  keeper_animation_pending_ = false;
  aim_ = Ogre::Vector2::ZERO;
  keeper_guess_ = Ogre::Vector2::ZERO;
  active_ = false;
  if (ball_) ball_->remove_listener(this);
}

void SevenMeter::on_goal(BallModel*, Goal*) {
  goal_ = true;
}

void SevenMeter::on_ball_event(std::int32_t event, BallCollector* collector) {
  if (thrown_ && event == BE_PLAYER && keeper_ && collector == keeper_) keeper_touched_ = true;
  if (!setup_.end_on_ball_event || event == BE_FLOOR) return;
  if (state_ != SM_PREPARING && state_ != SM_THROWING) return;
  // A thrown ball off the post or a body, or brushing a net as it crosses
  // the line, may still go in: the throw ends when its outcome is known
  // (is_outcome_known).
  if (thrown_ && (event == BE_POLE || event == BE_PLAYER || event == BE_NET)) return;
  end_throw();
}

void SevenMeter::end_throw() {
  state_ = SM_OVER;
  idle_keeper();
  // A human keeper's save is logged like his throws and goals; only his
  // steering controller, which a playback does not make, tells it.
  const bool saved = thrown_ && !goal_ && (keeper_touched_ || ball_->get_ball_holder() == keeper_);
  if (saved && keeper_controller_)
    ov::g_log << "Human save: " << keeper_->get_entry().get_short_name() << qapf::logging::info;
}

// --- Replay state ------------------------------------------------------------------

namespace {

void write_vector2(qapf::tArchive& archive, const Ogre::Vector2& v) {
  archive.write<float>(v.x);
  archive.write<float>(v.y);
}

Ogre::Vector2 read_vector2(qapf::tArchive& archive, const char* what) {
  const float x = replay::read_finite(archive, what);
  const float y = replay::read_finite(archive, what);
  return Ogre::Vector2(x, y);
}

}  // namespace

void SevenMeter::serialize_state(qapf::tArchive& archive) const {
  motion_.serialize_state(archive);
  replay::write_flag(archive, goal_);
  replay::write_flag(archive, active_);
  if (!active_) return;
  archive.write<std::int32_t>(state_);
  for (bool flag : {direct_throw_, ball_in_area_, keeper_animation_pending_, whistled_, thrown_,
                    has_clip_, setup_.end_on_ball_event})
    replay::write_flag(archive, flag);
  archive.write<std::int32_t>(setup_.side);
  archive.write<std::int32_t>(preparation_count_);
  archive.write<std::int32_t>(animation_count_);
  archive.write<float>(wait_);
  archive.write<float>(animation_time_);
  archive.write<float>(camera_blend_);
  archive.write<std::int32_t>(replay::id_of(thrower_));
  archive.write<std::int32_t>(replay::id_of(keeper_));
  archive.write<std::int32_t>(replay::id_of(ball_));
  for (const Ogre::Vector2* v : {&aim_, &keeper_guess_, &throw_spot_, &keeper_spot_})
    write_vector2(archive, *v);
  // The clip counts only while it plays (a finished throw keeps the last one).
  if (!has_clip_) return;
  archive.write_string(clip_.name);
  archive.write<float>(clip_.duration);
  replay::write_flag(archive, clip_.throws);
}

void SevenMeter::deserialize_state(qapf::tArchive& archive, qapf::Environment* game) {
  motion_.deserialize_state(archive, game);
  const bool goal = replay::read_flag(archive, "the seven-metre goal flag");
  const bool active = replay::read_flag(archive, "the seven-metre active flag");
  if (!active) {
    // The players' own records restore what a finish would change on them.
    if (active_) clear_run_state();
    goal_ = goal;
    return;
  }
  const std::int32_t state =
      replay::read_range(archive, SM_STARTED, SM_OVER, "the seven-metre state");
  bool flags[7];
  for (bool& flag : flags) flag = replay::read_flag(archive, "a seven-metre flag");
  const std::int32_t side = replay::read_range(archive, FS_RIGHT, FS_LEFT, "the seven-metre side");
  const std::int32_t preparations =
      replay::read_range(archive, 0, 4, "the seven-metre preparation count");
  const std::int32_t animations = replay::read_range(archive, 0, 3, "the seven-metre clip count");
  const float wait = replay::read_finite(archive, "the seven-metre wait");
  const float animation_time = replay::read_finite(archive, "the seven-metre clip time");
  const float camera_blend = replay::read_finite(archive, "the seven-metre camera blend");
  PlayerModel* thrower = replay::read_model<PlayerModel>(archive, game, false, "the thrower");
  PlayerModel* keeper = replay::read_model<PlayerModel>(archive, game, false, "the keeper");
  BallModel* ball = replay::read_model<BallModel>(archive, game, false, "the ball");
  Ogre::Vector2 vectors[4];
  for (Ogre::Vector2& v : vectors) v = read_vector2(archive, "a seven-metre aim or spot");
  tSevenMeterClip clip;
  if (flags[5]) {
    clip.name = archive.read_string();
    clip.duration = replay::read_finite(archive, "the seven-metre clip's length");
    clip.throws = replay::read_flag(archive, "the seven-metre clip's throw flag");
  }

  if (ball_ && ball_ != ball) ball_->remove_listener(this);
  ball_ = ball;
  ball_->remove_listener(this);
  ball_->add_listener(this);
  goal_ = goal;
  active_ = true;
  state_ = state;
  direct_throw_ = flags[0];
  ball_in_area_ = flags[1];
  keeper_animation_pending_ = flags[2];
  whistled_ = flags[3];
  thrown_ = flags[4];
  has_clip_ = flags[5];
  setup_.end_on_ball_event = flags[6];
  setup_.side = static_cast<eFieldSide>(side);
  setup_.ball = ball;
  setup_.thrower = thrower;
  setup_.keeper = keeper;
  preparation_count_ = preparations;
  animation_count_ = animations;
  wait_ = wait;
  animation_time_ = animation_time;
  camera_blend_ = camera_blend;
  thrower_ = thrower;
  keeper_ = keeper;
  aim_ = vectors[0];
  keeper_guess_ = vectors[1];
  throw_spot_ = vectors[2];
  keeper_spot_ = vectors[3];
  clip_ = clip;
}

// --- SevenMeterCommando -----------------------------------------------------------

SevenMeterCommando::SevenMeterCommando(PlayerModel* player, std::int32_t what,
                                       const Ogre::Vector2& value, float delay)
    : GameCommand(player, delay), what(what), value(value) {}

namespace {

// The match's running throw the player takes part in. A playback makes no
// steering controllers, so its recorded decisions go to the throw itself.
SevenMeter* match_throw_of(PlayerModel& player) {
  TeamModel* team = player.get_team();
  auto* match = dynamic_cast<MatchModel*>(team ? team->get_match() : nullptr);
  auto* state = dynamic_cast<MatchState7M*>(match ? match->get_state(MS_7MTHROW) : nullptr);
  if (!state) return nullptr;
  SevenMeter& sequence = state->get_seven_meter();
  const tSevenMeterThrowSetup& setup = sequence.get_setup();
  const bool takes_part = setup.thrower == &player || setup.keeper == &player;
  return sequence.is_active() && takes_part ? &sequence : nullptr;
}

}  // namespace

void SevenMeterCommando::Dispatch(Model* model) {
  auto* player = dynamic_cast<PlayerModel*>(model);
  SevenMeter* sequence = nullptr;
  if (player)
    for (const auto& controller : player->get_controllers())
      if (auto* steering = dynamic_cast<ISevenMeterSteering*>(controller.get())) {
        sequence = &steering->get_steered_throw();
        break;
      }
  if (!sequence && player) sequence = match_throw_of(*player);
  if (!sequence) {
    ov::g_log << "SevenMeterCommando for model " << (model ? model->get_instance_id() : -1)
              << " was dropped: no seven-metre throw is steered" << qapf::logging::warn;
    return;
  }
  const tSevenMeterThrowSetup& setup = sequence->get_setup();
  switch (what) {
    case SM_AIM:
      if (setup.thrower == player) sequence->set_aim(value);
      break;
    case SM_KEEPER_GUESS:
      if (setup.keeper == player) sequence->set_keeper_guess(value);
      break;
    case SM_THROW_NOW:
      if (setup.thrower == player) sequence->set_direct_throw(true);
      break;
    default:
      ov::g_log << "SevenMeterCommando: unknown decision " << what << " dropped"
                << qapf::logging::warn;
  }
}

void SevenMeterCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(what);
  archive.write<float>(value.x);
  archive.write<float>(value.y);
}

bool SevenMeterCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  what = archive.read<std::int32_t>();
  value.x = archive.read<float>();
  value.y = archive.read<float>();
  return true;
}

}  // namespace ov
