#include "Generators.h"
#include "HallNormals.h"
#include "MeshBuilder.h"

#include <OgreBone.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

namespace meshgen {

namespace {

using Ogre::Vector2;
using Ogre::Vector3;

// ---------------------------------------------------------------- court

struct tCourtLines {
  float length, width;    // 40 x 20: goal lines at z = +-length/2
  float line, goal_line;  // line widths
  float goal_width;       // inside, between the posts
};

// What a floor point shows: 0 surround, 1 court, 2 goal area; and whether a
// line covers it.
struct tFloorPoint {
  int region;
  bool line;
};

tFloorPoint floor_point(const tCourtLines& c, float x, float z) {
  const float half_w = c.width / 2, half_l = c.length / 2, post = c.goal_width / 2;
  const float ax = std::fabs(x), az = std::fabs(z);
  tFloorPoint p{0, false};
  if (ax > half_w + 0.3f || az > half_l + 0.3f) return p;
  const bool in_court = ax <= half_w && az <= half_l;
  // Substitution marks cross the side line at x = -half_w, 4.5 m either
  // side of the centre line.
  if (x < 0 && ax >= half_w - 0.15f && ax <= half_w + 0.15f && az >= 4.5f - c.line && az <= 4.5f)
    p.line = true;
  if (!in_court) return p;
  p.region = 1;
  const float dz = half_l - az;  // distance from the goal line's outer edge
  const float ox = std::max(0.0f, ax - post);
  const float r = std::hypot(ox, dz);
  if (r < 6.0f) p.region = 2;
  // Boundary, centre line, goal line (wider between the posts).
  if (ax >= half_w - c.line) p.line = true;
  if (dz <= (ax <= post + 0.08f ? c.goal_line : c.line)) p.line = true;
  if (az <= c.line / 2) p.line = true;
  // Goal-area line: its outer edge 6 m from the goal.
  if (r >= 6.0f - c.line && r <= 6.0f) p.line = true;
  // Free-throw line, 9 m, dashed 15 cm on 15 cm off along the line.
  if (r >= 9.0f - c.line && r <= 9.0f) {
    const float along = ax <= post ? ax : post + 9.0f * std::atan2(ox, dz);
    if (static_cast<int>(std::floor(along / 0.15f + 0.5f)) % 2 == 0) p.line = true;
  }
  // 7 m line (1 m) and the keeper's 4 m line (15 cm), measured as the 6 m
  // line: their far edge from the goal at 7 and 4 m.
  if (dz >= 7.0f - c.line && dz <= 7.0f && ax <= 0.5f) p.line = true;
  if (dz >= 4.0f - c.line && dz <= 4.0f && ax <= 0.075f) p.line = true;
  return p;
}

// How much of each floor texel shows each paint (surround, court, goal
// area, lines): u along z over [-zspan, zspan], v along x over
// [-xspan, xspan], at the given metres per pixel, 4 x 4 samples a texel, so
// that a 5 cm line on 2 cm texels paints 2.5 texels' worth.
struct tCourtCoverage {
  int w = 0, h = 0;
  std::vector<std::array<float, 4>> shares;
};

tCourtCoverage court_coverage(const tCourtLines& c, float zspan, float xspan,
                              float metres_per_pixel) {
  constexpr int SAMPLES = 4;
  constexpr float SHARE = 1.0f / (SAMPLES * SAMPLES);
  tCourtCoverage cov;
  cov.w = static_cast<int>(std::lround(2 * zspan / metres_per_pixel));
  cov.h = static_cast<int>(std::lround(2 * xspan / metres_per_pixel));
  cov.shares.assign(static_cast<std::size_t>(cov.w) * static_cast<std::size_t>(cov.h),
                    std::array<float, 4>{});
  for (int py = 0; py < cov.h; ++py)
    for (int px = 0; px < cov.w; ++px) {
      std::array<float, 4>& share =
          cov.shares[static_cast<std::size_t>(py) * static_cast<std::size_t>(cov.w) +
                     static_cast<std::size_t>(px)];
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx) {
          const float z = -zspan + (float(px) + (float(sx) + 0.5f) / SAMPLES) * metres_per_pixel;
          const float x = -xspan + (float(py) + (float(sy) + 0.5f) / SAMPLES) * metres_per_pixel;
          const tFloorPoint p = floor_point(c, x, z);
          share[static_cast<std::size_t>(p.line ? 3 : p.region)] += SHARE;
        }
    }
  return cov;
}

// The floor texture in one court colour.
Image court_texture(const tCourtCoverage& cov, const tColour colours[4]) {
  Image image(cov.w, cov.h);
  for (int py = 0; py < cov.h; ++py)
    for (int px = 0; px < cov.w; ++px) {
      const std::array<float, 4>& share =
          cov.shares[static_cast<std::size_t>(py) * static_cast<std::size_t>(cov.w) +
                     static_cast<std::size_t>(px)];
      float r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        r += colours[k].r * share[k];
        g += colours[k].g * share[k];
        b += colours[k].b * share[k];
      }
      image.set(px, py, {r, g, b, 1});
    }
  return image;
}

// ---------------------------------------------------------------- shapes

tVertex vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
  tVertex v;
  v.position = p;
  v.normal = n;
  v.uv = uv;
  return v;
}

// A flat quad a b c d (counter-clockwise seen from the front).
void add_quad(tPart& part, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
              const Vector2& uv0 = {0, 0}, const Vector2& uv1 = {1, 1}) {
  const Vector3 n = (b - a).crossProduct(d - a).normalisedCopy();
  const auto i0 = part.add(vertex(a, n, {uv0.x, uv1.y}));
  const auto i1 = part.add(vertex(b, n, {uv1.x, uv1.y}));
  const auto i2 = part.add(vertex(c, n, {uv1.x, uv0.y}));
  const auto i3 = part.add(vertex(d, n, {uv0.x, uv0.y}));
  part.quad(i0, i1, i2, i3);
}

// A quad turned so that it faces `facing`.
void add_quad_facing(tPart& part, const Vector3& a, const Vector3& b, const Vector3& c,
                     const Vector3& d, const Vector3& facing, const Vector2& uv0 = {0, 0},
                     const Vector2& uv1 = {1, 1}) {
  if ((b - a).crossProduct(d - a).dotProduct(facing) >= 0)
    add_quad(part, a, b, c, d, uv0, uv1);
  else
    add_quad(part, b, a, d, c, {uv1.x, uv0.y}, {uv0.x, uv1.y});
}

