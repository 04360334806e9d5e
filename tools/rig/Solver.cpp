#include "Solver.h"

#include "Hands.h"

#include <OgreMath.h>
#include <OgreMatrix3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace rig {

namespace {

// Orthonormal frame with x along dir and y towards `up` (made orthogonal).
Ogre::Matrix3 frame(const Ogre::Vector3& dir, const Ogre::Vector3& up) {
  Ogre::Vector3 x = dir.normalisedCopy();
  Ogre::Vector3 y = up - x * x.dotProduct(up);
  if (y.squaredLength() < 1e-10f) y = x.perpendicular();
  y.normalise();
  const Ogre::Vector3 z = x.crossProduct(y);
  return Ogre::Matrix3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// Rotation taking the bind frame (dir, up) onto the world frame (dir, up).
Ogre::Quaternion align(const Ogre::Vector3& bind_dir, const Ogre::Vector3& bind_up,
                       const Ogre::Vector3& dir, const Ogre::Vector3& up) {
  const Ogre::Matrix3 m = frame(dir, up) * frame(bind_dir, bind_up).Transpose();
  Ogre::Quaternion q(m);
  q.normalise();
  return q;
}

struct tChain {
  Ogre::Quaternion upper, lower;  // model-space rotations
  float miss = 0.0f;              // distance left between end and target
  float bend = 0.0f;              // degrees between the two segments
};

// Two segments u1 (root joint to middle joint) and u2 (middle joint to the
// end point), both given in the binding pose with bind pole `bind_pole`;
// the middle joint bends towards `pole`.
tChain two_bone(const Ogre::Vector3& root, const Ogre::Vector3& u1, const Ogre::Vector3& u2,
                const Ogre::Vector3& bind_pole, const Ogre::Vector3& target,
                const Ogre::Vector3& pole, float max_bend) {
  tChain c;
  const float l1 = u1.length(), l2 = u2.length();
  // The joint bends at most max_bend: the end comes no closer than that.
  const float closest = std::sqrt(std::max(
      0.0f, l1 * l1 + l2 * l2 + 2.0f * l1 * l2 * std::cos(Ogre::Degree(max_bend).valueRadians())));
  Ogre::Vector3 d = target - root;
  float dist = d.length();
  const Ogre::Vector3 n = dist > 1e-6f ? d / dist : Ogre::Vector3::NEGATIVE_UNIT_Y;
  const float lo = std::max(std::fabs(l1 - l2) + 1e-4f, closest), hi = (l1 + l2) * 0.9999f;
  const float reach = std::clamp(dist, lo, hi);
  c.miss = std::fabs(dist - reach);
  Ogre::Vector3 p = pole - n * n.dotProduct(pole);
  if (p.squaredLength() < 1e-8f) p = bind_pole - n * n.dotProduct(bind_pole);
  if (p.squaredLength() < 1e-8f) p = n.perpendicular();
  p.normalise();
  const float cos_a = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach), -1.f, 1.f);
  const float sin_a = std::sqrt(std::max(0.0f, 1.0f - cos_a * cos_a));
  const Ogre::Vector3 mid = root + n * (cos_a * l1) + p * (sin_a * l1);
  const Ogre::Vector3 end = root + n * reach;
  const Ogre::Vector3 s1 = mid - root, s2 = end - mid;
  c.upper = align(u1, bind_pole, s1, p);
  // The lower segment turns from the upper one about the hinge only: the
  // shortest arc from where the upper bone carries it to where it points.
  // (Taking its reference direction from the upper bone's pole would spin it
  // half a turn about its own axis once the joint bends past a right angle.)
  const Ogre::Vector3 carried = c.upper * u2;
  c.lower = carried.getRotationTo(s2, (s1.crossProduct(p)).normalisedCopy()) * c.upper;
  c.bend = Ogre::Radian(std::acos(std::clamp(s1.normalisedCopy().dotProduct(s2.normalisedCopy()),
                                             -1.0f, 1.0f)))
               .valueDegrees();
  return c;
}

// Human limits of flexion (degrees between the two segments).
constexpr float MAX_KNEE = 150.0f, MAX_ELBOW = 145.0f;

