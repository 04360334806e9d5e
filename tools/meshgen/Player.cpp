// Players: skinned bodies (field player and keeper), the head with its
// poses and eye and hair bones, eyes, hair styles, and their textures; kits
// and number atlases for every nation; the map files.
#include "Curves.h"
#include "Generators.h"
#include "Looks.h"
#include "MeshBuilder.h"
#include "Surface.h"

#include <OgreBone.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>

#include <array>
#include <cmath>
#include <functional>
#include <sstream>

namespace meshgen {

namespace {

using Ogre::Vector2;
using Ogre::Vector3;

constexpr int AROUND = 12;  // cage vertices around a limb or the torso

// A cross-section ring of a tube: centre, half extents along the ring's two
// axes, its skin weights and its v coordinate.
struct tRing {
  Vector3 centre;
  float rx, rz;
  tWeights weights;
  float v;
  // Radius factor by the angle around the ring (muscles); none: round.
  std::function<float(float)> shape = {};
};

// Skinned tube through rings (all perpendicular to Y unless axis_z: then to
// Z), u from u0 to u1 around it. Caps close the first/last ring when asked.
void add_tube(tPart& part, const std::vector<tRing>& rings, float u0, float u1, bool cap_first,
              bool cap_last, bool axis_z = false, float angle0 = 0.0f) {
  const auto first = static_cast<std::uint32_t>(part.vertices.size());
  const int n = int(rings.size());
  for (int r = 0; r < n; ++r) {
    const tRing& ring = rings[std::size_t(r)];
    // Slope of the radius along the tube, for the normals.
    const tRing& pa = rings[std::size_t(std::max(0, r - 1))];
    const tRing& pb = rings[std::size_t(std::min(n - 1, r + 1))];
    const float along = axis_z ? (pb.centre.z - pa.centre.z) : (pb.centre.y - pa.centre.y);
    for (int a = 0; a <= AROUND; ++a) {
      const float ang = angle0 + Ogre::Math::TWO_PI * float(a) / float(AROUND);
      const float c = std::cos(ang), s = std::sin(ang);
      tVertex v;
      Vector3 n3;
      const float m = ring.shape ? ring.shape(ang) : 1.0f;
      if (!axis_z) {
        v.position = ring.centre + Vector3(c * ring.rx * m, 0, s * ring.rz * m);
        const float drdy = along != 0 ? ((pb.rx + pb.rz) - (pa.rx + pa.rz)) / 2 / along : 0;
        n3 = Vector3(c / ring.rx, 0, s / ring.rz).normalisedCopy() - Vector3(0, drdy, 0);
      } else {
        v.position = ring.centre + Vector3(c * ring.rx * m, s * ring.rz * m, 0);
        const float drdz = along != 0 ? ((pb.rx + pb.rz) - (pa.rx + pa.rz)) / 2 / along : 0;
        n3 = Vector3(c / ring.rx, s / ring.rz, 0).normalisedCopy() - Vector3(0, 0, drdz);
      }
      v.normal = n3.normalisedCopy();
      v.uv = {u0 + (u1 - u0) * float(a) / float(AROUND), ring.v};
      ring.weights.apply(v);
      part.add(v);
    }
  }
  const auto at = [&](int r, int a) { return first + std::uint32_t(r * (AROUND + 1) + a); };
  for (int r = 0; r + 1 < n; ++r)
    for (int a = 0; a < AROUND; ++a) {
      // Orientation fixed below from the normals.
      part.quad(at(r, a), at(r, a + 1), at(r + 1, a + 1), at(r + 1, a));
    }
  const auto cap = [&](int r, bool first_ring) {
    const tRing& ring = rings[std::size_t(r)];
    const tRing& next = rings[std::size_t(first_ring ? std::min(n - 1, 1) : std::max(0, n - 2))];
    Vector3 out = ring.centre - next.centre;
    out.normalise();
    tVertex c;
    c.position = ring.centre + out * std::min(ring.rx, ring.rz) * 0.5f;
    c.normal = out;
    c.uv = {(u0 + u1) / 2, ring.v};
    ring.weights.apply(c);
    const auto centre = part.add(c);
    for (int a = 0; a < AROUND; ++a) part.triangle(centre, at(r, a), at(r, a + 1));
  };
  if (cap_first) cap(0, true);
  if (cap_last) cap(n - 1, false);
}

struct tRig {
  const Ogre::Skeleton& skeleton;
  float scale;  // display metres per rig unit
  unsigned short handle(const std::string& name) const {
    return skeleton.getBone(name)->getHandle();
  }
  // Length of a bone's link to its parent, display metres.
  float binding_length(const std::string& name) const {
    return skeleton.getBone(name)->getInitialPosition().length() * scale;
  }
  // Binding position in display metres.
  Vector3 at(const std::string& name) const {
    const Ogre::Bone* b = skeleton.getBone(name);
    Vector3 p = b->getInitialPosition();
    for (const Ogre::Node* n = b->getParent(); n; n = n->getParent()) p += n->getInitialPosition();
    return p * scale;
  }
};

// Weights along a limb for a point at height y, blending parent and child
// bones over `blend` metres around the joint at height joint_y (limbs hang
// down: above the joint is the parent).
tWeights joint_weights(unsigned short upper, unsigned short lower, float joint_y, float blend,
                       float y) {
  const float t = smooth(joint_y + blend, joint_y - blend, y);
  tWeights w;
  w.add(upper, 1 - t).add(lower, t);
  return w;
}

// A radius factor around a limb or the torso with bumps (angle: 0 is +x,
// pi/2 the front; height: the share the radius grows there).
std::function<float(float)> bumps(std::vector<std::pair<float, float>> list, float width = 0.75f) {
  return [list, width](float ang) {
    float m = 1.0f;
    for (const auto& [at, height] : list) {
      const float d = std::remainder(ang - at, Ogre::Math::TWO_PI);
      m += height * std::exp(-d * d / (width * width));
    }
    return m;
  };
}

const float FRONT = 1.5707963f, BACK = -1.5707963f;

// The hem of a sleeve or a trouser leg ending at `last`: the cloth turned
// in, so that its edge shows a thickness.
void add_hem(tPart& part, const tRing& last) {
  tRing inner = last;
  inner.centre.y += 0.012f;
  inner.rx -= 0.006f;
  inner.rz -= 0.006f;
  inner.shape = {};
  // Its edge lies just inside the end ring (apart from it, so the turn
  // keeps its own normals).
  tRing edge = last;
  edge.shape = {};
  edge.centre.y += 0.002f;
  edge.rx -= 0.0015f;
  edge.rz -= 0.0015f;
  add_tube(part, {edge, inner}, 0, 1, false, false);
  // Seen from outside the turned-in band faces the limb.
  for (std::size_t i = part.vertices.size() - std::size_t(2 * (AROUND + 1));
       i < part.vertices.size(); ++i)
    part.vertices[i].normal = -part.vertices[i].normal;
  orient(part, part.indices.size() - std::size_t(AROUND * 6));
}

// A tube along a path (rings around each point, normal to the path; `ref`
// is a direction across the path), closed at its end with a round tip; each
// point's ring takes that point's skin weights, the tip the last.
void add_path_tube(tPart& part, const std::vector<Vector3>& path, const std::vector<float>& radii,
                   const std::vector<tWeights>& weights, const Vector3& ref, float v0, float v1) {
  constexpr int N = 8;
  const auto first = static_cast<std::uint32_t>(part.vertices.size());
  const std::size_t n = path.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Vector3 t = (path[std::min(n - 1, k + 1)] - path[k == 0 ? 0 : k - 1]).normalisedCopy();
    const Vector3 u = t.crossProduct(ref).normalisedCopy(), w = t.crossProduct(u);
    for (int a = 0; a <= N; ++a) {
      const float ang = Ogre::Math::TWO_PI * float(a) / float(N);
      tVertex v;
      v.normal = u * std::cos(ang) + w * std::sin(ang);
      v.position = path[k] + v.normal * radii[k];
      v.uv = {float(a) / float(N), v0 + (v1 - v0) * float(k) / float(n - 1)};
      weights[k].apply(v);
      part.add(v);
    }
  }
  const auto at = [&](std::size_t r, int a) {
    return first + std::uint32_t(r * (N + 1) + std::size_t(a));
  };
  for (std::size_t r = 0; r + 1 < n; ++r)
    for (int a = 0; a < N; ++a) part.quad(at(r, a), at(r, a + 1), at(r + 1, a + 1), at(r + 1, a));
  tVertex tip;
  const Vector3 end = (path[n - 1] - path[n - 2]).normalisedCopy();
  tip.position = path[n - 1] + end * radii[n - 1] * 0.6f;
  tip.normal = end;
  tip.uv = {0.5f, v1};
  weights[n - 1].apply(tip);
  const auto centre = part.add(tip);
  for (int a = 0; a < N; ++a) part.triangle(centre, at(n - 1, a), at(n - 1, a + 1));
  orient(part, part.indices.size() - std::size_t(N * 3 + (n - 1) * N * 6));
}

// A digit along its three joint bones (the palm its parent): from inside the
// palm through the knuckle, two rings a bone (the joint shared by both
// bones, the bone's middle its own), to a tip beyond the last joint of 0.83
// of the last bone. It tapers from `radius` to the tip.
void add_digit(tPart& part, const tRig& rig, const std::string& palm,
               const std::array<std::string, 3>& joints, float radius, const Vector3& ref) {
  std::array<Vector3, 4> at;
  for (std::size_t j = 0; j < 3; ++j) at[j] = rig.at(joints[j]);
  at[3] =
      at[2] + (at[2] - at[1]) * (rig.binding_length(joints[2]) / (at[2] - at[1]).length()) * 0.83f;
  const unsigned short hp = rig.handle(palm);
  std::vector<Vector3> path{at[0] - (at[1] - at[0]).normalisedCopy() * radius * 1.2f};
  std::vector<float> radii{radius * 1.15f};
  std::vector<tWeights> weights{tWeights().add(hp, 1)};
  unsigned short before = hp;
  for (std::size_t j = 0; j < 3; ++j) {
    const unsigned short hj = rig.handle(joints[j]);
    const float r = radius * (1.0f - 0.08f * float(j));
    path.push_back(at[j]);
    radii.push_back(r * 1.04f);
    weights.push_back(tWeights().add(before, 0.5f).add(hj, 0.5f));
    path.push_back((at[j] + at[j + 1]) * 0.5f);
    radii.push_back(r * 0.96f);
    weights.push_back(tWeights().add(hj, 1));
    before = hj;
  }
  path.push_back(at[3]);
  radii.push_back(radius * 0.72f);
  weights.push_back(tWeights().add(before, 1));
  add_path_tube(part, path, radii, weights, ref, 0.9f, 1.0f);
}

// UV layout of the shirt texture (v from the top): torso [0, 0.62],
// shorts legs [0.64, 0.8], sleeves [0.82, 1].
constexpr float TORSO_V1 = 0.62f, SHORTS_V0 = 0.64f, SHORTS_V1 = 0.80f, SLEEVE_V0 = 0.82f;

void build_body(const tRig& rig, const Config& body, bool keeper, tMesh& mesh) {
  const auto h = [&](const char* n) { return rig.handle(n); };
  const auto num = [&](const char* key) { return body.number("body", key); };
  tPart& trikot =
      mesh.part("trikot", keeper ? "player/trikot_texture_goal" : "player/trikot_texture");
  tPart& skin = mesh.part("body", "player/skinn_texture");
  tPart& shoes = mesh.part("shoes", "player/shoe_texture");
  tPart& socks = mesh.part("socks", "player/socks_texture");

  const Vector3 hips = rig.at("Hips"), spine = rig.at("Spine"), spine1 = rig.at("Spine1");
  const Vector3 neck = rig.at("Neck");
  // Torso rings from the seat of the shorts to the neck: height, half width, half depth.
  const std::vector<float> torso = body.numbers("body", "torso");  // triples (dy from hips, rx, rz)
  const float top_y = neck.y - 0.02f, bottom_y = hips.y + torso[0];
  std::vector<tRing> rings;
  for (std::size_t k = 0; k + 2 < torso.size(); k += 3) {
    const float y = hips.y + torso[k];
    tWeights w;
    const float a = smooth(hips.y, spine.y, y), b = smooth(spine.y, spine1.y, y);
    w.add(h("Hips"), 1 - a).add(h("Spine"), a * (1 - b)).add(h("Spine1"), a * b);
    const float c = smooth(neck.y - 0.08f, neck.y, y);
    if (c > 0) {
      tWeights n;
      for (auto& [bone, wt] : w.list) n.add(bone, wt * (1 - c));
      n.add(h("Neck"), c);
      w = n;
    }
    // Chest and shoulder blades under the shirt.
    const float chest = bell(y, hips.y + 0.36f, 0.07f), blades = bell(y, hips.y + 0.4f, 0.08f);
    rings.push_back({{0, y, hips.z + 0.0f},
                     torso[k + 1],
                     torso[k + 2],
                     w,
                     TORSO_V1 * (top_y - y) / (top_y - bottom_y),
                     bumps({{FRONT - 0.5f, 0.1f * chest},
                            {FRONT + 0.5f, 0.1f * chest},
                            {BACK - 0.55f, 0.05f * blades},
                            {BACK + 0.55f, 0.05f * blades}},
                           0.5f)});
  }
  const std::size_t torso_first = trikot.vertices.size();
  // The seam at the side (+x), front at u = 0.25, back at 0.75.
  add_tube(trikot, rings, 0, 1, true, true);
  // Shoulders follow the arms a little near the armpits.
  for (std::size_t i = torso_first; i < trikot.vertices.size(); ++i) {
    tVertex& v = trikot.vertices[i];
    const float ax = std::fabs(v.position.x);
    const float f =
        smooth(0.10f, 0.18f, ax) * smooth(spine1.y + 0.05f, spine1.y + 0.2f, v.position.y) * 0.45f;
    if (f <= 0) continue;
    tWeights w;
    for (int k = 0; k < 4; ++k) w.add(v.bones[std::size_t(k)], v.weights[std::size_t(k)] * (1 - f));
    w.add(h(v.position.x > 0 ? "LeftArm" : "RightArm"), f);
    w.apply(v);
  }

  // Neck (skin), from inside the torso up to the head's own neck.
  {
    std::vector<tRing> n;
    const float r = num("neck_radius");
    // It ends under the head's own neck, which shows above the collar.
    for (float dy : {-0.08f, -0.04f, -0.01f, 0.01f}) {
      tWeights w;
      const float t = smooth(neck.y - 0.06f, neck.y, neck.y + dy);
      w.add(h("Spine1"), 1 - t).add(h("Neck"), t);
      n.push_back({{0, neck.y + dy, neck.z}, r, r * 0.95f, w, 0.5f + dy});
    }
    add_tube(skin, n, 0, 1, false, false);
    // The shirt's collar: a rolled band in the trim colour.
    std::vector<tRing> collar;
    const float ys[] = {-0.03f, -0.004f, 0.012f, 0.016f};
    const float grow[] = {0.034f, 0.021f, 0.014f, 0.005f};
    for (int k = 0; k < 4; ++k) {
      tWeights w;
      w.add(h("Spine1"), 0.6f).add(h("Neck"), 0.4f);
      collar.push_back({{0, top_y + ys[k], neck.z},
                        r + grow[k],
                        (r + grow[k]) * 0.95f,
                        w,
                        0.002f + 0.005f * float(k)});
    }
    add_tube(trikot, collar, 0, 1, false, false);
  }

  for (int side = 0; side < 2; ++side) {
    const std::string s = side == 0 ? "Left" : "Right";
    const float sx = side == 0 ? 1.0f : -1.0f;
    // ---- leg
    const Vector3 up = rig.at(s + "UpLeg"), knee = rig.at(s + "Leg"), ankle = rig.at(s + "Foot");
    const Vector3 toe = rig.at(s + "ToeBase");
    const unsigned short hu = h((s + "UpLeg").c_str()), hl = h((s + "Leg").c_str()),
                         hf = h((s + "Foot").c_str()), ht = h((s + "ToeBase").c_str());
    const float thigh_r = num("thigh_radius"), knee_r = num("knee_radius"),
                calf_r = num("calf_radius"), ankle_r = num("ankle_radius");
    const auto leg_w = [&](float y) {
      tWeights w = joint_weights(hu, hl, knee.y + 0.01f, 0.08f, y);
      if (y > up.y - 0.08f) {  // the hip joint
        const float t = smooth(up.y - 0.08f, up.y + 0.02f, y) * 0.5f;
        tWeights m;
        for (auto& [b, v] : w.list) m.add(b, v * (1 - t));
        m.add(h("Hips"), t);
        return m;
      }
      const float a = smooth(ankle.y + 0.08f, ankle.y - 0.02f, y);
      if (a > 0) {
        tWeights m;
        for (auto& [b, v] : w.list) m.add(b, v * (1 - a));
        m.add(hf, a);
        return m;
      }
      return w;
    };
    const auto leg_radius = [&](float y) {
      if (y >= knee.y) return knee_r + (thigh_r - knee_r) * smooth(knee.y, up.y - 0.05f, y);
      const float calf_y = knee.y - 0.14f;
      if (y >= calf_y) return knee_r + (calf_r - knee_r) * smooth(knee.y, calf_y, y);
      return ankle_r + (calf_r - ankle_r) * smooth(ankle.y + 0.05f, calf_y, y);
    };
    const auto leg_rings = [&](float y0, float y1, int count, float grow, float v0, float v1) {
      std::vector<tRing> out;
      for (int k = 0; k <= count; ++k) {
        const float y = y0 + (y1 - y0) * float(k) / float(count);
        const float r = leg_radius(y) + grow;
        // Thigh: the quadriceps in front, the inner one low above the knee,
        // hamstrings behind; calf: the two heads behind, the inner lower.
        const float inner = side == 0 ? Ogre::Math::PI : 0.0f;
        const float thigh = y > knee.y ? bell(y, (knee.y + up.y) / 2, 0.12f) : 0.0f;
        const float above_knee = bell(y, knee.y + 0.09f, 0.05f);
        const float calf = bell(y, knee.y - 0.13f, 0.07f);
        const float muscle = grow > 0.01f ? 0.3f : 1.0f;  // loose cloth hides them
        out.push_back({{up.x, y, up.z + (y < knee.y ? -0.01f : 0.0f)},
                       r,
                       r,
                       leg_w(y),
                       v0 + (v1 - v0) * float(k) / float(count),
                       bumps({{FRONT, 0.09f * thigh * muscle},
                              {inner + (side == 0 ? -0.5f : 0.5f), 0.1f * above_knee * muscle},
                              {BACK, 0.05f * thigh * muscle},
                              {BACK + (side == 0 ? -0.4f : 0.4f), 0.2f * calf * muscle},
                              {BACK + (side == 0 ? 0.5f : -0.5f), 0.12f * calf * muscle}})});
      }
      return out;
    };
    const float shorts_end = keeper ? ankle.y + 0.16f : knee.y + num("shorts_above_knee");
    // The shorts' leg, wider than the thigh; a keeper's trousers stop short
    // of the hem's trim band.
    const float leg_v1 = keeper ? SHORTS_V1 - 0.045f : SHORTS_V1;
    {
      // Loose over the seat, drawn in to lie on the thigh at the hem.
      auto shorts = leg_rings(up.y + 0.06f, shorts_end, keeper ? 8 : 3, num("shorts_ease"),
                              SHORTS_V0, leg_v1);
      for (std::size_t k = 0; k < shorts.size(); ++k) {
        const float loose = num("shorts_seat_ease") * (1.0f - float(k) / float(shorts.size() - 1));
        shorts[k].rx += loose;
        shorts[k].rz += loose;
      }
      add_tube(trikot, shorts, 0, 1, false, false);
      add_hem(trikot, shorts.back());
    }
    const float sock_top = knee.y - num("sock_below_knee");
    if (!keeper)
      add_tube(skin, leg_rings(shorts_end + 0.03f, sock_top - 0.02f, 5, 0.0f, 0.0f, 0.5f), 0, 1,
               false, false);
    add_tube(socks,
             leg_rings(keeper ? shorts_end + 0.02f : sock_top, ankle.y - 0.01f, 5, 0.003f, 0, 1), 0,
             1, false, false);
    // Knee pad.
    {
      tPart& pad = mesh.part(std::string("schoner_knee_") + (side == 0 ? "left" : "right"),
                             "player/schoner_base");
      add_tube(pad, leg_rings(knee.y + 0.07f, knee.y - 0.07f, 4, 0.012f, 0.02f, 0.48f), 0.02f,
               0.48f, false, false);
    }
    // Shoe: rings along z from heel to toe tip.
    {
      const float sw = num("shoe_half_width"), sh = num("shoe_half_height");
      const float floor_y = 0.0f;
      std::vector<tRing> sr;
      const float zs[] = {-0.075f,
                          -0.06f,
                          -0.02f,
                          0.05f,
                          toe.z - ankle.z,
                          toe.z - ankle.z + 0.05f,
                          toe.z - ankle.z + 0.075f};
      const float hs[] = {0.75f, 1.0f, 1.05f, 0.95f, 0.65f, 0.5f, 0.35f};
      const float ws[] = {0.7f, 0.9f, 1.0f, 1.05f, 1.0f, 0.85f, 0.5f};
      for (int k = 0; k < 7; ++k) {
        const float z = ankle.z + zs[k];
        const float hh = sh * hs[k];
        tWeights w;
        const float t = smooth(toe.z - 0.03f, toe.z + 0.02f, z);
        w.add(hf, 1 - t).add(ht, t);
        sr.push_back({{ankle.x + sx * 0.005f, floor_y + hh, z}, sw * ws[k], hh, w, float(k) / 6});
        // A flat tread under a rounded upper.
        sr.back().shape = [](float ang) {
          const float c = std::fabs(std::cos(ang)), s = std::fabs(std::sin(ang));
          return std::sin(ang) < 0 ? 1.0f / std::pow(std::pow(c, 4.0f) + std::pow(s, 4.0f), 0.25f)
                                   : 1.0f;
        };
      }
      add_tube(shoes, sr, 0, 1, true, true, true);
      // The sole: a light slab under the upper, a little wider.
      std::vector<tRing> sole = sr;
      for (tRing& r : sole) {
        r.rx = r.rx * 1.06f + 0.002f;
        r.rz = 0.011f;
        r.centre.y = floor_y + 0.011f;
        r.shape = {};
      }
      add_tube(shoes, sole, 0.64f, 0.86f, true, true, true);
    }

    // ---- arm
    const Vector3 arm = rig.at(s + "Arm"), elbow = rig.at(s + "ForeArm"),
                  wrist = rig.at(s + "Hand");
    const unsigned short ha = h((s + "Arm").c_str()), hfa = h((s + "ForeArm").c_str()),
                         hh = h((s + "Palm").c_str());  // the hand as drawn
    const float upper_r = num("upper_arm_radius"), elbow_r = num("elbow_radius"),
                fore_r = num("forearm_radius"), wrist_r = num("wrist_radius");
    const auto arm_w = [&](float y) {
      tWeights w;
      if (y > elbow.y) {
        w = joint_weights(ha, hfa, elbow.y, 0.035f, y);
        const float t = smooth(arm.y - 0.06f, arm.y + 0.06f, y) * 0.4f;
        if (t > 0) {
          tWeights m;
          for (auto& [b, v] : w.list) m.add(b, v * (1 - t));
          m.add(h("Spine1"), t);
          return m;
        }
        return w;
      }
      return joint_weights(hfa, hh, wrist.y, 0.03f, y);
    };
    // The upper arm full from the shoulder to below its middle, narrowing
    // to the elbow; the forearm swelling below the elbow and tapering to a
    // slim wrist over its lower half.
    const auto arm_radius = [&](float y) {
      if (y > elbow.y) return elbow_r + (upper_r - elbow_r) * smooth(elbow.y, elbow.y + 0.14f, y);
      const float swell = elbow.y - 0.07f;
      if (y > swell) return elbow_r + (fore_r - elbow_r) * smooth(elbow.y, swell, y);
      return wrist_r + (fore_r - wrist_r) * smooth(wrist.y + 0.03f, swell - 0.02f, y);
    };
    const auto arm_rings = [&](float y0, float y1, int count, float grow, float v0, float v1) {
      std::vector<tRing> out;
      for (int k = 0; k <= count; ++k) {
        const float y = y0 + (y1 - y0) * float(k) / float(count);
        const float r = arm_radius(y) + grow;
        // The deltoid over the shoulder's outside, the biceps in front and
        // the triceps behind, the forearm's flexors below the elbow towards
        // the front and its extensors outside.
        const float delt = y > elbow.y ? bell(y, arm.y - 0.06f, 0.06f) : 0.0f;
        const float upper = y > elbow.y ? bell(y, elbow.y + 0.13f, 0.08f) : 0.0f;
        const float fore = y < elbow.y ? bell(y, elbow.y - 0.07f, 0.07f) : 0.0f;
        const float muscle = grow > 0.01f ? 0.4f : 1.0f;
        const float outside = side == 0 ? 0.0f : Ogre::Math::PI;
        out.push_back({{arm.x - sx * 0.005f, y, arm.z},
                       r * 1.05f,
                       r,
                       arm_w(y),
                       v0 + (v1 - v0) * float(k) / float(count),
                       bumps({{outside, 0.08f * delt * muscle},
                              {FRONT - (side == 0 ? 0.5f : -0.5f), 0.08f * delt * muscle},
                              {BACK + (side == 0 ? 0.5f : -0.5f), 0.08f * delt * muscle},
                              {FRONT, 0.2f * upper * muscle},
                              {BACK + (side == 0 ? 0.3f : -0.3f), 0.16f * upper * muscle},
                              {FRONT + (side == 0 ? -0.6f : 0.6f), 0.16f * fore * muscle},
                              {outside, 0.1f * fore * muscle}})});
      }
      return out;
    };
    // Shoulder cap and sleeve (to the wrist for a keeper). The cap starts
    // inside the torso's shoulder and rounds over the deltoid, so the
    // sleeve continues the shoulder's line instead of standing on it.
    const float sleeve_end = keeper ? wrist.y + 0.03f : arm.y - num("sleeve_length");
    const float ease = num("sleeve_ease");
    {
      std::vector<tRing> sleeve;
      const float top = arm.y - 0.022f;
      for (int k = 0; k < 3; ++k) {  // rounded shoulder, leaning into the torso
        const float t = float(k + 1) / 3;
        const float y = top - 0.03f * (1 - std::cos(t * Ogre::Math::HALF_PI));
        const float r = (arm_radius(y) + ease) * (0.4f + 0.6f * std::sin(t * Ogre::Math::HALF_PI));
        sleeve.push_back({{arm.x - sx * 0.04f * (1 - t), y, arm.z},
                          r * 1.05f,
                          r,
                          arm_w(y),
                          SLEEVE_V0 + 0.02f * float(k)});
      }
      auto rest =
          arm_rings(arm.y - 0.04f, sleeve_end, keeper ? 8 : 3, ease, SLEEVE_V0 + 0.06f, 0.98f);
      sleeve.insert(sleeve.end(), rest.begin(), rest.end());
      const std::size_t first = trikot.vertices.size();
      add_tube(trikot, sleeve, 0, 1, true, false);
      // The cap's top falls away outwards over the deltoid, carrying the
      // trapezius's slope from the neck on down to the arm.
      // Weighted where they end up, so that rings drawn closer together
      // there do not pull apart between the torso and the raised arm.
      for (std::size_t i = first; i < trikot.vertices.size(); ++i) {
        Vector3& p = trikot.vertices[i].position;
        p.y -= 0.3f * std::max(0.0f, sx * p.x - (arm.x * sx - 0.05f)) *
               smooth(arm.y - 0.09f, arm.y - 0.03f, p.y);
        arm_w(p.y).apply(trikot.vertices[i]);
      }
      add_hem(trikot, sleeve.back());
    }
    if (!keeper)
      add_tube(skin, arm_rings(sleeve_end + 0.03f, wrist.y, 6, 0, 0.5f, 0.85f), 0, 1, false, false);
    // Hand: the palm towards the thigh on the palm bone, which bends at the
    // wrist onto a held ball; the thumb and four fingers on their joints.
    {
      std::vector<tRing> hr;
      const float palm = num("hand_length") * 0.52f;
      const float ys[] = {0.0f, 0.12f, 0.5f, 0.85f, 1.0f};
      const float ws[] = {0.75f, 0.92f, 1.05f, 1.05f, 0.95f};
      for (int k = 0; k < 5; ++k) {
        const float y = wrist.y + 0.01f - palm * ys[k];
        tWeights w = joint_weights(hfa, hh, wrist.y, 0.02f, y);
        hr.push_back({{wrist.x, y, wrist.z},
                      num("hand_half_thickness") * ws[k],
                      num("hand_half_width") * ws[k],
                      w,
                      0.86f + 0.04f * ys[k]});
      }
      add_tube(skin, hr, 0, 1, false, true);
      // The digits are not subdivided (thin tubes would shrink): a part of
      // their own, merged into the skin afterwards.
      tPart& fingers_part = mesh.part("fingers", "player/skinn_texture");
      const std::pair<const char*, float> digits[] = {
          {"Index", 0.0098f}, {"Middle", 0.0102f}, {"Ring", 0.0097f}, {"Pinky", 0.0088f}};
      for (const auto& [name, radius] : digits)
        add_digit(fingers_part, rig, s + "Palm", {s + name + "1", s + name + "2", s + name + "3"},
                  radius, Vector3::UNIT_Z);
      const Vector3 thumb = rig.at(s + "Thumb2") - rig.at(s + "Thumb1");
      add_digit(fingers_part, rig, s + "Palm", {s + "Thumb1", s + "Thumb2", s + "Thumb3"}, 0.0112f,
                Vector3(-sx, 0, 0).crossProduct(thumb).normalisedCopy());
    }
    // Elbow pad and wrist band.
    {
      tPart& pe = mesh.part(std::string("schoner_elbow_") + (side == 0 ? "left" : "right"),
                            "player/schoner_base");
      add_tube(pe, arm_rings(elbow.y + 0.06f, elbow.y - 0.06f, 3, 0.01f, 0.02f, 0.48f), 0.02f,
               0.48f, false, false);
      tPart& ph = mesh.part(std::string("schoner_hand_") + (side == 0 ? "left" : "right"),
                            "player/schoner_base");
      add_tube(ph, arm_rings(wrist.y + 0.07f, wrist.y + 0.01f, 2, 0.008f, 0.02f, 0.48f), 0.02f,
               0.48f, false, false);
    }
  }
  for (tPart& p : mesh.parts) orient(p);
}

// The sub-meshes in the map file order.
const char* const FIELD_PARTS[] = {"trikot",
                                   "body",
                                   "shoes",
                                   "socks",
                                   "schoner_elbow_left",
                                   "schoner_elbow_right",
                                   "schoner_hand_left",
                                   "schoner_hand_right",
                                   "schoner_knee_left",
                                   "schoner_knee_right"};

void order_parts(tMesh& mesh, bool keep_pads) {
  std::deque<tPart> ordered;
  for (const char* name : FIELD_PARTS)
    for (tPart& p : mesh.parts)
      if (p.name == name && (keep_pads || std::string(name).rfind("schoner", 0) != 0))
        ordered.push_back(p);
  mesh.parts = ordered;
}

std::string map_file(const tMesh& mesh) {
  std::ostringstream out;
  out << "# sub-mesh name = sub-entity index of " << mesh.name << "\n";
  for (std::size_t i = 0; i < mesh.parts.size(); ++i) out << mesh.parts[i].name << "=" << i << "\n";
  return out.str();
}

// ------------------------------------------------------------- head

// ------------------------------------------------------------- textures

struct tKit {
  tColour shirt, trim, shorts, number;
  std::string pattern;
};

tKit read_kit(const Config& kits, const std::string& code, const std::string& set) {
  const auto c = [&](const std::string& key) {
    return parse_colour(kits.text(code, set + "_" + key));
  };
  return {c("shirt"), c("trim"), c("shorts"), c("number"), kits.text(code, set + "_pattern")};
}

// The shirt texture in the layout of the body's UVs (see TORSO_V1 etc.).
Image shirt_texture(const tKit& kit, int size) {
  const float S = float(size);
  Image image(size, size, kit.shirt);
  const float torso_h = TORSO_V1 * S;
  // Pattern over the torso; u = 0.25 is the front, 0.75 the back.
  if (kit.pattern == "stripes") {
    for (int k = 0; k < 12; k += 2)
      image.fill_rect(S * float(k) / 12, 0, S * float(k + 1) / 12, torso_h, kit.trim);
  } else if (kit.pattern == "hoops") {
    for (int k = 1; k < 7; k += 2)
      image.fill_rect(0, torso_h * float(k) / 8, S, torso_h * float(k + 1) / 8, kit.trim);
  } else if (kit.pattern == "checks") {
    const int n = 16;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < n; ++x)
        if ((x + y) % 2 == 0)
          image.fill_rect(S * float(x) / float(n), torso_h * float(y) / 8,
                          S * float(x + 1) / float(n), torso_h * float(y + 1) / 8, kit.trim);
  } else if (kit.pattern == "band") {
    image.fill_rect(0, torso_h * 0.2f, S, torso_h * 0.38f, kit.trim);
  } else if (kit.pattern == "sash") {
    image.paint(kit.trim, [&](float x, float y) {
      const float u = x / S, v = y / torso_h;
      const float d = std::fmod(u + v * 0.35f + 1.0f, 0.5f);
      return v < 1.0f && d > 0.05f && d < 0.13f;
    });
  } else if (kit.pattern == "sides") {
    image.fill_rect(0, 0, S * 0.06f, torso_h, kit.trim);
    image.fill_rect(S * 0.94f, 0, S, torso_h, kit.trim);
    image.fill_rect(S * 0.44f, 0, S * 0.56f, torso_h, kit.trim);
  }
  // Collar and hem in the trim colour.
  image.fill_rect(0, 0, S, S * 0.02f, kit.trim);
  // The shorts: the lower torso and the legs.
  const float shorts_top = torso_h * 0.80f;
  image.fill_rect(0, shorts_top, S, torso_h + 2, kit.shorts);
  image.fill_rect(0, shorts_top, S, shorts_top + S * 0.012f, kit.trim);
  image.fill_rect(0, SHORTS_V0 * S - 4, S, SHORTS_V1 * S + 2, kit.shorts);
  image.fill_rect(0, SHORTS_V1 * S - S * 0.03f, S, SHORTS_V1 * S, kit.trim);
  image.fill_rect(S * 0.22f, SHORTS_V0 * S, S * 0.28f, SHORTS_V1 * S, kit.trim);  // side stripe
  // Sleeves: shirt colour, trim at the cuff.
  image.fill_rect(0, SLEEVE_V0 * S - 4, S, S, kit.shirt);
  image.fill_rect(0, S * 0.955f, S, S, kit.trim);
  // Fabric shading: a soft weave.
  image.grain(0.015f, 5);
  return image;
}