// A triangle turned so that it faces `facing`, its UVs from x and y.
void add_triangle_facing(tPart& part, Vector3 a, Vector3 b, const Vector3& c,
                         const Vector3& facing) {
  Vector3 n = (b - a).crossProduct(c - a);
  if (n.dotProduct(facing) < 0) {
    std::swap(a, b);
    n = -n;
  }
  n.normalise();
  const auto i0 = part.add(vertex(a, n, {a.x / 6, a.y / 6}));
  const auto i1 = part.add(vertex(b, n, {b.x / 6, b.y / 6}));
  const auto i2 = part.add(vertex(c, n, {c.x / 6, c.y / 6}));
  part.triangle(i0, i1, i2);
}

// A quad seen from both sides (two faces).
void add_double_quad(tPart& part, const Vector3& a, const Vector3& b, const Vector3& c,
                     const Vector3& d, const Vector2& uv0, const Vector2& uv1) {
  add_quad(part, a, b, c, d, uv0, uv1);
  add_quad(part, b, a, d, c, {uv1.x, uv0.y}, {uv0.x, uv1.y});
}

// Rotates p about Y by quarter turns k (0..3).
Vector3 turn(const Vector3& p, int k) {
  switch (k & 3) {
    case 1:
      return {p.z, p.y, -p.x};
    case 2:
      return {-p.x, p.y, -p.z};
    case 3:
      return {-p.z, p.y, p.x};
    default:
      return p;
  }
}

// ---------------------------------------------------------------- goals

// A goal on the goal line z = side * half_length, opening towards the court.
void add_goal(tMesh& mesh, const Config& court, float half_length, float side) {
  const float inner = court.number("goal", "width") / 2;
  const float height = court.number("goal", "height");
  const float post = court.number("goal", "post");
  const float band = court.number("goal", "band");
  const float depth_low = court.number("goal", "depth_bottom");
  const float depth_high = court.number("goal", "depth_top");
  tPart& frame = mesh.part("goal_frame", "stadion_big/goal_posts");
  const auto place = [&](const Vector3& p) { return Vector3(p.x, p.y, side * p.z); };
  // Posts and bar in painted bands: u in [0, 0.5] one colour, [0.5, 1] the other.
  const auto banded_box = [&](Vector3 lo, Vector3 hi, int axis) {
    const float length = axis == 0 ? hi.x - lo.x : hi.y - lo.y;
    const int bands = std::max(1, static_cast<int>(std::lround(length / band)));
    for (int k = 0; k < bands; ++k) {
      Vector3 a = lo, b = hi;
      const float t0 = float(k) / float(bands), t1 = float(k + 1) / float(bands);
      if (axis == 0) {
        a.x = lo.x + length * t0;
        b.x = lo.x + length * t1;
      } else {
        a.y = lo.y + length * t0;
        b.y = lo.y + length * t1;
      }
      const Vector3 pa = place(a), pb = place(b);
      const Vector3 mn(std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::min(pa.z, pb.z));
      const Vector3 mx(std::max(pa.x, pb.x), std::max(pa.y, pb.y), std::max(pa.z, pb.z));
      const float u0 = (k % 2) ? 0.5f : 0.0f;
      add_box(frame, mn, mx, {u0 + 0.1f, 0.1f}, {u0 + 0.4f, 0.9f});
    }
  };
  // The posts stand on the goal line, their back faces on its outer edge.
  const float zb = half_length, zf = half_length - post;
  banded_box({-inner - post, 0, zf}, {-inner, height, zb}, 1);
  banded_box({inner, 0, zf}, {inner + post, height, zb}, 1);
  banded_box({-inner - post, height, zf}, {inner + post, height + post, zb}, 0);

  // The net: back, roof and sides, drawn from both sides; u, v in metres / mesh size.
  tPart& net = mesh.part("goal_net", "stadion_big/goal_net");
  const float cell = court.number("goal", "net_cell");
  const float zl = half_length + depth_low, zh = half_length + depth_high;
  const float w = inner + post / 2;
  const auto uv = [&](float a, float b) { return Vector2(a / cell / 16.0f, b / cell / 16.0f); };
  const float th = height + post / 2;
  const auto q = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 size) {
    add_double_quad(net, place(a), place(b), place(c), place(d), {0, 0}, uv(size.x, size.y));
  };
  q({w, 0, zl}, {-w, 0, zl}, {-w, th, zh}, {w, th, zh}, {2 * w, th});            // back
  q({w, th, zh}, {-w, th, zh}, {-w, th, zb}, {w, th, zb}, {2 * w, depth_high});  // roof
  q({-w, 0, zl}, {-w, 0, zb}, {-w, th, zb}, {-w, th, zh}, {depth_low, th});      // side
  q({w, 0, zb}, {w, 0, zl}, {w, th, zh}, {w, th, zb}, {depth_low, th});          // side
  // Net bottom frame on the floor.
  tPart& base = mesh.part("goal_frame", "stadion_big/goal_posts");
  const float bar = 0.03f;
  const auto floor_bar = [&](Vector3 a, Vector3 b) {
    const Vector3 pa = place(a), pb = place(b);
    add_box(base, {std::min(pa.x, pb.x), 0, std::min(pa.z, pb.z)},
            {std::max(pa.x, pb.x), bar, std::max(pa.z, pb.z)}, {0.82f, 0.8f}, {0.98f, 0.98f});
  };
  floor_bar({-w - bar, 0, zl - bar}, {w + bar, 0, zl});
  floor_bar({-w - bar, 0, zb}, {-w, 0, zl});
  floor_bar({w, 0, zb}, {w + bar, 0, zl});
  (void)mesh;
}

Image goal_post_texture(const tColour& a, const tColour& b) {
  Image image(64, 64, a);
  image.fill_rect(32, 0, 64, 64, b);
  image.fill_rect(52, 51, 64, 64, {0.25f, 0.25f, 0.27f, 1});  // floor frame
  return image;
}

Image net_texture(const tColour& c) {
  // 16 x 16 cells; cords 2 px wide with knots.
  const int size = 256, step = 16;
  Image image(size, size, {c.r, c.g, c.b, 0});
  for (int k = 0; k < size; k += step) {
    image.fill_rect(float(k), 0, float(k + 2), float(size), c);
    image.fill_rect(0, float(k), float(size), float(k + 2), c);
  }
  return image;
}

// ---------------------------------------------------------------- stands

