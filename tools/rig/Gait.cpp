#include "Gait.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace rig {

namespace {

constexpr float TAU = 6.2831853f;
// Shortest time the foot takes to roll over its toes at lift-off.
constexpr float ROLL_TIME = 0.1f;
// What a leg keeps of its reach (metres): the pelvis comes down for a foot on
// the floor and a foot in the air is held in, so that the knee never snaps
// straight, where a small move of the foot turns the leg's bones far.
constexpr float LEG_MARGIN = 0.025f;
// The share of a diagonal gait's angle off forward (or backward) that its
// hips turn into the travel.
constexpr float TRAVEL_TURN = 0.8f;

float smooth(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

float frac(float x) {
  return x - std::floor(x);
}

float hermite(float p0, float m0, float p1, float m1, float u) {
  const float u2 = u * u, u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 +
         (u3 - u2) * m1;
}

struct tFootState {
  Ogre::Vector3 ankle;
  float pitch, toe;
};

// Foot of one side at cycle position s (0: touchdown) of a moving gait.
tFootState foot_at(const Body& body, const tGaitRecipe& r, const Ogre::Vector3& centre, float yaw,
                   const Ogre::Vector3& stride, float s) {
  const float beta = r.duty;
  // Shares of the stance: the heel rolls down until roll_in, the foot rolls
  // over the toes from roll_out, taking at least ROLL_TIME however short the
  // stance.
  const float stance_time = beta * static_cast<float>(r.frames) / 30.0f;
  const float roll_in = 0.18f, roll_out = std::clamp(1.0f - ROLL_TIME / stance_time, 0.1f, 0.55f);
  auto stance = [&](float st) {
    const float u = st / beta;
    float pitch = 0.0f;
    if (u < roll_in)
      pitch = -r.heel_strike * (1.0f - smooth(u / roll_in));
    else if (u > roll_out)
      pitch = r.toe_off * smooth((u - roll_out) / (1.0f - roll_out));
    const Ogre::Vector3 ground = centre + stride * (beta * 0.5f - st);
    const Ogre::Vector3 pivot = pitch < 0.0f ? body.heel_point() : body.ball_point();
    const Ogre::Vector3 flat(pivot.x, 0.0f, pivot.z);
    const Ogre::Vector3 at =
        ground + yaw_rotation(yaw) * flat +
        Ogre::Vector3(0.0f, body.floor_height(pivot) + r.meta.stance_lift, 0.0f);
    return tFootState{ankle_from_pivot(at, pivot, yaw, pitch), pitch, std::max(pitch, 0.0f)};
  };
  if (s < beta) return stance(s);
  const float u = (s - beta) / (1.0f - beta);
  const tFootState off = stance(beta - 1e-5f), on = stance(0.0f);
  // The foot leaves and lands with the ground's speed under the body: it
  // rises and sets down moving with the floor, and swings in between.
  const Ogre::Vector3 m = -stride * (1.0f - beta);
  // About one and two frames' time; in between the foot swings through
  // with a gentle start and end so that it does not overshoot backwards.
  const float swing_time = (1.0f - beta) * static_cast<float>(r.frames) / 30.0f;
  const float rise = std::min(0.15f, 0.035f * r.floor_follow / swing_time);
  const float set = 1.0f - std::min(0.2f, 0.06f * r.floor_follow / swing_time);
  tFootState st;
  Ogre::Vector3 flat;
  if (u < rise) {
    flat = off.ankle + m * u;
  } else if (u > set) {
    flat = on.ankle + m * (u - 1.0f);
  } else {
    const float w = (u - rise) / (set - rise);
    const Ogre::Vector3 a = off.ankle + m * rise, b = on.ankle + m * (set - 1.0f);
    const Ogre::Vector3 mt = m * (set - rise) * (beta < 0.5f ? 0.0f : 0.3f);
    flat.x = hermite(a.x, mt.x, b.x, mt.x, w);
    flat.z = hermite(a.z, mt.z, b.z, mt.z, w);
  }
  st.ankle.x = flat.x;
  st.ankle.z = flat.z;
  st.ankle.y = off.ankle.y + (on.ankle.y - off.ankle.y) * smooth(u) +
               r.swing_height * std::sin(3.1415927f * (beta < 0.5f ? std::pow(u, 0.75f) : u));
  st.pitch = off.pitch + (on.pitch - off.pitch) * smooth(u * 1.4f);
  st.toe = std::max(st.pitch, 0.0f);
  return st;
}

// `shift`: the frames lie that share of a frame after their phases.
void set_arms(const Body& body, const tGaitRecipe& r, float phase, float shift, float sign,
              tBodyTargets& t) {
  const float c = std::cos(TAU * phase);
  const float lowered = -r.crouch;
  if (r.arms == "keeper") {
    for (int side = 0; side < 2; ++side) {
      const float out = side == LEFT ? 1.0f : -1.0f;
      t.hands[side].ik = true;
      // Ready: the hands a little above the shoulders, in front of them.
      t.hands[side].palm = Ogre::Vector3(0.46f * out, 1.8f + lowered + t.pelvis.y * 0.5f, 0.24f);
      t.hands[side].pole = Ogre::Vector3(out, -1.0f, -0.3f);
    }
    return;
  }
  if (r.arms == "guard") {
    for (int side = 0; side < 2; ++side) {
      const float out = side == LEFT ? 1.0f : -1.0f;
      t.hands[side].ik = true;
      t.hands[side].palm = Ogre::Vector3(0.32f * out, 1.48f + lowered + t.pelvis.y * 0.5f, 0.36f);
      t.hands[side].pole = Ogre::Vector3(out, -1.0f, -0.2f);
    }
    return;
  }
  // Arms swing with the legs; a standing body holds them still.
  const float swing = r.meta.velocity.length() > 1e-3f ? r.arm_swing : 0.0f;
  t.hands[LEFT].swing = -swing * c * sign;
  t.hands[LEFT].elbow = r.elbow + 0.3f * swing * (1.0f - c * sign);
  t.hands[LEFT].spread = 8.0f;
  if (r.arms == "dribble") {
    // One bounce per cycle: the ball leaves the hand at 0.1, meets the floor
    // at 0.28 and is back in the hand at 0.46.
    const Ogre::Vector3 hand(-0.30f, 1.0f + lowered, 0.38f);
    const Ogre::Vector3 floor(-0.32f, 0.095f, 0.5f + 0.25f * (r.meta.velocity.y > 0 ? 1.f : 0.f));
    t.hands[RIGHT].ik = true;
    t.hands[RIGHT].pole = Ogre::Vector3(-1.0f, 0.0f, -1.0f);
    // The bounce lies on a frame, so that the ball is seen on the floor.
    const float n = static_cast<float>(std::max(r.frames, 2));
    const float bounce = (std::round(0.28f * n - shift) + shift) / n;
    if (phase > 0.1f && phase < 0.46f) {
      // Falling with gravity's shape down, slowing on the way back up.
      const bool down = phase < bounce;
      const float a = down ? (phase - 0.1f) / (bounce - 0.1f) : (phase - bounce) / (0.46f - bounce);
      const float k = down ? a * a : (1.0f - a) * (1.0f - a);
      const float u = (phase - 0.1f) / 0.36f;
      t.ball_free = true;
      t.ball_position = hand + (floor - hand) * k;
      t.hands[RIGHT].palm = hand + Ogre::Vector3(0.0f, 0.06f * std::sin(3.1415927f * u), 0.0f);
    } else {
      t.hands[RIGHT].palm = hand;
    }
    return;
  }
  t.hands[RIGHT].swing = swing * c * sign;
  t.hands[RIGHT].elbow = r.elbow + 0.3f * swing * (1.0f + c * sign);
  t.hands[RIGHT].spread = 8.0f;
  if (r.arm_raise != 0.0f) {
    const float s = std::pow(std::sin(3.1415927f * phase), 2.0f);
    for (int side = 0; side < 2; ++side) {
      t.hands[side].spread = 8.0f + r.arm_raise * s;
      t.hands[side].elbow = r.elbow * (1.0f - s);
    }
  }
  (void)body;
}

}  // namespace

tMotionClip build_gait(const Body& body, const tGaitRecipe& r) {
  tMotionClip clip;
  clip.name = r.name;
  clip.loop = true;
  clip.meta = r.meta;
  const int n = std::max(r.frames * r.fps / 30, 2);
  const float cycle = static_cast<float>(r.frames) / 30.0f;
  clip.fps = static_cast<float>(r.fps);
  const Ogre::Vector3 v(r.meta.velocity.x, 0.0f, r.meta.velocity.y);
  const bool moving = v.length() > 1e-3f;
  clip.foot_events = moving;
  const Ogre::Vector3 stride = v * cycle;
  // Arms and pelvis swing with the legs' direction: forward or backward.
  const float sign = v.z < -0.1f ? -1.0f : 1.0f;
  // A diagonal gait (between about 11 and 46 degrees off forward or
  // backward, stepping rather than side-stepping) turns the hips into its
  // travel (most of the way: a blend with a straight clip turns it back
  // without a jump of the feet) and steps along it as straight gaits do,
  // the chest kept to the front: each foot keeps to its own line, so the
  // legs never cross. Its legs are those of the straight gait turned by
  // `travel`.
  float travel = 0.0f;
  if (moving && r.floor_follow >= 0.5f && std::fabs(v.x) > 0.2f * std::fabs(v.z) &&
      std::fabs(v.x) <= 1.05f * std::fabs(v.z))
    travel = TRAVEL_TURN * Ogre::Radian(std::atan2(sign * v.x, sign * v.z)).valueDegrees();
  const Ogre::Quaternion turn = yaw_rotation(travel);
  const Ogre::Vector3 straight = yaw_rotation(-travel) * stride;

  // A foot sets down moving with the floor for a while before it touches
  // (and lifts off so after): where that is shorter than a frame, the frame
  // before a touchdown would find the foot still swinging in, and the frames
  // between it and the touchdown would slide a sole near the floor along it
  // (a stance of two or three frames slides a few per cent). Such a guard
  // walk's gait is written half a frame later, so that the
  // touchdowns fall between frames and the frame before each lies where the
  // foot already moves with the floor; its events are measured on the
  // frames as ever. (The field players' gaits, whose stances are longer
  // against their step, keep within 2 % as written.)
  const float swing_time = (1.0f - r.duty) * cycle;
  const float set_time = std::min(0.2f * swing_time, 0.06f * r.floor_follow);
  const bool short_stance = r.meta.set == "guardwalk";
  const float shift =
      moving && short_stance && set_time * static_cast<float>(r.fps) < 1.0f ? 0.5f : 0.0f;
  std::vector<float> cap(static_cast<std::size_t>(n));
  clip.frames.resize(static_cast<std::size_t>(n));
  for (int f = 0; f < n; ++f) {
    const float phase = (static_cast<float>(f) + shift) / static_cast<float>(n);
    tBodyTargets& t = clip.frames[static_cast<std::size_t>(f)];
    for (int side = 0; side < 2; ++side) {
      const float out = side == LEFT ? 1.0f : -1.0f;
      const Ogre::Vector3 centre(0.5f * r.step_width * out, 0.0f, r.foot_forward);
      const float yaw = r.toe_out * out;
      tFootGoal& g = t.feet[side];
      g.yaw = yaw + travel;
      if (!moving) {
        g.ankle = centre + Ogre::Vector3(0.0f, body.ankle_height(), 0.0f);
        continue;
      }
      const float s = frac(phase - (side == LEFT ? 0.0f : 0.5f));
      const tFootState st = foot_at(body, r, centre, yaw, straight, s);
      g.ankle = turn * st.ankle;
      g.pitch = st.pitch;
      g.toe_bend = st.toe;
    }
    const float mid = r.duty * 0.5f;
    if (moving) {
      t.pelvis.y = -r.crouch + r.bob * std::cos(2.0f * TAU * (phase - mid));
      t.pelvis.x = (r.duty > 0.5f ? 0.025f : 0.0f) * std::cos(TAU * (phase - mid));
      t.pelvis_yaw = travel - r.pelvis_turn * std::cos(TAU * phase) * sign;
      t.pelvis_roll = (r.duty > 0.5f ? 2.0f : 0.0f) * std::cos(TAU * (phase - mid));
      t.twist = 0.6f * r.pelvis_turn * std::cos(TAU * phase) * sign;
    } else {
      t.pelvis.y = -r.crouch + 0.006f * std::sin(TAU * phase);
      t.pelvis.x = r.sway * std::sin(TAU * phase);
      t.pelvis_roll = r.sway * 40.0f * std::sin(TAU * phase);
    }
    t.lean = r.lean;
    t.pelvis_pitch = r.lean * 0.5f;
    t.head_pitch = -r.lean * 0.8f;
    if (r.look_around != 0.0f) {
      const float a = Ogre::Degree(r.look_around * std::sin(TAU * phase)).valueRadians();
      t.look = true;
      t.look_at = Ogre::Vector3(6.0f * std::sin(a), 1.6f, 6.0f * std::cos(a));
    }
    set_arms(body, r, phase, shift, sign, t);
    cap[static_cast<std::size_t>(f)] = std::min(max_pelvis_offset(body, t, LEFT, LEG_MARGIN),
                                                max_pelvis_offset(body, t, RIGHT, LEG_MARGIN));
  }
  // Keep both legs within reach, then smooth the pelvis without leaving it.
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int f = 0; f < n; ++f)
    y[static_cast<std::size_t>(f)] = std::min(clip.frames[static_cast<std::size_t>(f)].pelvis.y,
                                              cap[static_cast<std::size_t>(f)]);
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<float> next(y);
    for (int f = 0; f < n; ++f) {
      const float a = y[static_cast<std::size_t>((f + n - 1) % n)],
                  b = y[static_cast<std::size_t>(f)], c = y[static_cast<std::size_t>((f + 1) % n)];
      next[static_cast<std::size_t>(f)] =
          std::min(cap[static_cast<std::size_t>(f)], (a + 2 * b + c) * 0.25f);
    }
    y.swap(next);
  }
  for (int f = 0; f < n; ++f) {
    tBodyTargets& t = clip.frames[static_cast<std::size_t>(f)];
    const float dy = y[static_cast<std::size_t>(f)] - t.pelvis.y;
    t.pelvis.y = y[static_cast<std::size_t>(f)];
    // A foot in the air stays within the leg's reach, the knee a little
    // bent, so that the leg never snaps straight and back between frames.
    if (moving)
      for (int side = 0; side < 2; ++side) {
        tFootGoal& g = t.feet[side];
        if (g.ankle.y <= body.ankle_height() + 0.005f) continue;
        const Ogre::Vector3 hip = hip_position(body, t, side);
        const Ogre::Vector3 leg = g.ankle - hip;
        const float most = body.leg_reach() - LEG_MARGIN;
        if (leg.length() > most) g.ankle = hip + leg.normalisedCopy() * most;
      }
    // Held arms follow the chest.
    for (int side = 0; side < 2; ++side)
      if (t.hands[side].ik && r.arms != "dribble") t.hands[side].palm.y += dy;
  }
  return clip;
}

}  // namespace rig
