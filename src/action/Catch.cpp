#include "action/Catch.h"

#include "action/ActionRequests.h"
#include "action/ActionSupport.h"
#include "action/Pass.h"
#include "action/Throw.h"
#include "ball/BallModel.h"
#include "engine/BallTrajectory.h"
#include "engine/Goal.h"
#include "movement/MotionController.h"
#include "movement/StreamFields.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {
namespace action {

namespace {

// Longest path the search looks along (the ball's prediction).
constexpr std::size_t MAX_CANDIDATES = 64;

// The largest share k (0 to 1) of the gap g for which |e + k g| stays within
// reach r: 0 when e alone is beyond it.
float within_reach(const Ogre::Vector3& e, const Ogre::Vector3& g, float r) {
  if ((e + g).squaredLength() <= r * r) return 1.0f;
  const float a = g.squaredLength();
  const float b = 2.0f * e.dotProduct(g);
  const float c = e.squaredLength() - r * r;
  if (c >= 0.0f || a <= 0.0f) return 0.0f;
  // c < 0: the larger root of a k^2 + b k + c lies in (0, 1).
  return std::clamp((-b + std::sqrt(b * b - 4.0f * a * c)) / (2.0f * a), 0.0f, 1.0f);
}

const char* const OUTCOME_NAMES[] = {
    "No miss at all    ", "Flew Past         ", "Hands distance    ",
    "Ball intercepted  ", "External Interrupt", "Got no ownage     ",
    "Has Ball          ", "Cannot snatch     ", "Ball veto         "};

// A catch clip that passes on fits where its pass leaves within
// PASS_ON_TOLERANCE of the line to the next receiver at its release, where
// his present run takes him meanwhile.
struct tPassOnFit : movement::tLeafFit {
  Ogre::Vector2 receiver = Ogre::Vector2::ZERO;
  Ogre::Vector2 run = Ogre::Vector2::ZERO;
  float least = std::cos(Ogre::Degree(Catch::PASS_ON_TOLERANCE).valueRadians());

