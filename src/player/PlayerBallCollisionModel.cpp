#include "player/PlayerBallCollisionModel.h"

#include "ball/BallModel.h"
#include "engine/BasicGame.h"
#include "engine/CourtGeometry.h"
#include "movement/MotionController.h"
#include "player/Action.h"
#include "player/AnimatedMotion.h"
#include "player/PlayerCollision.h"
#include "player/PlayerModel.h"
#include "player/SweptSphere.h"

#include <qapf/Environment.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ov {

PlayerBallCollisionModel::PlayerBallCollisionModel(qapf::Environment* game) : Model(game) {
  BasicGame* basic = get_game();
  if (basic && !basic->get_player_collision())
    basic->set_player_collision(std::make_shared<PlayerCollision>());
}

qapf::SmartPtr<PlayerBallCollisionModel> create_player_ball_collision_model(
    qapf::Environment* game) {
  return game->create_model<PlayerBallCollisionModel>();
}

float PlayerBallCollisionModel::segment_distance(const Ogre::Vector3& a0, const Ogre::Vector3& a1,
                                                 const Ogre::Vector3& b0, const Ogre::Vector3& b1) {
  const Ogre::Vector3 d1 = a1 - a0;
  const Ogre::Vector3 d2 = b1 - b0;
  const Ogre::Vector3 r = a0 - b0;
  const float a = d1.dotProduct(d1);
  const float e = d2.dotProduct(d2);
  const float f = d2.dotProduct(r);
  constexpr float EPSILON = 1e-12f;
  float s = 0.0f;
  float t = 0.0f;
  if (a <= EPSILON && e <= EPSILON) return r.length();
  if (a <= EPSILON) {
    t = std::min(1.0f, std::max(0.0f, f / e));
  } else {
    const float c = d1.dotProduct(r);
    if (e <= EPSILON) {
      s = std::min(1.0f, std::max(0.0f, -c / a));
    } else {
      const float b = d1.dotProduct(d2);
      const float denominator = a * e - b * b;
      s = denominator > EPSILON ? std::min(1.0f, std::max(0.0f, (b * f - c * e) / denominator))
                                : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::min(1.0f, std::max(0.0f, -c / a));
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::min(1.0f, std::max(0.0f, (b - c) / a));
      }
    }
  }
  return ((a0 + d1 * s) - (b0 + d2 * t)).length();
}

namespace {

// The squared distance across the floor (x and z) from the point to the
// segment, in double arithmetic; no number when a coordinate is none.
double floor_distance_squared(const Ogre::Vector3& point, const Ogre::Vector3& a,
                              const Ogre::Vector3& b) {
  const double ax = a.x, az = a.z;
  const double sx = double{b.x} - ax, sz = double{b.z} - az;
  const double px = double{point.x} - ax, pz = double{point.z} - az;
  const double length2 = sx * sx + sz * sz;
  double t = length2 > 0.0 ? (px * sx + pz * sz) / length2 : 0.0;
  t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
  const double dx = px - sx * t, dz = pz - sz * t;
  return dx * dx + dz * dz;
}

}  // namespace

bool PlayerBallCollisionModel::lets_go(PlayerModel& player, BallModel& ball) {
  const Ogre::Vector3 p = player.get_position();
  return &player == ball.get_last_thrower() &&
         (is_leaving(p, ball) || (ball.get_last_toucher() == &player && is_near_hand(p, ball)));
}