struct tBlock {
  std::string name;
  int seats;
  Vector3 step;  // per seat and per row, as the crowd places the fans
  Vector3 facing;
};

const tBlock BLOCKS[12] = {
    {"top_left", 10, {-0.7f, 0.5f, 1.2f}, {0, 0, -1}},
    {"top_right", 10, {-0.7f, 0.5f, 1.2f}, {0, 0, -1}},
    {"down_left", 10, {0.7f, 0.5f, -1.2f}, {0, 0, 1}},
    {"down_right", 10, {0.7f, 0.5f, -1.2f}, {0, 0, 1}},
    {"left_small_up", 10, {1.2f, 0.5f, 0.7f}, {-1, 0, 0}},
    {"left_big_up", 12, {1.2f, 0.5f, 0.7f}, {-1, 0, 0}},
    {"left_big_down", 12, {1.2f, 0.5f, 0.7f}, {-1, 0, 0}},
    {"left_small_down", 10, {1.2f, 0.5f, 0.7f}, {-1, 0, 0}},
    {"right_small_up", 10, {-1.2f, 0.5f, 0.7f}, {1, 0, 0}},
    {"right_big_up", 12, {-1.2f, 0.5f, 0.7f}, {1, 0, 0}},
    {"right_big_down", 12, {-1.2f, 0.5f, 0.7f}, {1, 0, 0}},
    {"right_small_down", 10, {-1.2f, 0.5f, 0.7f}, {1, 0, 0}},
};

// Lift of a placed fan above the tread that the crowd places him on.
constexpr float FAN_LIFT = 0.864f;

// One straight stand: rows of treads and risers along `along` (unit, in the
// floor plane), rising away from the court along `back`. first: the front
// edge's start point on the floor of the hall.
void add_stand(tPart& concrete, tPart& seats, Vector3 start, Vector3 along, float length,
               const Vector3& back, int rows, float depth, float rise, float front_wall,
               float seat_u, bool benches = true) {
  if (along.crossProduct(Vector3::UNIT_Y).dotProduct(back) < 0) {
    start += along * length;
    along = -along;
  }
  for (int i = 0; i < rows; ++i) {
    const float y = front_wall + rise * float(i);
    const Vector3 front = start + back * (depth * float(i));
    const Vector3 rear = front + back * depth;
    const Vector3 end = along * length;
    const float below = i == 0 ? 0.0f : y - rise;
    // Riser (faces the court), then tread (faces up).
    add_quad(concrete, front + Vector3(0, below, 0) + end, front + Vector3(0, below, 0),
             front + Vector3(0, y, 0), front + Vector3(0, y, 0) + end, {0, 0}, {length / 4, 0.25f});
    add_quad(concrete, front + Vector3(0, y, 0) + end, front + Vector3(0, y, 0),
             rear + Vector3(0, y, 0), rear + Vector3(0, y, 0) + end, {0, 0.5f},
             {length / 4, 0.75f});
    if (!benches) continue;
    // The bench at the back of the tread: a coloured row of seats.
    const Vector3 b0 = front + back * (depth * 0.55f) + Vector3(0, y, 0);
    const Vector3 b1 = front + back * (depth * 0.95f) + Vector3(0, y + 0.42f, 0);
    Vector3 lo = b0, hi = b0;
    for (const Vector3& p : {b0 + end, b1, b1 + end}) {
      lo.makeFloor(p);
      hi.makeCeil(p);
    }
    add_box(seats, lo, hi, {seat_u, 0.05f}, {seat_u + 0.2f, 0.95f});
  }
  // The back wall behind the top row.
  const float top = front_wall + rise * float(rows);
  const Vector3 rear = start + back * (depth * float(rows));
  add_quad(concrete, rear + Vector3(0, front_wall + rise * float(rows - 1), 0) + along * length,
           rear + Vector3(0, front_wall + rise * float(rows - 1), 0), rear + Vector3(0, top + 3, 0),
           rear + Vector3(0, top + 3, 0) + along * length, {0, 0.75f}, {length / 4, 1.0f});
}

// An aisle between two blocks: stairs of two steps to a row, without
// benches, each step's bright nosing lined up with the rows beside it.
void add_stairs(tPart& concrete, tPart& seats, const Vector3& start, const Vector3& along,
                float length, const Vector3& back, int rows, float depth, float rise,
                float front_wall) {
  add_stand(concrete, seats, start, along, length, back, rows * 2, depth / 2, rise / 2,
            front_wall - rise / 2, 0.0f, false);
}

// The stands' concrete (v): risers 0-0.25 with the formwork's joints,
// treads 0.5-0.75 with a worn middle and a bright nosing at the front edge
// (v 0.75), walls 0.75-1 with panels.
Image concrete_texture() {
  const int n = 512;
  const auto at = [&](float v) { return v * float(n); };
  Image image(n, n, {0.55f, 0.56f, 0.58f, 1});
  image.fill_rect(0, 0, float(n), at(0.25f), {0.46f, 0.47f, 0.5f, 1});
  for (int k = 0; k < n; k += 64)
    image.fill_rect(float(k), 0, float(k + 3), at(0.25f), {0.33f, 0.33f, 0.36f, 1});
  image.fill_rect(0, at(0.12f), float(n), at(0.125f), {0.38f, 0.38f, 0.4f, 1});
  image.fill_rect(0, at(0.5f), float(n), at(0.75f), {0.52f, 0.53f, 0.55f, 1});
  image.fill_rect(0, at(0.56f), float(n), at(0.68f), {0.56f, 0.57f, 0.59f, 1});
  image.fill_rect(0, at(0.725f), float(n), at(0.75f), {0.86f, 0.74f, 0.3f, 1});
  image.fill_rect(0, at(0.75f), float(n), float(n), {0.32f, 0.33f, 0.37f, 1});
  for (int k = 0; k < n; k += 128)
    image.fill_rect(float(k), at(0.75f), float(k + 3), float(n), {0.25f, 0.25f, 0.28f, 1});
  image.grain(0.05f, 7);
  return image;
}

Image seat_texture(const std::vector<tColour>& colours) {
  Image image(256, 64, colours[0]);
  for (std::size_t k = 0; k < colours.size() && k < 5; ++k)
    image.fill_rect(float(k) * 51.2f, 0, float(k + 1) * 51.2f, 64, colours[k]);
  for (int y = 0; y < 64; y += 16)
    image.fill_rect(0, float(y), 256, float(y + 3), {0, 0, 0, 0.35f});
  return image;
}

