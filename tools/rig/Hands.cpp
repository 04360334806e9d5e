#include "Hands.h"

#include <OgreMath.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace rig {

namespace {

constexpr std::int32_t CATCH_BALL = 0, THROW_BALL = 6;
// Seconds the fingers take to close on a caught ball and to open after a release.
constexpr float CLOSING = 0.1f, OPENING = 0.08f;
// A dribbling hand cups the ball loosely.
constexpr float DRIBBLE_GRIP = 0.55f;

// Shares of a digit's curl at its three joints, the knuckle first.
constexpr float SHARES[DIGIT_JOINTS] = {0.4f, 0.35f, 0.25f};
// Curl of an open hand, and the most a digit closes (degrees), thumb first.
constexpr float RELAXED[DIGITS] = {8.0f, 18.0f, 20.0f, 22.0f, 24.0f};
constexpr float MOST[DIGITS] = {70.0f, 110.0f, 110.0f, 110.0f, 110.0f};
constexpr float CURL_STEP = 3.0f, STRETCHED = -15.0f;
constexpr float MOST_WRIST = 95.0f, PAST_EDGE = 40.0f;
// The most the hand turns about its length past the wrist's bend, in steps.
constexpr float MOST_TWIST = 80.0f, TWIST_STEP = 5.0f;
// Degrees each digit fans out in the palm's plane on a ball (towards the
// thumb positive), thumb first: a hand on a ball spreads its fingers over
// it, a dribbling hand the most.
constexpr float SPREAD[DIGITS] = {0.0f, 10.0f, 2.0f, -7.0f, -15.0f};
constexpr float DRIBBLE_SPREAD = 1.6f;
// Half a finger's thickness, and the tip beyond the last joint as a share
// of the last bone.
constexpr float FINGER_RADIUS = 0.009f, TIP = 0.83f;

float ramp(float from, float length, float t) {
  return std::clamp((t - from) / length, 0.0f, 1.0f);
}

const tClipEvent* find_event(const tMotionClip& clip, std::int32_t type) {
  for (const tClipEvent& e : clip.events)
    if (e.type == type) return &e;
  return nullptr;
}

// Towards the palm: the body's midline in the binding pose.
float palm_side(int side) {
  return side == LEFT ? -1.0f : 1.0f;
}

Ogre::Vector3 curl_axis(const Body& body, int side, int digit) {
  const float in = palm_side(side);
  if (digit > 0) return Ogre::Vector3(0.0f, 0.0f, in);
  // The thumb closes across the palm, towards its side and back.
  const Ogre::Vector3 along = body.binding(body.hand_bones(side).digits[0][1]).normalisedCopy();
  return along.crossProduct(Ogre::Vector3(in * 0.5f, 0.0f, -1.0f)).normalisedCopy();
}

Ogre::Quaternion joint_turn(const Ogre::Vector3& axis, float curl, int joint) {
  return Ogre::Quaternion(Ogre::Degree(curl * SHARES[joint]), axis);
}

// Points along a digit (its joints, the middles of its bones and its tip)
// in the palm bone's frame, the palm turned by `palm`.
std::array<Ogre::Vector3, 6> digit_points(const Body& body, const std::array<int, DIGIT_JOINTS>& d,
                                          const Ogre::Vector3& axis, float curl,
                                          const Ogre::Quaternion& palm,
                                          const Ogre::Quaternion& spread) {
  std::array<Ogre::Vector3, 6> out;
  Ogre::Vector3 p = palm * body.binding(d[0]);
  Ogre::Quaternion o = palm * spread * joint_turn(axis, curl, 0);
  for (int j = 1; j < DIGIT_JOINTS; ++j) {
    const Ogre::Vector3 next = p + o * body.binding(d[static_cast<std::size_t>(j)]);
    out[static_cast<std::size_t>(2 * j - 2)] = (p + next) * 0.5f;
    out[static_cast<std::size_t>(2 * j - 1)] = next;
    p = next;
    o = o * joint_turn(axis, curl, j);
  }
  const Ogre::Vector3 tip = p + o * (body.binding(d[DIGIT_JOINTS - 1]) * TIP);
  out[4] = (p + tip) * 0.5f;
  out[5] = tip;
  return out;
}

bool clear_of(const std::array<Ogre::Vector3, 6>& points, const Ogre::Vector3& centre, float r) {
  for (const Ogre::Vector3& p : points)
    if (p.distance(centre) < r) return false;
  return true;
}

// The palm's turn that lays it on a ball centred at `ball` (palm frame):
// along the turn that brings the ball in front of the palm's middle, the
// share (up to the wrist's limit) that faces the palm to the ball best
// while its face, the fingers' roots and tips lie near its surface and out
// of it. A palm held off the ball leaves the fingers to reach it.
Ogre::Quaternion palm_on_ball(int side, const Ogre::Vector3& ball) {
  const float in = palm_side(side);
  const Ogre::Vector3 normal(in, 0.0f, 0.0f), middle(0.0f, -PALM_MIDDLE, 0.0f);
  if (ball.length() < 1e-4f) return Ogre::Quaternion::IDENTITY;
  const float away = std::sqrt(
      std::max(ball.squaredLength() - middle.squaredLength(),
               (BALL_RADIUS + PALM_HALF_THICKNESS) * (BALL_RADIUS + PALM_HALF_THICKNESS)));
  // Past the wrist's bend the hand first turns about its own length (the
  // forearm's twist), by as little as brings the bend within it.
  Ogre::Quaternion twist = Ogre::Quaternion::IDENTITY;
  Ogre::Radian angle;
  Ogre::Vector3 axis;
  const auto arc = [&](const Ogre::Quaternion& q) {
    (q * (middle + normal * away)).getRotationTo(ball).ToAngleAxis(angle, axis);
    return angle.valueDegrees();
  };
  if (arc(twist) > MOST_WRIST - TWIST_STEP) {
    float least = arc(twist);
    for (float turn = TWIST_STEP; turn <= MOST_TWIST && least > MOST_WRIST - TWIST_STEP;
         turn += TWIST_STEP)
      for (const float sign : {1.0f, -1.0f}) {
        const Ogre::Quaternion q(Ogre::Degree(sign * turn), Ogre::Vector3::UNIT_Y);
        const float a = arc(q);
        if (a < least) {
          least = a;
          twist = q;
        }
      }
    arc(twist);
  }
  // The palm's face at its middle and at the knuckles, the fingers' roots
  // and the open fingers' tips.
  const Ogre::Vector3 face[] = {{in * 0.02f, -0.05f, 0.0f},      {in * 0.02f, -0.075f, 0.02f},
                                {in * 0.02f, -0.075f, -0.02f},   {in * 0.012f, -0.095f, 0.015f},
                                {in * 0.012f, -0.095f, -0.015f}, {in * 0.03f, -0.15f, 0.025f},
                                {in * 0.03f, -0.14f, -0.025f}};
  Ogre::Quaternion best = Ogre::Quaternion::IDENTITY;
  float least = std::numeric_limits<float>::max();
  for (int k = 0; k <= 32; ++k) {
    const float turn = std::min(angle.valueDegrees() * static_cast<float>(k) / 20.0f, MOST_WRIST);
    const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Degree(turn), axis) * twist;
    const float facing = (q * normal).dotProduct((ball - q * middle).normalisedCopy());
    float cost = 0.05f * (1.0f - facing);
    for (const Ogre::Vector3& p : face) {
      const float d = (q * p).distance(ball) - BALL_RADIUS;
      cost += d < 0.0f ? 25.0f * d * d : 0.1f * d * d;
    }
    if (cost < least) {
      least = cost;
      best = q;
    }
  }
  return best;
}

}  // namespace

