#include "movement/PhysicalMover.h"

#include "movement/FootEvents.h"
#include "movement/Heading.h"
#include "movement/SpeedLimits.h"
#include "movement/StreamFields.h"

#include <qomgal/AnimationTrack.h>

#include <OgreMath.h>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ov {
namespace movement {

namespace {

constexpr float FADE_RATE = 2.25f;      // raw weight per second: a clip fades in over 0.44 s
constexpr float SAMPLED_WEIGHT = 0.0f;  // clips of this weight or less are not sampled
constexpr float IDLE_BLEND = 0.3f;      // seconds an idle variation takes to fade in and out
constexpr float MAX_CADENCE = 3.0f;     // step cycles per second at most
constexpr float SAME_RAY = 0.01f;       // radians: clips this close in direction share a ray
constexpr float FAST_RAY = 1.6f;        // a ray whose slowest clip is this many times faster

// The travel of one step cycle in the body frame (none standing).
Ogre::Vector2 travel(const tLocomotionSample& s) {
  return s.direction.isZeroLength() ? Ogre::Vector2::ZERO : s.direction.normalisedCopy() * s.speed;
}

float direction_angle(const Ogre::Vector2& v) {
  return std::atan2(v.x, v.y);
}

float wrapped(float a) {
  while (a > Ogre::Math::PI) a -= Ogre::Math::TWO_PI;
  while (a <= -Ogre::Math::PI) a += Ogre::Math::TWO_PI;
  return a;
}

float cross(const Ogre::Vector2& a, const Ogre::Vector2& b) {
  return a.x * b.y - a.y * b.x;
}

// Any bit set: -0 and not-a-number count too.
bool nonzero(float x) {
  return x != 0.0f || std::signbit(x);
}

bool same_bits(float a, float b) {
  return std::memcmp(&a, &b, sizeof(float)) == 0;
}

bool same_bits(const Ogre::Vector2& a, const Ogre::Vector2& b) {
  return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0;
}

}  // namespace

bool PhysicalMover::valid_set(int set) {
  return set >= 0 && set < LOCOMOTION_SET_COUNT;
}

PhysicalMover::PhysicalMover(const tLocomotionConfiguration& configuration,
                             qapf::RandomNumberGenerator& random)
    : MotionControllerModule(MK_MOVER), configuration_(configuration), random_(&random) {
  for (std::size_t set = 0; set < limits_.size(); ++set)
    limits_[set] = usable_speed_limits(configuration.speed_limits[set]);
  slots_.resize(configuration.samples.size());
  live_.reserve(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].sample = &configuration.samples[i];
  shapes_.resize(slots_.size());
  standing_.fill(-1);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const tLocomotionSample& s = *slots_[i].sample;
    tSlotShape& shape = shapes_[i];
    shape.moving = !s.direction.isZeroLength();
    shape.angle = direction_angle(s.direction);
    shape.length = s.direction.length();
    shape.travel = travel(s);
    if (!valid_set(s.locomotion_set)) continue;
    const std::size_t set = static_cast<std::size_t>(s.locomotion_set);
    set_slots_[set].push_back(static_cast<int>(i));
    if (!shape.moving && standing_[set] < 0) standing_[set] = static_cast<int>(i);
  }
  for (std::size_t set = 0; set < set_slots_.size(); ++set)
    for (int i : set_slots_[set]) {
      const Ogre::Vector2& d = slots_[static_cast<std::size_t>(i)].sample->direction;
      directions_[set].x.push_back(d.x);
      directions_[set].y.push_back(d.y);
    }
  distances_.assign(slots_.size(), 0.0f);
  ray_slowest_.assign(slots_.size(), 0.0f);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const tLocomotionSample& s = *slots_[i].sample;
    ray_slowest_[i] = s.direction.length();
    for (const tBlendSlot& other : slots_) {
      const tLocomotionSample& o = *other.sample;
      if (o.locomotion_set != s.locomotion_set || o.direction.isZeroLength() ||
          s.direction.isZeroLength())
        continue;
      if (std::fabs(wrapped(direction_angle(o.direction) - direction_angle(s.direction))) <=
          SAME_RAY)
        ray_slowest_[i] = std::min(ray_slowest_[i], o.direction.length());
    }
  }
  for (std::size_t set = 0; set < set_slots_.size(); ++set)
    for (int i : set_slots_[set]) {
      const tSlotShape& shape = shapes_[static_cast<std::size_t>(i)];
      if (!shape.moving) continue;
      std::vector<tRay>& rays = rays_[set];
      auto ray = std::find_if(rays.begin(), rays.end(),
                              [&](const tRay& r) { return same_bits(r.angle, shape.angle); });
      if (ray == rays.end()) {
        rays.push_back(tRay{shape.angle, ray_slowest_[static_cast<std::size_t>(i)], {}});
        ray = rays.end() - 1;
      }
      ray->clips.push_back(i);
    }
  // Per set: its slowest moving clip and the slowest of its rays' slowest
  // clips (none: 0 and infinity).
  set_slowest_.fill(0.0f);
  set_slowest_ray_.fill(std::numeric_limits<float>::infinity());
  for (std::size_t set = 0; set < set_slots_.size(); ++set)
    for (int i : set_slots_[set]) {
      const tSlotShape& shape = shapes_[static_cast<std::size_t>(i)];
      if (!shape.moving) continue;
      if (set_slowest_[set] == 0.0f || shape.length < set_slowest_[set])
        set_slowest_[set] = shape.length;
      set_slowest_ray_[set] =
          std::min(set_slowest_ray_[set], ray_slowest_[static_cast<std::size_t>(i)]);
    }
  idle_countdown_ = draw_countdown();
  // The nearest running clip starts at full weight.
  aim();
  weigh(10.0f);
}