void PlayerBallCollisionModel::begin_tick() {
  Model::begin_tick();
  BasicGame* game = get_game();
  BallModel* ball = game ? game->get_ball() : nullptr;
  PlayerCollision* body = game ? game->get_player_collision() : nullptr;
  if (!ball || !body || ball->get_ball_holder() || !ball->get_collidable_flag()) return;
  // A dead ball lying or rolling behind a goal line (in the net after a
  // goal) is fetched, not struck: it meets each body as it stands, not its
  // limbs' moves through the tick. A keeper walking into his net for it
  // kicked it away. The shot that has just gone in still meets a save
  // that comes late.
  constexpr float LYING_SPEED = 3.0f;  // m/s
  if (!ball->is_in_play() && std::fabs(ball->get_position().z) > court::GOAL_LINE_Z &&
      ball->get_velocity().squaredLength() < LYING_SPEED * LYING_SPEED)
    return;
  // The ball's way in this tick starts where it lies and runs along its
  // velocity, within a margin (it may fall, bounce or turn).
  const Ogre::Vector3 at = ball->get_position();
  const Ogre::Vector3 ahead = at + ball->get_velocity() * game->get_seconds_per_tick();
  const float margin = at.distance(ahead) * 0.25f + 0.05f;
  if (!std::isfinite(margin)) return;
  const std::uint32_t tick = game->get_tick();
  const std::vector<PlayerModel*>& players = players_of(*game);
  for (std::size_t i = 0; i < players.size(); ++i) {
    PlayerModel& player = *players[i];
    // A catching body's hands move to take the ball, not to bat it away:
    // he meets it as he stands.
    if (player.is_detached() || !player.get_collidable_flag() || lets_go(player, *ball) ||
        player.get_current_action_id() == action::AT_CATCH)
      continue;
    const Ogre::Vector3 p = player.get_position();
    // No part of a body reaches farther from his feet than BODY_REACH.
    const float far = margin + BODY_REACH;
    if (floor_distance_squared(p, at, ahead) > far * far) continue;
    const float apart = segment_distance(p, p, at, ahead) - margin;
    tFramed& framed = framed_[i];
    const float s = player.get_scale();
    if (framed.placed && unmoved_since_placed(player, framed, s)) {
      // As placed at the last tick's end.
      if (!(apart < framed.reach)) continue;
      framed.start = framed.last;
    } else {
      // Posed only when the body's reach with its bones turned only (and a
      // hand for their offsets) comes near the way.
      if (!(apart < body->get_turned_reach() * s + court::BALL_RADIUS + 0.2f)) continue;
      const qomgal::tPose& pose = body_pose(player, *body);
      const float reach = body->get_reach(pose) * s + court::BALL_RADIUS;
      if (!(apart < reach)) continue;
      framed.start = framed.placed ? 1 - framed.last : 0;
      body->frame(pose, p, pose.root_orientation, s, framed.frames[framed.start]);
    }
    framed.started = true;
    framed.start_tick = tick;
  }
}

const qomgal::tPose& PlayerBallCollisionModel::body_pose(PlayerModel& player,
                                                         const PlayerCollision& body) {
  movement::MotionController* controller = player.get_motion_controller();
  if (!controller || !dynamic_cast<const AnimatedMotion*>(&player.get_motion()))
    return player.get_motion().get_pose();
  if (body_bones_.count == 0)
    for (const std::uint16_t h : body.get_posed_bones())
      if (h > 0) body_bones_.add(h - 1u);
  controller->get_bones(sampled_, body_bones_);
  return sampled_;
}

PlayerBallCollisionModel::tFramed* PlayerBallCollisionModel::framed_of(const PlayerModel& player) {
  for (std::size_t i = 0; i < players_.size() && i < framed_.size(); ++i)
    if (players_[i] == &player) return &framed_[i];
  return nullptr;
}

bool PlayerBallCollisionModel::unmoved_since_placed(PlayerModel& player, const tFramed& framed,
                                                    float scale) {
  // Only a body his own animation poses tells when its pose changes.
  const movement::MotionController* controller = player.get_motion_controller();
  return controller && dynamic_cast<const AnimatedMotion*>(&player.get_motion()) &&
         controller->get_pose_revision() == framed.revision &&
         player.get_position() == framed.position &&
         controller->get_root_transform().orientation == framed.orientation &&
         scale == framed.scale;
}

void PlayerBallCollisionModel::update(float) {
  BasicGame* game = get_game();
  BallModel* ball = game ? game->get_ball() : nullptr;
  PlayerCollision* body = game ? game->get_player_collision() : nullptr;
  if (!ball || !body || ball->get_ball_holder() || !ball->get_collidable_flag()) return;
  // The ball touches the body it reaches first on this tick's way (the
  // first created on a tie), and that body alone.
  tWay way;
  if (!way_of(*ball, way)) return;
  tProbe first;
  PlayerModel* toucher = nullptr;
  const std::vector<PlayerModel*>& players = players_of(*game);
  for (std::size_t i = 0; i < players.size(); ++i) {
    PlayerModel* player = players[i];
    if (player->is_detached() || !player->get_collidable_flag()) continue;
    tProbe probe;
    if (probe_way(*player, *ball, *body, way, &framed_[i], probe) &&
        (!toucher || probe.time < first.time)) {
      first = probe;
      toucher = player;
    }
  }
  if (toucher) deflect(*toucher, *ball, first);
}