void set_grips(tMotionClip& clip) {
  const std::size_t n = clip.frames.size();
  const tClipMeta& m = clip.meta;
  std::vector<float> grip(n, 0.0f), turn(n, 0.0f);
  // Share of SPREAD the fingers fan out per unit of grip.
  float fan = 1.0f;
  if (m.set == "dribbling" && m.space == "locomotion") {
    fan = DRIBBLE_SPREAD / DRIBBLE_GRIP;
    // The hand cups the ball while it is there, eased over a frame each way.
    std::vector<float> raw(n);
    for (std::size_t f = 0; f < n; ++f) raw[f] = clip.frames[f].ball_free ? 0.0f : DRIBBLE_GRIP;
    for (std::size_t f = 0; f < n; ++f) {
      grip[f] = 0.25f * raw[(f + n - 1) % n] + 0.5f * raw[f] + 0.25f * raw[(f + 1) % n];
      turn[f] = grip[f] / DRIBBLE_GRIP;  // the palm lies on the ball, the fingers cup it
    }
  } else if (!clip.loop) {
    // Throws and set pieces start with the ball; catches take it.
    const bool from_start =
        m.space == "throwing" || m.space == "free_kick_throw" || m.space == "string_select";
    const tClipEvent* caught = find_event(clip, CATCH_BALL);
    const tClipEvent* thrown = find_event(clip, THROW_BALL);
    const bool catches = m.space == "catching" && caught;
    if (from_start || catches)
      for (std::size_t f = 0; f < n; ++f) {
        const float t = static_cast<float>(f) / 30.0f;
        // The palms face the ball as it arrives; the fingers close round it.
        float g = catches ? ramp(caught->start - 0.5f * CLOSING, CLOSING, t) : 1.0f;
        float p = catches ? ramp(caught->start - 1.5f * CLOSING, CLOSING, t) : 1.0f;
        if (thrown) {
          g *= 1.0f - ramp(thrown->start, OPENING, t);
          p *= 1.0f - ramp(thrown->start, OPENING, t);
        }
        grip[f] = g;
        turn[f] = p;
      }
  }
  for (std::size_t f = 0; f < n; ++f) {
    tBodyTargets& t = clip.frames[f];
    t.grip[RIGHT] = t.ball_free ? 0.0f : grip[f];
    t.grip[LEFT] = t.ball_free ? 0.0f : grip[f] * std::clamp(t.two_hands, 0.0f, 1.0f);
    t.palm_turn[RIGHT] = t.ball_free ? 0.0f : turn[f];
    t.palm_turn[LEFT] = t.ball_free ? 0.0f : turn[f] * std::clamp(t.two_hands, 0.0f, 1.0f);
    for (int side = 0; side < 2; ++side) t.spread[side] = t.grip[side] * fan;
  }
}