const tSpeedLimits& PhysicalMover::get_speed_limits(int set) const {
  return limits_[static_cast<std::size_t>(valid_set(set) ? set : LS_RUNNING)];
}

float PhysicalMover::get_top_speed() const {
  float top = 0.0f;
  for (const tSpeedLimits& l : limits_) top = std::max({top, l.forward, l.backward, l.side});
  return top;
}

const tIdleVariation* PhysicalMover::get_idle_variation() const {
  return idle_index_ >= 0 ? &configuration_.idle_variations[static_cast<std::size_t>(idle_index_)]
                          : nullptr;
}

void PhysicalMover::set_locomotion_set(int set) {
  locomotion_set_ = valid_set(set) ? set : LS_RUNNING;
}

void PhysicalMover::set_requested_set(int set) {
  requested_set_ = valid_set(set) ? set : LS_RUNNING;
}

float PhysicalMover::draw_countdown() {
  return 1.0f + 3.0f * static_cast<float>(random_->draw()) /
                    static_cast<float>(qapf::RandomNumberGenerator::max_draw);
}

void PhysicalMover::update(float dt) {
  turn(dt);
  limit_velocity(dt);
  update_idle(dt);

  const float previous_phase = phase_;
  // Below walking pace the step cycle runs on the clock; the body still
  // moves by whatever velocity it has (speeding up from or slowing to a
  // stand).
  if (velocity_.squaredLength() < MIN_SPEED_SQUARED)
    phase_ += dt;
  else
    phase_ += cadence() * dt;
  if (velocity_ != Ogre::Vector2::ZERO) {
    const Ogre::Vector2 before = position_;
    position_ += velocity_ * dt;
    if (!is_finite(position_)) {
      nan_.report("physical mover position");
      position_ = before;
    }
  }

  if (phase_ > 1.0f) {
    phase_ -= std::floor(phase_);
    locomotion_set_ = requested_set_;
  }

  aim();
  find_foot_events(previous_phase);
  weigh(dt);
}

void PhysicalMover::turn(float dt) {
  const float d = wrap_radians((look_angle_ - heading_) * Ogre::Math::fDeg2Rad);
  const float limit = get_speed_limits(locomotion_set_).turn * dt;
  const float step = std::clamp(d, -limit, limit);
  heading_ = wrap_degrees(heading_ + step * Ogre::Math::fRad2Deg);
}