// The 4 x 8 number atlas: number n (1..32) in cell n - 1, row-major from the
// top left; offset of a cell = (column * 0.25, row * 0.125).
Image number_atlas(const tColour& colour, const tColour& outline, int cell_w) {
  const int cell_h = cell_w;  // square cells in a 4:8 atlas
  Image image(cell_w * 4, cell_h * 8, {colour.r, colour.g, colour.b, 0});
  for (int n = 1; n <= 32; ++n) {
    const int col = (n - 1) % 4, row = (n - 1) / 4;
    const float cx = float(col * cell_w) + float(cell_w) / 2,
                cy = float(row * cell_h) + float(cell_h) / 2;
    // Tall narrow digits: two of them fill 90 % of the cell's width.
    const float glyph = float(cell_h) * 0.8f;
    const float width = std::min(1.0f, 0.9f * float(cell_w) / (glyph * 11.0f / 7.0f));
    const float o = float(cell_w) * 0.025f;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy)
          image.draw_text(std::to_string(n), cx + float(dx) * o, cy + float(dy) * o, glyph, outline,
                          width);
    image.draw_text(std::to_string(n), cx, cy, glyph, colour, width);
  }
  return image;
}

// Eye atlas: 2 x 2 cells of white with a coloured iris in the middle; blue
// (0,0.5), green (0,0), brown (0.5,0), none/black (0.5,0.5).
Image eye_texture(int size) {
  Image image(size, size, {0.95f, 0.94f, 0.92f, 1});
  const float C = float(size) / 2;
  const tColour iris[4] = {{0.25f, 0.5f, 0.3f, 1},
                           {0.4f, 0.25f, 0.12f, 1},
                           {0.2f, 0.4f, 0.75f, 1},
                           {0.1f, 0.08f, 0.07f, 1}};
  for (int k = 0; k < 4; ++k) {
    const float cx = (float(k % 2) + 0.5f) * C, cy = (float(k / 2) + 0.5f) * C;
    image.fill_disc(cx, cy, C * 0.23f, shade(iris[k], 0.6f));
    image.fill_disc(cx, cy, C * 0.2f, iris[k]);
    image.fill_disc(cx, cy, C * 0.085f, {0.03f, 0.03f, 0.03f, 1});
    image.fill_disc(cx - C * 0.06f, cy - C * 0.06f, C * 0.035f, {1, 1, 1, 0.8f});
  }
  return image;
}

