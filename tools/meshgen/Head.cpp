// The players' head: one skull with the eye and hair bones, its head
// shapes and expressions as poses of the shared vertices, the eyes and the
// hair styles. Sizes in display metres; the head frame's origin is the
// body's "Neck" bone.
#include "Curves.h"
#include "Generators.h"
#include "Looks.h"
#include "MeshBuilder.h"
#include "Surface.h"

#include <OgreBone.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <tuple>

namespace meshgen {

namespace {

using Ogre::Vector2;
using Ogre::Vector3;

struct tHeadShape {
  Vector3 centre;  // of the skull
  Vector3 radii;
  float neck_radius;
};

// Longitude of a direction (0 the face, +-pi the back) and its angle down
// from the crown.
float longitude(const Vector3& d) {
  return std::atan2(d.x, d.z);
}
float polar(const Vector3& d) {
  return std::acos(std::clamp(d.y, -1.0f, 1.0f));
}
Vector3 direction(float phi, float lon) {
  return {std::sin(phi) * std::sin(lon), std::cos(phi), std::sin(phi) * std::cos(lon)};
}

// The skull and the face for the unit direction d (before poses): jaw and
// chin, brow, eye sockets, nose, lips, cheekbones and ears.
Vector3 face_point(const tHeadShape& s, const Vector3& d) {
  // The cranium is lower and rounder than the face is long.
  const Vector3 radii(s.radii.x * (1.0f + 0.05f * gauss(d.y, 0.55f, 0.08f)),
                      s.radii.y * (d.y > 0 ? 0.9f : 1.0f), s.radii.z);
  Vector3 p = s.centre + d * radii;
  const float front = std::max(0.0f, d.z);
  const float ax = std::fabs(d.x);
  const float side = d.x > 0 ? 1.0f : -1.0f;
  // Below the eyes the face narrows to the chin, less at the jaw's angles;
  // the chin comes forward.
  const float low = smooth(0.0f, -0.8f, d.y);
  p.x *= 1.0f - low * (0.06f + 0.2f * front * front);
  p.z += s.radii.z * 0.08f * low * front;
  // The jaw's angles under the ears.
  p.x += side * 0.008f * gauss(d.y, -0.55f, 0.025f) * gauss(d.z, 0.08f, 0.1f);
  // Flatter sides of the skull and a flatter face; a rounder crown.
  p.x *= 1.0f - 0.05f * smooth(0.3f, 0.9f, ax) * smooth(-0.3f, 0.4f, d.y);
  p.z -= 0.01f * front * front * smooth(0.55f, 0.1f, ax) * smooth(-0.7f, -0.2f, d.y);
  // The back of the skull, fuller above the neck.
  p.z -= 0.008f * smooth(0.3f, 0.9f, -d.z) * gauss(d.y, 0.1f, 0.08f);
  // Forehead and brow ridge over both eyes, the sockets under it.
  p.z += 0.006f * gauss(d.y, 0.24f, 0.004f) * smooth(0.55f, 0.3f, ax) * front;
  for (float sx : {-1.0f, 1.0f}) {
    // An almond under the brow, deep enough for the eyeball to show; the
    // upper lid comes down over the top of the iris, so the opening is
    // flatter above the eye's middle than below it.
    const float ex = (d.x - 0.33f * sx) / 0.17f, ey = (d.y - 0.1f) / (d.y > 0.1f ? 0.024f : 0.045f);
    const float almond = smooth(1.0f, 0.35f, ex * ex + ey * ey);
    p.z -= 0.009f * almond * front;
    // The upper lid's fold standing over the eye's top.
    p.z += 0.002f * gauss(d.x, 0.33f * sx, 0.012f) * gauss(d.y, 0.14f, 0.0003f) * front;
  }
  // The bridge between the eyes set back under the brow, the nose rising
  // to its tip, the wings beside it and the groove over the lip. The ridge
  // is rounded across and broadens down to the tip, a soft ball.
  const float ridge_w = 0.008f + 0.012f * smooth(0.1f, -0.25f, d.y);
  const float ridge =
      gauss(d.x, 0, ridge_w) * smooth(0.09f, -0.14f, d.y) * smooth(-0.34f, -0.26f, d.y);
  p.z += 0.018f * ridge * front;
  p.z -= 0.003f * gauss(d.x, 0, 0.01f) * gauss(d.y, 0.16f, 0.003f) * front;    // the root
  p.z += 0.009f * gauss(d.x, 0, 0.02f) * gauss(d.y, -0.255f, 0.008f) * front;  // the tip
  const float wings = gauss(ax, 0.1f, 0.003f) * gauss(d.y, -0.27f, 0.003f);
  p.z += 0.01f * wings * front;
  p.x += side * 0.005f * wings * front;
  // Under the tip the nostrils turn in to the lip.
  p.z -= 0.003f * gauss(ax, 0.05f, 0.0012f) * gauss(d.y, -0.305f, 0.0006f) * front;
  p.z -= 0.003f * gauss(d.x, 0, 0.0006f) * gauss(d.y, -0.34f, 0.001f) * front;
  // Lips as wide as a person's and the mouth's line between them, the
  // corners set in, the dip under the lower lip, the chin's point.
  p.z += 0.005f * gauss(d.y, -0.375f, 0.0012f) * gauss(d.x, 0, 0.05f) * front;
  p.z -= 0.004f * gauss(d.y, -0.405f, 0.0004f) * gauss(d.x, 0, 0.09f) * front;
  p.z += 0.006f * gauss(d.y, -0.44f, 0.0015f) * gauss(d.x, 0, 0.045f) * front;
  p.z -= 0.003f * gauss(ax, 0.33f, 0.002f) * gauss(d.y, -0.41f, 0.002f) * front;
  p.z -= 0.004f * gauss(d.y, -0.52f, 0.002f) * gauss(d.x, 0, 0.03f) * front;
  p.z += 0.008f * gauss(d.y, -0.68f, 0.01f) * gauss(d.x, 0, 0.025f) * front;
  // Cheekbones.
  p.x += side * 0.005f * gauss(ax, 0.6f, 0.02f) * gauss(d.y, -0.02f, 0.01f) * front;
  // Ears: a shell standing out behind the jaw, its rim farther out than
  // where it joins the head, a hollow inside.
  const float lon = std::fabs(longitude(d));
  const float eu = (lon - 1.62f) / 0.2f, ev = (d.y + 0.02f) / 0.2f;
  const float shell = smooth(1.0f, 0.55f, eu * eu + ev * ev);
  if (shell > 0) {
    const float out = 0.004f + 0.011f * smooth(-1.0f, 0.9f, eu) -
                      0.005f * gauss(eu, 0.1f, 0.15f) * gauss(ev, -0.1f, 0.2f);
    p.x += side * out * shell;
    p.z -= 0.006f * shell * smooth(-0.5f, 1.0f, eu);
  }
  return p;
}

// Heights where the neck meets the head: under the jaw, beside it, at the
// nape.
float neck_top(const tHeadShape& s, float lon) {
  const float c = std::cos(lon);
  return s.centre.y - 0.09f + 0.022f * smooth(0.9f, -0.2f, c) + 0.008f * std::max(0.0f, -c);
}

// The neck's ring at height y: narrower than deep under the head, round
// where it goes into the body's neck.
Vector3 neck_point(const tHeadShape& s, float lon, float y, float wide, float deep) {
  const float r = s.neck_radius;
  return {std::sin(lon) * r * wide, y, std::cos(lon) * r * deep + 0.004f};
}

// The head's surface point for the unit direction d (before poses): the
// skull and the face down to the jaw's line; below it the underside of the
// jaw and the nape, which run into the neck.
Vector3 head_point(const tHeadShape& s, const Vector3& d) {
  const float lon = longitude(d), phi = polar(d);
  const float edge = jaw_polar(lon);
  if (phi <= edge) return face_point(s, d);
  const float t = std::min(1.0f, (phi - edge) / (Ogre::Math::PI - edge));
  const Vector3 e = face_point(s, direction(edge, lon));
  const Vector3 q = neck_point(s, lon, std::min(neck_top(s, lon), e.y - 0.004f), 0.86f, 0.96f);
  // The jaw's underside stays level at first, then turns down the throat.
  Vector3 p = e + (q - e) * t;
  p.y -= 0.006f * std::sin(Ogre::Math::PI * t) * std::max(0.0f, std::cos(lon));
  return p;
}

struct tPoseShape {
  std::string name;
  std::function<Vector3(const Vector3& d)> offset;  // display metres, by direction
};

Vector3 outward(const Vector3& d, float amount) {
  return Vector3(d.x > 0 ? amount : -amount, 0, 0);
}

// The head shapes (jaw, chin, nose, brow, ears, skull, face) and the
// expressions, each an offset of the surface by direction.
std::vector<tPoseShape> head_poses() {
  const auto front = [](const Vector3& d) { return std::max(0.0f, d.z); };
  const auto jaw = [](const Vector3& d) {
    return smooth(-0.25f, -0.7f, d.y) * smooth(0.15f, 0.6f, std::fabs(d.x));
  };
  const auto chin = [=](const Vector3& d) {
    return smooth(-0.5f, -0.75f, d.y) * gauss(d.x, 0, 0.06f) * front(d);
  };
  const auto nose = [=](const Vector3& d) {
    return gauss(d.x, 0, 0.01f) * gauss(d.y, -0.12f, 0.03f) * front(d);
  };
  const auto brow = [=](const Vector3& d) {
    return gauss(d.y, 0.23f, 0.006f) * smooth(0.6f, 0.3f, std::fabs(d.x)) * front(d);
  };
  const auto ears = [](const Vector3& d) {
    return smooth(0.8f, 0.95f, std::fabs(d.x)) * gauss(d.y, -0.02f, 0.025f) *
           gauss(d.z, -0.06f, 0.03f);
  };
  const auto lower = [](const Vector3& d) { return smooth(-0.15f, -0.8f, d.y); };
  return {
      // Expressions.
      {"smile",
       [=](const Vector3& d) {
         const float mouth = gauss(d.y, -0.4f, 0.006f) * gauss(std::fabs(d.x), 0.2f, 0.015f);
         return Vector3(d.x > 0 ? 0.004f : -0.004f, 0.007f, -0.003f) * mouth * front(d);
       }},
      {"mouth_open",
       [=](const Vector3& d) {
         return Vector3(0, -0.016f, -0.003f) * smooth(-0.42f, -0.6f, d.y) *
                std::max(0.0f, d.z + 0.3f);
       }},
      {"brows_up", [=](const Vector3& d) { return Vector3(0, 0.007f, 0) * brow(d); }},
      {"cheeks_full",
       [=](const Vector3& d) {
         const float cheek = gauss(d.y, -0.25f, 0.03f) * gauss(std::fabs(d.x), 0.6f, 0.05f);
         return (outward(d, 0.007f) + Vector3(0, 0, 0.004f)) * cheek;
       }},
      {"jaw_wide", [=](const Vector3& d) { return outward(d, 0.009f) * jaw(d); }},
      {"nose_long", [=](const Vector3& d) { return Vector3(0, -0.004f, 0.009f) * nose(d); }},
      // Head shapes.
      {"shape_jaw_square",
       [=](const Vector3& d) {
         return (outward(d, 0.012f) + Vector3(0, -0.004f, 0)) * jaw(d) *
                smooth(-0.85f, -0.55f, d.y);
       }},
      {"shape_jaw_narrow", [=](const Vector3& d) { return outward(d, -0.011f) * jaw(d); }},
      {"shape_chin_long", [=](const Vector3& d) { return Vector3(0, -0.014f, 0.003f) * chin(d); }},
      {"shape_chin_strong",
       [=](const Vector3& d) { return Vector3(0, -0.004f, 0.012f) * chin(d); }},
      {"shape_nose_broad",
       [=](const Vector3& d) {
         const float wings = gauss(std::fabs(d.x), 0.1f, 0.006f) * gauss(d.y, -0.24f, 0.006f);
         return (outward(d, 0.006f) + Vector3(0, 0, 0.005f)) * wings * front(d) +
                Vector3(0, 0, -0.004f) * nose(d);
       }},
      {"shape_nose_hooked",
       [=](const Vector3& d) {
         const float bridge = gauss(d.x, 0, 0.006f) * gauss(d.y, -0.05f, 0.006f) * front(d);
         return Vector3(0, 0, 0.009f) * bridge + Vector3(0, -0.004f, 0) * nose(d);
       }},
      {"shape_brow_heavy", [=](const Vector3& d) { return Vector3(0, -0.003f, 0.009f) * brow(d); }},
      {"shape_ears_out",
       [=](const Vector3& d) { return (outward(d, 0.007f) + Vector3(0, 0, 0.003f)) * ears(d); }},
      {"shape_skull_long",
       [=](const Vector3& d) {
         return Vector3(0, 0.004f * smooth(0.2f, 0.9f, d.y), -0.01f) * smooth(0.1f, 0.8f, -d.z) *
                smooth(-0.6f, 0.0f, d.y);
       }},
      {"shape_face_long",
       [=](const Vector3& d) {
         return Vector3(0, -0.013f, 0) * lower(d) * std::max(0.0f, d.z + 0.2f);
       }},
      {"shape_cheeks_high",
       [=](const Vector3& d) {
         const float bone = gauss(std::fabs(d.x), 0.58f, 0.02f) * gauss(d.y, 0.0f, 0.012f);
         return (outward(d, 0.008f) + Vector3(0, 0.002f, 0.003f)) * bone * front(d);
       }},
      {"shape_head_round",
       [=](const Vector3& d) {
         return outward(d, 0.005f) * smooth(0.2f, 0.9f, std::fabs(d.x)) * smooth(-0.6f, 0.1f, d.y) +
                Vector3(0, -0.006f, 0) * smooth(0.6f, 1.0f, d.y);
       }},
  };
}

// Longitude and latitude of a grid point, denser over the face (the front
// and the band of the eyes, nose and mouth) than at the back and the crown.
float warp_lon(float t) {
  const float lon = Ogre::Math::PI * (2 * t - 1);
  return lon - 0.5f * std::sin(lon);
}
float warp_lat(float t, float reach) {
  const float lat = reach * t;
  const float mid = Ogre::Math::HALF_PI * 1.05f;
  return lat - 0.28f * std::sin(2 * (lat - mid)) * smooth(0.0f, 0.3f, lat);
}

void build_head_mesh(const tHeadShape& shape, float to_rig, tMesh& mesh) {
  tPart& part = mesh.part("head", "head/base");
  // Fine enough over the face for the lids' edges and the lips.
  const int around = 80, rings = 56;
  std::vector<Vector3> dirs;
  for (int r = 0; r <= rings; ++r) {
    // Down under the chin and the nape; the last rings are the top of the
    // neck.
    const float lat = warp_lat(float(r) / float(rings), Ogre::Math::PI * 0.97f);
    for (int a = 0; a <= around; ++a) {
      const float lon = warp_lon(float(a) / float(around));
      const Vector3 d = direction(lat, lon);
      tVertex v;
      v.position = head_point(shape, d);
      v.uv = {0.5f + lon / Ogre::Math::TWO_PI, lat / Ogre::Math::PI};
      dirs.push_back(d);
      part.add(v);
    }
  }
  // The neck below the head, down into the body's neck and collar.
  for (const auto& [y, wide, deep] :
       {std::tuple{0.02f, 0.9f, 0.98f}, std::tuple{-0.05f, 1.04f, 1.03f}}) {
    for (int a = 0; a <= around; ++a) {
      const float lon = warp_lon(float(a) / float(around));
      tVertex v;
      v.position = neck_point(shape, lon, y, wide, deep);
      v.uv = {0.5f + lon / Ogre::Math::TWO_PI, 0.98f + y * 0.2f};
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
  smooth_normals(part);
  for (std::size_t i = 0; i < part.vertices.size(); ++i) {
    if (part.vertices[i].normal.squaredLength() < 0.5f) part.vertices[i].normal = dirs[i];
    tWeights().add(0, 1).apply(part.vertices[i]);
  }
  for (const tPoseShape& ps : head_poses()) {
    tPose pose{ps.name, {}};
    for (std::size_t i = 0; i < dirs.size(); ++i) {
      const Vector3 o = ps.offset(dirs[i]) * to_rig;
      if (o.squaredLength() > 1e-10f) pose.offsets.push_back({std::uint32_t(i), o});
    }
    mesh.poses.push_back(pose);
  }
  // The vertex numbers stay (the poses use them); only the triangles are
  // ordered.
  add_lods(part, {0.24f, 0.035f});
  optimise_order(part, false);
}

// A hair style: a shell over the scalp down to its hair line (heights of
// the line over the forehead, at the sideburns and at the nape, as the
// head's direction's height), how thick on the crown; its curls, a flat
// top, a side parting, a tail tied at the back, extra volume.
struct tHairStyle {
  float thickness, front, sideburn, nape;
  float curls = 0, flat_top = 0, parting = 0, tail = 0, volume = 0;
};

tHairStyle read_style(const Config& body, const std::string& sec) {
  const auto opt = [&](const char* key) {
    return body.section(sec).count(key) ? body.number(sec, key) : 0.0f;
  };
  tHairStyle s{body.number(sec, "thickness"), body.number(sec, "front"),
               body.number(sec, "sideburn"), body.number(sec, "nape")};
  s.curls = opt("curls");
  s.flat_top = opt("flat_top");
  s.parting = opt("parting");
  s.tail = opt("tail");
  s.volume = opt("volume");
  return s;
}

// The hair line's angle down from the crown at a longitude: over the
// forehead, back at the temples, down the sideburns in front of the ear,
// up over the ear and down behind it to the nape.
float hair_line(const tHairStyle& style, float lon) {
  const float a = std::fabs(lon);
  const float points[][2] = {{0.0f, style.front},
                             {0.5f, style.front - 0.02f},
                             {0.85f, style.front + 0.1f},
                             {1.08f, std::max(style.sideburn + 0.25f, 0.3f)},
                             {1.28f, style.sideburn},
                             {1.42f, 0.24f},
                             {1.82f, 0.22f},
                             {2.1f, style.nape + 0.25f},
                             {2.5f, style.nape},
                             {Ogre::Math::PI, style.nape}};
  float h = style.nape;
  for (std::size_t k = 0; k + 1 < std::size(points); ++k)
    if (a >= points[k][0] && a <= points[k + 1][0]) {
      const float t = smooth(points[k][0], points[k + 1][0], a);
      h = points[k][1] + (points[k + 1][1] - points[k][1]) * t;
    }
  return std::acos(std::clamp(h, -0.95f, 0.99f));
}

// The grid of a hair shell: curls need a few more points each way.
int hair_around(const tHairStyle& style) {
  return style.curls > 0 ? 72 : 56;
}
int hair_rings(const tHairStyle& style) {
  return style.curls > 0 ? 24 : 20;
}

// Curls as lumps about 3 cm across over the head, from 0 between them to 1
// on their tops (d: the head's direction).
float curl_lumps(const Vector3& d) {
  const Vector3 q = d * 16.0f;
  const float a = std::sin(q.x + 1.3f * std::sin(q.y * 0.7f)),
              b = std::sin(q.y + 1.1f * std::sin(q.z * 0.8f)),
              c = std::sin(q.z + 1.2f * std::sin(q.x * 0.9f));
  const float l = a * b * c;
  return l * l * (3.0f - 2.0f * std::fabs(l));
}

void build_hair(const tHeadShape& shape, const tHairStyle& style, tPart& p) {
  const int around = hair_around(style), rings = hair_rings(style);
  for (int r = 0; r <= rings; ++r)
    for (int a = 0; a <= around; ++a) {
      const float lon = Ogre::Math::TWO_PI * float(a) / float(around) - Ogre::Math::PI;
      const float t = float(r) / float(rings);
      // Denser towards the hair line, where the shell thins out.
      const float phi = hair_line(style, lon) * (1.0f - (1.0f - t) * (1.0f - t));
      const Vector3 d = direction(phi, lon);
      // Thick on the crown, thinning to nothing at the hair line.
      float thick = style.thickness * (0.15f + 0.85f * smooth(1.0f, 0.55f, t)) +
                    style.volume * smooth(-0.2f, 0.6f, d.y) * smooth(1.0f, 0.5f, t);
      if (style.curls > 0)
        // The lumps fade towards the hair line and at the crown's point,
        // where the shell's cells are too narrow to carry them.
        thick +=
            style.curls * (smooth(1.0f, 0.6f, t) * 0.3f +
                           smooth(0.85f, 0.5f, t) * smooth(0.0f, 0.2f, t) * 0.7f * curl_lumps(d));
      if (style.parting > 0)  // a groove on the left, the hair swept over
        thick *= 1.0f - 0.7f * gauss(lon, 0.55f, 0.01f) * smooth(0.2f, 0.6f, d.y) +
                 0.25f * smooth(0.55f, 0.0f, lon) * smooth(0.1f, 0.7f, d.y);
      // Out along the skull's normal (of its ellipsoid).
      const Vector3 n = (d / shape.radii).normalisedCopy();
      tVertex v;
      Vector3 surface = head_point(shape, d) - shape.centre + n * (thick + 0.0015f);
      if (style.flat_top > 0) {  // cut flat above a height
        const float top = shape.radii.y * 0.86f + style.flat_top;
        surface.y = std::min(surface.y, top + (surface.y - top) * 0.1f);
      }
      v.position = surface;
      v.normal = n;
      v.uv = {float(a) / float(around), t};
      p.add(v);
    }
  const auto at = [&](int r, int a) { return std::uint32_t(r * (around + 1) + a); };
  for (int r = 0; r < rings; ++r)
    for (int a = 0; a < around; ++a) {
      if (r > 0) p.triangle(at(r, a), at(r + 1, a), at(r, a + 1));
      p.triangle(at(r, a + 1), at(r + 1, a), at(r + 1, a + 1));
    }
  if (style.tail > 0) {
    // A tail tied at the back of the head, hanging down to the neck.
    const Vector3 root = head_point(shape, Vector3(0, -0.1f, -1).normalisedCopy()) - shape.centre;
    const int n = 8, segs = 6;
    const auto first = std::uint32_t(p.vertices.size());
    for (int k = 0; k <= segs; ++k) {
      const float s = float(k) / float(segs);
      const Vector3 c = root + Vector3(0, -style.tail * s, -0.02f - 0.02f * std::sin(s * 2.5f));
      const float radius = (k == 0 ? 0.014f : 0.02f) * (1.0f - 0.6f * s * s) + 0.003f;
      for (int a = 0; a <= n; ++a) {
        const float ang = Ogre::Math::TWO_PI * float(a) / float(n);
        tVertex v;
        v.normal = Vector3(std::cos(ang), 0, std::sin(ang));
        v.position = c + v.normal * radius;
        v.uv = {float(a) / float(n), s};
        p.add(v);
      }
    }
    for (int k = 0; k < segs; ++k)
      for (int a = 0; a < n; ++a) {
        const auto q = [&](int kk, int aa) { return first + std::uint32_t(kk * (n + 1) + aa); };
        p.quad(q(k, a), q(k, a + 1), q(k + 1, a + 1), q(k + 1, a));
      }
  }
  orient(p);
  smooth_normals(p);
}

}  // namespace

void make_heads(const Config& body, float to_rig, Stage& stage, tReport& report) {
  const std::string meshes = "media/meshes/player/";
  const auto to_rig_units = [&](tMesh& mesh) {
    for (tPart& p : mesh.parts)
      for (tVertex& v : p.vertices) v.position *= to_rig;
  };
  const tHeadShape shape{
      {0, body.number("head", "centre_above_neck"), body.number("head", "centre_forward")},
      Vector3(body.numbers("head", "radii")[0], body.numbers("head", "radii")[1],
              body.numbers("head", "radii")[2]),
      body.number("body", "neck_radius")};
  const Vector3 eye_dir = Vector3(0.33f, 0.11f, 0.94f).normalisedCopy();
  const float eye_r = body.number("head", "eye_radius");
  // The eyeball sits in its socket with its front near the lids.
  const Vector3 eye_pos = head_point(shape, eye_dir) + eye_dir * (0.0065f - eye_r * 0.85f);
  const std::vector<float> far_shares = {0.45f, 0.07f};
  const std::vector<float> distances = {8.0f, 20.0f};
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
    build_head_mesh(shape, to_rig, mesh);
    mesh.lod_distances = distances;
    to_rig_units(mesh);
    report.triangles[mesh.name] = write_mesh(mesh, GROUP, stage.path(meshes + mesh.name));
    for (std::size_t l = 1; l <= distances.size(); ++l)
      report.triangles[mesh.name + " lod " + std::to_string(l)] = mesh.triangles(l);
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
    add_lods(p, {0.5f, 0.2f}, 1.0f);
    eye.lod_distances = distances;
    report.triangles[eye.name] = write_mesh(eye, GROUP, stage.path(meshes + eye.name));
  }
  stage.texture("player", "normal_face.png", face_normals(512));
  stage.texture("player", "normal_hair.png", hair_normals(256));
  // Hair styles: shells over the skull, origin at the head's "hair" bone.
  for (const std::string& sec : body.section_order()) {
    if (sec.rfind("hair ", 0) != 0) continue;
    tMesh hair;
    hair.name = sec.substr(5) + ".mesh";
    tPart& p = hair.part("hair", "player/base_hair");
    const tHairStyle style = read_style(body, sec);
    build_hair(shape, style, p);
    // A denser shell keeps the far levels' triangles of the others.
    const float denser = float(hair_around(style) * hair_rings(style)) / float(56 * 20);
    add_lods(p, {far_shares[0] / denser, far_shares[1] / denser});
    optimise_order(p, true);
    hair.lod_distances = distances;
    to_rig_units(hair);
    report.triangles[hair.name] = write_mesh(hair, GROUP, stage.path(meshes + hair.name));
    for (std::size_t l = 1; l <= distances.size(); ++l)
      report.triangles[hair.name + " lod " + std::to_string(l)] = hair.triangles(l);
  }
}

}  // namespace meshgen
