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
// A dribbling hand lays its palm and spread fingers on the ball.
constexpr float DRIBBLE_GRIP = 1.0f;

// Shares of a digit's curl at its three joints, the knuckle first.
constexpr float SHARES[DIGIT_JOINTS] = {0.4f, 0.35f, 0.25f};
// Curl of an open hand, and the most a digit closes (degrees), thumb first.
constexpr float RELAXED[DIGITS] = {8.0f, 18.0f, 20.0f, 22.0f, 24.0f};
constexpr float MOST[DIGITS] = {70.0f, 110.0f, 110.0f, 110.0f, 110.0f};
constexpr float CURL_STEP = 3.0f, STRETCHED = -15.0f;
constexpr float MOST_WRIST = 95.0f, MOST_TWIST = 90.0f, PAST_EDGE = 40.0f;
// Half a finger's thickness, and the tip beyond the last joint as a share
// of the last bone.
constexpr float FINGER_RADIUS = 0.009f, TIP = 0.83f;
// How far a finger on the ball spreads from the middle one (degrees, about
// the palm's normal; towards the thumb above 0), index first; and how deep
// a finger may press into the ball's leather (metres).
constexpr float SPREAD[DIGITS - 1] = {28.0f, 8.0f, -14.0f, -32.0f};
constexpr float PRESS = 0.007f;
// Degrees a finger that meets the ball closes beyond the touch: its pad
// flattens on the leather.
constexpr float SQUEEZE = 6.0f;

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

// A finger's spread at its knuckle on a hand that grips by `g`; the thumb
// keeps its own line.
Ogre::Quaternion spread_turn(int side, int digit, float g) {
  if (digit == 0 || g <= 0.0f) return Ogre::Quaternion::IDENTITY;
  // About the palm's normal: the finger swings towards the thumb (+z).
  return Ogre::Quaternion(Ogre::Degree(g * SPREAD[digit - 1]),
                          Ogre::Vector3(-palm_side(side), 0.0f, 0.0f));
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

// How deep a digit beyond its first bone's middle (which lies on the palm
// and so on a ball the palm holds) reaches into a sphere (below 0: the
// nearest point's gap).
float depth_in(const std::array<Ogre::Vector3, 6>& points, const Ogre::Vector3& centre, float r) {
  float deepest = -std::numeric_limits<float>::max();
  for (std::size_t k = 1; k < points.size(); ++k)
    deepest = std::max(deepest, r - points[k].distance(centre));
  return deepest;
}

// The palm's turn that lays it on a ball centred at `ball` (palm frame):
// of the wrist's bends (flexing towards the palm, tilting towards thumb or
// little finger, the forearm's twist; within their limits), the one that
// lays the palm's face and the fingers' roots on the ball's surface, out
// of it, with the palm facing it and the wrist bent least.
Ogre::Quaternion palm_on_ball(int side, const Ogre::Vector3& ball) {
  const float in = palm_side(side);
  const Ogre::Vector3 normal(in, 0.0f, 0.0f), middle(in * 0.019f, -0.06f, 0.0f);
  if (ball.length() < 1e-4f) return Ogre::Quaternion::IDENTITY;
  // The palm's face at its middle and at the knuckles, the fingers' roots.
  const Ogre::Vector3 face[] = {{in * 0.02f, -0.05f, 0.0f},      {in * 0.018f, -0.075f, 0.02f},
                                {in * 0.018f, -0.075f, -0.02f},  {in * 0.012f, -0.095f, 0.015f},
                                {in * 0.012f, -0.095f, -0.015f}, {in * 0.02f, -0.035f, 0.0f},
                                {in * 0.018f, -0.02f, 0.02f},    {in * 0.018f, -0.02f, -0.02f}};
  const auto cost = [&](const Ogre::Quaternion& q, float bend) {
    const float facing = (q * normal).dotProduct((ball - q * middle).normalisedCopy());
    float c = 0.02f * (1.0f - facing) + 0.0005f * bend * bend;
    for (const Ogre::Vector3& p : face) {
      const float d = (q * p).distance(ball) - BALL_RADIUS;
      // The knuckles are drawn onto the ball: the fingers close from there.
      c += d < 0.0f ? 60.0f * d * d : (p.y < -0.07f ? 8.0f : 2.0f) * d * d;
    }
    return c;
  };
  Ogre::Quaternion best = Ogre::Quaternion::IDENTITY;
  float least = std::numeric_limits<float>::max();
  const Ogre::Vector3 flex_axis(0.0f, 0.0f, -in), tilt_axis(1.0f, 0.0f, 0.0f);
  for (float flex = -MOST_WRIST; flex <= MOST_WRIST; flex += 5.0f)
    for (float tilt = -40.0f; tilt <= 40.0f; tilt += 8.0f)
      for (float twist = -MOST_TWIST; twist <= MOST_TWIST; twist += 10.0f) {
        const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Degree(flex), flex_axis) *
                                   Ogre::Quaternion(Ogre::Degree(tilt), tilt_axis) *
                                   Ogre::Quaternion(Ogre::Degree(twist), Ogre::Vector3::UNIT_Y);
        const float bend =
            Ogre::Math::DegreesToRadians(std::sqrt(flex * flex + tilt * tilt + twist * twist));
        const float c = cost(q, bend);
        if (c < least) {
          least = c;
          best = q;
        }
      }
  return best;
}

}  // namespace

