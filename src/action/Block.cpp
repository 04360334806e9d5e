/*
 * Runs a field player's block as a repeating cycle driven by update(). When no clip plays and no
 * attempt waits, decide() tries the flying ball's path first and an announced throw second; either
 * one fills request_ and sets delay_timer_. Once the delay has run out, update() sends the request
 * to the motion controller and sets clip_timer_, and while that runs a touch reported by the ball
 * can count as a block. start() must come first, since it registers the block with the ball and
 * takes the look-at and action locks.
 */
#include "action/Block.h"

#include "action/ActionMatch.h"
#include "action/ActionMath.h"
#include "action/ActionSupport.h"
#include "ball/BallModel.h"
#include "data/PlayerEntry.h"
#include "engine/Goal.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/StreamFields.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace ov {
namespace action {

namespace {

// The way to the block is cut to two thirds of what `speed` covers in the
// slide's time; the slide goes at an even pace, so the body stays below
// `speed` (a slide of no time moves nothing).
void keep_slide_to_speed(movement::tSpecialAnimationRequest& request, float speed) {
  // A request without a target plays on the spot and has no way to cut.
  if (!request.has_target) return;
  Ogre::Vector3 way = request.target.position - request.start.position;
  way.y = 0.0f;
  const float length = way.length();
  const float allowed = speed / 1.5f * std::max(request.slide_time, 0.0f);
  // With a speed of 6 m/s and 0.3 s of slide, 1.2 m are allowed, so a target 2 m away is drawn
  // back by 0.8 m along the same line. Its height is left alone.
  if (length > allowed) request.target.position -= way * ((length - allowed) / length);
}

}  // namespace

Block::Block(PlayerModel* owner) : Action(AT_BLOCK, owner) {
  // The searches append to this vector on many ticks; the room reserved here spares them
  // allocations as long as the hits fit.
  candidates_.reserve(64);
}

Block::~Block() {
  // The ball holds a plain listener pointer to this block, which must not outlive it.
  leave_ball();
}

void Block::leave_ball() {
  // The block leaves the ball it registered with, which need not be the one the owner has now.
  // Calling this again does nothing, so each path that ends or restarts a block can call it.
  if (listened_) listened_->remove_listener(this);
  listened_ = nullptr;
}

void Block::start() {
  Action::start();
  PlayerModel& owner = *get_owner();
  // Leaving first keeps a restarted block from being registered twice and hearing each touch
  // double.
  leave_ball();
  if (BallModel* ball = owner.get_ball()) {
    ball->add_listener(this);
    listened_ = ball;
  }
  // The other team is looked up once and kept for later starts.
  if (!opposing_)
    if (TeamModel* team = owner.get_team()) opposing_ = team->get_enemy_team();
  counted_ = false;
  // A player who has the ball has nothing to block, so the action ends before it takes any lock.
  if (owner.holds_ball()) {
    stop(true);
    return;
  }
  LookatInterestManager& look_at = owner.get_look_at();
  look_at.look_at_ball();
  // A lock held by another id is left as it is; on_finished() then releases nothing either.
  if (!look_at.is_locked()) look_at.lock(LOCK_BLOCK);
  owner.set_action_lock(true);
  set_busy(true);
  // With both timers below zero, the first update() may prepare an attempt at once.
  clip_timer_ = -1.0f;
  delay_timer_ = -1.0f;
  notify_action_started();
}

void Block::update(float dt) {
  // Deciding comes before the countdown, so a new attempt already loses this tick's dt. A delay of
  // 0 starts its clip in the same update; a delay of 0.05 s at a dt of 0.02 s starts it in the
  // third.
  decide(dt);
  if (delay_timer_ < 0.0f) return;
  delay_timer_ -= dt;
  if (delay_timer_ > 0.0f) return;
  // Below zero means that no attempt is pending; a remainder of exactly 0 would still count as
  // one.
  delay_timer_ = -1.0f;
  PlayerModel& owner = *get_owner();
  if (movement::MotionController* controller = motion_controller(owner)) {
    // The clip starts from where the body stands when the delay ran out.
    movement::tSpecialAnimationRequest request = request_;
    request.start = controller->get_root_transform();
    // The cut must follow the new start, because the way is measured from there and the body may
    // have moved during the delay.
    keep_slide_to_speed(request, SLIDE_SPEED);
    controller->request_special_animation(request);
  }
  // While this runs, no new attempt is prepared. A request without a clip gives 0, so the next
  // update decides again.
  clip_timer_ = clip_length(request_.resource);
  owner.consume_stamina(1.0f);
}

void Block::decide(float dt) {
  clip_timer_ = std::max(clip_timer_ - dt, -1.0f);
  // One attempt at a time: neither a playing clip nor a waiting one is replaced.
  if (clip_timer_ > 0.0f || delay_timer_ >= 0.0f) return;
  // The announced throw is looked at only when the path gave no attempt. Either success counts as
  // an attempt now, before its delay has run.
  if (!decide_on_path() && !decide_before_throw()) return;
  PlayerModel& owner = *get_owner();
  TeamModel* team = owner.get_team();
  if (team) count_for_team(owner, *team, TC_BLOCK_ATTEMPTS);
  ++owner.get_statistics().block_attempts;
}

bool Block::decide_on_path() {
  PlayerModel& owner = *get_owner();
  const movement::tMovementParametrics* data = motion_data(owner);
  BallModel* ball = owner.get_ball();
  // The path is the ball's own only while it flies.
  if (!data || !data->defensive_blocking || !ball || ball->get_ball_holder()) return false;
  const float block = static_cast<float>(owner.get_entry().get_status_values().block()) / 100.0f;
  const float factor = owner.get_entry().get_factor();
  // The rating sets both how far ahead the ball may be and how far the body may slide. A rating of
  // 80 with a factor of 1 gives 4.8 s here and 0.8 m for `reach` below.
  const float limit = block * 6.0f * factor;
  const qomgal::tTransform body = body_transform(owner);
  // find_candidates() appends, so hits from an earlier tick must go first.
  candidates_.clear();
  find_candidates(*data->defensive_blocking, body, ball->get_trajectory(), limit, MASK_BLOCK,
                  candidates_, clip_size(owner));
  if (candidates_.empty()) return false;
  // The clip starts after the attempt's delay: it must meet the ball then.
  const float delay = draw_delay();
  const movement::tMotionCandidate* best = pick_on_time(candidates_, delay, body.position);
  // Nothing has been stored yet, so the next update simply tries again with a newly drawn delay.
  if (!best) return false;
  delay_timer_ = delay;
  Ogre::Vector3 slide = best->position - body.position;
  slide.y = 0.0f;
  const float reach = block * factor;
  const float length = slide.length();
  // A way of 1 m with a reach of 0.8 m is shortened to 0.8 m in the same direction, so a low
  // rating can leave the hands short of the ball.
  if (length > reach) slide = length > 0.0f ? slide * (reach / length) : Ogre::Vector3::ZERO;
  qomgal::AnimationPlaybackResource* clip = best->leaf->resource.get();
  // A ball that arrives in 0.7 s, with a delay of 0.2 s, leaves the clip 0.5 s. The slide ends at
  // that moment, so its target is where the clip's root is by then and not where the clip starts.
  const float contact = best->time - delay;
  qomgal::tTransform target =
      clip_root_at(*clip, qomgal::tTransform(body.position + slide, best->orientation), contact);
  target.position.y = 0.0f;
  // The ball may arrive before the delay is over, which makes `contact` negative. The slide time
  // is then 0, and keep_slide_to_speed() leaves the body where it stands.
  request_ = movement::tSpecialAnimationRequest(body, target, std::max(contact, 0.0f), clip);
  return true;
}

float Block::draw_delay() {
  const float delay = get_owner()->random_range(0.0f, 0.3f);
  return delay >= 0.3f ? 0.0f : delay;  // the draw of exactly 1
}

bool Block::decide_before_throw() {
  PlayerModel& owner = *get_owner();
  const movement::tMovementParametrics* data = motion_data(owner);
  if (!data || !data->keeper_block || !opposing_) return false;
  PlayerModel* thrower = opposing_->find_flagged_field_player();
  Goal* goal = owner.get_own_goal();
  if (!thrower || !goal) return false;
  Ogre::Vector2 to_thrower = thrower->get_position_2d() - goal->get_position_2d();
  Ogre::Vector2 to_owner = owner.get_position_2d() - goal->get_position_2d();
  // A player standing exactly on the goal's position has no direction from it to compare.
  if (to_thrower.isZeroLength() || to_owner.isZeroLength()) return false;
  to_thrower.normalise();
  to_owner.normalise();
  // Rounding can push the product of two unit vectors just past 1, where acos gives NaN; the
  // comparison below would then be false and the angle would pass.
  const float cosine = std::max(-1.0f, std::min(1.0f, to_thrower.dotProduct(to_owner)));
  // Seen from the goal, the blocker must stand less than 20 degrees off the thrower. With the
  // thrower straight ahead, 2 m aside at 6 m out is about 18 degrees and passes; 3 m aside is
  // about 27 and does not.
  if (std::acos(cosine) >= Ogre::Degree(20.0f).valueRadians()) return false;
  counted_ = false;
  const movement::DefaultAnimationEvaluators::SimpleDefenderBlockAnimationEvaluator evaluator{
      Ogre::Vector2(0.0f, 1.0f)};
  const movement::KeeperBlockSpace::AnimationSample* sample =
      data->keeper_block->find_best_sample(evaluator);
  if (!sample) return false;
  // No target is given, so the arms go up where the body stands. update() replaces this start with
  // the placement at the end of the delay.
  request_ =
      movement::tSpecialAnimationRequest(body_transform(owner), 0.2f, sample->resource.get());
  delay_timer_ = draw_delay();
  return true;
}

bool Block::stop(bool force) {
  if (is_busy() && !force) return false;
  finish();
  get_owner()->set_action_lock(false);
  return true;
}

void Block::on_interrupt(int reason) {
  // start() marks the block busy, and stop(false) is refused while it is, so an interrupt does not
  // break off a block under way.
  if (reason == IR_STATE_CHANGE || reason == IR_BALL_LOST) stop(false);
}

void Block::on_ball_event(std::int32_t kind, BallCollector* collector) {
  // Only the blocker's own body makes it his block.
  if (kind != BE_PLAYER || collector != get_owner() || counted_ || clip_timer_ <= 0.0f) return;
  // Further touches by the same ball are ignored until start() or decide_before_throw() clears the
  // flag.
  counted_ = true;
  PlayerModel& owner = *get_owner();
  if (TeamModel* team = owner.get_team()) count_for_team(owner, *team, TC_BLOCKS);
  ++owner.get_statistics().blocks;
}

void Block::on_finished() {
  PlayerModel& owner = *get_owner();
  // Only this block's own lock is released, since another action may have held the look-at from
  // the start.
  release_look_lock(owner.get_look_at(), LOCK_BLOCK);
  leave_ball();
}

void Block::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  Action::serialize(archive);
  archive.write<std::uint8_t>(reserved_);
  archive.write<float>(clip_timer_);
  write_model_id(archive, opposing_);
  archive.write<float>(delay_timer_);
  write_request(archive, request_);
  archive.write<std::uint8_t>(counted_ ? 1 : 0);
  archive.write<std::uint8_t>(is_busy() ? 1 : 0);
  // Only the fact of listening is stored. deserialize() registers with the ball the owner has
  // then, and reads all fields in the order written here.
  archive.write<std::uint8_t>(listened_ ? 1 : 0);
}

void Block::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  Action::deserialize(archive, game);
  reserved_ = archive.read<std::uint8_t>();
  clip_timer_ = archive.read<float>();
  opposing_ = find_model<TeamModel>(game, archive.read<std::int32_t>());
  delay_timer_ = archive.read<float>();
  // The clip is found by name in the owner's motion data; without an owner the request comes back
  // without a clip.
  request_ = read_request(archive, get_owner() ? motion_data(*get_owner()) : nullptr);
  counted_ = archive.read<std::uint8_t>() != 0;
  set_busy(archive.read<std::uint8_t>() != 0);
  const bool listening = archive.read<std::uint8_t>() != 0;
  // The old registration goes before a new one is made, so loading into a running block does not
  // leave it listening twice.
  leave_ball();
  if (listening && get_owner())
    if (BallModel* ball = get_owner()->get_ball()) {
      ball->add_listener(this);
      listened_ = ball;
    }
}

}  // namespace action
}  // namespace ov