// ---------------------------------------------------------------- boards

struct tBrand {
  std::string name;
  tColour back, text;
};

// slides brands side by side, one slide per brand, each slide's aspect
// aspect (width / height).
Image board_texture(const std::vector<tBrand>& brands, int slides, int slide_w, int slide_h) {
  Image image(slide_w * slides, slide_h);
  for (int s = 0; s < slides; ++s) {
    const tBrand& b = brands[std::size_t(s) % brands.size()];
    const float x0 = float(s * slide_w);
    image.fill_rect(x0, 0, x0 + float(slide_w), float(slide_h), b.back);
    image.fill_rect(x0, float(slide_h) * 0.82f, x0 + float(slide_w), float(slide_h), b.text);
    image.fill_disc(x0 + float(slide_h) * 0.5f, float(slide_h) * 0.45f, float(slide_h) * 0.25f,
                    b.text);
    image.fill_disc(x0 + float(slide_h) * 0.5f, float(slide_h) * 0.45f, float(slide_h) * 0.14f,
                    b.back);
    const float glyph = float(slide_h) * 0.45f;
    const float text_w = glyph * 6.0f / 7.0f * float(b.name.size());
    const float room = float(slide_w) - float(slide_h) * 1.1f;
    const float scale = std::min(1.0f, room / text_w);
    image.draw_text(b.name, x0 + float(slide_h) * 1.0f + room / 2, float(slide_h) * 0.45f,
                    glyph * scale, b.text);
  }
  return image;
}

// The walls over their full height (v 0 at the top): light cladding with
// ribs and a band of windows high up, a coloured band, dark panels below.
Image wall_texture(const Config& arena) {
  const int w = 256, h = 512;
  const tColour base = parse_colour(arena.text("hall", "walls"));
  const tColour band = parse_colour(arena.text("hall", "band"));
  Image image(w, h, mix(base, {0.8f, 0.82f, 0.85f, 1}, 0.55f));
  for (int x = 0; x < w; x += 16)
    image.fill_rect(float(x), 0, float(x + 3), float(h), shade(base, 1.4f));
  image.fill_rect(0, 30, float(w), 70, {0.62f, 0.7f, 0.78f, 1});  // windows
  for (int x = 0; x < w; x += 32)
    image.fill_rect(float(x), 30, float(x + 4), 70, shade(base, 0.8f));
  image.fill_rect(0, 250, float(w), 275, band);
  image.fill_rect(0, 275, float(w), float(h), base);
  for (int x = 0; x < w; x += 64)
    image.fill_rect(float(x), 275, float(x + 2), float(h), shade(base, 0.7f));
  for (int y = 340; y < h; y += 60)
    image.fill_rect(0, float(y), float(w), float(y + 2), shade(base, 0.7f));
  image.grain(0.03f, 23);
  return image;
}

// The roof's underside: long panels with seams and a steel tone.
Image roof_texture(const Config& arena) {
  const tColour base = parse_colour(arena.text("roof", "colour"));
  Image image(128, 128, base);
  for (int x = 0; x < 128; x += 16) {
    image.fill_rect(float(x), 0, float(x + 2), 128, shade(base, 0.75f));
    image.fill_rect(float(x + 2), 0, float(x + 4), 128, shade(base, 1.2f));
  }
  image.grain(0.025f, 29);
  return image;
}

Image steel_texture() {
  Image image(32, 32, {0.72f, 0.74f, 0.78f, 1});
  image.grain(0.04f, 31);
  return image;
}

// A lamp's lit panel: white, a little warm in the middle, a dark frame.
Image lamp_texture() {
  const int n = 64;
  Image image(n, n, {0.2f, 0.2f, 0.22f, 1});
  image.paint({1.0f, 0.98f, 0.9f, 1}, [&](float x, float y) {
    return x > 4 && y > 4 && x < float(n - 4) && y < float(n - 4);
  });
  image.paint({1.0f, 1.0f, 1.0f, 1}, [&](float x, float y) {
    return std::hypot(x - float(n) / 2, y - float(n) / 2) < float(n) / 4;
  });
  return image;
}

// A lamp's glare: white, falling off from the middle.
Image glare_texture() {
  const int n = 64;
  Image image(n, n, {0, 0, 0, 1});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float r = std::hypot(float(x) + 0.5f - float(n) / 2, float(y) + 0.5f - float(n) / 2) /
                      (float(n) / 2);
      const float g = std::max(0.0f, std::exp(-r * r * 4.0f) - std::exp(-4.0f));
      image.set(x, y, {g, g, g * 0.95f, 1});
    }
  return image;
}

// A soft glow: white, falling off across u and towards both ends of v;
// the additive glow materials scale it down.
Image glow_texture() {
  const int n = 128;
  Image image(n, n, {0, 0, 0, 1});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (float(x) + 0.5f) / float(n) * 2 - 1,
                  v = (float(y) + 0.5f) / float(n) * 2 - 1;
      const float across = std::exp(-u * u * 5.0f) - std::exp(-5.0f);
      const float along = std::min(1.0f, (1 - std::fabs(v)) * 4);
      const float g = std::max(0.0f, across) * along * along;
      image.set(x, y, {g, g, g * 0.94f, 1});
    }
  return image;
}

// Four banners side by side, each 1:2: the cup, the game, the sport, fair play.
Image banner_texture(const Config& arena) {
  const int bw = 128, bh = 256;
  Image image(bw * 4, bh);
  for (int b = 0; b < 4; ++b) {
    const std::string sec = "banner" + std::to_string(b);
    const tColour back = parse_colour(arena.text(sec, "back")),
                  front = parse_colour(arena.text(sec, "text"));
    const float x0 = float(b * bw), cx = x0 + float(bw) / 2;
    image.fill_rect(x0, 0, x0 + float(bw), float(bh), back);
    image.fill_rect(x0 + 8, 8, x0 + float(bw) - 8, 14, front);
    image.fill_rect(x0 + 8, float(bh) - 14, x0 + float(bw) - 8, float(bh) - 8, front);
    image.fill_disc(cx, 64, 34, front);
    image.fill_disc(cx, 64, 26, back);
    image.fill_disc(cx, 64, 12, front);
    std::istringstream words(arena.text(sec, "words"));
    float y = 140;
    for (std::string word; words >> word; y += 52)
      image.draw_text(word, cx, y, 34, front, std::min(1.0f, 4.0f / float(word.size())));
    // Points where the banner hangs, and the cloth's folds.
    for (int k = 0; k < 4; ++k)
      image.fill_rect(x0 + float(k) * 32 + 14, 0, x0 + float(k) * 32 + 18, float(bh),
                      {0, 0, 0, 0.08f});
  }
  image.grain(0.02f, 37);
  return image;
}

