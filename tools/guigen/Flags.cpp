/*
 * Turns a text description of flags into pictures. read_flags splits the file into words and files
 * them under each flag's code without judging the steps; draw_flag later runs those steps in order
 * on a white ground, so a later step covers an earlier one and a malformed step shows up only when
 * its flag is drawn. flag_atlas calls draw_flag for each code of an order and copies the results
 * into a grid.
 */
#include "Flags.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Draw.h"

namespace guigen {

using meshgen::parse_colour;

namespace {

std::vector<std::string> split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Word 0 is the step's name, so values count from 1. Text that is no number makes stof throw, and
// draw_flag adds the flag's code to either error.
float num(const std::vector<std::string>& step, std::size_t i) {
  if (i >= step.size()) throw std::runtime_error("flag step '" + step[0] + "' lacks a value");
  return std::stof(step[i]);
}

void draw_step(Image& img, const std::vector<std::string>& s) {
  // Positions are given as shares of the picture's width or height, so one description serves
  // every size.
  const float W = float(img.width()), H = float(img.height());
  const std::string& op = s[0];
  if (op == "hstripes" || op == "vstripes") {
    std::vector<tColour> colours;
    std::vector<float> weights;
    std::size_t i = 1;
    for (; i < s.size() && s[i] != "weights"; ++i) colours.push_back(parse_colour(s[i]));
    // Steps over the word "weights". Without that word i is already at the end, the loop doesn't
    // run and the stripes come out equal.
    for (++i; i < s.size(); ++i) weights.push_back(std::stof(s[i]));
    if (colours.empty()) throw std::runtime_error("stripes without colours");
    if (weights.empty()) weights.assign(colours.size(), 1.0f);
    if (weights.size() != colours.size()) throw std::runtime_error("stripes: weights don't match");
    float total = 0;
    for (float w : weights) total += w;
    float at = 0;
    for (std::size_t k = 0; k < colours.size(); ++k) {
      // Each stripe runs from the sum of the weights before it to that sum plus its own. Weights 1
      // 2 1 give a total of 4 and edges at 0, 0.25, 0.75 and 1.
      const float a = at / total, b = (at + weights[k]) / total;
      if (op == "hstripes")
        img.fill_rect(0, a * H, W, b * H, colours[k]);
      else
        img.fill_rect(a * W, 0, b * W, H, colours[k]);
      at += weights[k];
    }
  } else if (op == "cross") {
    const tColour c = parse_colour(s.at(1));
    // The thickness is a share of the height for both bars, so they are equally thick on a picture
    // that isn't square. Only the upright bar can be moved; the level one stays at half height.
    const float cx = num(s, 2) * W, t = num(s, 3) * H;
    img.fill_rect(cx - t / 2, 0, cx + t / 2, H, c);
    img.fill_rect(0, H / 2 - t / 2, W, H / 2 + t / 2, c);
  } else if (op == "triangle") {
    const tColour c = parse_colour(s.at(1));
    const float d = num(s, 2) * W;
    paint(img, c, [&](float x, float y) { return in_triangle(x, y, 0, 0, d, H / 2, 0, H); });
  } else if (op == "shield" || op == "checks") {
    const bool checks = op == "checks";
    // Checks take two colours and a shield one, so their numbers start one word later.
    const std::size_t o = checks ? 3 : 2;
    const float cx = num(s, o) * W, cy = num(s, o + 1) * H, w = num(s, o + 2) * H,
                h = num(s, o + 3) * H;
    if (!checks) {
      paint(img, parse_colour(s.at(1)),
            [&](float x, float y) { return in_shield(x, y, cx, cy, w, h); });
    } else {
      const tColour a = parse_colour(s.at(1)), b = parse_colour(s.at(2));
      const int n = int(num(s, o + 4));
      const float cell = w / float(n);
      for (int pass = 0; pass < 2; ++pass)
        paint(img, pass == 0 ? a : b, [&](float x, float y) {
          // Must come before the cell numbers: inside the shield both offsets are at least 0,
          // whereas int() rounds towards zero and would merge the cells on either side of the
          // edge.
          if (!in_shield(x, y, cx, cy, w, h)) return false;
          const int i = int((x - (cx - w / 2)) / cell), j = int((y - (cy - h / 2)) / cell);
          // Pass 0 paints the cells with an even i + j in the first colour, pass 1 the odd ones in
          // the second. With cells of 10 pixels, a point 25 right and 12 down from the shield's
          // corner has i = 2 and j = 1, so it gets the second colour.
          return ((i + j) % 2 == 0) == (pass == 0);
        });
    }
  } else if (op == "mount") {
    const tColour c = parse_colour(s.at(1));
    const float cx = num(s, 2) * W, cy = num(s, 3) * H, w = num(s, 4) * H, h = num(s, 5) * H;
    const float base = cy + h / 2, left = cx - w / 2;
    paint(img, c, [&](float x, float y) {
      return in_triangle(x, y, left, base, cx, base - h, left + w, base) ||
             in_triangle(x, y, left, base, left + w * 0.25f, base - h * 0.6f, cx, base) ||
             in_triangle(x, y, cx, base, left + w * 0.75f, base - h * 0.6f, left + w, base);
    });
  } else if (op == "disc") {
    const tColour c = parse_colour(s.at(1));
    const float cx = num(s, 2) * W, cy = num(s, 3) * H, r = num(s, 4) * H;
    paint(img, c,
          [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; });
  } else if (op == "rect") {
    img.fill_rect(num(s, 2) * W, num(s, 3) * H, num(s, 4) * W, num(s, 5) * H,
                  parse_colour(s.at(1)));
  } else {
    throw std::runtime_error("unknown flag step '" + op + "'");
  }
}

}  // namespace

tFlagBook read_flags(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  tFlagBook book;
  std::string section, line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto hash = line.find('#');
    // '#' starts a comment only at the line's start or after blanks
    if (hash != std::string::npos && line.find_first_not_of(" \t") == hash) line.clear();
    const auto words = split(line);
    if (words.empty()) continue;
    if (words[0].front() == '[') {
      // Drops the brackets at both ends; a heading must therefore be a single word.
      section = words[0].substr(1, words[0].size() - 2);
      continue;
    }
    const std::string where = path + ":" + std::to_string(number);
    if (section == "order") {
      if (words.size() < 3 || words[1] != "=") throw std::runtime_error(where + ": bad order line");
      // A key other than "hud" sets the menu order. A repeated key replaces the earlier list.
      auto& order = words[0] == "hud" ? book.hud_order : book.menu_order;
      order.assign(words.begin() + 2, words.end());
      continue;
    }
    if (section.empty()) throw std::runtime_error(where + ": step outside a flag");
    // Steps are appended, so a heading that appears twice continues the same flag.
    book.steps[section].push_back(words);
  }
  // Runs after the whole file is read, so the orders may stand before the flags they name. A
  // heading without steps creates no entry and counts as no flag.
  for (const auto* order : {&book.hud_order, &book.menu_order}) {
    if (order->size() != 16) throw std::runtime_error(path + ": an order must name 16 flags");
    for (const auto& code : *order)
      if (book.steps.count(code) == 0) throw std::runtime_error(path + ": no flag " + code);
  }
  return book;
}