Image hair_texture(const tColour& c, int size, std::uint32_t seed) {
  // Strands running from the crown (v = 0) down: a brightness per strand
  // that drifts slowly along it, sums of waves with phases from the seed.
  Image image(size, size, c);
  std::uint32_t st = seed * 747796405u + 1u;
  float phase[6], freq[6];
  for (int k = 0; k < 6; ++k) {
    st = st * 1664525u + 1013904223u;
    phase[k] = float(st >> 8) / float(1u << 24) * Ogre::Math::TWO_PI;
    freq[k] = float(3 + k * 5) * Ogre::Math::TWO_PI / float(size) * 4.0f;
  }
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float drift = 6.0f * std::sin(float(y) * 0.03f + phase[0]);
      float f = 0;
      for (int k = 0; k < 6; ++k)
        f += std::sin((float(x) + drift) * freq[k] + phase[k] + float(y) * 0.004f * float(k)) /
             float(k + 1);
      image.set(x, y, shade(c, 1.0f + 0.28f * f));
    }
  return image;
}

// Shares of the full level's triangles kept by the coarser levels, and the
// camera distances (metres) from which they are drawn.
const std::vector<float> LOD_SHARES = {0.4f, 0.05f};
const std::vector<float> LOD_DISTANCES = {8.0f, 20.0f};