const std::vector<PlayerModel*>& PlayerBallCollisionModel::players_of(BasicGame& game) {
  const auto& models = game.get_models();
  bool same = models.size() == models_seen_.size();
  for (std::size_t i = 0; same && i < models.size(); ++i)
    same = models[i]->get_instance_id() == models_seen_[i];
  if (!same) {
    // The game's models in the order they were added.
    models_seen_.clear();
    players_.clear();
    for (const auto& model : models) {
      models_seen_.push_back(model->get_instance_id());
      if (PlayerModel* player = dynamic_cast<PlayerModel*>(model.get())) players_.push_back(player);
    }
    // Frames kept for the players before are not theirs any more.
    framed_.assign(players_.size(), tFramed());
  }
  return players_;
}

bool PlayerBallCollisionModel::way_of(BallModel& ball, tWay& way) {
  way.from = ball.get_previous_position();
  way.way = ball.get_position() - way.from;
  way.length = way.way.length();
  if (!std::isfinite(way.length)) return false;
  way.flight_end = way.length > 0.0f ? way.from + way.way * (200.0f / way.length) : way.from;
  return true;
}

bool PlayerBallCollisionModel::is_near_flight(PlayerModel& player, BallModel& ball) {
  tWay way;
  return way_of(ball, way) && is_near_flight(player, way);
}

bool PlayerBallCollisionModel::is_near_flight(PlayerModel& player, const tWay& way) {
  const Ogre::Vector3 p = player.get_position();
  // No two points of the axis and the flight are nearer than their places
  // on the floor: a player farther than that across the floor, by a margin
  // far beyond the rounding of the test below, is not near (most players
  // for most flights).
  constexpr double FAR = NEAR_DISTANCE + 0.01;
  if (floor_distance_squared(p, way.from, way.flight_end) > FAR * FAR) return false;
  return segment_distance(p + Ogre::Vector3(0.0f, 0.5f, 0.0f), p + Ogre::Vector3(0.0f, 1.5f, 0.0f),
                          way.from, way.flight_end) < NEAR_DISTANCE;
}

bool PlayerBallCollisionModel::is_leaving(const Ogre::Vector3& player, BallModel& ball) {
  const Ogre::Vector3 away = ball.get_position() - player;
  const Ogre::Vector3 v = ball.get_velocity();
  return is_near_hand(player, ball) && away.x * v.x + away.z * v.z > 0.0f;
}

bool PlayerBallCollisionModel::is_near_hand(const Ogre::Vector3& player, BallModel& ball) {
  const Ogre::Vector3 away = ball.get_position() - player;
  return Ogre::Vector2(away.x, away.z).length() < LEAVING_REACH;
}

bool PlayerBallCollisionModel::test_player(PlayerModel& player, BallModel& ball,
                                           PlayerCollision& body) {
  tProbe probe;
  if (!probe_player(player, ball, body, probe)) return false;
  deflect(player, ball, probe);
  return true;
}

bool PlayerBallCollisionModel::probe_player(PlayerModel& player, BallModel& ball,
                                            PlayerCollision& body, tProbe& probe) {
  tWay way;
  if (BasicGame* game = get_game()) players_of(*game);
  return way_of(ball, way) && probe_way(player, ball, body, way, framed_of(player), probe);
}