// One arm: IK to `target` for the hand's palm point, or hanging free from
// the chest. `f` holds the body's frame before (the chest's).
void solve_arm(const Body& body, const tHandGoal& g, int side, const Ogre::Vector3& target,
               const tBodyFrame& f, tLocalPose& pose, tSolveReport* report) {
  const int arm = side == LEFT ? B_LEFT_ARM : B_RIGHT_ARM;
  const int fore = arm + 1, hand = arm + 2;
  const float out = side == LEFT ? 1.0f : -1.0f;
  const Ogre::Quaternion chest = f.orientation[static_cast<std::size_t>(arm - 1)];
  if (g.ik) {
    Ogre::Vector3 pole = g.pole;
    if (pole.squaredLength() < 1e-8f) {
      // The elbow points back, out and down while the hand reaches forward,
      // down and out, and turns with the reach from there by the shortest
      // arc: it moves smoothly wherever the hand goes (overhead it points
      // out and forward) but behind the head across to the other side.
      const Ogre::Vector3 reach = chest * Ogre::Vector3(0.3f * out, -0.45f, 0.85f).normalisedCopy();
      Ogre::Vector3 to = target - f.position[static_cast<std::size_t>(arm)];
      if (to.squaredLength() < 1e-8f) to = reach;
      to.normalise();
      pole = reach.getRotationTo(to) * (chest * Ogre::Vector3(0.7f * out, -0.4f, -1.0f));
    }
    const Ogre::Vector3 lower = body.binding(hand) + body.palm(side);
    const tChain c = two_bone(f.position[static_cast<std::size_t>(arm)], body.binding(fore), lower,
                              Ogre::Vector3::NEGATIVE_UNIT_Z, target, pole, MAX_ELBOW);
    pose.rotation[static_cast<std::size_t>(arm)] = chest.Inverse() * c.upper;
    pose.rotation[static_cast<std::size_t>(fore)] = c.upper.Inverse() * c.lower;
    if (report) {
      report->reach_miss[2 + side] = c.miss;
      report->elbow[side] = c.bend;
    }
  } else {
    pose.rotation[static_cast<std::size_t>(arm)] =
        pitch_rotation(-g.swing) * roll_rotation(g.spread * out);
    pose.rotation[static_cast<std::size_t>(fore)] = pitch_rotation(-g.elbow);
    if (report) {
      report->reach_miss[2 + side] = 0.0f;
      report->elbow[side] = std::fabs(g.elbow);
    }
  }
  pose.rotation[static_cast<std::size_t>(hand)] = Ogre::Quaternion::IDENTITY;
}

// How far (metres) beyond its place on the ball a wrist is still brought
// onto it, and from how far it is left where it is.
constexpr float NEAR = 0.08f, FAR = 0.11f;
// The most a hand's weight on the ball changes from one frame to the next.
constexpr float PALM_RATE = 0.25f;

// Most degrees a shoulder girdle turns to carry the arm towards a reach.
constexpr float MOST_SHOULDER = 30.0f;

// A wrist goal beyond the arm's length: the shoulder girdle turns towards
// it (up to `most` degrees), as a shoulder blade slides forward in a long
// reach, by as little as brings the goal within the arm's length. Returns
// the goal, or the point nearest it that the arm then reaches.
Ogre::Vector3 reach_with_shoulder(const Body& body, int side, const Ogre::Vector3& goal, float most,
                                  tBodyFrame& f, tLocalPose& pose) {
  const int girdle = side == LEFT ? B_LEFT_SHOULDER : B_RIGHT_SHOULDER;
  const std::size_t g = static_cast<std::size_t>(girdle), arm = g + 1;
  const float length =
      (body.binding(girdle + 2).length() + body.binding(girdle + 3).length()) * 0.998f;
  const Ogre::Vector3 pivot = f.position[g], root = f.position[arm];
  if (goal.distance(root) <= length) return goal;
  Ogre::Vector3 axis = (root - pivot).crossProduct(goal - pivot);
  if (axis.squaredLength() < 1e-10f) return goal;
  axis.normalise();
  float turn = 0.0f;
  while (turn < most) {
    turn = std::min(most, turn + 2.0f);
    const Ogre::Quaternion q(Ogre::Degree(turn), axis);
    if (goal.distance(pivot + q * (root - pivot)) <= length) break;
  }
  // The turn in the model frame, put in the girdle's parent frame.
  const Ogre::Quaternion parent = f.orientation[g] * pose.rotation[g].Inverse();
  pose.rotation[g] =
      parent.Inverse() * Ogre::Quaternion(Ogre::Degree(turn), axis) * f.orientation[g];
  body.forward(pose, f);
  // Still too far: the wrist goes as far as the arm reaches towards it.
  const Ogre::Vector3 to = goal - f.position[arm];
  return to.length() <= length ? goal : f.position[arm] + to.normalisedCopy() * length;
}

// The palm lies on the ball when the wrist is as far from its centre as
// the palm's middle is from the wrist and the ball's radius beyond.
float palm_reach() {
  return Ogre::Vector2(BALL_RADIUS + PALM_HALF_THICKNESS, PALM_MIDDLE).length();
}

// The ball's centre while it is held in both hands: where the keys put it,
// beside the right palm point.
Ogre::Vector3 held_ball(const tBodyTargets& t, const tBodyFrame& f) {
  return f.position[B_BALL] + t.ball_from_palm;
}