void PhysicalMover::limit_velocity(float dt) {
  // to_body_frame and from_body_frame with the heading's sines and cosines
  // worked out once per heading.
  if (!frame_known_ || !same_bits(heading_, frame_heading_)) {
    const float to = (90.0f - heading_) * Ogre::Math::fDeg2Rad;
    const float from = -(90.0f - heading_) * Ogre::Math::fDeg2Rad;
    frame_ = {std::cos(to), std::sin(to), std::cos(from), std::sin(from)};
    frame_heading_ = heading_;
    frame_known_ = true;
  }
  auto turned = [](const Ogre::Vector2& v, float c, float s) {
    return Ogre::Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
  };
  Ogre::Vector2 local = turned(move_vector_, frame_[0], frame_[1]);
  const tSpeedLimits& limits = get_speed_limits(locomotion_set_);
  const Ogre::Vector2 n = local.normalisedCopy();
  const float side = limits.side * std::fabs(n.x);
  const float forward = limits.forward * std::max(n.y, 0.0f);
  const float backward = limits.backward * std::max(-n.y, 0.0f);
  local.x = std::clamp(local.x, -side, side);
  local.y = std::clamp(local.y, -backward, forward);
  if (local.squaredLength() < MIN_SPEED_SQUARED) local = Ogre::Vector2::ZERO;
  // The body gets there no faster than its legs allow: speeding up (or
  // turning at speed) by at most MAX_ACCELERATION, slowing by MAX_BRAKING.
  Ogre::Vector2 wanted = turned(local, frame_[2], frame_[3]);
  if (push_ != Ogre::Vector2::ZERO) {
    // A push adds to the run no more than the body's top speed leaves.
    wanted += push_;
    const float top = get_top_speed() + (push_over_top_ ? push_.length() : 0.0f);
    push_ = Ogre::Vector2::ZERO;
    if (wanted.squaredLength() > top * top) wanted *= top / wanted.length();
    local = turned(wanted, frame_[0], frame_[1]);
  }
  Ogre::Vector2 change = wanted - velocity_;
  const float most =
      (wanted.squaredLength() > velocity_.squaredLength() ? MAX_ACCELERATION : MAX_BRAKING) *
      std::max(dt, 0.0f);
  if (change.squaredLength() > most * most) {
    velocity_ += change * (most / change.length());
    local_velocity_ = turned(velocity_, frame_[0], frame_[1]);
  } else {
    velocity_ = wanted;
    local_velocity_ = local;
  }
  // No faster towards another body than the room to it allows.
  bool limited = false;
  for (std::size_t i = 0; i < limit_count_; ++i) {
    const tLimit& limit = limits_towards_[i];
    const float along = velocity_.dotProduct(limit.direction);
    if (along > limit.most) {
      velocity_ -= limit.direction * (along - limit.most);
      limited = true;
    }
  }
  limit_count_ = 0;
  if (limited) local_velocity_ = turned(velocity_, frame_[0], frame_[1]);
}

void PhysicalMover::update_idle(float dt) {
  const bool standing = local_velocity_ == Ogre::Vector2::ZERO;
  const bool set_without_idle = locomotion_set_ == LS_DRIBBLING || locomotion_set_ == LS_KEEPER;
  if (idle_index_ < 0 && standing && !set_without_idle) {
    idle_countdown_ -= dt;
  } else if (!standing || set_without_idle) {
    idle_index_ = -1;
    idle_remaining_ = 0.0f;
    idle_countdown_ = draw_countdown();
  }
  if (idle_index_ >= 0) {
    idle_remaining_ -= dt;
    if (idle_remaining_ < 0.0f) {
      idle_index_ = -1;
      idle_remaining_ = 0.0f;
      idle_countdown_ = draw_countdown();
    }
  }
  if (idle_countdown_ <= 0.0f && idle_index_ < 0) start_idle_variation();
}

void PhysicalMover::start_idle_variation() {
  const std::vector<tIdleVariation>& all = configuration_.idle_variations;
  std::uint32_t candidates = 0;
  for (const tIdleVariation& v : all)
    if (v.locomotion_set == locomotion_set_ && v.resource) ++candidates;
  if (candidates == 0) return;
  // The game's generator: a replay picks the same variation.
  std::uint32_t pick = static_cast<std::uint32_t>(random_->draw()) % candidates;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].locomotion_set != locomotion_set_ || !all[i].resource) continue;
    if (pick-- == 0) {
      idle_index_ = static_cast<int>(i);
      idle_remaining_ = all[i].resource->get_length();
      return;
    }
  }
}