  bool fits(const movement::tTrajectoryDependantMotionSpaceLeafNode& leaf,
            const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
            float time) const override {
    const auto* pass =
        dynamic_cast<const movement::tTrajectoryDependantMotionSpaceLeafNodeExtensionDataPass*>(
            leaf.extension.get());
    if (!pass) return false;
    // The clip starts so that its contact meets the ball and releases its
    // own time later; the catcher is where its root is then.
    const float release = std::max(0.0f, time - contact_time(leaf)) + pass->release_time;
    const qomgal::tTransform root =
        clip_root_at(*leaf.resource, qomgal::tTransform(position, orientation), pass->release_time);
    const Ogre::Vector2 to =
        receiver + run * release - Ogre::Vector2(root.position.x, root.position.z);
    if (to.squaredLength() < 1e-6f) return false;
    return Catch::pass_direction(leaf, orientation).dotProduct(to.normalisedCopy()) >= least;
  }
};

}  // namespace

const char* Catch::outcome_name(int outcome) {
  return outcome >= CO_CAUGHT && outcome <= CO_VETO ? OUTCOME_NAMES[outcome] : "";
}

Catch::Catch(PlayerModel* owner, eActionType id) : Action(id, owner) {
  candidates_.reserve(MAX_CANDIDATES);
}

Catch::~Catch() {
  leave_ball();
}

void Catch::leave_ball() {
  if (listened_) listened_->remove_listener(this);
  listened_ = nullptr;
}

void Catch::start() {
  Action::start();
  PlayerModel& owner = *get_owner();
  BallModel* ball = owner.get_ball();
  outcome_ = CO_NONE;
  miss_timer_ = 1.0f;
  free_ = ball && !ball->get_ball_holder();
  veto_ = false;
  touched_ = false;
  snatch_timer_ = 0.2f;
  motion_started_ = false;
  owner.set_action_lock(false);
  if (!ball) {
    stop(true);
    return;
  }
  if (owner.holds_ball()) {
    end(CO_HAS_BALL);
    return;
  }
  last_distance_ = owner.get_position().distance(ball->get_position());
  watching_ = false;
  leave_ball();
  ball->add_listener(this);
  listened_ = ball;
  reached_ = false;
  waited_ = -1;
  if (const movement::MotionController* controller = motion_controller(owner))
    if (controller->get_mover().get_local_velocity().isZeroLength()) set_mover_locked(owner, true);
  owner.set_agent_enabled(false);
  set_busy(true);
  notify_action_started();
  if (params_.follow_up == tCatchBallParameter::FOLLOW_THROW) {
    tThrowParameter shot;
    shot.kind = tThrowParameter::KIND_JUMP;
    shot.player = &owner;
    if (Goal* goal = owner.get_enemy_goal()) shot.point = goal->get_position();
    start_throw(owner, shot);
  }
}

bool Catch::search(float limit, int mask, const movement::tLeafFit* fit) {
  PlayerModel& owner = *get_owner();
  const movement::tMovementParametrics* data = motion_data(owner);
  BallModel* ball = owner.get_ball();
  if (!data || !data->catching || !ball) return false;
  // The catcher's own run goes on into the clip: a runner takes the ball
  // with a clip at his pace.
  Ogre::Vector3 velocity = Ogre::Vector3::ZERO;
  if (const movement::MotionController* controller = motion_controller(owner)) {
    const Ogre::Vector2& v = controller->get_mover().get_velocity();
    velocity = Ogre::Vector3(v.x, 0.0f, v.y);
  }
  return find_catch_candidates(*data->catching, body_transform(owner), velocity,
                               ball->get_trajectory(), limit, mask, candidates_, fit,
                               clip_size(owner)) > 0;
}

Ogre::Vector2 Catch::pass_direction(const movement::tTrajectoryDependantMotionSpaceLeafNode& leaf,
                                    const Ogre::Quaternion& start) {
  const auto* pass =
      dynamic_cast<const movement::tTrajectoryDependantMotionSpaceLeafNodeExtensionDataPass*>(
          leaf.extension.get());
  if (!pass || pass->pass_direction.isZeroLength()) return Ogre::Vector2::ZERO;
  // The court angle a from the clip's facing (+z) towards its right (-x) is
  // the travel (-sin a, cos a) in the clip's frame.
  const Ogre::Vector2 a = pass->pass_direction.normalisedCopy();
  const Ogre::Vector3 travel = start * Ogre::Vector3(-a.y, 0.0f, a.x);
  return Ogre::Vector2(travel.x, travel.z).normalisedCopy();
}

bool Catch::start_motion(float height_tolerance) {
  PlayerModel& owner = *get_owner();
  // The catch takes the ball one tick after its clip's catch moment (when
  // it hears of it): the ball is to reach the hands then.
  const movement::tMotionCandidate* on_time = pick_on_time(
      candidates_, BALL_TICK, body_transform(owner).position, height_tolerance, MOST_LATE);
  if (!on_time) return false;  // the ball is still too far for every clip
  chosen_ = *on_time;
  const qomgal::tTransform body = body_transform(owner);
  // Where a running clip would start for the body's own run to carry on: a
  // clip at another pace than his starts that much behind or ahead, so that
  // its root keeps to his run (a runner at 4.4 m/s takes a clip made at 6).
  // A standing clip stops him where he is, as ever.
  Ogre::Vector3 own_run = Ogre::Vector3::ZERO;
  const Ogre::Vector3& clip_pace = chosen_.leaf->initial_velocity;
  const bool runs =
      clip_pace.x * clip_pace.x + clip_pace.z * clip_pace.z > RUNNING_CLIP * RUNNING_CLIP;
  if (const movement::MotionController* controller = runs ? motion_controller(owner) : nullptr) {
    const Ogre::Vector2& v = controller->get_mover().get_velocity();
    Ogre::Vector3 pace_gap =
        Ogre::Vector3(v.x, 0.0f, v.y) - body.orientation * chosen_.leaf->initial_velocity;
    pace_gap.y = 0.0f;
    own_run = pace_gap * chosen_.time;
  }
  // The clip's start frame where its hands meet the ball, at most MAX_SLIDE
  // off that start.
  Ogre::Vector3 slide = chosen_.position - (body.position + own_run);
  slide.y = 0.0f;
  if (slide.length() > MAX_SLIDE) slide *= MAX_SLIDE / slide.length();
  qomgal::AnimationPlaybackResource* clip = chosen_.leaf->resource.get();
  // The slide ends when the ball arrives, where the clip's own root is then.
  slide_target_ =
      clip_root_at(*clip, qomgal::tTransform(body.position + own_run + slide, chosen_.orientation),
                   chosen_.time);
  slide_target_.position.y = 0.0f;
  if (movement::MotionController* controller = motion_controller(owner)) {
    const qomgal::tTransform start = controller->get_root_transform();
    // The body slides to the target at an even pace: the part of the way
    // beyond the clip's own run is cut so that he gets there no faster than
    // his top speed.
    Ogre::Vector3 end = clip_root_at(*clip, start, chosen_.time).position - start.position;
    end.y = 0.0f;
    Ogre::Vector3 gap = slide_target_.position - start.position - end;
    gap.y = 0.0f;
    const float reach =
        controller->get_mover().get_speed_limits(movement::LS_RUNNING).forward * chosen_.time;
    // The slide beyond the clip's own run is a lunge towards the ball.
    float share = within_reach(end, gap, reach);
    const float lunge = LUNGE_SPEED * chosen_.time, length = gap.length();
    if (length * share > lunge) share = lunge / length;
    slide_target_.position = start.position + end + gap * share;
    controller->request_special_animation(
        movement::tSpecialAnimationRequest(start, slide_target_, chosen_.time, clip));
  }
  motion_started_ = true;
  last_hand_ = owner.get_ball_hand_position();
  return true;
}

void Catch::on_interrupt(int reason) {
  if (reason != IR_STATE_CHANGE || motion_started_ || !params_.passer) return;
  PlayerModel& owner = *get_owner();
  ITeamMatch* match = owner.get_match();
  const BallModel* ball = owner.get_ball();
  if (match && match->get_current_state_id() == MS_PLAYING) return;
  // The pass is broken off with the ball in the hand: it never comes.
  if (ball && ball->get_ball_holder() == params_.passer) stop(true);
}

void Catch::update(float dt) {
  Action::update(dt);
  PlayerModel& owner = *get_owner();
  BallModel* ball = owner.get_ball();
  // A player who has just gone to the bench takes no ball lying by it.
  if (!ball || owner.get_presence() != PlayerModel::PRESENCE_ON_COURT) {
    stop(true);
    return;
  }
  PlayerModel* passer = params_.passer;
  miss_timer_ -= dt;
  snatch_timer_ -= dt;

  // Where the ball hand goes as the body moves on this tick (followed
  // once the clip plays).
  Ogre::Vector3 hand = last_hand_, next_hand = last_hand_;
  if (motion_started_) {
    hand = owner.get_ball_hand_position();
    next_hand = hand + (hand - last_hand_);
    last_hand_ = hand;
  }

  if (!motion_started_) {
    const BallCollector* holder = ball->get_ball_holder();
    if (passer && holder == passer) {
      // The ball has not left the passer yet.
    } else if (veto_) {
      end(CO_VETO);
      return;
    } else if (!passer && holder && holder != &owner) {
      if (snatch_timer_ < 0.0f) {
        end(CO_CANNOT_SNATCH);
        return;
      }
    } else {
      candidates_.clear();
      if (touched_) {
        // A loose ball: no clip passes or throws it on at once.
        if (owner.get_next_action_id() == AT_THROW)
          static_cast<Throw*>(owner.get_action(AT_THROW))->set_immediate(false);
        else if (owner.get_next_action_id() == AT_PASS)
          static_cast<Pass*>(owner.get_action(AT_PASS))->set_immediate(false);
      } else if (passer && owner.get_next_action_id() == AT_PASS) {
        // A clip that passes on at once only where its pass goes to the
        // next receiver; else the catch, then the pass turns to him.
        auto* pass_on = static_cast<Pass*>(owner.get_action(AT_PASS));
        bool at_once = false;
        if (PlayerModel* next = pass_on->get_params().receiver) {
          tPassOnFit fit;
          fit.receiver = next->get_position_2d();
          if (const movement::MotionController* controller = motion_controller(*next))
            fit.run = controller->get_mover().get_velocity();
          at_once = search(5.0f, MASK_CATCH_PASS, &fit);
        }
        pass_on->set_immediate(at_once);
      } else if (passer && owner.get_next_action_id() == AT_THROW) {
        if (search(4.0f, MASK_CATCH_THROW))
          static_cast<Throw*>(owner.get_action(AT_THROW))->set_immediate(true);
      }
      // A clip that throws or passes on at once is taken when on time: waiting
      // for one nearer the ball's height could lose the follow-up.
      const bool follow_up_clip = !candidates_.empty();
      if (candidates_.empty())
        search(passer ? 2.5f : 1.5f, touched_ ? MASK_PASS_CATCH | MASK_FREE_BALL
                                              : (passer ? MASK_PASS_CATCH : MASK_FREE_BALL));
      if (!candidates_.empty()) {
        // or wait for the ball to come nearer
        start_motion(follow_up_clip ? std::numeric_limits<float>::infinity() : HEIGHT_TOLERANCE);
      } else if (!passer) {
        // A ball lying still against the body, where no clip's box takes it
        // (held there by a goal's frame and the player's own legs), is
        // picked up.
        // A ball resting on a body keeps a little of each tick's fall: its
        // speed along the floor, and a fall below 1 m/s, tell that it lies.
        const Ogre::Vector3 v = ball->get_velocity();
        const bool lying =
            v.x * v.x + v.z * v.z < PICK_UP_SPEED * PICK_UP_SPEED && std::fabs(v.y) < 1.0f;
        if (holder || !lying ||
            ball->get_position().distance(owner.get_ball_hand_position()) >= PICK_UP_REACH) {
          stop(true);
          return;
        }
        // Taken as it lies: a clip slid to it (or to a restart's ball,
        // placed for its taker) keeps the race for it and the set pieces
        // waiting too long.
        take(*ball);
        return;
      }
    }
  }

  if (clip_event(owner, movement::CATCH_BALL)) {
    reached_ = true;
  } else if (reached_ && waited_ < 0 && !owner.holds_ball()) {
    end(CO_NO_OWNAGE);
    return;
  }

  const float d = owner.get_position().distance(ball->get_position());
  const bool was_free = free_;
  free_ = free_ || !ball->get_ball_holder();
  if (free_ && !was_free && !motion_started_) {
    watching_ = true;
    if (!early_) set_mover_locked(owner, true);
  }

  const BallCollector* holder = ball->get_ball_holder();
  if (holder && holder != &owner && free_) {
    end(CO_INTERCEPTED);
    return;
  }

  if (passer) {
    if (watching_ && d >= last_distance_) {
      if (miss_timer_ < 0.0f) {
        end(CO_FLEW_PAST);
        return;
      }
    } else {
      miss_timer_ = 0.6f;
    }
  }
  last_distance_ = d;

  const bool moment = waited_ >= 0 || (clip_event(owner, movement::CATCH_BALL) && free_) ||
                      (params_.quick && ball->get_flight_time_left() < 0.0f && free_);
  if (moment) {
    owner.set_agent_enabled(true);
    set_mover_locked(owner, false);
    if (veto_) {
      end(CO_VETO);
      return;
    }
    if (ball->get_ball_holder() && ball->get_ball_holder() != &owner) {
      end(CO_INTERCEPTED);
      return;
    }
    if (!motion_started_) hand = next_hand = owner.get_ball_hand_position();
    // Hands farther than their reach from the ball miss it.
    if (waited_ < 0 && !params_.quick && ball->get_distance_to_flight_segment(hand) >= HAND_REACH) {
      end(CO_HANDS_DISTANCE);
      return;
    }
    // The ball flies on along its own path until it meets the hands, while
    // it comes nearer. (A clip that passes or throws it on at once keeps to
    // its own moment.)
    const bool on_at_once = (owner.get_next_action_id() == AT_PASS &&
                             static_cast<const Pass*>(owner.get_action(AT_PASS))->is_immediate()) ||
                            (owner.get_next_action_id() == AT_THROW &&
                             static_cast<const Throw*>(owner.get_action(AT_THROW))->is_immediate());
    if (!on_at_once && !ball->get_ball_holder() &&
        ball->get_distance_to_flight_segment(next_hand) > MEET_REACH) {
      const Ogre::Vector3 ahead = ball->get_position() + ball->get_velocity() * dt;
      const Ogre::Vector3 hand_ahead = next_hand + (next_hand - hand);
      if (waited_ < MOST_TICKS_WAITED &&
          ahead.distance(hand_ahead) < ball->get_position().distance(next_hand)) {
        waited_ = std::max(waited_, 0) + 1;
        return;
      }
    }
    waited_ = -1;
    take(*ball);
    return;
  }

  if (owner.holds_ball()) {
    outcome_ = CO_CAUGHT;
    finish();
  }
}

void Catch::take(BallModel& ball) {
  PlayerModel& owner = *get_owner();
  ball.set_ball_holder(&owner);
  ball.set_caught_mark(true);
  outcome_ = CO_CAUGHT;
  finish();
}

void Catch::end(int outcome) {
  outcome_ = outcome;
  PlayerModel& owner = *get_owner();
  if (BallModel* ball = owner.get_ball())
    if (!ball->get_ball_holder()) ball->set_ball_owner(nullptr);
  stop(true);
}

void Catch::on_goal(BallModel*, Goal*) {
  if (!motion_started_) veto_ = true;
}

void Catch::on_ball_event(std::int32_t kind, BallCollector* collector) {
  if (motion_started_) {
    // Off a body the ball is loose: only where the hands meet it is it his.
    if (kind == BE_PLAYER) touched_ = true;
    return;
  }
  // A bounce on the floor is part of the path the search follows.
  if (kind == BE_FLOOR) return;
  // A pass that reaches the receiver before his catch clip began goes on
  // as a loose ball, his to take where his hands meet it.
  if (kind == BE_PLAYER && collector == get_owner() && params_.passer && !veto_) {
    touched_ = true;
    return;
  }
  veto_ = true;
}

void Catch::on_finished() {
  PlayerModel& owner = *get_owner();
  owner.set_agent_enabled(true);
  set_mover_locked(owner, false);
  leave_ball();
  early_ = false;
}

void Catch::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  Action::serialize(archive);
  params_.serialize(archive);
  archive.write<std::int32_t>(reserved_[0]);
  archive.write<std::int32_t>(reserved_[1]);
  for (bool flag :
       {motion_started_, reached_, free_, veto_, watching_, early_, is_busy(), touched_})
    archive.write<std::uint8_t>(flag ? 1 : 0);
  archive.write<float>(last_distance_);
  archive.write<float>(miss_timer_);
  archive.write<float>(snatch_timer_);
  archive.write<float>(timer_);
  archive.write<std::int32_t>(outcome_);
  archive.write<std::uint8_t>(listened_ ? 1 : 0);
  archive.write<std::int32_t>(waited_);
  for (float f : {last_hand_.x, last_hand_.y, last_hand_.z}) archive.write<float>(f);
}

void Catch::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  Action::deserialize(archive, game);
  params_.deserialize(archive, game);
  reserved_[0] = archive.read<std::int32_t>();
  reserved_[1] = archive.read<std::int32_t>();
  bool busy = false;
  for (bool* flag :
       {&motion_started_, &reached_, &free_, &veto_, &watching_, &early_, &busy, &touched_})
    *flag = archive.read<std::uint8_t>() != 0;
  set_busy(busy);
  last_distance_ = archive.read<float>();
  miss_timer_ = archive.read<float>();
  snatch_timer_ = archive.read<float>();
  timer_ = archive.read<float>();
  outcome_ = archive.read<std::int32_t>();
  const bool listening = archive.read<std::uint8_t>() != 0;
  waited_ = archive.read<std::int32_t>();
  for (float* f : {&last_hand_.x, &last_hand_.y, &last_hand_.z}) *f = archive.read<float>();
  leave_ball();
  if (listening && get_owner())
    if (BallModel* ball = get_owner()->get_ball()) {
      ball->add_listener(this);
      listened_ = ball;
    }
}

}  // namespace action
}  // namespace ov