Image draw_flag(const tFlagBook& book, const std::string& code, int w, int h) {
  Image img(w, h, parse_colour("#ffffff"));
  const auto it = book.steps.find(code);
  if (it == book.steps.end()) throw std::runtime_error("no flag " + code);
  for (const auto& step : it->second) {
    try {
      draw_step(img, step);
    } catch (const std::exception& e) {
      throw std::runtime_error("flag " + code + ": " + e.what());
    }
  }
  const tColour edge = parse_colour("#00000040");
  // Comes after the steps so that they can't cover the edge. The two side columns leave out the
  // top and bottom rows, which keeps the corners from being filled twice.
  img.fill_rect(0, 0, float(w), 1, edge);
  img.fill_rect(0, float(h - 1), float(w), float(h), edge);
  img.fill_rect(0, 1, 1, float(h - 1), edge);
  img.fill_rect(float(w - 1), 1, float(w), float(h - 1), edge);
  return img;
}

Image flag_atlas(const tFlagBook& book, const std::vector<std::string>& order, int tile_w,
                 int tile_h, int columns) {
  // Rounds up: 16 flags in 5 columns need (16 + 4) / 5 = 4 rows. Tiles left over in the last row
  // stay transparent. columns must be above 0.
  const int rows = (int(order.size()) + columns - 1) / columns;
  Image atlas(tile_w * columns, tile_h * rows, tColour{0, 0, 0, 0});
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Image flag = draw_flag(book, order[i], tile_w, tile_h);
    const int ox = int(i) % columns * tile_w, oy = int(i) / columns * tile_h;
    for (int y = 0; y < tile_h; ++y)
      for (int x = 0; x < tile_w; ++x) atlas.set(ox + x, oy + y, flag.get(x, y));
  }
  return atlas;
}

}  // namespace guigen