// How far (0..1) a hand moves from where its palm point leaves it to its
// place on the ball: by the share of the hold, and only near the ball (a
// hand on its way to it or away from it stays on its way).
float palm_weight(const tBodyTargets& t, const tBodyFrame& f, const Ogre::Vector3& ball, int side) {
  if (t.ball_free || t.two_hands <= 0.0f || !t.hands[side].ik) return 0.0f;
  const std::size_t hand = side == LEFT ? B_LEFT_HAND : B_RIGHT_HAND;
  const float beyond = f.position[hand].distance(ball) - palm_reach();
  const float x = std::clamp((beyond - NEAR) / (FAR - NEAR), 0.0f, 1.0f);
  return std::clamp(t.two_hands, 0.0f, 1.0f) * (1.0f - x * x * (3.0f - 2.0f * x));
}

// A ball held in both hands: the keys place each hand's palm point beside
// the ball, which leaves the wrist wherever the forearm points, often too
// far for the palm to bend onto it. Each wrist moves (by its weight) along
// the line from the ball's centre to where the palm lies on the ball, and
// the palm bends onto it (close_hands); the ball stays where the keys put it.
void lay_palms_on_ball(const Body& body, const tBodyTargets& t, tBodyFrame& f, tLocalPose& pose,
                       tSolveReport* report) {
  body.forward(pose, f);
  const Ogre::Vector3 ball = held_ball(t, f);
  for (int side = 0; side < 2; ++side) {
    const float w =
        t.palm_weight[side] >= 0.0f ? t.palm_weight[side] : palm_weight(t, f, ball, side);
    if (w <= 0.0f || !t.hands[side].ik) continue;
    const std::size_t hand = side == LEFT ? B_LEFT_HAND : B_RIGHT_HAND;
    const Ogre::Vector3 wrist = f.position[hand];
    const Ogre::Vector3 from_ball = wrist - ball;
    if (from_ball.squaredLength() < 1e-8f) continue;
    const Ogre::Vector3 shift = (ball + from_ball.normalisedCopy() * palm_reach() - wrist) * w;
    const Ogre::Vector3 within =
        reach_with_shoulder(body, side, wrist + shift, MOST_SHOULDER * w * w, f, pose);
    // The hand turns with the forearm as it moves: a few steps close in.
    Ogre::Vector3 target = t.hands[side].palm;
    for (int step = 0; step < 4; ++step) {
      target += within - f.position[hand];
      solve_arm(body, t.hands[side], side, target, f, pose, report);
      body.forward(pose, f);
    }
  }
  pose.offset[B_BALL] = f.orientation[B_RIGHT_HAND].Inverse() * (ball - f.position[B_RIGHT_HAND]) -
                        body.binding(B_BALL);
}

float wrap_degrees(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

}  // namespace

Ogre::Vector3 ankle_from_pivot(const Ogre::Vector3& ground, const Ogre::Vector3& pivot, float yaw,
                               float pitch) {
  return ground - (yaw_rotation(yaw) * pitch_rotation(pitch)) * pivot;
}

Ogre::Vector3 hip_position(const Body& body, const tBodyTargets& t, int side) {
  const int up_leg = side == LEFT ? B_LEFT_UP_LEG : B_RIGHT_UP_LEG;
  const Ogre::Quaternion hips =
      yaw_rotation(t.pelvis_yaw) * pitch_rotation(t.pelvis_pitch) * roll_rotation(-t.pelvis_roll);
  return body.binding(B_HIPS) + t.pelvis + hips * body.binding(up_leg);
}

float max_pelvis_offset(const Body& body, const tBodyTargets& t, int side, float margin) {
  Ogre::Vector3 hip = hip_position(body, t, side);
  hip.y -= t.pelvis.y;
  const Ogre::Vector3 a = t.feet[side].ankle;
  const float reach = body.leg_reach() - margin;
  const float dx = hip.x - a.x, dz = hip.z - a.z;
  const float h2 = reach * reach - dx * dx - dz * dz;
  // A foot in the air needs no reach; one too far along the floor cannot be
  // helped by the pelvis (the solver reports the miss).
  if (a.y > body.ankle_height() + 0.06f || h2 <= 0.0f)
    return std::numeric_limits<float>::infinity();
  return a.y + std::sqrt(h2) - hip.y;
}

void plan_palms(const Body& body, std::vector<tBodyTargets>& frames, bool loop) {
  const std::size_t n = frames.size();
  std::vector<std::array<float, 2>> raw(n);
  for (std::size_t k = 0; k < n; ++k) {
    tBodyTargets t = frames[k];
    t.palm_weight[LEFT] = t.palm_weight[RIGHT] = 0.0f;
    tBodyFrame f;
    body.forward(solve(body, t), f);  // the ball at its place in both hands
    for (int side = 0; side < 2; ++side)
      raw[k][static_cast<std::size_t>(side)] = palm_weight(t, f, f.position[B_BALL], side);
  }
  // Each frame's weight is at least a later frame's less PALM_RATE a frame
  // apart: the hands come onto the ball over a few frames ahead of it.
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t side = 0; side < 2; ++side) {
      float w = raw[k][side];
      for (std::size_t ahead = 1; ahead < n && (loop || k + ahead < n); ++ahead)
        w = std::max(w, raw[(k + ahead) % n][side] - PALM_RATE * static_cast<float>(ahead));
      frames[k].palm_weight[side] = w;
    }
}