void close_hands(const Body& body, const tBodyTargets& t, tLocalPose& pose) {
  if (!body.has_fingers()) return;
  tBodyFrame f;
  body.forward(pose, f);
  for (int side = 0; side < 2; ++side) {
    const tHandBones& hand = body.hand_bones(side);
    const int h = side == LEFT ? B_LEFT_HAND : B_RIGHT_HAND;
    const float g = std::clamp(t.grip[side], 0.0f, 1.0f);
    // The ball's centre in the palm bone's frame (binding: the hand's).
    const Ogre::Vector3 ball = f.orientation[static_cast<std::size_t>(h)].Inverse() *
                                   (f.position[B_BALL] - f.position[static_cast<std::size_t>(h)]) -
                               body.binding(hand.palm);
    const float turn = std::clamp(t.palm_turn[side], 0.0f, 1.0f);
    Ogre::Quaternion palm = Ogre::Quaternion::IDENTITY;
    if (turn > 0.0f)
      palm =
          Ogre::Quaternion::nlerp(turn, Ogre::Quaternion::IDENTITY, palm_on_ball(side, ball), true);
    pose.rotation[static_cast<std::size_t>(hand.palm)] = palm;
    for (int d = 0; d < DIGITS; ++d) {
      const auto& joints = hand.digits[static_cast<std::size_t>(d)];
      const Ogre::Vector3 axis = curl_axis(body, side, d);
      // Fanned out about the palm's normal: both thumbs lie at +Z, and a
      // turn about -X takes a hanging digit's tip towards them.
      const Ogre::Quaternion spread(Ogre::Degree(-t.spread[side] * SPREAD[d]),
                                    Ogre::Vector3::UNIT_X);
      float curl = RELAXED[d];
      if (g > 0.0f) {
        // As far as the digit closes before it meets the ball, from the
        // first curl (stretched a little back at most) that keeps it out.
        float reach = RELAXED[d];
        bool outside = false;
        for (float c = STRETCHED; c <= MOST[d]; c += CURL_STEP) {
          const bool clear = clear_of(digit_points(body, joints, axis, c, palm, spread), ball,
                                      BALL_RADIUS + FINGER_RADIUS);
          if (clear) reach = c;
          if (outside && !clear) break;
          outside = outside || clear;
        }
        // A digit that passes the ball's edge stays half open.
        if (reach >= MOST[d] - CURL_STEP) reach = RELAXED[d] + PAST_EDGE;
        curl += g * (reach - RELAXED[d]);
      }
      for (int j = 0; j < DIGIT_JOINTS; ++j)
        pose.rotation[static_cast<std::size_t>(joints[static_cast<std::size_t>(j)])] =
            (j == 0 ? spread : Ogre::Quaternion::IDENTITY) * joint_turn(axis, curl, j);
    }
  }
}

float digit_curl(const Body& body, const tLocalPose& pose, int side, int digit) {
  float sum = 0.0f;
  for (int j : body.hand_bones(side).digits[static_cast<std::size_t>(digit)]) {
    Ogre::Radian angle;
    Ogre::Vector3 axis;
    pose.rotation[static_cast<std::size_t>(j)].ToAngleAxis(angle, axis);
    sum += angle.valueDegrees();
  }
  return sum;
}

}  // namespace rig
