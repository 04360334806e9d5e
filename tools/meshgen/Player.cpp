// Players: skinned bodies (field player and keeper), the head with its
// poses and eye and hair bones, eyes, hair styles, and their textures; kits
// and number atlases for every nation; the map files.
#include "Generators.h"
#include "MeshBuilder.h"

#include <OgreBone.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>

#include <cmath>
#include <functional>
#include <sstream>

namespace meshgen {

namespace {

using Ogre::Vector2;
using Ogre::Vector3;

constexpr int AROUND = 14;  // vertices around a limb or the torso

// One influence list, normalised and padded to exactly four.
struct tWeights {
  std::vector<std::pair<unsigned short, float>> list;
  tWeights& add(unsigned short bone, float w) {
    if (w <= 0) return *this;
    for (auto& [b, v] : list)
      if (b == bone) {
        v += w;
        return *this;
      }
    list.push_back({bone, w});
    return *this;
  }
  void apply(tVertex& v) const {
    auto l = list;
    std::sort(l.begin(), l.end(), [](auto& a, auto& b) { return a.second > b.second; });
    if (l.size() > 4) l.resize(4);
    float sum = 0;
    for (auto& e : l) sum += e.second;
    for (int k = 0; k < 4; ++k) {
      const bool has = std::size_t(k) < l.size();
      v.bones[std::size_t(k)] = has ? l[std::size_t(k)].first : l[0].first;
      v.weights[std::size_t(k)] = has ? l[std::size_t(k)].second / sum : 0.0f;
    }
  }
};

// A cross-section ring of a tube: centre, half extents along the ring's two
// axes, its skin weights and its v coordinate.
struct tRing {
  Vector3 centre;
  float rx, rz;
  tWeights weights;
  float v;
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
      if (!axis_z) {
        v.position = ring.centre + Vector3(c * ring.rx, 0, s * ring.rz);
        const float drdy = along != 0 ? ((pb.rx + pb.rz) - (pa.rx + pa.rz)) / 2 / along : 0;
        n3 = Vector3(c / ring.rx, 0, s / ring.rz).normalisedCopy() - Vector3(0, drdy, 0);
      } else {
        v.position = ring.centre + Vector3(c * ring.rx, s * ring.rz, 0);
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

// Turns every triangle of the part so that it faces along its vertex normals.
void orient(tPart& part, std::size_t from_index = 0) {
  for (std::size_t t = from_index; t < part.indices.size(); t += 3) {
    const tVertex& a = part.vertices[part.indices[t]];
    const tVertex& b = part.vertices[part.indices[t + 1]];
    const tVertex& c = part.vertices[part.indices[t + 2]];
    const Vector3 face = (b.position - a.position).crossProduct(c.position - a.position);
    if (face.dotProduct(a.normal + b.normal + c.normal) < 0)
      std::swap(part.indices[t + 1], part.indices[t + 2]);
  }
}

struct tRig {
  const Ogre::Skeleton& skeleton;
  float scale;  // display metres per rig unit
  unsigned short handle(const std::string& name) const {
    return skeleton.getBone(name)->getHandle();
  }
  // Binding position in display metres.
  Vector3 at(const std::string& name) const {
    const Ogre::Bone* b = skeleton.getBone(name);
    Vector3 p = b->getInitialPosition();
    for (const Ogre::Node* n = b->getParent(); n; n = n->getParent()) p += n->getInitialPosition();
    return p * scale;
  }
};

float smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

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

struct tBodyStyle {
  bool keeper;
};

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
    rings.push_back({{0, y, hips.z + 0.0f},
                     torso[k + 1],
                     torso[k + 2],
                     w,
                     TORSO_V1 * (top_y - y) / (top_y - bottom_y)});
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
    for (float dy : {-0.08f, -0.03f, 0.02f, 0.06f}) {
      tWeights w;
      const float t = smooth(neck.y - 0.06f, neck.y, neck.y + dy);
      w.add(h("Spine1"), 1 - t).add(h("Neck"), t);
      n.push_back({{0, neck.y + dy, neck.z}, r, r * 0.95f, w, 0.5f + dy});
    }
    add_tube(skin, n, 0, 1, false, false);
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
      tWeights w = joint_weights(hu, hl, knee.y, 0.05f, y);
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
        out.push_back({{up.x, y, up.z + (y < knee.y ? -0.01f : 0.0f)},
                       r,
                       r,
                       leg_w(y),
                       v0 + (v1 - v0) * float(k) / float(count)});
      }
      return out;
    };
    const float shorts_end = keeper ? ankle.y + 0.16f : knee.y + num("shorts_above_knee");
    // The shorts' leg, wider than the thigh; a keeper's trousers stop short
    // of the hem's trim band.
    const float leg_v1 = keeper ? SHORTS_V1 - 0.045f : SHORTS_V1;
    add_tube(trikot, leg_rings(up.y + 0.06f, shorts_end, keeper ? 8 : 3, 0.018f, SHORTS_V0, leg_v1),
             0, 1, false, false);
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
      }
      add_tube(shoes, sr, 0, 1, true, true, true);
    }

    // ---- arm
    const Vector3 arm = rig.at(s + "Arm"), elbow = rig.at(s + "ForeArm"),
                  wrist = rig.at(s + "Hand");
    const unsigned short ha = h((s + "Arm").c_str()), hfa = h((s + "ForeArm").c_str()),
                         hh = h((s + "Hand").c_str());
    const float upper_r = num("upper_arm_radius"), elbow_r = num("elbow_radius"),
                wrist_r = num("wrist_radius");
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
    const auto arm_radius = [&](float y) {
      if (y > elbow.y) return elbow_r + (upper_r - elbow_r) * smooth(elbow.y, arm.y - 0.08f, y);
      return wrist_r + (elbow_r - wrist_r) * smooth(wrist.y, elbow.y - 0.06f, y);
    };
    const auto arm_rings = [&](float y0, float y1, int count, float grow, float v0, float v1) {
      std::vector<tRing> out;
      for (int k = 0; k <= count; ++k) {
        const float y = y0 + (y1 - y0) * float(k) / float(count);
        const float r = arm_radius(y) + grow;
        out.push_back({{arm.x - sx * 0.005f, y, arm.z},
                       r * 1.05f,
                       r,
                       arm_w(y),
                       v0 + (v1 - v0) * float(k) / float(count)});
      }
      return out;
    };
    // Shoulder cap and sleeve (to the wrist for a keeper).
    const float sleeve_end = keeper ? wrist.y + 0.03f : arm.y - num("sleeve_length");
    {
      std::vector<tRing> sleeve;
      const float top = arm.y + 0.02f;
      for (int k = 0; k < 3; ++k) {  // rounded shoulder
        const float t = float(k + 1) / 3;
        const float y = top - 0.04f * (1 - std::cos(t * Ogre::Math::HALF_PI));
        const float r = (upper_r + 0.008f) * std::sin(t * Ogre::Math::HALF_PI) + 0.006f;
        sleeve.push_back(
            {{arm.x - sx * 0.01f, y, arm.z}, r * 1.05f, r, arm_w(y), SLEEVE_V0 + 0.02f * float(k)});
      }
      auto rest =
          arm_rings(arm.y - 0.02f, sleeve_end, keeper ? 8 : 2, 0.012f, SLEEVE_V0 + 0.06f, 0.98f);
      sleeve.insert(sleeve.end(), rest.begin(), rest.end());
      add_tube(trikot, sleeve, 0, 1, true, false);
    }
    if (!keeper)
      add_tube(skin, arm_rings(sleeve_end + 0.03f, wrist.y, 6, 0, 0.5f, 0.85f), 0, 1, false, false);
    // Hand: flat, palm towards the thigh; fingers closed.
    {
      std::vector<tRing> hr;
      const float len = num("hand_length");
      const float ys[] = {0.0f, 0.03f, 0.45f, 0.8f, 1.0f};
      const float ws[] = {0.8f, 1.0f, 1.1f, 0.95f, 0.6f};
      for (int k = 0; k < 5; ++k) {
        const float y = wrist.y + 0.01f - len * ys[k];
        tWeights w = joint_weights(hfa, hh, wrist.y, 0.02f, y);
        hr.push_back({{wrist.x, y, wrist.z},
                      num("hand_half_thickness") * ws[k],
                      num("hand_half_width") * ws[k],
                      w,
                      0.86f + 0.13f * ys[k]});
      }
      add_tube(skin, hr, 0, 1, false, true);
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

// Head frame: origin at the body's "Neck" bone, display metres.
struct tHeadShape {
  Vector3 centre;  // of the skull
  Vector3 radii;
};

// The head's surface point for the unit direction d (before poses).
Vector3 head_point(const tHeadShape& s, const Vector3& d) {
  Vector3 p = s.centre + d * s.radii;
  // Narrower jaw and chin below the eyes, towards the front.
  const float low = smooth(0.0f, -0.8f, d.y);
  p.x *= 1.0f - 0.28f * low;
  p.z += s.radii.z * 0.1f * low * std::max(0.0f, d.z);
  // Flatter sides of the skull.
  p.x *= 1.0f - 0.05f * smooth(0.3f, 0.9f, std::fabs(d.x));
  // Nose: a ridge down the middle of the face.
  const float nose =
      std::exp(-(d.x * d.x) / 0.012f) * std::exp(-((d.y + 0.12f) * (d.y + 0.12f)) / 0.02f);
  p.z += 0.022f * nose * std::max(0.0f, d.z);
  // Brow ridge and ears.
  p.z += 0.008f * std::exp(-((d.y - 0.22f) * (d.y - 0.22f)) / 0.004f) * std::max(0.0f, d.z - 0.6f);
  const float ear = std::exp(-((std::fabs(d.x) - 1) * (std::fabs(d.x) - 1)) / 0.01f) *
                    std::exp(-((d.y + 0.05f) * (d.y + 0.05f)) / 0.03f) *
                    std::exp(-(d.z * d.z) / 0.03f);
  p.x += (d.x > 0 ? 1 : -1) * 0.018f * ear;
  return p;
}

struct tPoseShape {
  std::string name;
  std::function<Vector3(const Vector3& d)> offset;  // display metres, by direction
};

std::vector<tPoseShape> head_poses() {
  const auto gauss = [](float v, float c, float w) { return std::exp(-((v - c) * (v - c)) / w); };
  return {
      {"smile",
       [=](const Vector3& d) {
         const float mouth =
             gauss(d.y, -0.42f, 0.01f) * gauss(std::fabs(d.x), 0.25f, 0.02f) * std::max(0.0f, d.z);
         return Vector3(d.x > 0 ? 0.004f : -0.004f, 0.008f, -0.003f) * mouth;
       }},
      {"mouth_open",
       [=](const Vector3& d) {
         const float jaw = smooth(-0.45f, -0.75f, d.y) * std::max(0.0f, d.z + 0.3f);
         return Vector3(0, -0.018f, -0.004f) * jaw;
       }},
      {"brows_up",
       [=](const Vector3& d) {
         const float brow = gauss(d.y, 0.25f, 0.006f) * std::max(0.0f, d.z - 0.5f);
         return Vector3(0, 0.008f, 0) * brow;
       }},
      {"cheeks_full",
       [=](const Vector3& d) {
         const float cheek = gauss(d.y, -0.25f, 0.03f) * gauss(std::fabs(d.x), 0.6f, 0.05f);
         return Vector3(d.x > 0 ? 0.008f : -0.008f, 0, 0.004f) * cheek;
       }},
      {"jaw_wide",
       [=](const Vector3& d) {
         const float jaw = smooth(-0.3f, -0.8f, d.y) * smooth(0.1f, 0.6f, std::fabs(d.x));
         return Vector3(d.x > 0 ? 0.010f : -0.010f, 0, 0) * jaw;
       }},
      {"nose_long",
       [=](const Vector3& d) {
         const float nose = gauss(d.x, 0, 0.012f) * gauss(d.y, -0.12f, 0.02f) * std::max(0.0f, d.z);
         return Vector3(0, -0.004f, 0.010f) * nose;
       }},
  };
}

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

// Face: skin with brows, eye sockets, lips, in the head's UVs (u = 0.5 the
// front, v from the top of the head).
Image face_texture(const tColour& skin, const tColour& brow, int size, std::uint32_t seed) {
  const float S = float(size);
  Image image(size, size, skin);
  image.grain(0.02f, seed);
  const auto uv_of = [&](float dx, float dy) {  // direction on the face to pixels
    const float u = 0.5f + std::atan2(dx, 1.0f) / Ogre::Math::TWO_PI;
    const float v = std::acos(std::clamp(dy, -1.0f, 1.0f)) / Ogre::Math::PI;
    return Vector2(u * S, v * S);
  };
  const tColour lips = mix(skin, {0.6f, 0.25f, 0.25f, 1}, 0.45f);
  const tColour shadow = shade(skin, 0.8f);
  for (int side = -1; side <= 1; side += 2) {
    const Vector2 eye = uv_of(0.33f * float(side), 0.12f);
    image.fill_disc(eye.x, eye.y, S * 0.028f, shadow);
    const Vector2 b = uv_of(0.33f * float(side), 0.24f);
    image.fill_rect(b.x - S * 0.035f, b.y - S * 0.008f, b.x + S * 0.035f, b.y + S * 0.006f, brow);
  }
  const Vector2 m = uv_of(0, -0.42f);
  image.fill_rect(m.x - S * 0.045f, m.y - S * 0.007f, m.x + S * 0.045f, m.y + S * 0.009f, lips);
  const Vector2 n = uv_of(0, -0.2f);
  image.fill_rect(n.x - S * 0.012f, n.y, n.x + S * 0.012f, n.y + S * 0.01f, shadow);
  return image;
}

// Beard atlas (2 x 2 of the head's UVs at half size): three-day (0,0),
// chin (0.5,0), nice (0,0.5), full (0.5,0.5).
Image beard_texture(int size) {
  const float S = float(size), C = S / 2;
  Image image(size, size, {0.15f, 0.1f, 0.07f, 0});
  const auto region = [&](int cx, int cy, float alpha, auto&& inside) {
    image.paint({0.15f, 0.1f, 0.07f, alpha}, [&](float x, float y) {
      if (x < float(cx) * C || x >= float(cx + 1) * C || y < float(cy) * C ||
          y >= float(cy + 1) * C)
        return false;
      const float u = (x - float(cx) * C) / C, v = (y - float(cy) * C) / C;
      const float lon = (u - 0.5f) * Ogre::Math::TWO_PI,
                  lat = Ogre::Math::HALF_PI - v * Ogre::Math::PI;
      return inside(lon, lat);
    });
  };
  const auto jaw = [](float lon, float lat) {
    return lat < -0.35f && lat > -1.3f && std::fabs(lon) < 1.4f;
  };
  region(0, 0, 0.35f, jaw);
  region(1, 1, 0.9f, [&](float lon, float lat) {
    return jaw(lon, lat) && !(lat > -0.6f && lat < -0.35f && std::fabs(lon) < 0.3f);
  });
  region(0, 1, 0.85f, [](float lon, float lat) {
    return (lat < -0.34f && lat > -0.5f && std::fabs(lon) < 0.35f) ||
           (lat < -0.55f && lat > -1.1f && std::fabs(lon) < 0.18f);
  });
  region(1, 0, 0.85f,
         [](float lon, float lat) { return lat < -0.7f && lat > -1.2f && std::fabs(lon) < 0.3f; });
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
    image.fill_disc(cx, cy, C * 0.42f, iris[k]);
    image.fill_disc(cx, cy, C * 0.18f, {0.03f, 0.03f, 0.03f, 1});
    image.fill_disc(cx - C * 0.1f, cy - C * 0.1f, C * 0.06f, {1, 1, 1, 0.8f});
  }
  return image;
}