float PhysicalMover::cadence() const {
  Ogre::Vector2 step = Ogre::Vector2::ZERO;
  // A clip of no weight adds nothing.
  for (int k : live_) {
    const std::size_t i = static_cast<std::size_t>(k);
    if (slots_[i].weight != 0.0f) step += shapes_[i].travel * slots_[i].weight;
  }
  // Only the share along the velocity carries the body.
  const float along = step.dotProduct(local_velocity_.normalisedCopy());
  const float speed = local_velocity_.length();
  return along * MAX_CADENCE > speed ? speed / along : MAX_CADENCE;
}

// The clips of the set lie on rays from standing (their directions). The
// velocity lies between two neighbouring rays; on each, the clips on either
// side of its speed share it (below the slowest, the standing clip with the
// slowest); the two rays are mixed so that the blended travel points along
// the velocity. A clip whose velocity is the actual one takes it alone.
void PhysicalMover::aim() {
  if (aimed_ && aimed_set_ == locomotion_set_ && same_bits(aimed_velocity_, local_velocity_))
    return;
  choose_nearest_sample();
  aim_shares();
  aimed_ = true;
  aimed_set_ = locomotion_set_;
  aimed_velocity_ = local_velocity_;
}

void PhysicalMover::make_live(int slot) {
  const auto at = std::lower_bound(live_.begin(), live_.end(), slot);
  if (at == live_.end() || *at != slot) live_.insert(at, slot);
}

void PhysicalMover::find_live() {
  live_.clear();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const tBlendSlot& slot = slots_[i];
    if (nonzero(slot.target) || nonzero(slot.raw_weight) || nonzero(slot.weight))
      live_.push_back(static_cast<int>(i));
  }
  aimed_ = false;
  actives_known_ = false;
}

bool PhysicalMover::is_settled() const {
  for (int i : live_) {
    const tBlendSlot& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.raw_weight != slot.target) return false;
  }
  return true;
}

