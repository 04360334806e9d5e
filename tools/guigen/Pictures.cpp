/*
 * Paints pictures from colours and texts in a Config, each function returning a new Image. Shapes
 * are predicates handed to paint, or lines handed to stroke, and both composite onto what is
 * already there, so the order of the calls is the stacking order: shadow, body, then details.
 * Signs, controllers, marks, logo and icon have fixed sizes, while background, pitch_tile and
 * shirt scale to the size asked for. background and pitch_tile draw the same court from
 * court_lines, one in perspective and one from above.
 */
#include "Pictures.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Draw.h"

namespace guigen {

using meshgen::Config;
using meshgen::mix;
using meshgen::parse_colour;
using meshgen::shade;

namespace {

constexpr float PI = 3.14159265f;

tColour with_alpha(tColour c, float a) {
  c.a = a;
  return c;
}

// A stroke of width w from a to b, painted over its bounding box only.
void stroke(Image& img, const tColour& c, float ax, float ay, float bx, float by, float w) {
  // near_segment reaches w / 2 from the line, so a margin of w can't cut off an edge. Clamping to
  // the picture lets a line start or end outside it.
  const int x0 = std::max(0, int(std::floor(std::fmin(ax, bx) - w)));
  const int x1 = std::min(img.width() - 1, int(std::ceil(std::fmax(ax, bx) + w)));
  const int y0 = std::max(0, int(std::floor(std::fmin(ay, by) - w)));
  const int y1 = std::min(img.height() - 1, int(std::ceil(std::fmax(ay, by) + w)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      // s runs through a 4 x 4 grid of samples, column s % 4 and row s / 4. Sample 6 lies at 0.625
      // across and 0.375 down the pixel.
      for (int s = 0; s < 16; ++s)
        hits += near_segment(float(x) + (float(s % 4) + 0.5f) / 4,
                             float(y) + (float(s / 4) + 0.5f) / 4, ax, ay, bx, by, w)
                    ? 1
                    : 0;
      if (hits > 0) over(img, x, y, c, float(hits) / 16);
    }
}

using tPolyline = std::vector<std::pair<float, float>>;

// The court's lines in metres (x along its 40 m, z across its 20 m).
std::vector<tPolyline> court_lines() {
  std::vector<tPolyline> lines;
  // A polyline is drawn only between neighbouring points, so the first corner is repeated to close
  // the rectangle.
  lines.push_back({{-20, -10}, {20, -10}, {20, 10}, {-20, 10}, {-20, -10}});
  lines.push_back({{0, -10}, {0, 10}});
  for (float side : {-1.0f, 1.0f})
    for (float r : {6.0f, 9.0f}) {
      // Two quarter circles around points 1.5 m either side of the goal's middle. The first ends
      // and the second starts at phi = 0, so joining them gives the straight piece in front of the
      // goal: for r = 6 it runs from z = -1.5 to 1.5 at x = 14.
      tPolyline arc;
      for (int i = 0; i <= 12; ++i) {
        const float phi = -PI / 2 + PI / 2 * float(i) / 12;
        arc.push_back({side * (20 - r * std::cos(phi)), -1.5f + r * std::sin(phi)});
      }
      for (int i = 0; i <= 12; ++i) {
        const float phi = PI / 2 * float(i) / 12;
        arc.push_back({side * (20 - r * std::cos(phi)), 1.5f + r * std::sin(phi)});
      }
      // keep the 9 m line inside the court
      tPolyline kept;
      // Whole points are dropped, not cut at the sideline. For r = 9 the first three, at z =
      // -10.5, -10.4 and -10.2, go, and the line starts at about -9.8. The 6 m line reaches only
      // 7.5 and loses none.
      for (auto p : arc)
        if (std::fabs(p.second) <= 10) kept.push_back(p);
      lines.push_back(kept);
    }
  return lines;
}

// Counts how often a ray from the point towards larger x crosses the outline; an odd count means
// inside. j trails i and starts at the last point, so the outline closes by itself and needs no
// repeated corner.
bool in_polygon(float x, float y, const tPolyline& poly) {
  bool inside = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto [xi, yi] = poly[i];
    const auto [xj, yj] = poly[j];
    // The first test lets through only edges whose ends lie on different sides of y, which also
    // rules out level edges and so a division by zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// The plate lies 4 pixels inside the rim, and that ring is all that stays visible of the rim's
// colour.
void plate(Image& img, const Config& p) {
  const float S = float(img.width());
  paint(img, parse_colour(p.text("signs", "rim")),
        [&](float x, float y) { return in_round_rect(x, y, 2, 2, S - 2, S - 2, S * 0.16f); });
  paint(img, parse_colour(p.text("signs", "plate")),
        [&](float x, float y) { return in_round_rect(x, y, 6, 6, S - 6, S - 6, S * 0.13f); });
}

// Points at b. The two ends must differ, since the direction is divided by their distance.
void arrow(Image& img, const tColour& c, float ax, float ay, float bx, float by, float w) {
  const float dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
  const float ux = dx / len, uy = dy / len, head = w * 2.2f;
  // The shaft stops short of the tip, or its round end would show beside the point, yet it reaches
  // into the head so that no gap opens. For w = 12, head is 26.4: the shaft ends 21 pixels before
  // the tip and the head's base lies 34 behind it.
  stroke(img, c, ax, ay, bx - ux * head * 0.8f, by - uy * head * 0.8f, w);
  paint(img, c, [&](float x, float y) {
    return in_triangle(x, y, bx, by, bx - ux * head * 1.3f - uy * head,
                       by - uy * head * 1.3f + ux * head, bx - ux * head * 1.3f + uy * head,
                       by - uy * head * 1.3f - ux * head);
  });
}

void card(Image& img, const tColour& c, float angle) {
  const float S = float(img.width()), cx = S / 2, cy = S / 2;
  const float ca = std::cos(angle), sa = std::sin(angle);
  const auto inside = [&](float x, float y, float grow) {
    // Turns the point into the card's own axes, where the card is an upright rectangle around 0,
    // 0. With y pointing down, a positive angle tilts the card clockwise.
    const float u = (x - cx) * ca + (y - cy) * sa, v = -(x - cx) * sa + (y - cy) * ca;
    return in_round_rect(u, v, -S * 0.19f - grow, -S * 0.27f - grow, S * 0.19f + grow,
                         S * 0.27f + grow, S * 0.04f);
  };
  // Testing the point shifted back by 3 and 4 moves the shadow that far right and down. It is
  // painted first so that the card covers most of it.
  paint(img, tColour{0, 0, 0, 0.45f}, [&](float x, float y) { return inside(x - 3, y - 4, 0); });
  paint(img, c, [&](float x, float y) { return inside(x, y, 0); });
  // A sheen on the upper left. The card's centre has x + y = S, so the limit of 0.95 S ends it
  // just before the middle.
  paint(img, with_alpha(parse_colour("#ffffff"), 0.18f),
        [&](float x, float y) { return inside(x, y, 0) && x + y < S * 0.95f; });
}

}  // namespace

Image background(const Config& p, int w, int h) {
  const tColour top = parse_colour(p.text("background", "top"));
  const tColour bottom = parse_colour(p.text("background", "bottom"));
  const tColour glow = parse_colour(p.text("background", "glow"));
  const tColour lines = parse_colour(p.text("background", "lines"));
  const float W = float(w), H = float(h);
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float v = float(y) / H;
      tColour c = mix(top, bottom, v);
      // a soft light from above the centre, and darker corners
      const float gx = (float(x) - W / 2) / W, gy = (float(y) - H * 0.28f) / H;
      // The glow is 1 at 28 % of the height and falls off smoothly. At that height on the side
      // edges gx is 0.5 and g = exp(-0.75), about 0.47, so the glow's share drops from 0.55 to
      // 0.26.
      const float g = std::exp(-(gx * gx * 3.0f + gy * gy * 6.0f));
      c = mix(c, glow, 0.55f * g);
      const float vx = (float(x) / W - 0.5f) * 2, vy = (v - 0.5f) * 2;
      // In a corner vx and vy are both 1 in size, which gives the full darkening to 0.65. The
      // middle of an edge gets half of it, 0.825.
      c = shade(c, 1.0f - 0.35f * std::fmin(1.0f, (vx * vx + vy * vy) * 0.5f));
      img.set(x, y, c);
    }
  // The court from the stand: a camera 12 m up and 35 m from the centre line.
  const float f = std::fmin(W * 0.9f, H * 1.35f);
  // Divides by the depth D, 25 m at the near sideline and 45 m at the far one. At 1280 x 720 f is
  // 972, so the far corners land 432 pixels either side of the middle, while the near ones land
  // 778 away, outside the picture, where stroke clips them.
  const auto project = [&](float X, float Z) {
    const float D = 35.0f - Z;
    return std::pair<float, float>{W / 2 + f * X / D, H * 0.36f + f * 12.0f / D};
  };
  // Widths up to 960 pixels share the minimum of 1.5; a picture 1920 wide gets 3.
  const float line_w = std::fmax(1.5f, W / 640.0f);
  for (const auto& line : court_lines())
    for (std::size_t i = 1; i < line.size(); ++i) {
      const auto a = project(line[i - 1].first, line[i - 1].second);
      const auto b = project(line[i].first, line[i].second);
      stroke(img, with_alpha(lines, 0.16f), a.first, a.second, b.first, b.second, line_w);
    }
  // Applied last, so that the lines carry the same grain as the ground.
  img.grain(0.006f, 11);
  return img;
}

Image logo(const Config& p, const std::string& section, const tFonts& fonts) {
  Image img(512, 256, tColour{0, 0, 0, 0});
  const tColour colour = parse_colour(p.text(section, "colour"));
  const tColour accent = parse_colour(p.text(section, "accent"));
  const std::string text = p.text(section, "text");
  // A ball with its seams above the name.
  const float bx = 256, by = 78, r = 46;
  paint(img, accent,
        [&](float x, float y) { return (x - bx) * (x - bx) + (y - by) * (y - by) < r * r; });
  for (float k : {-0.45f, 0.45f}) {
    // Each seam is part of a large circle centred outside the ball, 1.17 r from its middle with a
    // radius of 1.55 r. The circle centred on the left therefore crosses the equator 0.38 r to the
    // right of the middle, bulging outwards, and the other mirrors it.
    const float cx = bx + k * r * 2.6f;
    paint(img, with_alpha(colour, 0.9f), [&](float x, float y) {
      const float d = std::sqrt((x - cx) * (x - cx) + (y - by) * (y - by));
      // The seams stop 2 pixels inside the ball, which leaves its rim unbroken.
      const bool in_ball = (x - bx) * (x - bx) + (y - by) * (y - by) < (r - 2) * (r - 2);
      return in_ball && std::fabs(d - r * 1.55f) < 3.0f;
    });
  }
  paint(img, with_alpha(colour, 0.9f), [&](float x, float y) {
    const bool in_ball = (x - bx) * (x - bx) + (y - by) * (y - by) < (r - 2) * (r - 2);
    return in_ball && std::fabs(y - by) < 3.0f;
  });
  fonts.bold.draw_centred(img, text, 256, 196, 64, colour, 0.08f);
  stroke(img, accent, 96, 212, 416, 212, 4);
  fonts.regular.draw_centred(img, p.text(section, "sub"), 256, 244, 26, with_alpha(colour, 0.85f),
                             0.3f);
  return img;
}

Image icon(const Config& p) {
  const float S = 256;
  Image img(256, 256, tColour{0, 0, 0, 0});
  const tColour plate_colour = parse_colour(p.text("icon", "plate"));
  const tColour ball = parse_colour(p.text("icon", "ball"));
  const tColour seam = parse_colour(p.text("icon", "seam"));
  paint(img, plate_colour,
        [&](float x, float y) { return in_round_rect(x, y, 8, 8, S - 8, S - 8, S * 0.18f); });
  // The logo's ball, large: two curved seams and the equator.
  const float bx = S / 2, by = S / 2, r = S * 0.36f;
  // rr lets the seams use a smaller ball than the fill, so they end w before its edge.
  const auto in_ball = [&](float x, float y, float rr) {
    return (x - bx) * (x - bx) + (y - by) * (y - by) < rr * rr;
  };
  paint(img, ball, [&](float x, float y) { return in_ball(x, y, r); });
  const float w = S * 0.022f;
  for (float k : {-0.45f, 0.45f}) {
    const float cx = bx + k * r * 2.6f;
    paint(img, seam, [&](float x, float y) {
      const float d = std::sqrt((x - cx) * (x - cx) + (y - by) * (y - by));
      // w counts to each side of the curve, so a seam is 2 w wide, about 11 pixels.
      return in_ball(x, y, r - w) && std::fabs(d - r * 1.55f) < w;
    });
  }
  paint(img, seam, [&](float x, float y) { return in_ball(x, y, r - w) && std::fabs(y - by) < w; });
  return img;
}

Image referee_sign(const Config& p, const std::string& name, const tFonts& fonts) {
  Image img(128, 128, tColour{0, 0, 0, 0});
  plate(img, p);
  const tColour sign = parse_colour(p.text("signs", "sign"));
  if (name == "passiv") {
    // A raised forearm, the hand open: the warning for passive play.
    stroke(img, sign, 58, 112, 70, 58, 18);
    paint(img, sign, [&](float x, float y) { return in_round_rect(x, y, 56, 22, 86, 62, 10); });
    // Fingers 6 wide at steps of 7.5 leave gaps of 1.5. They reach down to 34, into the hand that
    // starts at 22, so they join it without a seam.
    for (int f = 0; f < 4; ++f) {
      const float x = 58 + float(f) * 7.5f;
      paint(img, sign,
            [&](float px, float py) { return in_round_rect(px, py, x, 12, x + 6, 34, 3); });
    }
  } else if (name == "throwin_left" || name == "throwin_right") {
    const bool left = name == "throwin_left";
    // The right arrow mirrors the left one about the middle: 128 - 100 = 28 and 128 - 26 = 102.
    arrow(img, sign, left ? 100 : 28, 64, left ? 26 : 102, 64, 12);
  } else if (name == "goalthrow") {
    // The goal seen from the court, the ball thrown out of it.
    stroke(img, sign, 24, 96, 24, 44, 8);
    stroke(img, sign, 104, 96, 104, 44, 8);
    stroke(img, sign, 20, 44, 108, 44, 8);
    // y grows downwards, so this arrow points up. Its tip at 58 stays clear of the crossbar, whose
    // lower edge is at 48.
    arrow(img, sign, 64, 92, 64, 58, 9);
  } else if (name == "yellowcard" || name == "redcard") {
    card(img, parse_colour(p.text("signs", name == "redcard" ? "red" : "yellow")), 0.2f);
  } else if (name == "twofingers") {
    // Two fingers raised: a time penalty.
    paint(img, sign, [&](float x, float y) { return in_round_rect(x, y, 38, 62, 90, 108, 14); });
    // Both fingers run down to 74, past the top of the fist at 62, so that hand and fingers read
    // as one shape.
    paint(img, sign, [&](float x, float y) { return in_round_rect(x, y, 44, 20, 60, 74, 8); });
    paint(img, sign, [&](float x, float y) { return in_round_rect(x, y, 64, 16, 80, 74, 8); });
    stroke(img, sign, 36, 86, 24, 70, 12);
    fonts.bold.draw_centred(img, "2'", 100, 44, 26, parse_colour(p.text("signs", "yellow")));
  } else {
    throw std::runtime_error("unknown referee sign " + name);
  }
  return img;
}

Image controller(const Config& p, const std::string& name) {
  Image img(128, 128, tColour{0, 0, 0, 0});
  // The name is also the key of the colour. Apart from "keyboard", every name draws the same
  // gamepad and differs only in this colour.
  const tColour body = parse_colour(p.text("controllers", name));
  const tColour dark = shade(body, 0.55f), light = parse_colour("#f4f4f4");
  if (name == "keyboard") {
    paint(img, dark, [&](float x, float y) { return in_round_rect(x, y, 6, 34, 122, 98, 10); });
    paint(img, body, [&](float x, float y) { return in_round_rect(x, y, 8, 34, 120, 94, 9); });
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 10; ++col) {
        const float x = 14 + float(col) * 10.4f, y = 41 + float(row) * 11.5f;
        // Leaves out columns 2 to 7 of the bottom row, from x = 34.8 to 94.8, where the space bar
        // is painted below from 35 to 93 at the same height.
        if (row == 3 && col > 1 && col < 8) continue;
        paint(img, shade(body, 0.35f),
              [&](float px, float py) { return in_round_rect(px, py, x, y, x + 8, y + 9, 2); });
      }
    paint(img, shade(body, 0.35f),
          [&](float x, float y) { return in_round_rect(x, y, 35, 75.5f, 93, 84.5f, 2); });
    return img;
  }
  // The body and both grips form one predicate, so a sample in two of them counts once and the
  // edges between them don't show.
  const auto pad = [&](float x, float y) {
    return in_round_rect(x, y, 22, 36, 106, 78, 18) ||
           (x - 32) * (x - 32) + (y - 82) * (y - 82) < 17 * 17 ||
           (x - 96) * (x - 96) + (y - 82) * (y - 82) < 17 * 17;
  };
  // The same shape, 1 pixel right and 3 down, remains visible as a dark lower edge.
  paint(img, dark, [&](float x, float y) { return pad(x - 1, y - 3); });
  paint(img, body, pad);
  paint(img, light, [&](float x, float y) {
    return (std::fabs(x - 38) < 3.5f && std::fabs(y - 56) < 11) ||
           (std::fabs(y - 56) < 3.5f && std::fabs(x - 38) < 11);
  });
  const std::array<std::pair<float, float>, 4> buttons = {{{90, 47}, {99, 56}, {90, 65}, {81, 56}}};
  for (auto [bx, by] : buttons)
    paint(img, light,
          [&](float x, float y) { return (x - bx) * (x - bx) + (y - by) * (y - by) < 16; });
  return img;
}

Image try_mark(const Config& p, bool success) {
  Image img(64, 64, tColour{0, 0, 0, 0});
  const tColour c = parse_colour(p.text("signs", success ? "success" : "failure"));
  // The darker disc is 3 pixels larger in radius and remains as a ring.
  paint(img, shade(c, 0.6f),
        [&](float x, float y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30; });
  paint(img, c,
        [&](float x, float y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 27 * 27; });
  const tColour white = parse_colour("#ffffff");
  if (success) {
    // Both strokes share the point 28, 44, and their round ends close the corner of the tick.
    stroke(img, white, 18, 33, 28, 44, 7);
    stroke(img, white, 28, 44, 47, 21, 7);
  } else {
    stroke(img, white, 20, 20, 44, 44, 7);
    stroke(img, white, 44, 20, 20, 44, 7);
  }
  return img;
}

Image pitch_tile(const Config& court, int n, int w, int h) {
  const std::string section = "colour" + std::to_string(n);
  const tColour surround = parse_colour(court.text(section, "surround"));
  const tColour field = parse_colour(court.text(section, "court"));
  const tColour area = parse_colour(court.text(section, "goal_area"));
  const tColour lines = parse_colour(court.text(section, "lines"));
  Image img(w, h, surround);
  const float W = float(w), H = float(h);
  // Takes the smaller scale so that the whole court fits with at least 4 pixels around it. At 256
  // x 128 that is the smaller of 6.2 and 6: a court of 240 x 120 with margins of 8 and 4.
  const float scale = std::fmin((W - 8) / 40.0f, (H - 8) / 20.0f);
  const auto px = [&](float X) { return W / 2 + X * scale; };
  const auto py = [&](float Z) { return H / 2 + Z * scale; };
  img.fill_rect(px(-20), py(-10), px(20), py(10), field);
  for (float side : {-1.0f, 1.0f})
    paint(img, area, [&](float x, float y) {
      // Goes back from pixels to metres, the inverse of px and py.
      const float X = (x - W / 2) / scale, Z = (y - H / 2) / scale;
      // Distance along the goal line beyond the goal's 3 m width, 0 in front of it. The area is
      // all that lies within 6 m of the goal, which matches the 6 m line of court_lines. At X =
      // 15, Z = 3 on the right, dx = 5 and dz = 1.5 give 27.25, below 36 and so inside.
      const float dz = std::fmax(0.0f, std::fabs(Z) - 1.5f);
      const float dx = 20 - side * X;
      return dx >= 0 && dx * dx + dz * dz < 36 && std::fabs(X) <= 20;
    });
  // Lines are a quarter of a metre wide but at least 1 pixel, or they would fade on small tiles.
  const float lw = std::fmax(1.0f, scale * 0.25f);
  for (const auto& line : court_lines())
    for (std::size_t i = 1; i < line.size(); ++i)
      stroke(img, lines, px(line[i - 1].first), py(line[i - 1].second), px(line[i].first),
             py(line[i].second), lw);
  return img;
}

Image shirt(const Config& kits, const std::string& code, const std::string& set, bool mirrored,
            const tFonts& fonts, int size) {
  const tColour body = parse_colour(kits.text(code, set + "_shirt"));
  const tColour trim = parse_colour(kits.text(code, set + "_trim"));
  const tColour number = parse_colour(kits.text(code, set + "_number"));
  const std::string pattern = kits.text(code, set + "_pattern");
  const float S = float(size) / 128.0f;
  // The outline in a 128 grid, clockwise from the collar's left.
  tPolyline outline = {{50, 14},  {78, 14},  {100, 20}, {121, 46}, {105, 59}, {94, 48},
                       {95, 118}, {33, 118}, {34, 48},  {23, 59},  {7, 46},   {28, 20}};
  for (auto& pt : outline) pt = {pt.first * S, pt.second * S};
  const auto inside = [&](float x, float y) { return in_polygon(x, y, outline); };
  // Cuts off the sleeves, so that the patterns stay on the trunk.
  const auto torso = [&](float x, float y) { return inside(x, y) && x >= 34 * S && x <= 95 * S; };
  // The shapes are defined for the unmirrored shirt, and each predicate flips x before its test. A
  // new shape must do the same, or it will sit on the wrong side when mirrored is set.
  const auto flip = [&](float x) { return mirrored ? float(size) - x : x; };
  Image img(size, size, tColour{0, 0, 0, 0});
  paint(img, tColour{0, 0, 0, 0.35f},
        [&](float x, float y) { return inside(flip(x) - 2 * S, y - 3 * S); });
  paint(img, body, [&](float x, float y) { return inside(flip(x), y); });
  const auto pattern_at = [&](float x, float y) {
    // u runs from 0 to 1 across the trunk and v from collar to hem, so the patterns don't depend
    // on the size.
    const float u = (x - 34 * S) / (61 * S), v = (y - 14 * S) / (104 * S);
    // Seven bands, of which 1, 3 and 5 take the trim colour, so both flanks keep the body colour.
    if (pattern == "stripes") return int(u * 7) % 2 == 1;
    if (pattern == "hoops") return int(v * 8) % 2 == 1;
    if (pattern == "checks") return (int(u * 6) + int(v * 8)) % 2 == 0;
    if (pattern == "band") return v > 0.13f && v < 0.27f;
    if (pattern == "sash") {
      // The sash's line goes from u = 0.9 at the top to 0 at the hem; d is the distance across
      // from it.
      const float d = u - (1 - v) * 0.9f;
      return d > -0.12f && d < 0.05f;
    }
    if (pattern == "sides") return u < 0.1f || u > 0.9f;
    // A pattern name not listed above gives a plain shirt, not an error.
    return false;
  };
  paint(img, trim, [&](float x, float y) {
    const float fx = flip(x);
    return torso(fx, y) && pattern_at(fx, y);
  });
  // Collar, cuffs and hem in the trim colour.
  paint(img, trim, [&](float x, float y) {
    const float fx = flip(x);
    // The collar is a ring of an ellipse around 64, 12. Straight below that centre it covers y
    // from about 20.9 to 25.4 in the 128 grid.
    const float dx = (fx - 64 * S) / (14 * S), dy = (y - 12 * S) / (12 * S);
    const float e = dx * dx + dy * dy;
    return inside(fx, y) && e > 0.55f && e < 1.25f && y < 26 * S;
  });
  paint(img, trim, [&](float x, float y) {
    // The cuffs follow the outline's own sleeve ends. Half of their width of 10 falls outside the
    // shirt and is cut away by inside, which leaves 5.
    const float fx = flip(x);
    return inside(fx, y) &&
           (y > 113 * S || near_segment(fx, y, 7 * S, 46 * S, 23 * S, 59 * S, 10 * S) ||
            near_segment(fx, y, 121 * S, 46 * S, 105 * S, 59 * S, 10 * S));
  });
  // Shade the body round: darker at the flanks and under the sleeves.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      tColour c = img.get(x, y);
      if (c.a <= 0.0f) continue;
      // 0 at the middle of the shirt and 1 at 40 grid units from it. At the trunk's left side, x =
      // 34, u is -0.75 and an unmirrored shirt keeps about 0.88 of its brightness.
      const float u = (flip(float(x) + 0.5f) / S - 64) / 40;
      const float k = 1.0f - 0.22f * u * u - (mirrored ? 0.04f : 0.0f) * u;
      const float a = c.a;
      c = shade(c, k);
      // Puts the pixel's own alpha back, so that shading can't alter the soft edges.
      c.a = a;
      img.set(x, y, c);
    }
  // Drawn after the shading and without flip, so the number keeps its full colour and stays
  // readable on a mirrored shirt.
  fonts.bold.draw_centred(img, "7", float(size) / 2, 82 * S, int(40 * S), number);
  return img;
}

}  // namespace guigen