// ---------------------------------------------------------------- hall

// A square beam from a to b, half as thick as wide.
void add_beam(tPart& part, const Vector3& a, const Vector3& b, float width) {
  add_cylinder(part, a, b, width * 0.7071f, 4, {0.02f, 0.02f}, {0.98f, 0.98f});
}

// The hall around the stands: walls, an arched roof on steel trusses, rows
// of lamps on rails under the trusses with their glare, the lamps' glow on
// the floor, and banners on the walls above the stands. top: the walls'
// height; rx, rz: the walls' distance from the centre.
void add_hall(tMesh& mesh, const Config& arena, float top, float rx, float rz) {
  const float arch = arena.number("roof", "arch");
  const float spacing = arena.number("roof", "truss_spacing");
  const float chord = arena.number("roof", "truss_depth");
  const auto roof_y = [&](float x) { return top + arch * (1 - (x / rx) * (x / rx)); };
  const int segments = 16;
  const auto seg_x = [&](int i) { return -rx + 2 * rx * float(i) / float(segments); };

  // Walls, their texture over the full height; gables under the arch at the ends.
  tPart& shell = mesh.part("hall_shell", "stadion_big/hall_shell");
  for (int k = 0; k < 4; ++k) {
    const float ext = (k % 2 == 0) ? rz : rx, hw = (k % 2 == 0) ? rx : rz;
    add_quad_facing(shell, turn({-hw, 0, ext}, k), turn({hw, 0, ext}, k), turn({hw, top, ext}, k),
                    turn({-hw, top, ext}, k), turn({0, 0, -1}, k), {0, 0}, {2 * hw / 12, 1});
  }
  tPart& roof = mesh.part("hall_roof", "stadion_big/hall_roof");
  for (int i = 0; i < segments; ++i) {
    const float x0 = seg_x(i), x1 = seg_x(i + 1);
    const Vector3 a(x0, roof_y(x0), -rz), b(x1, roof_y(x1), -rz), c(x1, roof_y(x1), rz),
        d(x0, roof_y(x0), rz);
    // The roof's underside, panels running across the hall.
    add_quad_facing(roof, a, b, c, d, Vector3::NEGATIVE_UNIT_Y, {x0 / 6, 0}, {x1 / 6, 2 * rz / 6});
    // The gables between the end walls' tops and the arch (a triangle at each eave).
    for (const float e : {-1.0f, 1.0f}) {
      const Vector3 p0(x0, top, e * rz), p1(x1, top, e * rz), q1(x1, roof_y(x1), e * rz),
          q0(x0, roof_y(x0), e * rz);
      const Vector3 in(0, 0, -e);
      if (i == 0)
        add_triangle_facing(roof, p0, p1, q1, in);
      else if (i == segments - 1)
        add_triangle_facing(roof, p0, p1, q0, in);
      else
        add_quad_facing(roof, p0, p1, q1, q0, in, {x0 / 6, 0}, {x1 / 6, 0.5f});
    }
  }

  // Trusses across the hall: an arched top chord, a straight bottom chord,
  // posts and diagonals between them; purlins along the hall join them.
  tPart& steel = mesh.part("hall_trusses", "stadion_big/trusses");
  const int trusses = static_cast<int>(std::floor(rz / spacing));
  const float bottom = top - chord;
  for (int t = -trusses; t <= trusses; ++t) {
    const float z = float(t) * spacing;
    for (int i = 0; i < segments; ++i) {
      const float x0 = seg_x(i), x1 = seg_x(i + 1);
      add_beam(steel, {x0, roof_y(x0) - 0.15f, z}, {x1, roof_y(x1) - 0.15f, z}, 0.3f);
      add_beam(steel, {x0, bottom, z}, {x1, bottom, z}, 0.25f);
      add_beam(steel, {x0, bottom, z}, {x0, roof_y(x0) - 0.15f, z}, 0.14f);
      const bool up = i % 2 == 0;
      add_beam(steel, {up ? x0 : x1, bottom, z}, {up ? x1 : x0, roof_y(up ? x1 : x0) - 0.15f, z},
               0.12f);
    }
  }
  for (int i = 2; i < segments; i += 3) {
    const float x = seg_x(i);
    add_beam(steel, {x, roof_y(x) - 0.35f, -float(trusses) * spacing},
             {x, roof_y(x) - 0.35f, float(trusses) * spacing}, 0.18f);
  }

  // Lamps: rails along the hall under the trusses over the court, a lamp
  // every few metres; the lit panel faces down, its glare hangs below it.
  tPart& lit = mesh.part("lamps", "stadion_big/lamps");
  tPart& glare = mesh.part("lamp_glare", "stadion_big/lamp_glare");
  tPart& glow = mesh.part("floor_glow", "stadion_big/floor_glow");
  const std::vector<float> rails = arena.numbers("lamps", "rows");
  const float reach = arena.number("lamps", "half_length");
  const float step = arena.number("lamps", "every");
  const float rail_y = bottom - 0.6f;
  for (const float x : rails) {
    add_beam(steel, {x, rail_y + 0.2f, -reach - 1}, {x, rail_y + 0.2f, reach + 1}, 0.16f);
    for (int t = -trusses; t <= trusses; ++t)
      if (std::fabs(float(t) * spacing) <= reach + 1)
        add_beam(steel, {x, rail_y + 0.2f, float(t) * spacing}, {x, bottom, float(t) * spacing},
                 0.08f);
    for (float z = -reach; z <= reach + 0.01f; z += step) {
      add_box(steel, {x - 0.45f, rail_y - 0.25f, z - 0.3f}, {x + 0.45f, rail_y + 0.1f, z + 0.3f});
      add_quad_facing(lit, {x - 0.4f, rail_y - 0.27f, z - 0.25f},
                      {x + 0.4f, rail_y - 0.27f, z - 0.25f}, {x + 0.4f, rail_y - 0.27f, z + 0.25f},
                      {x - 0.4f, rail_y - 0.27f, z + 0.25f}, Vector3::NEGATIVE_UNIT_Y);
      const float g = 1.1f;
      add_quad_facing(glare, {x - g, rail_y - 0.3f, z - g}, {x + g, rail_y - 0.3f, z - g},
                      {x + g, rail_y - 0.3f, z + g}, {x - g, rail_y - 0.3f, z + g},
                      Vector3::NEGATIVE_UNIT_Y);
    }
    // The glow on the floor under the row: a soft band, brightest under the lamps.
    const float half = arena.number("lamps", "glow_width") / 2;
    add_quad_facing(glow, {x - half, 0.01f, -reach - 4}, {x + half, 0.01f, -reach - 4},
                    {x + half, 0.01f, reach + 4}, {x - half, 0.01f, reach + 4}, Vector3::UNIT_Y);
  }

  // Banners on the walls above the stands: the end walls and the side walls.
  tPart& banners = mesh.part("banners", "stadion_big/banners");
  const float bw = arena.number("banners", "width"), bh = arena.number("banners", "height");
  const float by = arena.number("banners", "bottom");
  const int per_end = static_cast<int>(arena.number("banners", "per_end"));
  const int per_side = static_cast<int>(arena.number("banners", "per_side"));
  int banner = 0;
  const auto hang = [&](int k, float along, float ext) {
    // Seen from the court the quad's u runs right to left.
    const float u1 = float(banner % 4) / 4, u0 = u1 + 0.25f;
    ++banner;
    add_quad_facing(
        banners, turn({along - bw / 2, by, ext - 0.05f}, k),
        turn({along + bw / 2, by, ext - 0.05f}, k), turn({along + bw / 2, by + bh, ext - 0.05f}, k),
        turn({along - bw / 2, by + bh, ext - 0.05f}, k), turn({0, 0, -1}, k), {u0, 0}, {u1, 1});
  };
  for (int k = 0; k < 4; ++k) {
    const bool end = k % 2 == 0;
    const int n = end ? per_end : per_side;
    const float ext = end ? rz : rx, span = end ? rx * 1.1f : rz * 1.2f;
    for (int i = 0; i < n; ++i) hang(k, -span / 2 + span * (float(i) + 0.5f) / float(n), ext);
  }
}

}  // namespace