void set_grips(tMotionClip& clip) {
  const std::size_t n = clip.frames.size();
  const tClipMeta& m = clip.meta;
  std::vector<float> grip(n, 0.0f);
  if (m.set == "dribbling" && m.space == "locomotion") {
    // The hand cups the ball while it is there, eased over a frame each way.
    std::vector<float> raw(n);
    for (std::size_t f = 0; f < n; ++f) raw[f] = clip.frames[f].ball_free ? 0.0f : DRIBBLE_GRIP;
    for (std::size_t f = 0; f < n; ++f)
      grip[f] = 0.25f * raw[(f + n - 1) % n] + 0.5f * raw[f] + 0.25f * raw[(f + 1) % n];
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
        float g = catches ? ramp(caught->start - 0.5f * CLOSING, CLOSING, t) : 1.0f;
        if (thrown) g *= 1.0f - ramp(thrown->start, OPENING, t);
        grip[f] = g;
      }
  }
  for (std::size_t f = 0; f < n; ++f) {
    tBodyTargets& t = clip.frames[f];
    t.grip[RIGHT] = t.ball_free ? 0.0f : grip[f];
    t.grip[LEFT] = t.ball_free ? 0.0f : grip[f] * std::clamp(t.two_hands, 0.0f, 1.0f);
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
    Ogre::Quaternion palm = Ogre::Quaternion::IDENTITY;
    if (g > 0.0f)
      palm = Ogre::Quaternion::nlerp(g, Ogre::Quaternion::IDENTITY, palm_on_ball(side, ball), true);
    pose.rotation[static_cast<std::size_t>(hand.palm)] = palm;
    for (int d = 0; d < DIGITS; ++d) {
      const auto& joints = hand.digits[static_cast<std::size_t>(d)];
      const Ogre::Vector3 axis = curl_axis(body, side, d);
      const Ogre::Quaternion spread = spread_turn(side, d, g);
      float curl = RELAXED[d];
      if (g > 0.0f) {
        // As far as the digit closes before it presses into the ball, from
        // the first curl (stretched a little back at most) that keeps it
        // out; a digit that is in the ball at every curl takes the one
        // that leaves it least deep.
        float reach = RELAXED[d], least = std::numeric_limits<float>::max(), shallowest = reach;
        bool outside = false;
        for (float c = STRETCHED; c <= MOST[d]; c += CURL_STEP) {
          const float depth = depth_in(digit_points(body, joints, axis, c, palm, spread), ball,
                                       BALL_RADIUS + FINGER_RADIUS);
          if (depth < least) {
            least = depth;
            shallowest = c;
          }
          const bool clear = depth <= PRESS;
          if (clear) reach = c;
          if (outside && !clear) break;
          outside = outside || clear;
        }
        if (!outside) reach = shallowest;
        // A digit that passes the ball's edge stays half open.
        if (reach >= MOST[d] - CURL_STEP)
          reach = RELAXED[d] + PAST_EDGE;
        else
          reach += SQUEEZE;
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