bool PlayerBallCollisionModel::probe_way(PlayerModel& player, BallModel& ball,
                                         PlayerCollision& body, const tWay& ball_way,
                                         tFramed* framed, tProbe& probe) {
  const Ogre::Vector3& from = ball_way.from;
  const Ogre::Vector3& way = ball_way.way;

  if (!is_near_flight(player, ball_way)) return false;
  const Ogre::Vector3 p = player.get_position();
  // The thrower's hand lets the ball go inside his own body's reach: his
  // body does not turn back the ball he has just thrown while it leaves him,
  // nor one that crosses in front of him on its way out (a pass across the
  // body) before anything else has touched it.
  if (lets_go(player, ball)) return false;
  // Hands closing on the ball in a catch do not knock it away: it comes to
  // them and is taken where they meet it. A keeper's body stops it all the
  // same: a shot his hands miss would go in through him.
  if (const action::Action* running = player.is_keeper() ? nullptr : player.get_current_action())
    if (running->is_taking_ball() &&
        player.get_ball_hand_position().distance(ball.get_position()) < TAKING_REACH)
      return false;

  // The body as the player stands, skinned at most once per player and
  // tick, and only when the ball's way comes within its reach: no point of
  // the body lies farther from his position than that.
  BasicGame* game = get_game();
  const std::uint32_t tick = game ? game->get_tick() : 0;
  const Ogre::Vector3 to = from + way;
  const PlayerCollision::tBoneFrames* before = framed ? framed->start_of(tick) : nullptr;
  if (!body.is_placed_for(player.get_instance_id(), tick)) {
    const float s = player.get_scale();
    // A body that has moved since the tick began reaches from both places.
    const float moved = before ? before->position.distance(p) : 0.0f;
    const float apart = segment_distance(p, p, from, to) - moved;
    // Posed only when within the reach of his bones turned only and 0.4 m
    // for their offsets (the hips' drop and shift in a save).
    if (!(apart < body.get_turned_reach() * s + court::BALL_RADIUS + 0.4f)) return false;
    const qomgal::tPose& pose = body_pose(player, body);
    const float reach = body.get_reach(pose) * s + court::BALL_RADIUS;
    if (!(apart < reach)) return false;
    body.place(pose, p, pose.root_orientation, Ogre::Vector3(s, s, s));
    body.set_placed_for(player.get_instance_id(), tick);
    if (framed) {
      // Kept for the next tick's start, beside this tick's.
      if (framed->start_of(tick)) framed->last = 1 - framed->start;
      body.keep_frames(framed->frames[framed->last]);
      framed->placed = true;
      const movement::MotionController* controller = player.get_motion_controller();
      framed->revision = controller ? controller->get_pose_revision() : 0;
      framed->position = p;
      framed->orientation = pose.root_orientation;
      framed->scale = s;
      framed->reach = reach;
    }
  }

  // The ball's whole way this tick against the body as posed, each part
  // followed from where it stood as the tick began when the body was framed
  // then: it meets the first part it would cross, however thin and however
  // fast the ball or the part.
  PlayerCollision::tSweep touch;
  if (!body.sweep_sphere(court::BALL_RADIUS, from, to, touch, before)) return false;
  probe.time = touch.time;
  probe.normal = touch.normal;
  probe.depth = touch.depth;
  const float dt = game ? game->get_seconds_per_tick() : 0.0f;
  probe.part_velocity = dt > 0.0f ? touch.part_way / dt : Ogre::Vector3::ZERO;
  // Slow against the part it lies at, or leaving the part that came onto it.
  const Ogre::Vector3 across = way - touch.part_way;
  probe.resting =
      touch.time == 0.0f && ((Ogre::Vector2(across.x, across.z).length() < RESTING_WAY &&
                              across.length() < FALLING_WAY) ||
                             way.dotProduct(touch.normal) >= 0.0f);
  if (probe.resting) {
    // A slow ball that touched the body when the tick began lies or rolls
    // against it: it is pushed out from where it ends up, off the nearest
    // part it reaches into, so that it slides down the body to the floor
    // instead of hanging on it. One that leaves the part that came onto it
    // keeps its way, pushed out of the body where it still reaches in.
    probe.at = ball.get_position();
    PlayerCollision::tSweep lying;
    if (body.touch_sphere(court::BALL_RADIUS, probe.at, lying) && lying.depth > LEAVING_DEPTH) {
      probe.normal = lying.normal;
      probe.depth = lying.depth;
    } else if (touch.leaving) {
      probe.depth = 0.0f;
    } else {
      return false;  // it lies against the body, no more
    }
    return true;
  }
  probe.at = touch.at;
  return true;
}

void PlayerBallCollisionModel::deflect(PlayerModel& player, BallModel& ball, const tProbe& probe) {
  Ogre::Vector3 normal = probe.normal;
  normal.normalise();
  const Ogre::Vector3 velocity = ball.get_velocity();

  ball.play_touch_sound(&player);
  if (probe.resting) {
    // Against the body: it keeps what it moves along the body, loses what
    // moves into it.
    const float into = std::min(velocity.dotProduct(normal), 0.0f);
    ball.set_velocity(velocity - normal * into);
  } else {
    const Ogre::Vector3 reflected = velocity.reflect(normal);
    const float keep =
        0.2f + 0.2f * static_cast<float>(get_random_generator().draw()) / 2147483647.0f;
    ball.set_velocity(reflected * keep);
  }
  // A part moving out of the body carries the ball along: it leaves no
  // slower than the part moves along the normal.
  const float pushed = probe.part_velocity.dotProduct(normal);
  const Ogre::Vector3 after = ball.get_velocity();
  const float along = after.dotProduct(normal);
  if (pushed > along) ball.set_velocity(after + normal * (pushed - along));
  // A hair off the body, so that the next tick starts clear of it.
  ball.set_position(probe.at + normal * (probe.resting ? probe.depth : probe.depth + CLEARANCE));
  ball.set_last_toucher(&player);
  ball.set_ball_owner(nullptr);
}

}  // namespace ov
