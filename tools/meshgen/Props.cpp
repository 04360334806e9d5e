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

void make_fans(const Config& c, Stage& stage, tReport& report) {
  // A seated fan facing +z, feet on the floor at the origin, authored at the
  // size the crowd's scale (about 0.1) brings to a person: units of
  // metres / scale.
  const float k = 1.0f / c.number("fan", "crowd_scale");
  tMesh fan;
  fan.name = "fan_male.mesh";
  tPart& p = fan.part("fan", "fans/male0/0");
  // Texture layout (u, v): shirt [0, 0.5]x[0, 0.5], trousers [0.5, 1]x[0, 0.5],
  // skin [0, 0.5]x[0.5, 1], hair [0.5, 1]x[0.5, 1].
  const Vector2 shirt0(0.05f, 0.05f), shirt1(0.45f, 0.45f), legs0(0.55f, 0.05f),
      legs1(0.95f, 0.45f);
  const Vector2 skin0(0.05f, 0.55f), skin1(0.45f, 0.95f), hair0(0.55f, 0.55f), hair1(0.95f, 0.95f);
  const auto box = [&](Vector3 lo, Vector3 hi, Vector2 a, Vector2 b) {
    add_box(p, lo * k, hi * k, a, b);
  };
  // Shins, thighs (seated, horizontal), torso, upper arms, forearms on the knees, head.
  box({-0.17f, 0.0f, 0.28f}, {-0.05f, 0.45f, 0.40f}, legs0, legs1);
  box({0.05f, 0.0f, 0.28f}, {0.17f, 0.45f, 0.40f}, legs0, legs1);
  box({-0.18f, 0.40f, -0.12f}, {0.18f, 0.56f, 0.40f}, legs0, legs1);
  box({-0.20f, 0.50f, -0.16f}, {0.20f, 1.05f, 0.08f}, shirt0, shirt1);
  box({-0.27f, 0.62f, -0.10f}, {-0.19f, 1.00f, 0.04f}, shirt0, shirt1);
  box({0.19f, 0.62f, -0.10f}, {0.27f, 1.00f, 0.04f}, shirt0, shirt1);
  box({-0.26f, 0.58f, 0.0f}, {-0.18f, 0.66f, 0.32f}, skin0, skin1);
  box({0.18f, 0.58f, 0.0f}, {0.26f, 0.66f, 0.32f}, skin0, skin1);
  box({-0.05f, 1.05f, -0.06f}, {0.05f, 1.12f, 0.04f}, skin0, skin1);
  add_sphere(p, Vector3(0, 1.22f, -0.01f) * k, Vector3(0.095f, 0.12f, 0.105f) * k, 8, 5, skin0,
             skin1);
  add_sphere(p, Vector3(0, 1.26f, -0.03f) * k, Vector3(0.1f, 0.1f, 0.1f) * k, 8, 3, hair0, hair1);
  report.triangles[fan.name] = write_mesh(fan, GROUP, stage.path("media/meshes/fan/fan_male.mesh"));

  // Five looks: shirt, trousers, skin, hair.
  for (int n = 0; n < 5; ++n) {
    const std::string s = "look" + std::to_string(n);
    Image image(64, 64);
    image.fill_rect(0, 0, 32, 32, parse_colour(c.text(s, "shirt")));
    image.fill_rect(32, 0, 64, 32, parse_colour(c.text(s, "trousers")));
    image.fill_rect(0, 32, 32, 64, parse_colour(c.text(s, "skin")));
    image.fill_rect(32, 32, 64, 64, parse_colour(c.text(s, "hair")));
    // A face hint on the skin square: eyes and a mouth seen from the court.
    image.fill_rect(8, 44, 12, 47, {0.1f, 0.1f, 0.1f, 1});
    image.fill_rect(20, 44, 24, 47, {0.1f, 0.1f, 0.1f, 1});
    stage.texture("fan", "fan_" + std::to_string(n) + ".png", image);
  }
}

void make_podium(const Config& c, Stage& stage, tReport& report) {
  tMesh podium;
  podium.name = "podest.mesh";
  tPart& steps = podium.part("steps", "podest/steps");
  const float w = c.number("podium", "step_width"), d = c.number("podium", "step_depth");
  const std::vector<float> heights = c.numbers("podium", "heights");  // first, second, third
  // Second left (+x), first in the middle, third right; u picks the painted number.
  const float xs[3] = {0.0f, w, -w};
  for (int k = 0; k < 3; ++k)
    add_box(steps, {xs[k] - w / 2, 0, -d / 2}, {xs[k] + w / 2, heights[std::size_t(k)], d / 2},
            {float(k) / 3 + 0.01f, 0.01f}, {float(k + 1) / 3 - 0.01f, 0.99f});
  // The cup on the winner's step.
  tPart& cup = podium.part("cup", "podest/cup");
  const float top = heights[0];
  const struct {
    float y, r;
  } profile[] = {{0, 0.12f},     {0.04f, 0.12f}, {0.06f, 0.04f}, {0.22f, 0.03f},
                 {0.26f, 0.09f}, {0.40f, 0.16f}, {0.52f, 0.18f}, {0.53f, 0.15f}};
  const int around = 16, n = int(sizeof(profile) / sizeof(profile[0]));
  const auto first = static_cast<std::uint32_t>(cup.vertices.size());
  for (int i = 0; i < n; ++i)
    for (int a = 0; a <= around; ++a) {
      const float ang = Ogre::Math::TWO_PI * float(a) / float(around);
      const int j0 = std::max(0, i - 1), j1 = std::min(n - 1, i + 1);
      const float dr = profile[j1].r - profile[j0].r, dy = profile[j1].y - profile[j0].y;
      const Vector3 dir(std::sin(ang), 0, std::cos(ang));
      tVertex v;
      v.position = dir * profile[i].r + Vector3(0, top + profile[i].y, 0);
      v.normal = (dir * dy - Vector3(0, dr, 0)).normalisedCopy();
      v.uv = {float(a) / float(around), float(i) / float(n - 1)};
      cup.add(v);
    }
  for (int i = 0; i + 1 < n; ++i)
    for (int a = 0; a < around; ++a) {
      const auto p = first + std::uint32_t(i * (around + 1) + a), q = p + std::uint32_t(around + 1);
      cup.quad(p, p + 1, q + 1, q);
    }
  report.triangles[podium.name] =
      write_mesh(podium, GROUP, stage.path("media/meshes/stadium/podest/podest.mesh"));

  Image image(384, 128, parse_colour(c.text("podium", "colour")));
  const tColour mark = parse_colour(c.text("podium", "numbers"));
  for (int k = 0; k < 3; ++k) {
    image.fill_rect(float(k) * 128 + 4, 4, float(k + 1) * 128 - 4, 10, mark);
    image.draw_text(std::to_string(k + 1), float(k) * 128 + 64, 64, 56, mark);
  }
  stage.texture("podest", "podest.png", image);
  Image gold(16, 16, parse_colour(c.text("podium", "cup")));
  stage.texture("podest", "cup.png", gold);
}

}  // namespace meshgen
