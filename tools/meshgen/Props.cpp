// The ball, the floor markers, the fans and the podium.
#include "Generators.h"
#include "MeshBuilder.h"

#include <cmath>
#include <sstream>

namespace meshgen {

namespace {

using Ogre::Vector2;
using Ogre::Vector3;

std::vector<tColour> colours(const Config& c, const std::string& section, const std::string& key) {
  std::vector<tColour> out;
  std::istringstream in(c.text(section, key));
  for (std::string word; in >> word;) out.push_back(parse_colour(word));
  return out;
}

// The ball's panels over longitude (u) and latitude (v): three curved
// bands around the ball in the accent colours on the base colour.
Image ball_texture(const tColour& base, const std::vector<tColour>& accents) {
  const int w = 512, h = 256;
  Image image(w, h, base);
  image.paint(accents[0], [&](float x, float y) {
    const float lon = x / float(w) * Ogre::Math::TWO_PI,
                lat = (y / float(h) - 0.5f) * Ogre::Math::PI;
    return std::fabs(lat - 0.45f * std::sin(2 * lon)) < 0.16f;
  });
  image.paint(accents[1 % accents.size()], [&](float x, float y) {
    const float lon = x / float(w) * Ogre::Math::TWO_PI,
                lat = (y / float(h) - 0.5f) * Ogre::Math::PI;
    return std::fabs(lat + 0.45f * std::sin(2 * lon + 1.6f)) < 0.07f;
  });
  // Seams.
  image.paint({0.1f, 0.1f, 0.1f, 0.8f}, [&](float x, float y) {
    const float lon = x / float(w) * Ogre::Math::TWO_PI,
                lat = (y / float(h) - 0.5f) * Ogre::Math::PI;
    const float d = std::fabs(lat - 0.45f * std::sin(2 * lon));
    return std::fabs(d - 0.16f) < 0.012f || std::fabs(std::sin(lon * 3)) < 0.01f;
  });
  image.grain(0.02f, 11);
  return image;
}

}  // namespace

void make_common(Stage& stage) {
  stage.texture("common", "white.png", Image(8, 8, {1, 1, 1, 1}));
  Image grid(128, 128, {0.35f, 0.38f, 0.4f, 1});
  grid.fill_rect(0, 0, 128, 2, {0.9f, 0.9f, 0.9f, 1});
  grid.fill_rect(0, 0, 2, 128, {0.9f, 0.9f, 0.9f, 1});
  stage.texture("common", "grid.png", grid);
  // A soft round shadow and a ring, white on transparent.
  Image shadow(64, 64, {0, 0, 0, 0});
  shadow.paint({0, 0, 0, 0.12f}, [](float x, float y) { return std::hypot(x - 32, y - 32) < 31; });
  shadow.paint({0, 0, 0, 0.2f}, [](float x, float y) { return std::hypot(x - 32, y - 32) < 26; });
  shadow.paint({0, 0, 0, 0.3f}, [](float x, float y) { return std::hypot(x - 32, y - 32) < 20; });
  stage.texture("common", "shadow.png", shadow);
  Image ring(128, 128, {1, 1, 1, 0});
  ring.paint({1, 1, 1, 1}, [](float x, float y) {
    const float r = std::hypot(x - 64, y - 64);
    return r > 50 && r < 62;
  });
  stage.texture("common", "ring.png", ring);
}

void make_ball(const Config& c, Stage& stage, tReport& report) {
  tMesh ball;
  ball.name = "ball.mesh";
  tPart& part = ball.part("ball", "ball/panels");
  const float r = c.number("ball", "circumference") / Ogre::Math::TWO_PI;
  add_sphere(part, Vector3::ZERO, Vector3(r), 24, 16);
  report.triangles[ball.name] = write_mesh(ball, GROUP, stage.path("media/meshes/ball/ball.mesh"));
  stage.texture("ball", "ball.png",
                ball_texture(parse_colour(c.text("ball", "base")), colours(c, "ball", "accents")));

  // The selection ring on the floor, radius 1, and the arrow above a player.
  tMesh ring;
  ring.name = "player_select.mesh";
  tPart& rp = ring.part("ring", "markers/select_ring");
  const int n = 32;
  const float inner = c.number("markers", "ring_inner"), outer = 1.0f;
  for (int i = 0; i <= n; ++i) {
    const float a = Ogre::Math::TWO_PI * float(i) / float(n);
    const Vector3 d(std::sin(a), 0, std::cos(a));
    tVertex v;
    v.normal = Vector3::UNIT_Y;
    // Planar UVs: the ring texture lies under the ring.
    v.position = d * inner + Vector3(0, 0.01f, 0);
    v.uv = {0.5f + 0.5f * v.position.x, 0.5f + 0.5f * v.position.z};
    rp.add(v);
    v.position = d * outer + Vector3(0, 0.01f, 0);
    v.uv = {0.5f + 0.5f * v.position.x, 0.5f + 0.5f * v.position.z};
    rp.add(v);
  }
  for (int i = 0; i < n; ++i) {
    const auto a = std::uint32_t(2 * i);
    rp.quad(a, a + 1, a + 3, a + 2);
  }
  report.triangles[ring.name] =
      write_mesh(ring, GROUP, stage.path("media/meshes/common/player_select.mesh"));

  tMesh arrow;
  arrow.name = "arrow.mesh";
  tPart& ap = arrow.part("arrow", "markers/arrow");
  // A four-sided arrow pointing down, its tip at the origin.
  const Vector3 tip(0, 0, 0);
  const float head = 0.25f, shaft = 0.1f, length = 0.6f;
  for (int k = 0; k < 4; ++k) {
    const float a0 = Ogre::Math::HALF_PI * float(k), a1 = a0 + Ogre::Math::HALF_PI;
    const Vector3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    const auto face = [&](Vector3 p, Vector3 q, Vector3 s) {
      tVertex v;
      v.normal = (q - p).crossProduct(s - p).normalisedCopy();
      v.uv = {0.5f, 0.5f};
      v.position = p;
      const auto i0 = ap.add(v);
      v.position = q;
      const auto i1 = ap.add(v);
      v.position = s;
      const auto i2 = ap.add(v);
      ap.triangle(i0, i1, i2);
    };
    face(tip, d1 * head + Vector3(0, head, 0), d0 * head + Vector3(0, head, 0));
    face(d0 * head + Vector3(0, head, 0), d1 * head + Vector3(0, head, 0),
         d1 * shaft + Vector3(0, head, 0));
    face(d0 * head + Vector3(0, head, 0), d1 * shaft + Vector3(0, head, 0),
         d0 * shaft + Vector3(0, head, 0));
    face(d0 * shaft + Vector3(0, head, 0), d1 * shaft + Vector3(0, head, 0),
         d1 * shaft + Vector3(0, length, 0));
    face(d0 * shaft + Vector3(0, head, 0), d1 * shaft + Vector3(0, length, 0),
         d0 * shaft + Vector3(0, length, 0));
  }
  {
    tVertex v;
    v.normal = Vector3::UNIT_Y;
    v.uv = {0.5f, 0.5f};
    std::uint32_t cap[4];
    for (int k = 0; k < 4; ++k) {
      const float a = Ogre::Math::HALF_PI * float(k);
      v.position = Vector3(std::sin(a), 0, std::cos(a)) * shaft + Vector3(0, length, 0);
      cap[k] = ap.add(v);
    }
    ap.quad(cap[0], cap[1], cap[2], cap[3]);
  }
  report.triangles[arrow.name] =
      write_mesh(arrow, GROUP, stage.path("media/meshes/common/arrow.mesh"));
}

namespace {

// One section of a lathe: at t along the axis, the ellipse's radii to the
// side (x) and to the front (z). Both radii 0 make a pole.
struct tLatheRing {
  float t, rx, rz;
};

// A closed surface around the axis from origin along up, its sections the
// rings' ellipses. u runs around from the back, so that the front (+front)
// sits at u = 0.5 of [uv0, uv1]; v runs along the rings.
void add_lathe(tPart& part, const Vector3& origin, const Vector3& up, const Vector3& front,
               const std::vector<tLatheRing>& rings, int around, Vector2 uv0, Vector2 uv1) {
  const Vector3 axis = up.normalisedCopy();
  const Vector3 ahead = (front - axis * front.dotProduct(axis)).normalisedCopy();
  const Vector3 side = axis.crossProduct(ahead);
  const auto first = static_cast<std::uint32_t>(part.vertices.size());
  const int n = static_cast<int>(rings.size());
  const auto pole = [&](int i) {
    return rings[std::size_t(i)].rx <= 0 && rings[std::size_t(i)].rz <= 0;
  };
  for (int i = 0; i < n; ++i) {
    const tLatheRing& r = rings[std::size_t(i)];
    const tLatheRing& lo = rings[std::size_t(std::max(0, i - 1))];
    const tLatheRing& hi = rings[std::size_t(std::min(n - 1, i + 1))];
    const float slope = hi.t > lo.t ? ((hi.rx + hi.rz) - (lo.rx + lo.rz)) / 2 / (hi.t - lo.t) : 0;
    for (int a = 0; a <= around; ++a) {
      const float th = Ogre::Math::TWO_PI * float(a) / float(around);
      const float s = std::sin(th), c = -std::cos(th);
      tVertex v;
      v.position = origin + axis * r.t - side * (s * r.rx) + ahead * (c * r.rz);
      if (pole(i))
        v.normal = i == 0 ? -axis : axis;
      else {
        const Vector3 flat = (-side * (s / r.rx) + ahead * (c / r.rz)).normalisedCopy();
        v.normal = (flat - axis * slope).normalisedCopy();
      }
      v.uv = {uv0.x + (uv1.x - uv0.x) * float(a) / float(around),
              uv0.y + (uv1.y - uv0.y) * float(i) / float(n - 1)};
      part.add(v);
    }
  }
  const auto at = [&](int i, int a) { return first + std::uint32_t(i * (around + 1) + a); };
  // Each triangle wound to face along its vertices' normals.
  const auto face = [&](std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const Vector3 &a = part.vertices[p].position, &b = part.vertices[q].position,
                  &c = part.vertices[w].position;
    const Vector3 sum = part.vertices[p].normal + part.vertices[q].normal + part.vertices[w].normal;
    if ((b - a).crossProduct(c - a).dotProduct(sum) >= 0)
      part.triangle(p, q, w);
    else
      part.triangle(p, w, q);
  };
  for (int i = 0; i + 1 < n; ++i)
    for (int a = 0; a < around; ++a) {
      if (!pole(i)) face(at(i, a), at(i, a + 1), at(i + 1, a + 1));
      if (!pole(i + 1)) face(at(i, a), at(i + 1, a + 1), at(i + 1, a));
    }
}

// A limb from a to b: a rounded tube of radius ra at a and rb at b.
void add_limb(tPart& part, const Vector3& a, const Vector3& b, float ra, float rb,
              const Vector3& front, int around, Vector2 uv0, Vector2 uv1) {
  const float len = (b - a).length();
  add_lathe(part, a, b - a, front,
            {{-ra * 0.85f, 0, 0},
             {-ra * 0.5f, ra * 0.82f, ra * 0.82f},
             {0, ra, ra},
             {len, rb, rb},
             {len + rb * 0.5f, rb * 0.82f, rb * 0.82f},
             {len + rb * 0.85f, 0, 0}},
            around, uv0, uv1);
}

// The texture's regions of a fan's look (u0, v0, u1, v1).
struct tRegion {
  float u0, v0, u1, v1;
  Vector2 lo() const { return {u0 + 0.01f, v0 + 0.01f}; }
  Vector2 hi() const { return {u1 - 0.01f, v1 - 0.01f}; }
};
constexpr tRegion FAN_SHIRT{0, 0, 0.5f, 0.5f}, FAN_SLEEVE{0, 0.5f, 0.25f, 0.75f},
    FAN_LEGS{0.5f, 0, 1, 0.5f}, FAN_SKIN{0.25f, 0.5f, 0.5f, 0.75f}, FAN_FACE{0.5f, 0.5f, 1, 1},
    FAN_HAIR{0, 0.75f, 0.25f, 1}, FAN_SHOES{0.25f, 0.75f, 0.5f, 1};

// A look's texture, 256 pixels square: shirt with its pattern, trousers,
// sleeves, skin, the face (front at the middle of its square), hair and
// shoes. A look is its pattern and trim, trousers, shoes and beard; its
// plain shirt, skin and hair are the colours each seat dresses.
Image fan_texture(const Config& c, const std::string& look) {
  const int size = 256;
  const auto px = [&](float f) { return f * float(size); };
  // The plain shirt, the skin and the hair in the colours the crowd's
  // programs dress per seat.
  const tColour shirt = parse_colour(c.text("fan", "dress_shirt"));
  const tColour skin = parse_colour(c.text("fan", "dress_skin"));
  const tColour hair = parse_colour(c.text("fan", "dress_hair"));
  const tColour trousers = parse_colour(c.text(look, "trousers"));
  const std::string pattern = c.text(look, "pattern");
  const tColour trim = parse_colour(c.text(look, "trim"));
  Image image(size, size, shirt);
  const auto region = [&](const tRegion& r, const tColour& col) {
    image.fill_rect(px(r.u0), px(r.v0), px(r.u1), px(r.v1), col);
  };
  // Shirt: u around the torso (front at the middle), v from the waist up.
  if (pattern == "hoops")
    for (int k = 0; k < 6; k += 2)
      image.fill_rect(0, px(0.08f * float(k) + 0.04f), px(0.5f), px(0.08f * float(k) + 0.12f),
                      trim);
  else if (pattern == "scarf")
    image.fill_rect(0, px(0.38f), px(0.5f), px(0.47f), trim);
  else if (pattern == "jacket")
    image.fill_rect(px(0.245f), 0, px(0.255f), px(0.5f), trim);
  else if (pattern == "stripes")
    for (int k = 0; k < 8; ++k)
      image.fill_rect(px(0.0625f * float(k)), 0, px(0.0625f * float(k) + 0.025f), px(0.5f), trim);
  region(FAN_SLEEVE, pattern == "tee" ? skin : shirt);
  region(FAN_LEGS, trousers);
  image.fill_rect(px(0.5f), px(0.46f), px(1), px(0.5f), shade(trousers, 0.7f));
  region(FAN_SKIN, skin);
  region(FAN_HAIR, hair);
  region(FAN_SHOES, parse_colour(c.text(look, "shoes")));
  // The face: u 0.5..1 around the head (front at 0.75), v from the crown
  // down to the chin. Hair over the top and back, then brows, eyes, nose, mouth.
  region(FAN_FACE, skin);
  image.paint(hair, [&](float x, float y) {
    const float u = x / float(size), v = y / float(size);
    if (u < 0.5f || v < 0.5f) return false;
    const float around = std::fabs(u - 0.75f) / 0.25f;  // 0 front, 1 back
    const float line = 0.68f + 0.14f * std::max(0.0f, around - 0.4f) / 0.6f;
    return v < line;
  });
  const tColour dark{0.08f, 0.06f, 0.05f, 1};
  for (float side : {-1.0f, 1.0f}) {
    const float ex = px(0.75f + side * 0.03f);
    image.fill_rect(ex - px(0.017f), px(0.726f), ex + px(0.017f), px(0.734f), hair);  // brows
    image.fill_disc(ex, px(0.752f), px(0.01f), {0.95f, 0.95f, 0.95f, 1});
    image.fill_disc(ex, px(0.752f), px(0.006f), dark);
  }
  image.fill_rect(px(0.733f), px(0.845f), px(0.767f), px(0.853f),
                  mix(skin, {0.55f, 0.2f, 0.2f, 1}, 0.6f));
  if (c.section(look).count("beard"))
    image.paint(parse_colour(c.text(look, "beard")), [&](float x, float y) {
      const float u = x / float(size), v = y / float(size);
      return std::fabs(u - 0.75f) < 0.055f && v > 0.835f && v < 0.9f &&
             !(v < 0.862f && std::fabs(u - 0.75f) < 0.022f);
    });
  image.grain(0.025f, 19);
  return image;
}

}  // namespace

void make_fans(const Config& c, Stage& stage, tReport& report) {
  // A seated fan facing +z, feet on the floor at the origin, authored at the
  // size the crowd's scale (about 0.1) brings to a person: units of
  // metres / scale. Shoes, shins, thighs, hips, torso, shoulders, arms
  // resting on the knees, hands, neck, head with nose and ears, hair.
  const float k = 1.0f / c.number("fan", "crowd_scale");
  tMesh fan;
  fan.name = "fan_male.mesh";
  fan.offset_uvs = true;  // where in the figure each vertex lies, for the crowd's programs
  tPart& p = fan.part("fan", "fans/male0/0");
  const Vector3 fwd = Vector3::UNIT_Z, up = Vector3::UNIT_Y;
  const auto limb = [&](Vector3 a, Vector3 b, float ra, float rb, const tRegion& r, int around) {
    add_limb(p, a * k, b * k, ra * k, rb * k, fwd, around, r.lo(), r.hi());
  };
  const auto ellipsoid = [&](Vector3 centre, Vector3 radii, const tRegion& r, int around,
                             int rings) {
    std::vector<tLatheRing> profile;
    for (int i = 0; i <= rings; ++i) {
      const float lat = Ogre::Math::PI * float(i) / float(rings);
      profile.push_back(
          {-std::cos(lat) * radii.y * k, std::sin(lat) * radii.x * k, std::sin(lat) * radii.z * k});
    }
    add_lathe(p, centre * k, up, fwd, profile, around, r.lo(), r.hi());
  };
  for (float s : {-1.0f, 1.0f}) {
    // Shoe: a rounded sole under the foot, toes forward.
    add_lathe(p, Vector3(s * 0.11f, 0.045f, 0.32f) * k, fwd, up,
              {{-0.07f * k, 0, 0},
               {-0.06f * k, 0.045f * k, 0.04f * k},
               {0.04f * k, 0.05f * k, 0.045f * k},
               {0.1f * k, 0.04f * k, 0.03f * k},
               {0.12f * k, 0, 0}},
              6, FAN_SHOES.lo(), FAN_SHOES.hi());
    limb({s * 0.11f, 0.08f, 0.32f}, {s * 0.11f, 0.47f, 0.36f}, 0.048f, 0.06f, FAN_LEGS, 6);
    limb({s * 0.11f, 0.5f, 0.36f}, {s * 0.1f, 0.52f, -0.04f}, 0.07f, 0.085f, FAN_LEGS, 8);
    // Upper arm from the shoulder, forearm forward to the hands on the knees.
    limb({s * 0.2f, 0.97f, -0.03f}, {s * 0.22f, 0.72f, 0.0f}, 0.05f, 0.042f, FAN_SLEEVE, 8);
    limb({s * 0.22f, 0.72f, 0.0f}, {s * 0.15f, 0.6f, 0.28f}, 0.04f, 0.032f, FAN_SKIN, 6);
    ellipsoid({s * 0.14f, 0.59f, 0.33f}, {0.035f, 0.028f, 0.05f}, FAN_SKIN, 6, 4);
  }
  // Torso: seat, waist, chest, shoulders, the collar.
  add_lathe(p, Vector3(0, 0.45f, -0.05f) * k, up, fwd,
            {{0, 0, 0},
             {0.06f * k, 0.17f * k, 0.13f * k},
             {0.17f * k, 0.15f * k, 0.11f * k},
             {0.35f * k, 0.18f * k, 0.12f * k},
             {0.49f * k, 0.2f * k, 0.115f * k},
             {0.54f * k, 0.17f * k, 0.1f * k},
             {0.57f * k, 0.08f * k, 0.06f * k},
             {0.58f * k, 0, 0}},
            10, FAN_SHIRT.lo(), FAN_SHIRT.hi());
  limb({0, 1.0f, -0.04f}, {0, 1.12f, -0.02f}, 0.048f, 0.045f, FAN_SKIN, 6);
  // Head: the face at the front of its square, the skull a little deeper than wide.
  add_lathe(p, Vector3(0, 1.1f, -0.02f) * k, up, fwd,
            {{0, 0, 0},
             {0.015f * k, 0.045f * k, 0.05f * k},
             {0.05f * k, 0.075f * k, 0.09f * k},
             {0.1f * k, 0.088f * k, 0.1f * k},
             {0.15f * k, 0.09f * k, 0.104f * k},
             {0.19f * k, 0.08f * k, 0.095f * k},
             {0.225f * k, 0.05f * k, 0.065f * k},
             {0.24f * k, 0, 0}},
            12, {0.5f, 1.0f}, {1.0f, 0.5f});
  ellipsoid({0, 1.19f, 0.085f}, {0.014f, 0.025f, 0.018f}, FAN_SKIN, 5, 3);  // nose
  // Hair: a cap over the crown and the back of the head.
  add_lathe(p, Vector3(0, 1.25f, -0.03f) * k, up, fwd,
            {{0, 0.094f * k, 0.108f * k},
             {0.04f * k, 0.086f * k, 0.1f * k},
             {0.075f * k, 0.06f * k, 0.075f * k},
             {0.098f * k, 0, 0}},
            12, FAN_HAIR.lo(), FAN_HAIR.hi());
  report.triangles[fan.name] = write_mesh(fan, GROUP, stage.path("media/meshes/fan/fan_male.mesh"));

  // Five looks: the shirt's pattern and trim, trousers, shoes, a beard.
  for (int n = 0; n < 5; ++n)
    stage.texture("fan", "fan_" + std::to_string(n) + ".png",
                  fan_texture(c, "look" + std::to_string(n)));
}

void make_podium(const Config& c, Stage& stage, tReport& report) {
  // Three blocks side by side along z facing +x (where the award camera
  // stands): the winner in the middle, second at +z, third at -z. The path
  // camera looks at the cup 1.5 m up from 5 m away with a narrow view whose
  // lower edge meets the blocks' fronts at about 0.75 m, so the blocks are
  // tall enough that each one's top, its number and the steps down from
  // the winner to either side stand in the picture.
  tMesh podium;
  podium.name = "podest.mesh";
  tPart& steps = podium.part("steps", "podest/steps");
  const float w = c.number("podium", "step_width"), d = c.number("podium", "step_depth");
  const std::vector<float> heights = c.numbers("podium", "heights");  // first, second, third
  const float zs[3] = {0.0f, w, -w};
  // The texture's tiles are as tall as the winner's block: every front
  // shows its number the same size and as far below its top.
  const float tile = heights[0];
  for (int n = 0; n < 3; ++n) {
    const float h = heights[std::size_t(n)], z = zs[n];
    const float u0 = float(n) / 3 + 0.01f, u1 = float(n + 1) / 3 - 0.01f;
    // The block in its plain colour, then its front panel with the number.
    add_box(steps, {-d / 2, 0, z - w / 2 + 0.01f}, {d / 2, h, z + w / 2 - 0.01f}, {u0, 0.55f},
            {u1, 0.8f});
    add_box(steps, {d / 2, 0, z - w / 2 + 0.03f}, {d / 2 + 0.01f, h, z + w / 2 - 0.03f},
            {u0, 0.01f}, {u1, 0.01f + 0.98f * h / tile});
    // The trim around the top, in the edge colour (the texture's top strip).
    add_box(steps, {-d / 2 - 0.03f, h, z - w / 2 - 0.02f},
            {d / 2 + 0.03f, h + 0.04f, z + w / 2 + 0.02f}, {u0 + 0.01f, 0.005f},
            {u1 - 0.01f, 0.03f});
    // A skirting round the foot, in the texture's dark bottom strip.
    add_box(steps, {-d / 2 - 0.015f, 0, z - w / 2 - 0.005f},
            {d / 2 + 0.025f, 0.08f, z + w / 2 + 0.005f}, {u0 + 0.01f, 0.9f}, {u1 - 0.01f, 0.98f});
  }
  // The cup: a stepped plinth, then base, stem, knot, bowl with a lip, and two handles.
  tPart& cup = podium.part("cup", "podest/cup");
  const float top = heights[0] + 0.04f, plinth = c.number("podium", "plinth");
  const float cup_h = c.number("podium", "cup_height");
  const Vector3 base(0, top, 0);
  const Vector2 uv0(0.02f, 0.02f), uv1(0.98f, 0.98f);
  add_lathe(cup, base, Vector3::UNIT_Y, Vector3::UNIT_X,
            {{0, 0, 0},
             {0, 0.2f, 0.2f},
             {plinth * 0.35f, 0.2f, 0.2f},
             {plinth * 0.35f, 0.16f, 0.16f},
             {plinth, 0.15f, 0.15f},
             {plinth, 0, 0}},
            24, uv0, {0.98f, 0.3f});
  const float s = cup_h;
  add_lathe(cup, base + Vector3(0, plinth, 0), Vector3::UNIT_Y, Vector3::UNIT_X,
            {{0, 0, 0},
             {0, 0.2f * s, 0.2f * s},
             {0.05f * s, 0.2f * s, 0.2f * s},
             {0.09f * s, 0.08f * s, 0.08f * s},
             {0.3f * s, 0.05f * s, 0.05f * s},
             {0.36f * s, 0.1f * s, 0.1f * s},
             {0.4f * s, 0.06f * s, 0.06f * s},
             {0.48f * s, 0.14f * s, 0.14f * s},
             {0.62f * s, 0.25f * s, 0.25f * s},
             {0.8f * s, 0.32f * s, 0.32f * s},
             {0.97f * s, 0.35f * s, 0.35f * s},
             {1.0f * s, 0.37f * s, 0.37f * s},
             {1.0f * s, 0, 0}},
            32, {0.02f, 0.3f}, uv1);
  for (float side : {-1.0f, 1.0f}) {
    // A handle: a tube bent in a half loop out from the bowl's side.
    const int segments = 8;
    for (int i = 0; i < segments; ++i) {
      const auto at = [&](int j) {
        const float a = Ogre::Math::PI * float(j) / float(segments);
        return base + Vector3(0, plinth + s * (0.62f + 0.2f * std::cos(a)),
                              side * s * (0.3f + 0.2f * std::sin(a)));
      };
      add_limb(cup, at(i), at(i + 1), 0.022f * s, 0.022f * s, Vector3::UNIT_X, 8, uv0, uv1);
    }
  }
  report.triangles[podium.name] =
      write_mesh(podium, GROUP, stage.path("media/meshes/stadium/podest/podest.mesh"));

  Image image(768, 256, parse_colour(c.text("podium", "colour")));
  const tColour mark = parse_colour(c.text("podium", "numbers"));
  const tColour colour = parse_colour(c.text("podium", "colour"));
  for (int n = 0; n < 3; ++n) {
    const float x0 = float(n) * 256;
    image.fill_rect(x0, 0, x0 + 256, 10, shade(colour, 1.05f));
    image.fill_rect(x0 + 8, 13, x0 + 248, 16, mark);
    image.draw_text(std::to_string(n + 1), x0 + 128, 44, 48, mark);
    image.fill_rect(x0 + 8, 74, x0 + 248, 77, mark);
    image.fill_rect(x0, 226, x0 + 256, 256, shade(colour, 0.8f));
  }
  image.grain(0.02f, 5);
  stage.texture("podest", "podest.png", image);
  // Gold with a soft vertical sheen.
  const tColour gold = parse_colour(c.text("podium", "cup"));
  Image metal(64, 64, gold);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      metal.set(x, y,
                shade(gold, 0.85f + 0.3f * std::pow(std::sin(float(x) / 64 * 6.2832f * 2), 2.0f)));
  stage.texture("podest", "cup.png", metal);
}

}  // namespace meshgen