void make_arena(const Config& court, const Config& arena, Stage& stage, tReport& report) {
  tCourtLines lines{court.number("court", "length"), court.number("court", "width"),
                    court.number("court", "line"), court.number("court", "goal_line"),
                    court.number("goal", "width")};
  const float half_l = lines.length / 2, half_w = lines.width / 2;
  const float zspan = court.number("court", "floor_half_length");
  const float xspan = court.number("court", "floor_half_width");
  const float mpp = court.number("court", "texture_cm") / 100.0f;

  const std::string tex = "stadium/stadium_big";
  const tCourtCoverage coverage = court_coverage(lines, zspan, xspan, mpp);
  for (int n = 0; n < 4; ++n) {
    const std::string s = "colour" + std::to_string(n);
    const tColour colours[4] = {
        parse_colour(court.text(s, "surround")), parse_colour(court.text(s, "court")),
        parse_colour(court.text(s, "goal_area")), parse_colour(court.text(s, "lines"))};
    stage.texture(tex, "field_" + std::to_string(n) + ".png", court_texture(coverage, colours));
  }

  tMesh mesh;
  mesh.name = "stadium_big.mesh";
  mesh.tangents = true;  // the floor, stands, walls and roof are normal-mapped
  // The block skeleton is loaded by name beside the mesh; the mesh does not
  // link it, so the hall is never skinned.
  // The painted floor, first, by the name the views look it up.
  {
    tPart& floor = mesh.part("Stadion_meshes|field_mesh|field_mesh", "stadion_big/field_texture0");
    const int nz = 8, nx = 4;  // a grid, so the mirror and fog interpolate well
    for (int i = 0; i <= nz; ++i)
      for (int j = 0; j <= nx; ++j) {
        const float z = -zspan + 2 * zspan * float(i) / float(nz);
        const float x = -xspan + 2 * xspan * float(j) / float(nx);
        floor.add(vertex({x, 0, z}, Vector3::UNIT_Y, {float(i) / float(nz), float(j) / float(nx)}));
      }
    for (int i = 0; i < nz; ++i)
      for (int j = 0; j < nx; ++j) {
        const auto a = std::uint32_t(i * (nx + 1) + j);
        const auto b = a + std::uint32_t(nx + 1);
        floor.quad(a, b, b + 1, a + 1);
      }
  }
  // The hall floor around the painted floor, out to the stands.
  const float hall_x = arena.number("hall", "half_width"),
              hall_z = arena.number("hall", "half_length");
  {
    tPart& hall = mesh.part("hall_floor", "stadion_big/hall_floor");
    const Vector3 up = Vector3::UNIT_Y;
    // Four strips: the ends full width, the sides between them.
    add_quad_facing(hall, {hall_x, 0, zspan}, {-hall_x, 0, zspan}, {-hall_x, 0, hall_z},
                    {hall_x, 0, hall_z}, up, {0, 0}, {2 * hall_x / 4, (hall_z - zspan) / 4});
    add_quad_facing(hall, {-hall_x, 0, -zspan}, {hall_x, 0, -zspan}, {hall_x, 0, -hall_z},
                    {-hall_x, 0, -hall_z}, up, {0, 0}, {2 * hall_x / 4, (hall_z - zspan) / 4});
    add_quad_facing(hall, {xspan, 0, -zspan}, {xspan, 0, zspan}, {hall_x, 0, zspan},
                    {hall_x, 0, -zspan}, up, {0, 0}, {2 * zspan / 4, (hall_x - xspan) / 4});
    add_quad_facing(hall, {-xspan, 0, zspan}, {-xspan, 0, -zspan}, {-hall_x, 0, -zspan},
                    {-hall_x, 0, zspan}, up, {0, 0}, {2 * zspan / 4, (hall_x - xspan) / 4});
  }
  add_goal(mesh, court, half_l, 1.0f);
  add_goal(mesh, court, half_l, -1.0f);
  stage.texture(tex, "goal_posts.png",
                goal_post_texture(parse_colour(court.text("goal", "colour_a")),
                                  parse_colour(court.text("goal", "colour_b"))));
  stage.texture(tex, "goal_net.png", net_texture(parse_colour(court.text("goal", "net"))));

  // Stands: the twelve blocks with their fan rows, aisles between them.
  const int rows = static_cast<int>(arena.number("stands", "rows"));
  const float depth = arena.number("stands", "row_depth");
  const float rise = arena.number("stands", "row_rise");
  const float wall = arena.number("stands", "front_wall");
  const float side_x = arena.number("stands", "side_front");
  const float end_z = arena.number("stands", "end_front");
  const float aisle = arena.number("stands", "aisle");
  tPart& concrete = mesh.part("stands", "stadion_big/stands");
  tPart& seats = mesh.part("seats", "stadion_big/seats");
  Ogre::SkeletonPtr skeleton =
      Ogre::SkeletonManager::getSingleton().create("stadium_big.skeleton", GROUP, true);
  Ogre::Bone* root = skeleton->createBone("stadium_root", 0);
  // Side stands: left at +x facing -x, right at -x facing +x; blocks along z
  // from the "down" end (-z) to the "up" end (+z): small, big, big, small.
  const float seat = 0.7f;
  const float side_len = seat * (10 + 12 + 12 + 10) + 3 * aisle;
  const char* side_order[4] = {"small_down", "big_down", "big_up", "small_up"};
  const int side_seats[4] = {10, 12, 12, 10};
  unsigned short handle = 1;
  const auto bone_at = [&](const std::string& name, const Vector3& p) {
    Ogre::Bone* b = skeleton->createBone(name, handle++);
    root->addChild(b);
    b->setPosition(p);
  };
  int seat_colour = 0;
  for (int s = 0; s < 2; ++s) {
    const float sx = s == 0 ? 1.0f : -1.0f;
    const std::string side = s == 0 ? "left_" : "right_";
    float z = -side_len / 2;
    for (int b = 0; b < 4; ++b) {
      const float len = seat * float(side_seats[b]);
      const Vector3 start(sx * side_x, 0, z);
      add_stand(concrete, seats, s == 0 ? start + Vector3(0, 0, len) : start,
                Vector3(0, 0, s == 0 ? -1.f : 1.f), len, Vector3(sx, 0, 0), rows, depth, rise, wall,
                0.2f * float(seat_colour++ % 5));
      // The first fan of the front row: centred on the first seat and tread.
      bone_at(side + side_order[b], {sx * (side_x + depth / 2), wall + FAN_LIFT, z + seat / 2});
      z += len;
      if (b < 3) {
        add_stairs(concrete, seats,
                   s == 0 ? Vector3(sx * side_x, 0, z + aisle) : Vector3(sx * side_x, 0, z),
                   Vector3(0, 0, s == 0 ? -1.f : 1.f), aisle, Vector3(sx, 0, 0), rows, depth, rise,
                   wall);
        z += aisle;
      }
    }
  }
  // End stands behind the goals: "top" at +z facing -z, "down" at -z; the
  // left block at +x. Seats run -x from the top blocks' bones, +x from the
  // down blocks'.
  for (int e = 0; e < 2; ++e) {
    const float sz = e == 0 ? 1.0f : -1.0f;
    const std::string end = e == 0 ? "top_" : "down_";
    for (int b = 0; b < 2; ++b) {
      const float x0 = b == 0 ? aisle / 2 : -aisle / 2 - seat * 10;  // left block at +x
      const float x1 = x0 + seat * 10;
      const Vector3 start(e == 0 ? x1 : x0, 0, sz * end_z);
      add_stand(concrete, seats, start, Vector3(e == 0 ? -1.f : 1.f, 0, 0), seat * 10,
                Vector3(0, 0, sz), rows, depth, rise, wall, 0.2f * float(seat_colour++ % 5));
      const float first = e == 0 ? x1 - seat / 2 : x0 + seat / 2;
      bone_at(end + (b == 0 ? "left" : "right"),
              {first, wall + FAN_LIFT, sz * (end_z + depth / 2)});
    }
    // Corner stands without fans, out to the side stands.
    for (int c = 0; c < 2; ++c) {
      const float cx = c == 0 ? 1.0f : -1.0f;
      const float inner = aisle / 2 + seat * 10, outer = side_x;
      const float xa = cx > 0 ? inner : -outer, xb = cx > 0 ? outer : -inner;
      const Vector3 start(e == 0 ? xb : xa, 0, sz * end_z);
      add_stand(concrete, seats, start, Vector3(e == 0 ? -1.f : 1.f, 0, 0), xb - xa,
                Vector3(0, 0, sz), rows, depth, rise, wall, 0.8f);
    }
    // The aisle between the two blocks.
    add_stairs(concrete, seats, Vector3(e == 0 ? aisle / 2 : -aisle / 2, 0, sz * end_z),
               Vector3(e == 0 ? -1.f : 1.f, 0, 0), aisle, Vector3(0, 0, sz), rows, depth, rise,
               wall);
  }
  // Side stand ends towards the corners are open; close the hall with walls
  // and a roof above everything.
  {
    const float top = wall + rise * float(rows) + 8;
    const float wx = side_x + depth * float(rows), wz = end_z + depth * float(rows);
    // The walls stand a metre behind the stands' backs: a wall in the plane
    // of a stand's back fights it for the same depth, and which one shows
    // would change from run to run.
    const float rx = std::max(wx, hall_x) + 1.0f, rz = std::max(wz, hall_z) + 1.0f;
    add_hall(mesh, arena, top, rx, rz);
  }

  // Boards: big ones along both side lines, small ones behind the goals.
  const int big_per_side = static_cast<int>(arena.number("boards", "big_per_side"));
  const int small_per_end = static_cast<int>(arena.number("boards", "small_per_end"));
  const float board_h = arena.number("boards", "height");
  const float board_x = arena.number("boards", "side_distance");
  const float board_z = arena.number("boards", "end_distance");
  const float big_len = arena.number("boards", "big_length");
  const float small_len = arena.number("boards", "small_length");
  std::vector<std::pair<std::string, std::string>> boards;  // board name, sub-mesh name
  const auto board = [&](const std::string& sub, const std::string& material, Vector3 centre,
                         Vector3 along, float len, float slide) {
    tPart& part = mesh.part(sub, material);
    const Vector3 out = along.crossProduct(Vector3::UNIT_Y).normalisedCopy();  // towards the court
    const Vector3 a = centre - along * (len / 2), b = centre + along * (len / 2);
    const Vector3 lean = -out * 0.12f;  // the top leans back
    add_quad(part, a, b, b + Vector3(0, board_h, 0) + lean, a + Vector3(0, board_h, 0) + lean,
             {0, 0}, {slide, 1});
    // Back and top in the board's frame colour: a thin box behind the face.
    tPart& frame = mesh.part("board_frames", "stadion_big/board_frame");
    const Vector3 back0 = a - out * 0.25f, back1 = b - out * 0.25f;
    add_quad_facing(frame, b - out * 0.25f, a - out * 0.25f,
                    a - out * 0.25f + Vector3(0, board_h, 0),
                    b - out * 0.25f + Vector3(0, board_h, 0), -out);
    add_quad_facing(frame, b + Vector3(0, board_h, 0) + lean, a + Vector3(0, board_h, 0) + lean,
                    back0 + Vector3(0, board_h, 0), back1 + Vector3(0, board_h, 0),
                    Vector3::UNIT_Y);
    (void)out;
  };
  int big = 0, small = 0;
  for (int s = 0; s < 2; ++s) {
    const float sx = s == 0 ? 1.0f : -1.0f;
    for (int k = 0; k < big_per_side; ++k) {
      const float z = (float(k) - float(big_per_side - 1) / 2) * big_len;
      const std::string name = "big_board_" + std::to_string(++big);
      board(name, "stadion_big/board_big", {sx * board_x, 0, z}, Vector3(0, 0, sx), big_len,
            1.0f / 3);
      boards.push_back({"B" + std::to_string(big), name});
    }
  }
  for (int e = 0; e < 2; ++e) {
    const float sz = e == 0 ? 1.0f : -1.0f;
    for (int k = 0; k < small_per_end; ++k) {
      const float x = (float(k) - float(small_per_end - 1) / 2) * small_len;
      const std::string name = "small_board_" + std::to_string(++small);
      board(name, "stadion_big/board_small", {x, 0, sz * board_z}, Vector3(-sz, 0, 0), small_len,
            0.25f);
      boards.push_back({"S" + std::to_string(small), name});
    }
  }
  skeleton->setBindingPose();
  Ogre::SkeletonSerializer().exportSkeleton(
      skeleton.get(), stage.path("media/meshes/stadium/stadium_big/stadium_big.skeleton"));
  release_manual(skeleton);
  report.triangles[mesh.name] =
      write_mesh(mesh, GROUP, stage.path("media/meshes/stadium/stadium_big/stadium_big.mesh"));

  // Textures of the stands, seats, boards and hall.
  stage.texture(tex, "stands.png", concrete_texture());
  // The surfaces' relief: the floor's wood strips (8 cm, on tiles of 3.2 m),
  // the stands', walls' and roof's in their textures' layouts.
  stage.texture(tex, "normal_floor.png", floor_normals(1024, 3.2f, 0.08f));
  stage.texture(tex, "normal_stands.png", concrete_normals());
  stage.texture(tex, "normal_walls.png", wall_normals());
  stage.texture(tex, "normal_roof.png", roof_normals());
  // What the mirror unit shows until the field mirror renders into it.
  stage.texture(tex, "mirror_default.png", Image(4, 4, {0, 0, 0, 1}));
  std::vector<tColour> seat_colours;
  std::istringstream sc(arena.text("stands", "seat_colours"));
  for (std::string c; sc >> c;) seat_colours.push_back(parse_colour(c));
  stage.texture(tex, "seats.png", seat_texture(seat_colours));
  {
    Image hall(128, 128, parse_colour(arena.text("hall", "floor")));
    for (int k = 0; k < 128; k += 32)
      hall.fill_rect(float(k), 0, float(k + 1), 128, {0, 0, 0, 0.2f});
    hall.grain(0.02f, 3);
    stage.texture(tex, "hall_floor.png", hall);
    stage.texture(tex, "hall_shell.png", wall_texture(arena));
    stage.texture(tex, "hall_roof.png", roof_texture(arena));
    stage.texture(tex, "trusses.png", steel_texture());
    stage.texture(tex, "lamp.png", lamp_texture());
    stage.texture(tex, "glow.png", glow_texture());
    stage.texture(tex, "glare.png", glare_texture());
    stage.texture(tex, "banners.png", banner_texture(arena));
  }
  std::vector<tBrand> brands;
  for (const std::string& sec : arena.section_order())
    if (sec.rfind("brand ", 0) == 0)
      brands.push_back({sec.substr(6), parse_colour(arena.text(sec, "back")),
                        parse_colour(arena.text(sec, "text"))});
  if (brands.size() < 4) throw std::runtime_error("arena: at least four brands are needed");
  // Big boards show three slides, small ones four; each slide in the board's aspect.
  stage.texture(tex, "boards_big.png",
                board_texture({brands[0], brands[1], brands[2]}, 3, 512, 64));
  stage.texture(tex, "boards_small.png",
                board_texture({brands[3 % brands.size()], brands[4 % brands.size()],
                               brands[5 % brands.size()], brands[6 % brands.size()]},
                              4, 256, 64));

  // data/adv: every board in the mesh map; types per slide; combinations
  // that alternate the boards; the sequences the views start.
  std::ostringstream meshmap, types, combinations, sequences;
  meshmap << "# board name = stadium sub-mesh name\n";
  for (const auto& [name, sub] : boards) meshmap << name << "=" << sub << "\n";
  types << "# [type] kind id (0 big, 1 small) = slide index\n";
  for (int t = 0; t < 4; ++t)
    types << "[slide" << t << "]\n0=" << std::min(t, 2) << "\n1=" << t << "\n\n";
  combinations << "# [combination] board name = type\n";
  for (int c = 0; c < 4; ++c) {
    combinations << "[all" << c << "]\n";
    for (std::size_t k = 0; k < boards.size(); ++k)
      combinations << boards[k].first << "=slide" << c << "\n";
    combinations << "\n[wave" << c << "]\n";
    for (std::size_t k = 0; k < boards.size(); ++k)
      combinations << boards[k].first << "=slide" << (int(k) + c) % 4 << "\n";
    combinations << "\n";
  }
  sequences << "# [sequence] any key = combination, in order\n";
  sequences << "[PLAYING]\n1=all0\n2=wave1\n3=all1\n4=wave2\n5=all2\n6=wave3\n7=all3\n8=wave0\n\n";
  sequences << "[BREAK]\n1=all0\n2=all1\n3=all2\n4=all3\n";
  stage.text("data/adv/meshmap.ini", meshmap.str());
  stage.text("data/adv/types.ini", types.str());
  stage.text("data/adv/combinations.ini", combinations.str());
  stage.text("data/adv/sequences.ini", sequences.str());
  (void)half_w;
}

}  // namespace meshgen