void PhysicalMover::aim_shares() {
  // Only live slots have a target.
  for (int i : live_) slots_[static_cast<std::size_t>(i)].target = 0.0f;
  if (nearest_ < 0) return;
  const int standing = standing_[static_cast<std::size_t>(locomotion_set_)];
  const float speed = local_velocity_.length();
  if (local_velocity_.isZeroLength()) {
    const int only = standing >= 0 ? standing : nearest_;
    slots_[static_cast<std::size_t>(only)].target = 1.0f;
    make_live(only);
    return;
  }
  const float angle = direction_angle(local_velocity_);
  // The nearest ray at or clockwise of the velocity (below) and at or
  // counter-clockwise of it (above), as offsets from its angle.
  float below = -Ogre::Math::TWO_PI, above = Ogre::Math::TWO_PI;
  // Rays whose slowest clip is far faster than the body are left out while
  // slower rays are near: a sprint's stride at walking speed would
  // shuffle its feet.
  const float slowest = set_slowest_[static_cast<std::size_t>(locomotion_set_)];
  const float fast = FAST_RAY * std::max(speed, slowest);
  // Some moving clip's ray is slow enough.
  bool slow_rays = set_slowest_ray_[static_cast<std::size_t>(locomotion_set_)] <= fast;
  // Clips of one angle give the same offset: each angle is looked at once.
  const std::vector<tRay>& rays = rays_[static_cast<std::size_t>(locomotion_set_)];
  auto bracket = [&] {
    below = -Ogre::Math::TWO_PI;
    above = Ogre::Math::TWO_PI;
    for (const tRay& ray : rays) {
      if (slow_rays && ray.slowest > fast) continue;
      const float d = wrapped(ray.angle - angle);
      if (d <= SAME_RAY && d > below) below = d;
      if (d >= -SAME_RAY && d < above) above = d;
    }
  };
  bracket();
  // Slow rays half a turn or more apart (a keeper's forward and backward
  // steps, his faster side steps left out) mix no step along the velocity:
  // the feet would slide. The faster rays come back then.
  if (slow_rays && above - below >= Ogre::Math::PI - SAME_RAY) {
    slow_rays = false;
    bracket();
  }
  if (below < -Ogre::Math::PI && above > Ogre::Math::PI) {  // no moving clip
    slots_[static_cast<std::size_t>(nearest_)].target = 1.0f;
    make_live(nearest_);
    return;
  }
  if (below < -Ogre::Math::PI) below = above - Ogre::Math::TWO_PI;
  if (above > Ogre::Math::PI) above = below + Ogre::Math::TWO_PI;

  // On one ray: the clips below and above the speed and the upper one's share.
  struct tOnRay {
    int lower = -1, upper = -1;
    float share = 1.0f;  // of the upper clip (or of the lower one alone)
    Ogre::Vector2 step = Ogre::Vector2::ZERO;
  };
  auto on_ray = [&](float offset) {
    tOnRay r;
    float lower_speed = 0.0f, upper_speed = 0.0f;
    // Of equally fast clips the first in file order.
    for (const tRay& ray : rays) {
      if (std::fabs(wrapped(ray.angle - angle - offset)) > SAME_RAY) continue;
      for (int i : ray.clips) {
        const float v = shapes_[static_cast<std::size_t>(i)].length;
        if (v <= speed && (r.lower < 0 || v > lower_speed || (v == lower_speed && i < r.lower))) {
          r.lower = i;
          lower_speed = v;
        }
        if (v > speed && (r.upper < 0 || v < upper_speed || (v == upper_speed && i < r.upper))) {
          r.upper = i;
          upper_speed = v;
        }
      }
    }
    if (r.lower < 0) {
      r.lower = standing;
      lower_speed = 0.0f;
    }
    if (r.upper < 0) {
      r.upper = r.lower;
      r.lower = -1;
    } else if (r.lower >= 0) {
      r.share = (speed - lower_speed) / (upper_speed - lower_speed);
    }
    r.step = shapes_[static_cast<std::size_t>(r.upper)].travel * r.share;
    if (r.lower >= 0)
      r.step += shapes_[static_cast<std::size_t>(r.lower)].travel * (1.0f - r.share);
    return r;
  };
  // Both ends on one ray (the velocity along it): one search.
  const tOnRay a = on_ray(below), b = above == below ? a : on_ray(above);
  // The share of ray a that turns the blended step onto the velocity.
  const float ca = cross(a.step, local_velocity_), cb = cross(b.step, local_velocity_);
  float alpha = 1.0f;
  if (std::fabs(below - above) > SAME_RAY)
    alpha = std::fabs(cb - ca) > 1e-6f ? std::clamp(cb / (cb - ca), 0.0f, 1.0f) : 0.5f;
  auto give = [&](const tOnRay& r, float w) {
    slots_[static_cast<std::size_t>(r.upper)].target += w * r.share;
    make_live(r.upper);
    if (r.lower >= 0) {
      slots_[static_cast<std::size_t>(r.lower)].target += w * (1.0f - r.share);
      make_live(r.lower);
    }
  };
  give(a, alpha);
  give(b, 1.0f - alpha);
}

void PhysicalMover::choose_nearest_sample() {
  const int before = nearest_;
  nearest_ = -1;
  float best = 0.0f;
  const std::vector<int>& in_set = set_slots_[static_cast<std::size_t>(locomotion_set_)];
  const tSetDirections& directions = directions_[static_cast<std::size_t>(locomotion_set_)];
  // The squared distances as squaredDistance sums them (0 + x x + y y),
  // four clips at once.
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128 vx = _mm_set1_ps(local_velocity_.x), vy = _mm_set1_ps(local_velocity_.y);
  for (; k + 4 <= in_set.size(); k += 4) {
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(&directions.x[k]), vx),
                 dy = _mm_sub_ps(_mm_loadu_ps(&directions.y[k]), vy);
    _mm_storeu_ps(&distances_[k],
                  _mm_add_ps(_mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(dx, dx)), _mm_mul_ps(dy, dy)));
  }
#endif
  for (; k < in_set.size(); ++k)
    distances_[k] = slots_[static_cast<std::size_t>(in_set[k])].sample->direction.squaredDistance(
        local_velocity_);
  for (std::size_t j = 0; j < in_set.size(); ++j) {
    const int i = in_set[j];
    const float d = distances_[j];
    if (nearest_ < 0 || d < best) {
      nearest_ = i;
      best = d;
    }
  }
  if (nearest_ < 0 && !slots_.empty()) nearest_ = 0;
  if (actives_known_) {
    if (before >= 0) slots_[static_cast<std::size_t>(before)].active = false;
    if (nearest_ >= 0) slots_[static_cast<std::size_t>(nearest_)].active = true;
    return;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i)
    slots_[i].active = static_cast<int>(i) == nearest_;
  actives_known_ = true;
}

