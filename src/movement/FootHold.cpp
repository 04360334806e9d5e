#include "movement/FootHold.h"

#include "movement/PhysicalMover.h"
#include "movement/PoseMath.h"
#include "movement/StreamFields.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ov {
namespace movement {

namespace {

// The rig's leg handles per side: thigh, knee (shin), ankle (foot), toe.
constexpr std::array<std::array<std::uint16_t, 4>, 2> LEGS = {{{3, 4, 5, 6}, {8, 9, 10, 11}}};
// The clips are made for a body of scale 0.85; sole lengths in rig units.
constexpr float RIG_PER_METRE = 1.0f / 0.85f;
// A root that moves further in one tick was placed, not walked.
constexpr float MAX_ROOT_STEP = 0.5f;
constexpr float MIN_SHIFT = 1e-4f, MIN_TURN = 1e-4f;
// A held foot the leg misses by more than this (metres) steps.
constexpr float MIN_REACH = 2e-3f;

float wrap(float a) {
  while (a > Ogre::Math::PI) a -= Ogre::Math::TWO_PI;
  while (a < -Ogre::Math::PI) a += Ogre::Math::TWO_PI;
  return a;
}

// Yaw of a foot (its +Z about +Y, 0 along +Z); `fallback` when it points
// (nearly) straight down or up.
float yaw_of(const Ogre::Quaternion& q, float fallback) {
  const Ogre::Vector3 f = rotate(q, Ogre::Vector3::UNIT_Z);
  if (f.x * f.x + f.z * f.z < 0.04f) return fallback;
  return std::atan2(f.x, f.z);
}

Ogre::Quaternion turn_about_y(float radians) {
  return Ogre::Quaternion(std::cos(0.5f * radians), 0.0f, std::sin(0.5f * radians), 0.0f);
}

Ogre::Quaternion unit_inverse(const Ogre::Quaternion& q) {
  return Ogre::Quaternion(q.w, -q.x, -q.y, -q.z);
}

inline Ogre::Quaternion normalised(const Ogre::Quaternion& q) {
  const float f = 1.0f / std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return Ogre::Quaternion(q.w * f, q.x * f, q.y * f, q.z * f);
}

// Rotation by `angle` radians about the unit `axis`.
Ogre::Quaternion about(const Ogre::Vector3& axis, float angle) {
  const float s = std::sin(0.5f * angle);
  return Ogre::Quaternion(std::cos(0.5f * angle), axis.x * s, axis.y * s, axis.z * s);
}

// Shortest arc from direction a to direction b (neither zero).
Ogre::Quaternion arc(const Ogre::Vector3& a, const Ogre::Vector3& b) {
  const Ogre::Vector3 u = a.normalisedCopy(), v = b.normalisedCopy();
  const float d = u.dotProduct(v);
  if (d > 0.999999f) return Ogre::Quaternion::IDENTITY;
  if (d < -0.999999f) return about(u.perpendicular(), Ogre::Math::PI);
  const Ogre::Vector3 c = u.crossProduct(v);
  return normalised(Ogre::Quaternion(1.0f + d, c.x, c.y, c.z));
}

// Exactly the identity, zeros without sign.
bool is_unit(const Ogre::Quaternion& q) {
  return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && !std::signbit(q.x) &&
         !std::signbit(q.y) && !std::signbit(q.z);
}

// multiply(identity, q) and multiply(q, identity) with the identity's parts
// written in: the same operations less the products by one, which are exact.
inline Ogre::Quaternion unit_times(const Ogre::Quaternion& q) {
  return Ogre::Quaternion(
      q.w - 0.0f * q.x - 0.0f * q.y - 0.0f * q.z, q.x + 0.0f * q.w + 0.0f * q.z - 0.0f * q.y,
      q.y + 0.0f * q.w + 0.0f * q.x - 0.0f * q.z, q.z + 0.0f * q.w + 0.0f * q.y - 0.0f * q.x);
}

inline Ogre::Quaternion times_unit(const Ogre::Quaternion& p) {
  return Ogre::Quaternion(
      p.w - p.x * 0.0f - p.y * 0.0f - p.z * 0.0f, p.w * 0.0f + p.x + p.y * 0.0f - p.z * 0.0f,
      p.w * 0.0f + p.y + p.z * 0.0f - p.x * 0.0f, p.w * 0.0f + p.z + p.x * 0.0f - p.y * 0.0f);
}

#if defined(__SSE2__)
// A placement in two registers: the position's x, y, z and a zero lane, and
// the orientation's w, x, y, z.
struct tPlaced {
  __m128 position, orientation;
};

[[gnu::always_inline]] inline tPlaced placed(const qomgal::tTransform& t) {
  return {lanes::load(t.position), lanes::load(t.orientation)};
}

// Writes the placement part by part, the way its parts are read back: a
// read then takes them straight from the writes (one 16-byte read across
// several smaller writes would wait for them to reach the cache).
[[gnu::always_inline]] inline void store(const tPlaced& p, qomgal::tTransform& to) {
  _mm_storel_pi(reinterpret_cast<__m64*>(&to.position.x), p.position);
  _mm_store_ss(&to.position.z, _mm_movehl_ps(p.position, p.position));
  _mm_storeu_ps(&to.orientation.w, p.orientation);
}

// The bone below `parent`, placed in model space. The product with an
// unturned binding is the unit_times one: the lanes multiply by one exactly.
[[gnu::always_inline]] inline tPlaced child(const tPlaced& parent,
                                            const qomgal::tTransform& binding,
                                            const qomgal::tPose& pose, std::uint16_t handle) {
  const __m128 q = lanes::multiply(lanes::load(binding.orientation),
                                   lanes::load(pose.bone_orientations[handle - 1u]));
  const __m128 v =
      _mm_add_ps(lanes::load(binding.position), lanes::load(pose.bone_positions[handle - 1u]));
  return {_mm_add_ps(parent.position, lanes::rotate(parent.orientation, v)),
          lanes::multiply(parent.orientation, q)};
}
#endif

[[gnu::always_inline]] inline qomgal::tTransform child(const qomgal::tTransform& parent,
                                                       const qomgal::tTransform& binding,
                                                       const qomgal::tPose& pose,
                                                       std::uint16_t handle, bool unit = false) {
#if defined(__SSE2__)
  (void)unit;
  const tPlaced placed_child = child(placed(parent), binding, pose, handle);
  return qomgal::tTransform(lanes::to_vector(placed_child.position),
                            lanes::to_quaternion(placed_child.orientation));
#else
  const Ogre::Quaternion& bone = pose.bone_orientations[handle - 1u];
  const Ogre::Quaternion q = unit ? unit_times(bone) : multiply(binding.orientation, bone);
  const Ogre::Vector3 v = binding.position + pose.bone_positions[handle - 1u];
  return qomgal::tTransform(parent.position + rotate(parent.orientation, v),
                            multiply(parent.orientation, q));
#endif
}

}  // namespace

// Bit k: the hold writes element k.
constexpr std::uint64_t MOVED_ELEMENTS = [] {
  std::uint64_t bits = 0;
  for (const auto& leg : LEGS)
    for (std::uint16_t h : leg) bits |= std::uint64_t{1} << (h - 1u);
  return bits;
}();

std::uint64_t FootHold::moved_elements() {
  return MOVED_ELEMENTS;
}

bool FootHold::moves(std::uint32_t element) {
  return element < 64u && ((MOVED_ELEMENTS >> element) & 1u) != 0u;
}

bool FootHold::attach(const qomgal::tBoneTable& table) {
  table_ = nullptr;
  reset();
  for (const auto& leg : LEGS)
    for (std::size_t k = 1; k < leg.size(); ++k)
      if (table.parents[leg[k]] != leg[k - 1]) return false;
  if (table.parents[LEGS[0][0]] != table.parents[LEGS[1][0]]) return false;
  legs_ = tBoneSelection();
  for (const auto& leg : LEGS)
    for (std::uint8_t e : select_chain(table, leg[3])) legs_.add(e);
  legs_mask_ = 0;
  for (std::uint8_t e : legs_) legs_mask_ |= std::uint64_t{1} << e;
  // The bones from below the root down to the thighs' parent (the chain
  // reaches the root: select_chain raised otherwise).
  hips_length_ = 0;
  for (std::uint16_t h = table.parents[LEGS[0][0]]; h != 0; h = table.parents[h])
    hips_path_[hips_length_++] = h;
  std::reverse(hips_path_.begin(), hips_path_.begin() + static_cast<std::ptrdiff_t>(hips_length_));
  // The ankle's height above the floor in the binding pose.
  float height = 0.0f;
  for (std::uint16_t h = LEGS[0][2];; h = table.parents[h]) {
    height += table.bindings[h].position.y;
    if (h == 0) break;
  }
  const float toe = table.bindings[LEGS[0][3]].position.y;
  heel_ = Ogre::Vector3(0.0f, -height, -0.06f * RIG_PER_METRE);
  toe_pad_ = Ogre::Vector3(0.0f, -height - toe, 0.0f);
  toe_tip_ = Ogre::Vector3(0.0f, -height - toe, 0.07f * RIG_PER_METRE);
  // Every bone the hold places is bound unturned (the rig's are): its
  // binding's products are worked out with the identity written in.
  unit_ = is_unit(table.bindings[0].orientation);
  for (std::uint16_t h = table.parents[LEGS[0][0]]; h != 0; h = table.parents[h])
    unit_ = unit_ && is_unit(table.bindings[h].orientation);
  for (const auto& leg : LEGS)
    for (std::uint16_t h : leg) unit_ = unit_ && is_unit(table.bindings[h].orientation);
  heel_reach_ = heel_.length();
  toe_reach_ = std::max(toe_pad_.length(), toe_tip_.length());
  table_ = &table;
  return true;
}

void FootHold::reset() {
  feet_ = {};
  placed_ = false;
  unwritten_mask_ = 0;
}

inline Ogre::Vector3 FootHold::to_world(const Ogre::Vector3& model) const {
  return Ogre::Vector3(root_.x + (model.x - root_.x) * scale_,
                       root_.y + (model.y - root_.y) * scale_,
                       root_.z + (model.z - root_.z) * scale_);
}

[[gnu::always_inline]] inline qomgal::tTransform FootHold::hips(const qomgal::tPose& pose) const {
  // The thighs' parent, placed from the root down.
  const qomgal::tTransform& root = table_->bindings[0];
  qomgal::tTransform t(root.position + pose.root_position,
                       unit_ ? unit_times(pose.root_orientation)
                             : multiply(root.orientation, pose.root_orientation));
#if defined(__SSE2__)
  // The chain in registers, each bone from the one above it.
  tPlaced at = placed(t);
  for (std::size_t i = 0; i < hips_length_; ++i)
    at = child(at, table_->bindings[hips_path_[i]], pose, hips_path_[i]);
  store(at, t);
#else
  for (std::size_t i = 0; i < hips_length_; ++i)
    t = child(t, table_->bindings[hips_path_[i]], pose, hips_path_[i], unit_);
#endif
  return t;
}

void FootHold::place_leg(const qomgal::tPose& pose, int side, const qomgal::tTransform& parent,
                         tLeg& leg) const {
  place_leg_to_ankle(pose, side, parent, leg);
  place_toe(pose, side, leg);
}

[[gnu::always_inline]] inline void FootHold::place_leg_to_ankle(const qomgal::tPose& pose, int side,
                                                                const qomgal::tTransform& parent,
                                                                tLeg& leg) const {
  const auto& handles = LEGS[static_cast<std::size_t>(side)];
#if defined(__SSE2__)
  // The chain in registers; each placement written once for the reads after.
  const tPlaced above = placed(parent);
  const tPlaced thigh = child(above, table_->bindings[handles[0]], pose, handles[0]);
  const tPlaced knee = child(thigh, table_->bindings[handles[1]], pose, handles[1]);
  const tPlaced ankle = child(knee, table_->bindings[handles[2]], pose, handles[2]);
  store(above, leg.parent);
  store(thigh, leg.thigh);
  store(knee, leg.knee);
  store(ankle, leg.ankle);
#else
  leg.parent = parent;
  leg.thigh = child(leg.parent, table_->bindings[handles[0]], pose, handles[0], unit_);
  leg.knee = child(leg.thigh, table_->bindings[handles[1]], pose, handles[1], unit_);
  leg.ankle = child(leg.knee, table_->bindings[handles[2]], pose, handles[2], unit_);
#endif
}

[[gnu::always_inline]] inline void FootHold::place_toe(const qomgal::tPose& pose, int side,
                                                       tLeg& leg) const {
  const std::uint16_t toe = LEGS[static_cast<std::size_t>(side)][3];
#if defined(__SSE2__)
  store(child(placed(leg.ankle), table_->bindings[toe], pose, toe), leg.toe);
#else
  leg.toe = child(leg.ankle, table_->bindings[toe], pose, toe, unit_);
#endif
}

[[gnu::always_inline]] inline float FootHold::sole_reach(const qomgal::tPose& pose,
                                                         int side) const {
  // Every sole point lies within this distance of the ankle: the heel
  // directly, the toe points through the toe joint.
  const std::uint16_t toe = LEGS[static_cast<std::size_t>(side)][3];
  const float joint = (table_->bindings[toe].position + pose.bone_positions[toe - 1u]).length();
  return std::max(heel_reach_, joint + toe_reach_);
}

std::array<Ogre::Vector3, 3> FootHold::soles_of(const qomgal::tTransform& ankle,
                                                const qomgal::tTransform& toe) const {
#if defined(__SSE2__)
  const __m128 turn = lanes::load(toe.orientation), at = lanes::load(toe.position);
  return {lanes::to_vector(
              _mm_add_ps(lanes::load(ankle.position),
                         lanes::rotate(lanes::load(ankle.orientation), lanes::load(heel_)))),
          lanes::to_vector(_mm_add_ps(at, lanes::rotate(turn, lanes::load(toe_pad_)))),
          lanes::to_vector(_mm_add_ps(at, lanes::rotate(turn, lanes::load(toe_tip_))))};
#else
  return {ankle.position + rotate(ankle.orientation, heel_),
          toe.position + rotate(toe.orientation, toe_pad_),
          toe.position + rotate(toe.orientation, toe_tip_)};
#endif
}

[[gnu::always_inline]] inline std::array<Ogre::Vector3, 3> FootHold::world_soles(
    const qomgal::tTransform& ankle, const qomgal::tTransform& toe) const {
#if defined(__SSE2__)
  // soles_of and to_world, three parts at once.
  using namespace lanes;
  const __m128 root = load(root_), scale = _mm_set1_ps(scale_);
  auto world = [&](__m128 m) {
    return to_vector(_mm_add_ps(root, _mm_mul_ps(_mm_sub_ps(m, root), scale)));
  };
  const __m128 turn = load(toe.orientation), at = load(toe.position);
  return {world(_mm_add_ps(load(ankle.position), rotate(load(ankle.orientation), load(heel_)))),
          world(_mm_add_ps(at, rotate(turn, load(toe_pad_)))),
          world(_mm_add_ps(at, rotate(turn, load(toe_tip_))))};
#else
  const std::array<Ogre::Vector3, 3> clip = soles_of(ankle, toe);
  return {to_world(clip[0]), to_world(clip[1]), to_world(clip[2])};
#endif
}

[[gnu::always_inline]] inline const Ogre::Quaternion& FootHold::foot_turn(int side, float radians) {
  std::uint32_t bits;
  std::memcpy(&bits, &radians, sizeof bits);
  const std::size_t s = static_cast<std::size_t>(side);
  if (bits != turn_bits_[s]) {
    turn_of_[s] = turn_about_y(radians);
    turn_bits_[s] = bits;
  }
  return turn_of_[s];
}

[[gnu::always_inline]] inline void FootHold::solve(const tLeg& leg, const tFoot& foot,
                                                   const Ogre::Quaternion& turn, bool toe,
                                                   tSolved& out) const {
#if defined(__SSE2__)
  // The scalar steps below, three or four parts at once.
  using namespace lanes;
  const __m128 hip = load(leg.thigh.position), knee = load(leg.knee.position),
               ankle = load(leg.ankle.position);
  const float lift = foot.step > 0.0f ? STEP_HEIGHT * std::sin(Ogre::Math::PI * foot.step) : 0.0f;
  const __m128 target =
      _mm_add_ps(ankle, _mm_mul_ps(_mm_setr_ps(foot.shift.x, lift + foot.raise, foot.shift.y, 0.0f),
                                   _mm_set1_ps(1.0f / scale_)));
  const __m128 upper = _mm_sub_ps(knee, hip), lower = _mm_sub_ps(ankle, knee);
  const float l1 = length3(upper), l2 = length3(lower);
  __m128 hinge = cross3(upper, lower);
  if (dot3(hinge, hinge) < 1e-10f)
    hinge = rotate(load(leg.knee.orientation), load(Ogre::Vector3::UNIT_X));
  hinge = normalised3(hinge);
  const __m128 to_target = _mm_sub_ps(target, hip);
  const float reach = length3(to_target);
  const float span = std::clamp(reach, std::fabs(l1 - l2) + 1e-3f, (l1 + l2) * 0.999f);
  auto bend = [&](float d) {
    return std::acos(std::clamp((l1 * l1 + l2 * l2 - d * d) / (2.0f * l1 * l2), -1.0f, 1.0f));
  };
  const float angle = bend(length3(_mm_sub_ps(ankle, hip))) - bend(span);
  const float sine = std::sin(0.5f * angle);
  const __m128 knee_turn = with_w(std::cos(0.5f * angle), _mm_mul_ps(hinge, _mm_set1_ps(sine)));
  out.knee_turn = to_quaternion(knee_turn);
  const __m128 bent = _mm_sub_ps(_mm_add_ps(knee, rotate(knee_turn, lower)), hip);
  __m128 swing = load(Ogre::Quaternion::IDENTITY);
  if (reach > 1e-4f) {
    const __m128 u = normalised3(bent), v = normalised3(to_target);
    const float d = dot3(u, v);
    if (d > 0.999999f) {
      // Already along the target.
    } else if (d < -0.999999f) {
      swing = load(about(to_vector(u).perpendicular(), Ogre::Math::PI));
    } else {
      swing = normalised(with_w(1.0f + d, cross3(u, v)));
    }
  }
  out.swing = to_quaternion(swing);
  const __m128 placed = _mm_add_ps(hip, rotate(swing, bent));
  out.ankle.position = to_vector(placed);
  const __m128 foot_turn = load(turn);
  out.ankle.orientation =
      to_quaternion(normalised(multiply(foot_turn, load(leg.ankle.orientation))));
  if (toe) {
    out.toe.position =
        to_vector(_mm_add_ps(placed, rotate(foot_turn, _mm_sub_ps(load(leg.toe.position), ankle))));
    out.toe.orientation = to_quaternion(normalised(multiply(foot_turn, load(leg.toe.orientation))));
  }
#else
  const Ogre::Vector3 hip = leg.thigh.position, knee = leg.knee.position,
                      ankle = leg.ankle.position;
  const float lift = foot.step > 0.0f ? STEP_HEIGHT * std::sin(Ogre::Math::PI * foot.step) : 0.0f;
  const Ogre::Vector3 target =
      ankle + Ogre::Vector3(foot.shift.x, lift + foot.raise, foot.shift.y) * (1.0f / scale_);
  const Ogre::Vector3 upper = knee - hip, lower = ankle - knee;
  const float l1 = upper.length(), l2 = lower.length();
  // The knee bends in the plane of the leg, to the hip-ankle distance asked.
  Ogre::Vector3 hinge = upper.crossProduct(lower);
  if (hinge.squaredLength() < 1e-10f) hinge = rotate(leg.knee.orientation, Ogre::Vector3::UNIT_X);
  hinge.normalise();
  const float reach = (target - hip).length();
  const float span = std::clamp(reach, std::fabs(l1 - l2) + 1e-3f, (l1 + l2) * 0.999f);
  auto bend = [&](float d) {
    return std::acos(std::clamp((l1 * l1 + l2 * l2 - d * d) / (2.0f * l1 * l2), -1.0f, 1.0f));
  };
  out.knee_turn = about(hinge, bend((ankle - hip).length()) - bend(span));
  const Ogre::Vector3 bent = knee + rotate(out.knee_turn, lower);
  // Then the whole leg swings about the hip onto the target.
  out.swing = reach > 1e-4f ? arc(bent - hip, target - hip) : Ogre::Quaternion::IDENTITY;
  out.ankle.position = hip + rotate(out.swing, bent - hip);
  out.ankle.orientation = normalised(multiply(turn, leg.ankle.orientation));
  if (toe) {
    out.toe.position = out.ankle.position + rotate(turn, leg.toe.position - ankle);
    out.toe.orientation = normalised(multiply(turn, leg.toe.orientation));
  }
#endif
}

void FootHold::write_leg(qomgal::tPose& pose, int side, const tUnwritten& held) const {
  // The local rotations that give the solved placements.
  const auto& handles = LEGS[static_cast<std::size_t>(side)];
  auto local = [&](const Ogre::Quaternion& parent, std::uint16_t handle,
                   const Ogre::Quaternion& placed) {
    const Ogre::Quaternion above =
        unit_ ? times_unit(parent) : multiply(parent, table_->bindings[handle].orientation);
    pose.bone_orientations[handle - 1u] = normalised(multiply(unit_inverse(above), placed));
  };
  const Ogre::Quaternion thigh = normalised(multiply(held.swing, held.thigh));
  const Ogre::Quaternion knee =
      normalised(multiply(held.swing, multiply(held.knee_turn, held.knee)));
  local(held.parent, handles[0], thigh);
  local(thigh, handles[1], knee);
  local(knee, handles[2], held.ankle);
}

// One copy called from the tick's three places keeps the tick's code small.
[[gnu::noinline]] void FootHold::hold(int side, const tLeg& leg, const tFoot& foot, bool toe,
                                      tSolved& out) {
  solve(leg, foot, foot_turn(side, foot.turn), toe, out);
  tUnwritten& kept = unwritten_[static_cast<std::size_t>(side)];
  kept.parent = leg.parent.orientation;
  kept.thigh = leg.thigh.orientation;
  kept.knee = leg.knee.orientation;
  kept.swing = out.swing;
  kept.knee_turn = out.knee_turn;
  kept.ankle = out.ankle.orientation;
  unwritten_mask_ |= 1u << side;
}

void FootHold::write_legs(qomgal::tPose& pose) {
  if (unwritten_mask_ == 0) return;
  for (int side = 0; side < 2; ++side)
    if (unwritten_mask_ & (1u << side))
      write_leg(pose, side, unwritten_[static_cast<std::size_t>(side)]);
  unwritten_mask_ = 0;
}

[[gnu::always_inline]] inline bool FootHold::corrects(const tFoot& foot) {
  return foot.step > 0.0f || foot.shift.squaredLength() >= MIN_SHIFT * MIN_SHIFT ||
         std::fabs(foot.turn) >= MIN_TURN;
}

bool FootHold::corrected() const {
  return corrects(feet_[0]) || corrects(feet_[1]);
}

void FootHold::advance_step(tFoot& foot, float dt) {
  const float was = foot.step;
  foot.step = std::min(1.0f, was + dt / STEP_TIME);
  if (foot.step >= 1.0f) {
    // Set down on the clip's foot: a new contact.
    foot.step = 0.0f;
    foot.raise = 0.0f;
    foot.shift = Ogre::Vector2::ZERO;
    foot.turn = 0.0f;
    foot.down = false;
    return;
  }
  // The foot is over the clip's one two thirds through the step; the rest
  // sets it down there, so it lands where it stays. It rises before it
  // moves across (the first quarter of that time only lifts it), so that
  // the sole leaves the floor without scraping it.
  constexpr float PLACED = 2.0f / 3.0f, LIFT_ONLY = 0.25f;
  const auto gone = [](float step) {
    return std::clamp((step / PLACED - LIFT_ONLY) / (1.0f - LIFT_ONLY), 0.0f, 1.0f);
  };
  const float left = 1.0f - gone(was);
  const float keep = left > 0.0f ? (1.0f - gone(foot.step)) / left : 0.0f;
  foot.shift *= keep;
  foot.turn *= keep;
  foot.down = false;
}

bool FootHold::needs_legs(const PhysicalMover* mover, const qomgal::tTransform& root) const {
  if (!table_) return false;
  // A special clip, or a fade to or from one, moves the legs every tick.
  if (!mover) return true;
  if (!(mover->get_velocity().squaredLength() == 0.0f && placed_ && root.position == root_ &&
        root.orientation == turn_))
    return true;
  if (!corrected()) return false;
  // A still body on steady clips keeps its correction as it is (its idle
  // clips keep the feet in place); while the clips' weights still settle
  // after a stop, they move the feet and the hold follows them.
  return !mover->is_settled();
}

void FootHold::update(const PhysicalMover* mover, qomgal::tPose& pose, float scale, float dt) {
  if (!table_) return;
  const Ogre::Vector3 root = pose.root_position;
  const bool jumped = placed_ && root.distance(root_) > MAX_ROOT_STEP;
  const bool legs = needs_legs(mover, qomgal::tTransform(root, pose.root_orientation));
  root_ = root;
  turn_ = pose.root_orientation;
  scale_ = scale;
  placed_ = true;
  std::uint32_t dt_bits;
  std::memcpy(&dt_bits, &dt, sizeof dt_bits);
  if (dt_bits != fade_dt_bits_) {
    fade_ = std::exp(-dt / RELEASE_TIME);
    fade_dt_bits_ = dt_bits;
  }
  const float fade = fade_;
  const float max_turn = Ogre::Degree(MAX_TURN_DEGREES).valueRadians();
  const float step_turn = Ogre::Degree(STEP_TURN_DEGREES).valueRadians();
  const qomgal::tTransform above = legs ? hips(pose) : qomgal::tTransform();
  for (int side = 0; side < 2; ++side) {
    tFoot& foot = feet_[static_cast<std::size_t>(side)];
    const tFoot& other = feet_[static_cast<std::size_t>(1 - side)];
    if (jumped) foot = tFoot();
    // A step under way goes on whatever the clips do.
    if (foot.step > 0.0f) advance_step(foot, dt);
    const bool stepping = foot.step > 0.0f;
    if (!legs) {
      // A body standing still keeps its correction and starts its contacts
      // anew when it moves.
      foot.down = false;
      continue;
    }
    tLeg leg;
    place_leg_to_ankle(pose, side, above, leg);
    // A foot whose ankle is further above the floor than any sole point
    // reaches is surely lifted: its soles, turn and toe are not needed. The
    // heel reaches no further than the furthest point, so an ankle within
    // the heel's reach (the body at a scale above 0) is not.
    const float height = to_world(leg.ankle.position).y;
    const float clear = std::max(CONTACT_HEIGHT, LIFTED_HEIGHT);
    if ((!(scale_ > 0.0f) || height - heel_reach_ * scale_ > clear) &&
        height - sole_reach(pose, side) * scale_ > clear) {
      if (!stepping) {
        foot.shift *= fade;
        foot.turn *= fade;
      }
      foot.raise = 0.0f;
      foot.down = false;
      tSolved held;
      if (corrects(foot)) {
        hold(side, leg, foot, false, held);
      } else {
        held.ankle = leg.ankle;
      }
      const Ogre::Vector3 reached = (held.ankle.position - leg.ankle.position) * scale_;
      foot.shift = Ogre::Vector2(reached.x, reached.z);
      continue;
    }
    place_toe(pose, side, leg);
    const std::array<Ogre::Vector3, 3> soles = world_soles(leg.ankle, leg.toe);
    float lowest = std::numeric_limits<float>::max();
    for (std::size_t k = 0; k < 3; ++k) lowest = std::min(lowest, soles[k].y);
    const bool down = lowest < CONTACT_HEIGHT;
    // The clip's turn of the foot matters only from one tick on the floor
    // to the next.
    const float yaw = down ? yaw_of(leg.ankle.orientation, foot.clip_yaw) : foot.clip_yaw;
    bool holding = false;
    if (stepping) {
      // The step sets the foot down on the clip's.
    } else if (down && foot.down) {
      // The foot keeps its turn on the floor ...
      const float turn = wrap(foot.turn - wrap(yaw - foot.clip_yaw));
      foot.turn = std::clamp(turn, -max_turn, max_turn);
      // ... and its lowest sole point its place.
      const Ogre::Quaternion q = foot_turn(side, foot.turn);
      const Ogre::Vector3 ankle = to_world(leg.ankle.position);
      std::size_t pivot = 0;
      Ogre::Vector3 at[3];
      for (std::size_t k = 0; k < 3; ++k) {
#if defined(__SSE2__)
        const __m128 from = lanes::load(ankle);
        at[k] = lanes::to_vector(_mm_add_ps(
            from, lanes::rotate(lanes::load(q), _mm_sub_ps(lanes::load(soles[k]), from))));
#else
        at[k] = ankle + rotate(q, soles[k] - ankle);
#endif
        if (at[k].y < at[pivot].y) pivot = k;
      }
      const Ogre::Vector3& was = foot.soles[pivot];
      foot.shift = Ogre::Vector2(was.x - at[pivot].x, was.z - at[pivot].z);
      holding = true;
      // Turned or left behind too far: the foot steps, unless the other
      // one is stepping and this one can still be held.
      const bool far = std::fabs(turn) > step_turn ||
                       foot.shift.length() > (mover ? STEP_SHIFT : SPECIAL_STEP_SHIFT);
      const bool lost = std::fabs(turn) > max_turn;
      if ((far && other.step == 0.0f) || lost) {
        advance_step(foot, dt);
        holding = false;
      }
    } else if (lowest > LIFTED_HEIGHT) {
      foot.shift *= fade;
      foot.turn *= fade;
    }
    foot.down = down && foot.step == 0.0f;
    foot.clip_yaw = yaw;
    foot.raise = foot.step > 0.0f ? std::max(-lowest, 0.0f) : 0.0f;
    const bool moved = corrects(foot);
    tSolved held;
    // The toe is placed only for the soles of a foot that stays down.
    if (moved) {
      hold(side, leg, foot, foot.down, held);
    } else {
      held.ankle = leg.ankle;
      held.toe = leg.toe;
    }
    // What the leg reached: a leg that cannot reach steps the foot. On the
    // locomotion clips it lets it slide while the other one steps; in a
    // special clip or a fade the body goes where the clip or the mover
    // takes it, faster than one foot at a time could follow, so it steps
    // too.
    Ogre::Vector3 reached = (held.ankle.position - leg.ankle.position) * scale_;
    if (holding && (other.step == 0.0f || !mover) &&
        Ogre::Vector2(reached.x, reached.z).squaredDistance(foot.shift) > MIN_REACH * MIN_REACH) {
      advance_step(foot, dt);
      foot.raise = foot.step > 0.0f ? std::max(-lowest, 0.0f) : 0.0f;
      if (corrects(foot)) {
        hold(side, leg, foot, foot.down, held);
      } else {
        held.ankle = leg.ankle;
        held.toe = leg.toe;
      }
      reached = (held.ankle.position - leg.ankle.position) * scale_;
    }
    foot.shift = Ogre::Vector2(reached.x, reached.z);
    // Where the soles are is needed only while the foot is on the floor.
    if (!foot.down) continue;
    if (!moved) {
      foot.soles = soles;
      continue;
    }
    foot.soles = world_soles(held.ankle, held.toe);
  }
}

void FootHold::apply(qomgal::tPose& pose) const {
  if (!table_ || !corrected()) return;
  const qomgal::tTransform above = hips(pose);
  for (int side = 0; side < 2; ++side) {
    const tFoot& foot = feet_[static_cast<std::size_t>(side)];
    if (!corrects(foot)) continue;
    tLeg leg;
    place_leg(pose, side, above, leg);
    tSolved solved;
    solve(leg, foot, turn_about_y(foot.turn), true, solved);
    write_leg(pose, side,
              tUnwritten{leg.parent.orientation, leg.thigh.orientation, leg.knee.orientation,
                         solved.swing, solved.knee_turn, solved.ankle.orientation});
  }
}

namespace {

// Model-space placements of the bones from the root to the thighs' parent.
qomgal::tTransform hips_of(const qomgal::tBoneTable& table, const qomgal::tPose& pose) {
  std::array<std::uint16_t, qomgal::MAX_SKELETON_BONES> path;
  std::size_t length = 0;
  for (std::uint16_t h = table.parents[LEGS[0][0]];; h = table.parents[h]) {
    path[length++] = h;
    if (h == 0) break;
  }
  const qomgal::tTransform& root = table.bindings[0];
  qomgal::tTransform t(root.position + pose.root_position,
                       multiply(root.orientation, pose.root_orientation));
  for (std::size_t i = length - 1; i-- > 0;) t = child(t, table.bindings[path[i]], pose, path[i]);
  return t;
}

struct tDrawnLeg {
  qomgal::tTransform thigh, knee, ankle, toe;
};

tDrawnLeg drawn_leg(const qomgal::tBoneTable& table, const qomgal::tPose& pose,
                    const qomgal::tTransform& hips, const std::array<std::uint16_t, 4>& h) {
  tDrawnLeg leg;
  leg.thigh = child(hips, table.bindings[h[0]], pose, h[0]);
  leg.knee = child(leg.thigh, table.bindings[h[1]], pose, h[1]);
  leg.ankle = child(leg.knee, table.bindings[h[2]], pose, h[2]);
  leg.toe = child(leg.ankle, table.bindings[h[3]], pose, h[3]);
  return leg;
}

// A foot that moves less than this between two ticks is held in full; one
// that moves more than FREE_MOVE is drawn as blended (metres).
constexpr float HELD_MOVE = 0.01f, FREE_MOVE = 0.04f;

}  // namespace

void FootHold::keep_feet_between(const qomgal::tBoneTable& table, qomgal::tPose& out,
                                 const qomgal::tPose& a, const qomgal::tPose& b, float t,
                                 float scale) {
  if (!(t > 0.0f && t < 1.0f) || !(scale > 0.0f)) return;
  // The body is drawn at its scale about the root.
  auto world = [scale](const qomgal::tPose& pose, const Ogre::Vector3& model) {
    return pose.root_position + (model - pose.root_position) * scale;
  };
  for (const auto& leg : LEGS)
    for (std::size_t k = 1; k < leg.size(); ++k)
      if (table.parents[leg[k]] != leg[k - 1]) return;
  if (table.parents[LEGS[0][0]] != table.parents[LEGS[1][0]]) return;
  const qomgal::tTransform hips_a = hips_of(table, a), hips_b = hips_of(table, b),
                           hips = hips_of(table, out);
  for (const auto& h : LEGS) {
    const tDrawnLeg la = drawn_leg(table, a, hips_a, h), lb = drawn_leg(table, b, hips_b, h);
    // The foot's point that moves least (ankle or toe) is the one held.
    const Ogre::Vector3 ankle_a = world(a, la.ankle.position),
                        ankle_b = world(b, lb.ankle.position), toe_a = world(a, la.toe.position),
                        toe_b = world(b, lb.toe.position);
    const float ankle_move = ankle_a.distance(ankle_b), toe_move = toe_a.distance(toe_b);
    const bool by_toe = toe_move < ankle_move;
    const float move = by_toe ? toe_move : ankle_move;
    const float w = std::clamp((FREE_MOVE - move) / (FREE_MOVE - HELD_MOVE), 0.0f, 1.0f);
    if (w <= 0.0f) continue;
    const tDrawnLeg leg = drawn_leg(table, out, hips, h);
    // The foot turned between its two turns, then the blended one's way by w.
    const Ogre::Quaternion between =
        Ogre::Quaternion::nlerp(t, la.ankle.orientation, lb.ankle.orientation, true);
    const Ogre::Quaternion foot = Ogre::Quaternion::nlerp(w, leg.ankle.orientation, between, true);
    const Ogre::Vector3 at =
        by_toe ? toe_a * (1.0f - t) + toe_b * t : ankle_a * (1.0f - t) + ankle_b * t;
    Ogre::Vector3 held = out.root_position + (at - out.root_position) * (1.0f / scale);
    if (by_toe) {
      // The toe hangs from the turned foot as blended.
      const Ogre::Vector3 toe_from_ankle =
          rotate(foot, table.bindings[h[3]].position + out.bone_positions[h[3] - 1u]);
      held -= toe_from_ankle;
    }
    const Ogre::Vector3 target = leg.ankle.position + (held - leg.ankle.position) * w;
    // Knee bent to the hip-target distance in the leg's plane, then the leg
    // swung about the hip onto the target.
    const Ogre::Vector3 hip = leg.thigh.position, knee = leg.knee.position,
                        ankle = leg.ankle.position;
    const Ogre::Vector3 upper = knee - hip, lower = ankle - knee;
    const float l1 = upper.length(), l2 = lower.length();
    Ogre::Quaternion knee_turn = Ogre::Quaternion::IDENTITY;
    const float reach = (target - hip).length(), now = (ankle - hip).length();
    if (std::fabs(reach - now) > 1e-6f && l1 > 1e-6f && l2 > 1e-6f) {
      Ogre::Vector3 hinge = upper.crossProduct(lower);
      if (hinge.squaredLength() < 1e-10f)
        hinge = rotate(leg.knee.orientation, Ogre::Vector3::UNIT_X);
      hinge.normalise();
      auto bend = [&](float d) {
        return std::acos(std::clamp((l1 * l1 + l2 * l2 - d * d) / (2.0f * l1 * l2), -1.0f, 1.0f));
      };
      knee_turn = about(hinge, bend(now) - bend(reach));
    }
    const Ogre::Vector3 bent = knee + rotate(knee_turn, lower);
    const Ogre::Quaternion swing = reach > 1e-4f && (bent - hip).squaredLength() > 1e-10f
                                       ? arc(bent - hip, target - hip)
                                       : Ogre::Quaternion::IDENTITY;
    const Ogre::Quaternion thigh = normalised(multiply(swing, leg.thigh.orientation));
    const Ogre::Quaternion shin =
        normalised(multiply(swing, multiply(knee_turn, leg.knee.orientation)));
    auto local = [&](const Ogre::Quaternion& parent, std::uint16_t handle,
                     const Ogre::Quaternion& placed) {
      const Ogre::Quaternion above = multiply(parent, table.bindings[handle].orientation);
      out.bone_orientations[handle - 1u] = normalised(multiply(unit_inverse(above), placed));
    };
    local(hips.orientation, h[0], thigh);
    local(thigh, h[1], shin);
    local(shin, h[2], normalised(foot));
  }
}

}  // namespace movement
}  // namespace ov
