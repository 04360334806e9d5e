/*
 * Turns recipes of timed keys into clips holding one set of body targets per thirtieth of a
 * second. A key names only the channels it sets; each channel is read by finding the neighbouring
 * keys that name it, easing between them and filling gaps from a table of defaults. build_action
 * does this frame by frame, then makes a second pass over the whole clip to smooth the pelvis
 * height. The leg-borrowing and paired builders start from its result and overwrite parts of it,
 * while mirroring works on the recipe before building.
 */
#include "Action.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace rig {

namespace {

constexpr float GRAVITY = 9.81f;

float smooth(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

// Used in two ways: as the whole value of a channel that no key sets, and as the missing tail of a
// key that gives too few numbers. "lball" and "look" have no entry, so their keys must give all
// three numbers themselves.
const std::map<std::string, std::vector<float>>& defaults() {
  static const std::map<std::string, std::vector<float>> d = {{"root", {0, 0, 0}},
                                                              {"pelvis", {0, -0.03f, 0}},
                                                              {"hips", {0, 0, 0}},
                                                              {"spine", {0, 0, 0}},
                                                              {"ball", {-0.22f, 0.88f, 0.08f}},
                                                              {"lhand", {0.22f, 0.88f, 0.08f}},
                                                              {"lfoot", {0.12f, 0, 0, 0, 5}},
                                                              {"rfoot", {-0.12f, 0, 0, 0, -5}},
                                                              {"opponent", {0, 0.7f}},
                                                              {"grip", {0}}};
  return d;
}

// A foot key of {0.3, 0.1} for "lfoot" becomes {0.3, 0.1, 0, 0, 5}. Values already long enough
// pass through unchanged.
std::vector<float> padded(const std::vector<float>& v, const std::string& channel) {
  std::vector<float> out = v;
  auto it = defaults().find(channel);
  if (it != defaults().end())
    for (std::size_t i = out.size(); i < it->second.size(); ++i) out.push_back(it->second[i]);
  return out;
}

// The ease belongs to the key being approached, not the one being left. Halfway in time, LINEAR
// and SMOOTH give 0.5, WHIP 0.125 and OUT 0.75.
float eased(const tActionKey& to, float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  switch (to.ease) {
    case eEase::LINEAR:
      return u;
    case eEase::WHIP:
      return u * u * u;
    case eEase::OUT:
      return 1.0f - (1.0f - u) * (1.0f - u);
    case eEase::SMOOTH:
      break;
  }
  return smooth(u);
}

// The two keys around t that set the channel and the eased position between.
struct tSpan {
  // Both point into the recipe's own keys, so the recipe must outlive the span. Either is null
  // when no key lies on that side of t.
  const tActionKey* a = nullptr;
  const tActionKey* b = nullptr;
  float u = 0.0f;
};

// Relies on the keys being in ascending time order: the last match at or before t becomes a, the
// first one after t becomes b. If two keys share a time, the later one in the list wins.
tSpan span(const tActionRecipe& r, const std::string& channel, float t) {
  tSpan s;
  for (const tActionKey& k : r.keys) {
    if (!k.values.count(channel)) continue;
    if (k.time <= t)
      s.a = &k;
    else if (!s.b)
      s.b = &k;
  }
  // b's time is greater than t and a's is not, so the divisor is above zero.
  if (s.a && s.b) s.u = eased(*s.b, (t - s.a->time) / (s.b->time - s.a->time));
  return s;
}

bool has_channel(const tActionRecipe& r, const std::string& channel) {
  for (const tActionKey& k : r.keys)
    if (k.values.count(channel)) return true;
  return false;
}

// Outside the keyed range the nearest key's value is held, without extrapolation. A channel with
// neither keys nor a default reads as three zeros.
std::vector<float> value(const tActionRecipe& r, const std::string& channel, float t) {
  const tSpan s = span(r, channel, t);
  if (!s.a && !s.b) {
    auto it = defaults().find(channel);
    return it == defaults().end() ? std::vector<float>(3, 0.0f) : it->second;
  }
  if (!s.b) return padded(s.a->values.at(channel), channel);
  if (!s.a) return padded(s.b->values.at(channel), channel);
  const std::vector<float> a = padded(s.a->values.at(channel), channel),
                           b = padded(s.b->values.at(channel), channel);
  std::vector<float> out(std::max(a.size(), b.size()), 0.0f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float x = i < a.size() ? a[i] : 0.0f, y = i < b.size() ? b[i] : 0.0f;
    out[i] = x + (y - x) * s.u;
  }
  return out;
}

// Needs at least three numbers; further ones are ignored.
Ogre::Vector3 v3(const std::vector<float>& v) {
  return {v[0], v[1], v[2]};
}

// Ballistic height of a jump at t and the share of the flight passed.
float jump_height(const tActionRecipe& r, float t, float* share) {
  *share = 0.0f;
  // Returning here for the end points too means the flight time below is above zero when it is
  // divided by.
  if (!r.jump || t <= r.takeoff || t >= r.land) return 0.0f;
  const float flight = r.land - r.takeoff, tau = t - r.takeoff;
  *share = tau / flight;
  // The launch speed is the one that brings the height back to zero at landing, so the peak is g *
  // flight² / 8: a flight of 0.4 s rises about 0.196.
  return GRAVITY * flight * 0.5f * tau - 0.5f * GRAVITY * tau * tau;
}

}  // namespace

tActionRecipe mirror_recipe(const tActionRecipe& source, const std::string& name, bool swap_hands) {
  tActionRecipe m = source;
  m.name = name;
  for (tActionKey& k : m.keys) {
    std::map<std::string, std::vector<float>> out;
    for (const auto& [channel, raw] : k.values) {
      // Padding comes before negating so that defaulted numbers are mirrored as well: a left foot
      // key of {0.2, 0.1} gains yaw 5 and ends up as a right foot key with yaw -5.
      std::vector<float> v = padded(raw, channel);
      // The left palm keeps its side of the ball (the ball stays in the right
      // hand): lball is not mirrored.
      if (channel == "root") {
        v[0] = -v[0];
        v[2] = -v[2];
      } else if (channel == "hips" || channel == "spine") {
        v[0] = -v[0];
        v[2] = -v[2];
      } else if (channel == "pelvis" || channel == "look" || channel == "ball" ||
                 channel == "lhand" || channel == "opponent") {
        v[0] = -v[0];
      } else if (channel == "lfoot" || channel == "rfoot") {
        v[0] = -v[0];
        v[4] = -v[4];
        // Written under the other foot's name into a separate map, so the two feet change places
        // without one overwriting the other.
        out[channel == "lfoot" ? "rfoot" : "lfoot"] = v;
        continue;
      }
      out[channel] = v;
    }
    // Without a ball the other hand takes the mirrored hand's part.
    if (swap_hands) {
      auto ball = out.find("ball"), left = out.find("lhand");
      // Both values are copied before the erasures, which invalidate the iterators. A key that
      // sets only one of the two channels simply hands it to the other name.
      std::vector<float> b, l;
      if (ball != out.end()) b = ball->second;
      if (left != out.end()) l = left->second;
      out.erase("ball");
      out.erase("lhand");
      if (!b.empty()) out["lhand"] = b;
      if (!l.empty()) out["ball"] = l;
    }
    k.values = out;
  }
  return m;
}

tMotionClip build_action(const Body& body, const tActionRecipe& r) {
  tMotionClip clip;
  clip.name = r.name;
  clip.meta = r.meta;
  clip.events = r.events;
  clip.contact_time = r.contact;
  // A length of 1.0 gives 30 frames, the last at 29/30 s. Very short recipes still get two frames.
  const int n = std::max(2, static_cast<int>(std::lround(r.length * 30.0f)));
  clip.frames.resize(static_cast<std::size_t>(n));
  const bool two_hands = has_channel(r, "lball");
  std::vector<float> caps(static_cast<std::size_t>(n)), raw(static_cast<std::size_t>(n));
  for (int f = 0; f < n; ++f) {
    const float t = static_cast<float>(f) / 30.0f;
    tBodyTargets& b = clip.frames[static_cast<std::size_t>(f)];
    const std::vector<float> root = value(r, "root", t);
    b.root = Ogre::Vector3(root[0], 0.0f, root[1]);
    b.root_yaw = root[2];
    // Feet are keyed in the clip's fixed space but stored relative to the root, so a planted foot
    // stays put while the root travels. A foot left unkeyed therefore stays at its default place
    // as the root moves away.
    const Ogre::Quaternion to_root = yaw_rotation(-b.root_yaw);
    float share = 0.0f;
    const float lift = jump_height(r, t, &share);
    b.pelvis = v3(value(r, "pelvis", t)) + Ogre::Vector3(0.0f, lift, 0.0f);
    // The height as keyed, jump included, is kept for the smoothing pass after this loop.
    raw[static_cast<std::size_t>(f)] = b.pelvis.y;
    const std::vector<float> hips = value(r, "hips", t), spine = value(r, "spine", t);
    b.pelvis_yaw = hips[0];
    b.pelvis_pitch = hips[1];
    b.pelvis_roll = hips[2];
    b.twist = spine[0];
    b.lean = spine[1];
    b.side = spine[2];
    if (has_channel(r, "look")) {
      b.look = true;
      b.look_at = v3(value(r, "look", t));
    }
    for (int side = 0; side < 2; ++side) {
      const std::string channel = side == LEFT ? "lfoot" : "rfoot";
      const std::vector<float> v = value(r, channel, t);
      float step = 0.0f;
      const tSpan s = span(r, channel, t);
      if (s.a && s.b) {
        const std::vector<float> a = padded(s.a->values.at(channel), channel),
                                 c = padded(s.b->values.at(channel), channel);
        // A foot that travels more than 0.02 between keys is lifted in an arc, zero at both keys
        // and highest halfway in time whatever the ease. Moving 0.2 peaks at 0.08; from 0.36 on
        // the peak stays at 0.12.
        const float d = std::hypot(c[0] - a[0], c[1] - a[1]);
        if (d > 0.02f)
          step = std::min(0.12f, 0.03f + 0.25f * d) *
                 std::sin(3.1415927f *
                          std::clamp((t - s.a->time) / (s.b->time - s.a->time), 0.f, 1.f));
      }
      const float pitch = v[3], yaw = v[4];
      // A positive pitch rolls the foot over its ball, otherwise it turns about the heel. The
      // pivot is placed using yaw alone, so changing the pitch about it does not slide it along
      // the floor.
      const Ogre::Vector3 pivot = pitch > 0.0f ? body.ball_point() : body.heel_point();
      const Ogre::Vector3 at = Ogre::Vector3(v[0], v[2] + step + body.floor_height(pivot), v[1]) +
                               yaw_rotation(yaw) * Ogre::Vector3(pivot.x, 0.0f, pivot.z);
      Ogre::Vector3 ankle = ankle_from_pivot(at, pivot, yaw, pitch);
      // In the air the feet rise with the pelvis and tuck a little.
      ankle.y += lift + 0.12f * std::sin(3.1415927f * share);
      tFootGoal& g = b.feet[side];
      g.ankle = to_root * (ankle - b.root);
      g.yaw = yaw - b.root_yaw;
      g.pitch = pitch;
      g.toe_bend = std::max(pitch, 0.0f);
    }
    const Ogre::Vector3 ball = v3(value(r, "ball", t));
    b.hands[RIGHT].ik = true;
    b.hands[RIGHT].palm = ball;
    b.hands[LEFT].ik = true;
    // The left palm follows the ball while the keys hold it there.
    const tSpan ls = span(r, "lball", t), hs = span(r, "lhand", t);
    // An "lball" value is an offset from this frame's ball position, so the palm keeps following
    // the ball between keys. It takes precedence if a key has both channels.
    auto left_at = [&](const tActionKey* k) {
      if (k->values.count("lball")) return ball + v3(padded(k->values.at("lball"), "lball"));
      return v3(padded(k->values.at("lhand"), "lhand"));
    };
    const tActionKey* ka = nullptr;
    const tActionKey* kb = nullptr;
    // Neighbours are sought among keys naming either channel, which lets the hand blend from a
    // free position to one on the ball. Halfway through such a smooth blend two_hands is 0.5.
    for (const tActionKey& k : r.keys) {
      if (!k.values.count("lball") && !k.values.count("lhand")) continue;
      if (k.time <= t)
        ka = &k;
      else if (!kb)
        kb = &k;
    }
    (void)ls;
    (void)hs;
    auto on_ball = [](const tActionKey* k) { return k->values.count("lball") ? 1.0f : 0.0f; };
    // The palms' spacing on the ball: the nearest key's that holds it.
    Ogre::Vector3 spacing = Ogre::Vector3::ZERO;
    // ka comes last and so overrides kb: the later key's spacing counts only while the earlier one
    // leaves the hand free.
    for (const tActionKey* k : {kb, ka})
      if (k && k->values.count("lball")) spacing = v3(padded(k->values.at("lball"), "lball"));
    if (!ka && !kb) {
      b.hands[LEFT].palm = v3(defaults().at("lhand"));
    } else if (!kb) {
      b.hands[LEFT].palm = left_at(ka);
      b.two_hands = on_ball(ka);
    } else if (!ka) {
      b.hands[LEFT].palm = left_at(kb);
      b.two_hands = on_ball(kb);
    } else {
      const float u = eased(*kb, (t - ka->time) / (kb->time - ka->time));
      b.hands[LEFT].palm = left_at(ka) + (left_at(kb) - left_at(ka)) * u;
      b.two_hands = on_ball(ka) + (on_ball(kb) - on_ball(ka)) * u;
    }
    // Held in both hands, the ball's centre stays where the keys put it and
    // the palms lie on either side of it: the right one moves away from the
    // left by half their spacing, the left one towards it.
    if (b.two_hands > 0.0f) {
      // With a spacing of {0.2, 0, 0} and two_hands at 1, the right palm ends 0.1 to one side of
      // the ball and the left 0.1 to the other. A partial two_hands shrinks the shift, so the
      // hands do not jump as the grip forms.
      const Ogre::Vector3 half = spacing * (0.5f * b.two_hands);
      b.hands[RIGHT].palm -= half;
      b.hands[LEFT].palm -= half;
      b.ball_from_palm = half;
    }
    if (r.hands_ride) {
      b.hands[RIGHT].palm.y += lift;
      b.hands[LEFT].palm.y += lift;
    }
    (void)two_hands;
    const std::vector<float> opp = value(r, "opponent", t);
    b.opponent = Ogre::Vector3(opp[0], 0.0f, opp[1]);
    // Planted legs stay within reach: the pelvis comes down if need be.
    caps[static_cast<std::size_t>(f)] = std::min(max_pelvis_offset(body, b, LEFT, 0.012f),
                                                 max_pelvis_offset(body, b, RIGHT, 0.012f));
    b.pelvis.y = std::min(b.pelvis.y, caps[static_cast<std::size_t>(f)]);
  }
  // Where it came down, it goes down and up again smoothly rather than within
  // a frame or two: the lowering is spread to the neighbouring frames.
  std::vector<float> drop(static_cast<std::size_t>(n));
  for (int f = 0; f < n; ++f) {
    const std::size_t i = static_cast<std::size_t>(f);
    // Zero or negative: a height of 0 under a cap of -0.04 gives -0.04, while one already below
    // its cap gives 0.
    drop[i] = std::min(0.0f, caps[i] - raw[i]);
  }
  for (int pass = 0; pass < 6; ++pass) {
    std::vector<float> next(drop);
    for (int f = 0; f < n; ++f) {
      const float a = drop[static_cast<std::size_t>(std::max(0, f - 1))];
      const float c = drop[static_cast<std::size_t>(std::min(n - 1, f + 1))];
      const float b = drop[static_cast<std::size_t>(f)];
      // Each pass reaches one frame further, six in all. A lone drop of -0.04 gives its neighbours
      // -0.01 in the first pass, and the min keeps its own full depth, so no frame is raised back
      // above its cap.
      next[static_cast<std::size_t>(f)] = std::min(b, (a + 2.0f * b + c) * 0.25f);
    }
    drop.swap(next);
  }
  for (int f = 0; f < n; ++f) {
    const std::size_t i = static_cast<std::size_t>(f);
    clip.frames[i].pelvis.y = std::min(raw[i] + drop[i], caps[i]);
  }
  // Events are placed in the middle of their tick so that a tick's window
  // sees them once.
  for (tClipEvent& e : clip.events) {
    const float len = clip.length();
    e.start = std::min(half_tick(e.start), len - 0.5f / 30.0f);
    // The end is compared with the start as already moved, so an event too short to outlast its
    // tick collapses to a single moment.
    e.end = std::max(e.start, e.end > e.start ? std::min(half_tick(e.end), len) : e.start);
  }
  if (r.jump) {
    tClipEvent land;
    land.type = 7;  // LAND_ON_FEET
    land.start = land.end = std::min(half_tick(r.land), clip.length() - 0.5f / 30.0f);
    clip.events.push_back(land);
  }
  return clip;
}

// Takes root, pelvis and feet from the gait and keeps the recipe's hands, look and events. The
// gait repeats from its first frame and must have at least one. Twist and lean are summed so that
// the upper body still sways with the stride.
tMotionClip build_action_on_legs(const Body& body, const tActionRecipe& r, const tMotionClip& gait,
                                 const Ogre::Vector2& velocity) {
  tMotionClip clip = build_action(body, r);
  const std::size_t cycle = gait.frames.size();
  const Ogre::Vector3 v(velocity.x, 0.0f, velocity.y);
  for (std::size_t f = 0; f < clip.frames.size(); ++f) {
    tBodyTargets& b = clip.frames[f];
    const tBodyTargets& g = gait.frames[f % cycle];
    b.root = v * (static_cast<float>(f) / 30.0f);
    b.root_yaw = 0.0f;
    b.feet[LEFT] = g.feet[LEFT];
    b.feet[RIGHT] = g.feet[RIGHT];
    b.pelvis = g.pelvis;
    b.pelvis_yaw = g.pelvis_yaw;
    b.pelvis_pitch = g.pelvis_pitch;
    b.pelvis_roll = g.pelvis_roll;
    b.twist += g.twist;
    b.lean += g.lean;
  }
  return clip;
}

// Returns the holder first, then the held player, both cut to the shorter clip so that equal frame
// numbers match.
std::vector<tMotionClip> build_pair(const Body& body, const tPairRecipe& r) {
  tMotionClip held = build_action(body, r.held);
  tMotionClip holder = build_action(body, r.holder);
  const std::size_t n = std::min(held.frames.size(), holder.frames.size());
  holder.frames.resize(n);
  held.frames.resize(n);
  for (std::size_t f = 0; f < n; ++f) {
    const float t = static_cast<float>(f) / 30.0f;
    const float grip = std::clamp(value(r.holder, "grip", t)[0], 0.0f, 1.0f);
    tBodyTargets& h = holder.frames[f];
    // Without grip the hands stay as the recipe keyed them, and the held pose need not be solved.
    if (grip <= 0.0f) continue;
    tBodyFrame other;
    body.forward(solve(body, held.frames[f]), other);
    // The held player faces the holder: turned by half a turn about the
    // OpponentMover point.
    const Ogre::Quaternion turn = yaw_rotation(180.0f);
    // With the opponent at (0, 0, 0.7), a point (0.1, 1.2, 0.05) on the held body lands at (-0.1,
    // 1.2, 0.65).
    auto place = [&](const Ogre::Vector3& p) { return h.opponent + turn * p; };
    const Ogre::Vector3 arm = place(other.position[B_RIGHT_ARM] + Ogre::Vector3(0, -0.12f, 0.06f));
    const Ogre::Vector3 waist =
        place(other.position[B_LEFT_UP_LEG] + Ogre::Vector3(0.05f, 0.14f, 0.08f));
    h.hands[LEFT].palm += (arm - h.hands[LEFT].palm) * grip;
    h.hands[RIGHT].palm += (waist - h.hands[RIGHT].palm) * grip;
  }
  holder.meta.partner = held.name;
  holder.meta.holder = true;
  held.meta.space = "";
  holder.meta.distance = r.reach;
  return {holder, held};
}

// The small subtraction keeps a time on a tick boundary in the tick ending there, despite
// rounding: 0.1 gives 2.5/30, whereas 0.11 gives 3.5/30. Time 0 is raised to the middle of the
// first tick.
float half_tick(float t) {
  return std::max(0.5f, std::ceil(t * 30.0f - 1e-3f) - 0.5f) / 30.0f;
}

}  // namespace rig