void PhysicalMover::find_foot_events(float previous_phase) {
  left_foot_down_ = false;
  right_foot_down_ = false;
  if (nearest_ < 0) return;
  const tLocomotionSample& s = *slots_[static_cast<std::size_t>(nearest_)].sample;
  if (!s.resource || !s.resource->track) return;
  const qomgal::AnimationTrack& track = *s.resource->track;
  // The phases the clip itself passed: the sample's offset shifts its cycle.
  const float shift = s.offset / track.length;
  const float from = previous_phase + shift - std::floor(previous_phase + shift);
  const float to = phase_ + shift - std::floor(phase_ + shift);
  left_foot_down_ = event_between_phases(track, LEFT_FOOT, from, to);
  right_foot_down_ = event_between_phases(track, RIGHT_FOOT, from, to);
}

void PhysicalMover::weigh(float dt) {
  // A slot that is not live stays at zero (adding its zero changes no sum).
  float sum = 0.0f;
  const float step = FADE_RATE * dt;
  for (int i : live_) {
    tBlendSlot& slot = slots_[static_cast<std::size_t>(i)];
    slot.raw_weight = slot.raw_weight < slot.target ? std::min(slot.raw_weight + step, slot.target)
                                                    : std::max(slot.raw_weight - step, slot.target);
    sum += slot.raw_weight;
  }
  if (sum != 0.0f)
    for (int i : live_) {
      tBlendSlot& slot = slots_[static_cast<std::size_t>(i)];
      slot.weight = slot.raw_weight / sum;
    }
  live_.erase(std::remove_if(live_.begin(), live_.end(),
                             [this](int i) {
                               const tBlendSlot& slot = slots_[static_cast<std::size_t>(i)];
                               return !nonzero(slot.target) && !nonzero(slot.raw_weight) &&
                                      !nonzero(slot.weight);
                             }),
              live_.end());
}

void PhysicalMover::get_bones(qomgal::tPose& pose, const tBoneSelection& bones, float w) {
  pose.weight = 0.0f;
  // The clips added a few at a time, the first onto the binding pose
  // without reading it.
  std::array<qomgal::tClipAt, 8> clips;
  std::size_t count = 0;
  bool first = true;
  for (int i : live_) {
    const tBlendSlot& slot = slots_[static_cast<std::size_t>(i)];
    if (!(slot.weight > SAMPLED_WEIGHT)) continue;
    const tLocomotionSample& s = *slot.sample;
    if (!s.resource || !s.resource->track) continue;
    const qomgal::AnimationTrack& track = *s.resource->track;
    clips[count++] = {&track, track.length * phase_ + s.offset, slot.weight * w};
    if (count < clips.size()) continue;
    qomgal::AnimationTrack::add_clip_bones(clips.data(), count, bones.begin(), bones.count, first,
                                           pose);
    first = false;
    count = 0;
  }
  if (count > 0) {
    qomgal::AnimationTrack::add_clip_bones(clips.data(), count, bones.begin(), bones.count, first,
                                           pose);
    first = false;
  }
  if (first) reset_bones(pose, bones);
  // An idle variation fades in over its first IDLE_BLEND seconds and out
  // over its last.
  if (const tIdleVariation* idle = get_idle_variation()) {
    const qomgal::AnimationPlaybackResource& r = *idle->resource;
    if (r.track) {
      const float length = r.get_length(), played = length - idle_remaining_;
      r.track->sample_bones(r.track_time(played), bones.begin(), bones.count, sample_);
      const float share = std::clamp(std::min(played, idle_remaining_) / IDLE_BLEND, 0.0f, 1.0f);
      interpolate_bones(pose, pose, sample_, share, bones);
    }
  }
  const qomgal::tTransform root = get_root_transform();
  pose.root_position = root.position;
  pose.root_orientation = root.orientation;
}