Image hair_texture(const tColour& c, int size, std::uint32_t seed) {
  Image image(size, size, c);
  std::uint32_t st = seed * 747796405u + 1u;
  for (int k = 0; k < size * 3; ++k) {
    st = st * 1664525u + 1013904223u;
    const float x = float(st % std::uint32_t(size));
    st = st * 1664525u + 1013904223u;
    const float y = float(st % std::uint32_t(size));
    const float f = (k % 2) ? 1.25f : 0.75f;
    image.fill_rect(x, y, x + 1.5f, y + float(size) * 0.12f, shade(c, f));
  }
  return image;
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
    order_parts(mesh, keeper == 0);
    to_rig_units(mesh);
    report.triangles[mesh.name] = write_mesh(mesh, GROUP, stage.path(meshes + mesh.name));
    stage.text(meshes + (keeper ? "keeper_map.ini" : "player_map.ini"), map_file(mesh));
  }

  // Head: skeleton with the eye and hair bones, shared vertices and poses.
  const tHeadShape shape{
      {0, body.number("head", "centre_above_neck"), body.number("head", "centre_forward")},
      Vector3(body.numbers("head", "radii")[0], body.numbers("head", "radii")[1],
              body.numbers("head", "radii")[2])};
  const Vector3 eye_dir = Vector3(0.33f, 0.12f, 0.94f).normalisedCopy();
  const float eye_r = body.number("head", "eye_radius");
  const Vector3 eye_pos = head_point(shape, eye_dir) - eye_dir * eye_r * 0.9f;
  {
    Ogre::SkeletonPtr head =
        Ogre::SkeletonManager::getSingleton().create("player_head.skeleton", GROUP, true);
    Ogre::Bone* root = head->createBone("head", 0);
    const auto child = [&](const char* name, unsigned short handle, const Vector3& p) {
      Ogre::Bone* b = head->createBone(name, handle);
      root->addChild(b);
      b->setPosition(p * to_rig);
    };
    child("eye_left", 1, eye_pos);
    child("eye_right", 2, Vector3(-eye_pos.x, eye_pos.y, eye_pos.z));
    child("hair", 3, shape.centre);
    head->setBindingPose();
    Ogre::SkeletonSerializer().exportSkeleton(
        head.get(), stage.path("media/skel_info/head/player_head.skeleton"));
    release_manual(head);

    tMesh mesh;
    mesh.name = "player_head.mesh";
    mesh.skeleton = "player_head.skeleton";
    mesh.skinned = true;
    mesh.shared = true;
    tPart& part = mesh.part("head", "head/base");
    const int around = 24, rings = 18;
    std::vector<Vector3> dirs;
    for (int r = 0; r <= rings; ++r) {
      // Down to below the chin; the last rings form the neck.
      const float lat = Ogre::Math::PI * 0.86f * float(r) / float(rings);
      for (int a = 0; a <= around; ++a) {
        const float lon = Ogre::Math::TWO_PI * float(a) / float(around) - Ogre::Math::PI;
        const Vector3 d(std::sin(lat) * std::sin(lon), std::cos(lat),
                        std::sin(lat) * std::cos(lon));
        tVertex v;
        v.position = head_point(shape, d);
        v.uv = {float(a) / float(around), lat / Ogre::Math::PI};
        dirs.push_back(d);
        part.add(v);
      }
    }
    // The neck below the skull, down into the body's neck.
    const float neck_r = body.number("body", "neck_radius") * 0.97f;
    for (float y : {0.02f, -0.04f}) {
      for (int a = 0; a <= around; ++a) {
        const float lon = Ogre::Math::TWO_PI * float(a) / float(around) - Ogre::Math::PI;
        tVertex v;
        v.position = Vector3(std::sin(lon) * neck_r, y, std::cos(lon) * neck_r * 0.95f + 0.005f);
        v.uv = {float(a) / float(around), 0.98f + y * 0.2f};
        dirs.push_back(Vector3(std::sin(lon), -0.2f, std::cos(lon)).normalisedCopy());
        part.add(v);
      }
    }
    const int total_rings = rings + 1 + 2;
    const auto at = [&](int r, int a) { return std::uint32_t(r * (around + 1) + a); };
    for (int r = 0; r + 1 < total_rings; ++r)
      for (int a = 0; a < around; ++a) {
        if (r > 0) part.triangle(at(r, a), at(r + 1, a), at(r, a + 1));
        part.triangle(at(r, a + 1), at(r + 1, a), at(r + 1, a + 1));
      }
    // Normals from the faces (the head is not a plain ellipsoid).
    std::vector<Vector3> normals(part.vertices.size(), Vector3::ZERO);
    for (std::size_t t = 0; t < part.indices.size(); t += 3) {
      const auto i0 = part.indices[t], i1 = part.indices[t + 1], i2 = part.indices[t + 2];
      const Vector3 n = (part.vertices[i1].position - part.vertices[i0].position)
                            .crossProduct(part.vertices[i2].position - part.vertices[i0].position);
      normals[i0] += n;
      normals[i1] += n;
      normals[i2] += n;
    }
    // Seam vertices (u = 0 and 1) and the pole share their normals.
    for (int r = 0; r < total_rings; ++r) {
      const Vector3 sum = normals[at(r, 0)] + normals[at(r, around)];
      normals[at(r, 0)] = normals[at(r, around)] = sum;
    }
    Vector3 pole = Vector3::ZERO;
    for (int a = 0; a <= around; ++a) pole += normals[at(0, a)];
    for (int a = 0; a <= around; ++a) normals[at(0, a)] = pole;
    for (std::size_t i = 0; i < part.vertices.size(); ++i) {
      part.vertices[i].normal = normals[i].normalisedCopy();
      if (normals[i].squaredLength() < 1e-12f) part.vertices[i].normal = dirs[i];
      tWeights().add(0, 1).apply(part.vertices[i]);
    }
    // Drop the degenerate triangles at the top pole ring (r = 0 row shares one point).
    for (const tPoseShape& ps : head_poses()) {
      tPose pose{ps.name, {}};
      for (std::size_t i = 0; i < dirs.size(); ++i) {
        const Vector3 o = ps.offset(dirs[i]) * to_rig;
        if (o.squaredLength() > 1e-10f) pose.offsets.push_back({std::uint32_t(i), o});
      }
      mesh.poses.push_back(pose);
    }
    to_rig_units(mesh);
    report.triangles[mesh.name] = write_mesh(mesh, GROUP, stage.path(meshes + mesh.name));
  }
  {
    tMesh eye;
    eye.name = "player_eye.mesh";
    tPart& p = eye.part("eye", "eye/base");
    add_sphere(p, Vector3::ZERO, Vector3(eye_r * to_rig), 12, 8);
    // Planar UVs from the front into the first 2 x 2 cell.
    for (tVertex& v : p.vertices) {
      const Vector3 d = v.position / (eye_r * to_rig);
      v.uv = {0.25f + 0.22f * d.x, 0.25f - 0.22f * d.y};
    }
    report.triangles[eye.name] = write_mesh(eye, GROUP, stage.path(meshes + eye.name));
  }
  // Hair styles: shells over the skull, origin at the head's "hair" bone.
  for (const std::string& sec : body.section_order()) {
    if (sec.rfind("hair ", 0) != 0) continue;
    const std::string name = sec.substr(5);
    const float thick = body.number(sec, "thickness");
    const float down_back =
        body.number(sec, "down_back");  // lowest latitude at the back (radians below the equator)
    const float down_front = body.number(sec, "down_front");  // at the forehead
    const float down_side = body.number(sec, "down_side");
    tMesh hair;
    hair.name = name + ".mesh";
    tPart& p = hair.part("hair", "player/base_hair");
    const int around = 20, rings = 9;
    for (int r = 0; r <= rings; ++r)
      for (int a = 0; a <= around; ++a) {
        const float lon = Ogre::Math::TWO_PI * float(a) / float(around) - Ogre::Math::PI;
        // Where the hair line lies at this longitude.
        const float front = std::max(0.0f, std::cos(lon)), back = std::max(0.0f, -std::cos(lon));
        const float side = std::fabs(std::sin(lon));
        const float low = (front * down_front + back * down_back + side * down_side) /
                          std::max(1e-3f, front + back + side);
        const float lat_top = Ogre::Math::HALF_PI;
        const float lat = lat_top - (lat_top + low) * float(r) / float(rings);
        const Vector3 d(std::cos(lat) * std::sin(lon), std::sin(lat),
                        std::cos(lat) * std::cos(lon));
        tVertex v;
        const Vector3 surface = head_point(shape, d) - shape.centre;
        v.position = (surface + d * thick) * to_rig;
        v.normal = d;
        v.uv = {float(a) / float(around), float(r) / float(rings)};
        p.add(v);
      }
    const auto at = [&](int r, int a) { return std::uint32_t(r * (around + 1) + a); };
    for (int r = 0; r < rings; ++r)
      for (int a = 0; a < around; ++a) {
        if (r > 0) p.triangle(at(r, a), at(r + 1, a), at(r, a + 1));
        p.triangle(at(r, a + 1), at(r + 1, a), at(r + 1, a + 1));
      }
    orient(p);
    report.triangles[hair.name] = write_mesh(hair, GROUP, stage.path(meshes + hair.name));
  }

  // Body textures.
  const int face = static_cast<int>(body.number("textures", "face_size"));
  stage.texture("player", "eyes.png", eye_texture(128));
  stage.texture("player", "beard.png", beard_texture(face));
  stage.texture("player", "transparent.png", Image(8, 8, {0, 0, 0, 0}));
  {
    // Fabric normal maps: a flat normal with a fine weave.
    for (const char* name : {"normal_trikot.png", "normal_trikot_goal.png"}) {
      Image n(256, 256, {0.5f, 0.5f, 1.0f, 1});
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          const float w = 0.06f * std::sin(float(x) * 1.6f) * std::sin(float(y) * 1.6f);
          n.set(x, y, {0.5f + w, 0.5f - w, 0.97f, 1});
        }
      stage.texture("player", name, n);
    }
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
    // u runs around the shoe (0.25 the top, 0.75 the sole), v from heel to toe.
    Image shoes(128, 64, {0.12f, 0.12f, 0.14f, 1});
    shoes.fill_rect(78, 0, 114, 64, {0.92f, 0.92f, 0.9f, 1});  // sole
    shoes.fill_rect(6, 14, 14, 50, {0.9f, 0.45f, 0.1f, 1});    // side flashes
    shoes.fill_rect(50, 14, 58, 50, {0.9f, 0.45f, 0.1f, 1});
    shoes.fill_rect(0, 58, 128, 64, {0.3f, 0.3f, 0.33f, 1});  // toe cap
    stage.texture("player", "shoes.png", shoes);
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