void report_lods(const tMesh& mesh, tReport& report) {
  for (std::size_t l = 1; l <= mesh.lod_distances.size(); ++l)
    report.triangles[mesh.name + " lod " + std::to_string(l)] = mesh.triangles(l);
}

}  // namespace

void make_players(const Config& body, const Config& kits, const std::vector<std::string>& codes,
                  const Ogre::Skeleton& skeleton, float rig_scale, Stage& stage, tReport& report) {
  const tRig rig{skeleton, rig_scale};
  const float to_rig = 1.0f / rig_scale;
  const auto to_rig_units = [&](tMesh& mesh) {
    for (tPart& p : mesh.parts)
      for (tVertex& v : p.vertices) v.position *= to_rig;
  };
  const std::string meshes = "media/meshes/player/";

  for (int keeper = 0; keeper < 2; ++keeper) {
    tMesh mesh;
    mesh.name = keeper ? "goalkeeper_body.mesh" : "player_body.mesh";
    mesh.skeleton = "player.skeleton";
    mesh.skinned = true;
    build_body(rig, body, keeper != 0, mesh);
    // The cage subdivided once (the fingers as they are), then simplified
    // into the far levels.
    for (tPart& p : mesh.parts)
      if (p.name != "fingers") p = subdivide(p, 1);
    {
      tPart& skin = mesh.part("body", "");
      const tPart& fingers = mesh.part("fingers", "");
      smooth_normals(mesh.part("fingers", ""));
      const auto base = static_cast<std::uint32_t>(skin.vertices.size());
      skin.vertices.insert(skin.vertices.end(), fingers.vertices.begin(), fingers.vertices.end());
      for (const auto i : fingers.indices) skin.indices.push_back(base + i);
    }
    order_parts(mesh, keeper == 0);
    for (tPart& p : mesh.parts) {
      add_lods(p, LOD_SHARES);
      optimise_order(p, true);
    }
    mesh.lod_distances = LOD_DISTANCES;
    to_rig_units(mesh);
    report.triangles[mesh.name] = write_mesh(mesh, GROUP, stage.path(meshes + mesh.name));
    report_lods(mesh, report);
    stage.text(meshes + (keeper ? "keeper_map.ini" : "player_map.ini"), map_file(mesh));
  }

  make_heads(body, to_rig, stage, report);

  // Body textures.
  const int face = static_cast<int>(body.number("textures", "face_size"));
  stage.texture("player", "eyes.png", eye_texture(128));
  stage.texture("player", "beard.png", beard_texture(face, 3));
  stage.texture("player", "transparent.png", Image(8, 8, {0, 0, 0, 0}));
  {
    // The kit's folds and the skin's relief as normal maps.
    stage.texture("player", "normal_trikot.png", cloth_normals(512));
    stage.texture("player", "normal_trikot_goal.png", cloth_normals(512));
    stage.texture("player", "normal_skin.png", skin_normals(256, 512));
    Image pads(128, 128);
    const tColour pc[4] = {{0.08f, 0.08f, 0.09f, 1},
                           {0.8f, 0.1f, 0.1f, 1},
                           {0.1f, 0.25f, 0.75f, 1},
                           {0.95f, 0.8f, 0.1f, 1}};
    for (int k = 0; k < 4; ++k) {
      const float x = float(k % 2) * 64, y = float(k / 2) * 64;
      pads.fill_rect(x, y, x + 64, y + 64, pc[k]);
      for (int r = 8; r < 64; r += 12)
        pads.fill_rect(x, y + float(r), x + 64, y + float(r) + 2, shade(pc[k], 0.6f));
    }
    stage.texture("player", "schoner.png", pads);
    Image socks(64, 128, {0.95f, 0.95f, 0.95f, 1});
    socks.fill_rect(0, 8, 64, 20, {0.3f, 0.3f, 0.35f, 1});
    socks.grain(0.02f, 9);
    stage.texture("player", "socks.png", socks);
    stage.texture("player", "shoes.png", shoe_texture());
  }
  std::vector<tColour> tones;
  {
    std::istringstream in(body.text("textures", "skin_tones"));
    for (std::string w; in >> w;) tones.push_back(parse_colour(w));
  }
  std::vector<tColour> brows;
  {
    std::istringstream in(body.text("textures", "brows"));
    for (std::string w; in >> w;) brows.push_back(parse_colour(w));
  }
  for (std::size_t k = 0; k < tones.size(); ++k) {
    stage.texture("player", "face_" + std::to_string(k) + ".png",
                  face_texture(tones[k], brows[k % brows.size()], face, std::uint32_t(k + 1)));
    Image skin(128, 256, tones[k]);
    skin.grain(0.02f, std::uint32_t(k + 20));
    skin.fill_rect(0, 220, 128, 256, shade(tones[k], 1.05f));  // palms and fingers
    stage.texture("player", "skin_" + std::to_string(k) + ".png", skin);
  }
  {
    std::size_t k = 0;
    for (const auto& [name, colour] : body.section("colours of hair"))
      stage.texture("player", "hair_" + name + ".png",
                    hair_texture(parse_colour(colour), 128, std::uint32_t(++k)));
  }

  // Kits and numbers for every nation.
  const int shirt = static_cast<int>(body.number("textures", "shirt_size"));
  const int cell = static_cast<int>(body.number("textures", "number_cell"));
  for (const std::string& code : codes) {
    if (!kits.has(code)) throw std::runtime_error("kits: no kit for the team " + code);
    const tKit home = read_kit(kits, code, "home"), away = read_kit(kits, code, "away"),
               goal = read_kit(kits, code, "keeper");
    stage.texture("player/trikots", "trikot_" + code + "_H.png", shirt_texture(home, shirt));
    stage.texture("player/trikots", "trikot_" + code + "_G.png", shirt_texture(away, shirt));
    stage.texture("player/trikots", "trikot_" + code + "_H_goal.png", shirt_texture(goal, shirt));
    stage.texture("player/trikots/TeamNumbers", "TeamNumbers" + code + "_H.png",
                  number_atlas(home.number, home.shirt, cell));
    stage.texture("player/trikots/TeamNumbers", "TeamNumbers" + code + "_G.png",
                  number_atlas(away.number, away.shirt, cell));
  }
  // The keepers' fall-back shirts, spelt in lower case.
  for (const char* code : {"ger", "fra"}) {
    std::string upper = code;
    for (char& ch : upper) ch = char(ch - 'a' + 'A');
    const tKit goal = read_kit(kits, kits.has(upper) ? upper : codes.front(), "keeper");
    stage.texture("player/trikots", std::string("trikot_") + code + "_H_goal.png",
                  shirt_texture(goal, shirt));
  }
}

}  // namespace meshgen