tLocalPose solve(const Body& body, const tBodyTargets& t, tSolveReport* report) {
  tLocalPose pose;
  pose.root_position = t.root;
  pose.root_yaw = t.root_yaw;
  pose.offset[B_HIPS] = t.pelvis;
  pose.rotation[B_HIPS] =
      yaw_rotation(t.pelvis_yaw) * pitch_rotation(t.pelvis_pitch) * roll_rotation(-t.pelvis_roll);
  // The spine takes the twist against the pelvis, the lean and the side bend
  // in two equal parts.
  const Ogre::Quaternion half = yaw_rotation((t.twist - t.pelvis_yaw) * 0.5f) *
                                pitch_rotation((t.lean - t.pelvis_pitch) * 0.5f) *
                                roll_rotation(-(t.side - t.pelvis_roll) * 0.5f);
  pose.rotation[B_SPINE] = half;
  pose.rotation[B_SPINE1] = half;
  pose.offset[B_BALL] = t.ball_offset;
  pose.offset[B_OPPONENT_MOVER] = t.opponent - body.binding(B_OPPONENT_MOVER);

  tBodyFrame f;
  body.forward(pose, f);

  // Legs: the knee bends forward over the foot.
  for (int side = 0; side < 2; ++side) {
    const int up = side == LEFT ? B_LEFT_UP_LEG : B_RIGHT_UP_LEG;
    const int knee = up + 1, ankle = up + 2, toe = up + 3;
    const tFootGoal& g = t.feet[side];
    const Ogre::Vector3 pole =
        yaw_rotation(g.yaw) * Ogre::Vector3(side == LEFT ? 0.08f : -0.08f, 0.0f, 1.0f);
    const tChain c = two_bone(f.position[up], body.binding(knee), body.binding(ankle),
                              Ogre::Vector3::UNIT_Z, g.ankle, pole, MAX_KNEE);
    const Ogre::Quaternion parent = f.orientation[B_HIPS];
    pose.rotation[up] = parent.Inverse() * c.upper;
    pose.rotation[knee] = c.upper.Inverse() * c.lower;
    const Ogre::Quaternion foot = yaw_rotation(g.yaw) * pitch_rotation(g.pitch);
    pose.rotation[ankle] = c.lower.Inverse() * foot;
    pose.rotation[toe] = pitch_rotation(-g.toe_bend);
    if (report) {
      report->reach_miss[side] = c.miss;
      report->knee[side] = c.bend;
    }
  }
  body.forward(pose, f);

  // Arms: IK to the palm point, or a free arm hanging from the chest.
  for (int side = 0; side < 2; ++side)
    solve_arm(body, t.hands[side], side, t.hands[side].palm, f, pose, report);
  if (!t.ball_free && t.two_hands > 0.0f) lay_palms_on_ball(body, t, f, pose, report);

  // Head: look at the target within the neck's range, 40 % in the neck.
  float yaw = 0.0f, pitch = t.head_pitch;
  if (t.look) {
    body.forward(pose, f);
    const Ogre::Vector3 local =
        f.orientation[B_SPINE1].Inverse() * (t.look_at - f.position[B_HEAD]);
    yaw = wrap_degrees(Ogre::Radian(std::atan2(local.x, local.z)).valueDegrees());
    const float flat = std::sqrt(local.x * local.x + local.z * local.z);
    pitch = Ogre::Radian(std::atan2(-local.y, flat)).valueDegrees();
  }
  yaw = std::clamp(yaw, -75.0f, 75.0f);
  pitch = std::clamp(pitch, -40.0f, 45.0f);
  pose.rotation[B_NECK] = yaw_rotation(yaw * 0.4f) * pitch_rotation(pitch * 0.4f);
  pose.rotation[B_HEAD] = yaw_rotation(yaw * 0.6f) * pitch_rotation(pitch * 0.6f);
  if (t.ball_free) {
    body.forward(pose, f);
    const Ogre::Vector3 attached = f.position[B_BALL] - f.orientation[B_RIGHT_HAND] * t.ball_offset;
    pose.offset[B_BALL] = f.orientation[B_RIGHT_HAND].Inverse() * (t.ball_position - attached);
  }
  close_hands(body, t, pose);
  return pose;
}

}  // namespace rig