qomgal::tTransform PhysicalMover::get_root_transform() const {
  // The heading's orientation, worked out again only for a new heading.
  if (!turn_known_ || !same_bits(heading_, turn_heading_)) {
    turn_heading_ = heading_;
    turn_of_heading_ = orientation_of_heading(heading_);
    turn_known_ = true;
  }
  return qomgal::tTransform(Ogre::Vector3(position_.x, 0.0f, position_.y), turn_of_heading_);
}

bool PhysicalMover::is_interruptible() const {
  return !(locomotion_set_ == LS_DRIBBLING && phase_ > 0.1f && phase_ < 0.46f);
}

bool PhysicalMover::set_parameters(const void* parameters) {
  const auto* p = static_cast<const tMoverParameters*>(parameters);
  set_look_direction(p->look);
  set_move_vector(p->move);
  return true;
}

bool PhysicalMover::has_event(std::int32_t event) const {
  if (event == LEFT_FOOT) return left_foot_down_;
  if (event == RIGHT_FOOT) return right_foot_down_;
  return false;
}

void PhysicalMover::set_transform(const qomgal::tTransform& transform) {
  const Ogre::Vector2 p(transform.position.x, transform.position.z);
  if (is_finite(p))
    position_ = p;
  else
    nan_.report("physical mover placed at a position");
  if (!is_finite(transform.orientation)) {
    nan_.report("physical mover turned to an orientation");
    return;
  }
  set_look_direction(direction_of_degrees(heading_of_orientation(transform.orientation)));
}

void PhysicalMover::take_over(const qomgal::tTransform& transform) {
  set_transform(transform);
  if (is_finite(transform.orientation)) heading_ = look_angle_;
}

void PhysicalMover::take_over(const qomgal::tTransform& transform,
                              const Ogre::Vector2& floor_velocity) {
  take_over(transform);
  if (!is_finite(floor_velocity)) {
    nan_.report("velocity taken over");
    return;
  }
  const float top = get_top_speed();
  velocity_ = floor_velocity.squaredLength() > top * top
                  ? floor_velocity * (top / floor_velocity.length())
                  : floor_velocity;
}

void PhysicalMover::limit_towards(const Ogre::Vector2& direction, float most) {
  if (!is_finite(direction) || !std::isfinite(most)) {
    nan_.report("limit towards a body");
    return;
  }
  if (limit_count_ < MAX_LIMITS) limits_towards_[limit_count_++] = tLimit{direction, most};
}

void PhysicalMover::clear_outside() {
  push_ = Ogre::Vector2::ZERO;
  limit_count_ = 0;
}

void PhysicalMover::set_push(const Ogre::Vector2& v, bool over_top) {
  push_over_top_ = over_top;
  if (!is_finite(v)) {
    nan_.report("push");
    push_ = Ogre::Vector2::ZERO;
    return;
  }
  push_ = v;
}

void PhysicalMover::set_move_vector(const Ogre::Vector2& v) {
  if (!is_finite(v)) {
    nan_.report("move vector");
    move_vector_ = Ogre::Vector2::ZERO;
    return;
  }
  move_vector_ = v * speed_factor_;
}

void PhysicalMover::set_look_direction(const Ogre::Vector2& v) {
  if (!is_finite(v)) {
    nan_.report("look direction");
    return;
  }
  if (v == Ogre::Vector2::ZERO) return;
  // The same vector as last time gives the same angle.
  if (!look_known_ || !same_bits(v, look_asked_)) {
    look_asked_ = v;
    look_of_asked_ = degrees_of_direction(v);
    look_known_ = true;
  }
  const float angle = look_of_asked_;
  if (!std::isfinite(angle)) {
    nan_.report("look angle");
    return;
  }
  look_angle_ = angle;
}

void PhysicalMover::set_speed_factor(float factor) {
  if (factor == speed_factor_) return;
  if (!std::isfinite(factor) || factor < 0.0f) {
    nan_.report("speed factor");
    return;
  }
  const Ogre::Vector2 wanted =
      speed_factor_ != 0.0f ? move_vector_ / speed_factor_ : Ogre::Vector2::ZERO;
  speed_factor_ = factor;
  set_move_vector(wanted);
}

Ogre::Vector2 PhysicalMover::get_heading_direction() const {
  return direction_of_degrees(heading_);
}

Ogre::Vector2 PhysicalMover::get_look_direction() const {
  return direction_of_degrees(look_angle_);
}

}  // namespace movement
}  // namespace ov
