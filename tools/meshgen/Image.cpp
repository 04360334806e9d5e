/*
 * Holds a picture as 8-bit RGBA bytes, draws antialiased shapes and text into it, derives normal
 * maps and smaller copies, and writes it out as PNG. Colours are floats from 0 to 1 outside the
 * pixel buffer; writes clamp and round them to bytes, so each step works on already rounded
 * values. Text is made of rectangles, and rectangles and discs hand each pixel's coverage to one
 * blending step, which clips at the picture's edges. Rows run from the top down, both in memory
 * and in the written file.
 */
#include "Image.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace meshgen {

namespace {

// Rounds to nearest, so a byte read as v / 255 comes back unchanged, and 0.5 becomes 128.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// 5 x 7 digit shapes, one string per row, '#' set.
const std::array<std::array<const char*, 7>, 10> DIGITS = {{
    {"#####", "##..#", "##..#", "##..#", "##..#", "##..#", "#####"},
    {"..##.", ".###.", "..##.", "..##.", "..##.", "..##.", ".####"},
    {"#####", "....#", "....#", "#####", "##...", "##...", "#####"},
    {"#####", "....#", "....#", ".####", "....#", "....#", "#####"},
    {"##..#", "##..#", "##..#", "#####", "....#", "....#", "....#"},
    {"#####", "##...", "##...", "#####", "....#", "....#", "#####"},
    {"#####", "##...", "##...", "#####", "##..#", "##..#", "#####"},
    {"#####", "....#", "...##", "..##.", ".##..", ".##..", ".##.."},
    {"#####", "##..#", "##..#", "#####", "##..#", "##..#", "#####"},
    {"#####", "##..#", "##..#", "#####", "....#", "....#", "#####"},
}};

// In order from A to Z, since draw_text indexes it by ch - 'A'; each row needs its five
// characters.
const std::array<std::array<const char*, 7>, 26> LETTERS = {{
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},
    {".####", "#....", "#....", "#....", "#....", "#....", ".####"},
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},
    {".####", "#....", "#....", "#.###", "#...#", "#...#", ".###."},
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"},
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"},
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},
}};

// Highest byte first, as PNG wants its numbers: 13 goes out as 00 00 00 0d.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The type must have at least four characters, as exactly four are copied.
void put_chunk(std::vector<std::uint8_t>& out, const char* type,
               const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written: the length counts the data alone, while the checksum covers
  // type and data but not the length.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

tColour parse_colour(const std::string& text) {
  // Alpha keeps this 255 when the text has only three pairs: "#ff8000" gives 1, 0.502, 0 and an
  // opaque 1.
  unsigned r = 0, g = 0, b = 0, a = 255;
  const int n = std::sscanf(text.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a);
  if (n < 3) throw std::runtime_error("not a colour: \"" + text + "\"");
  return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}

// t is not clamped here; 0 gives a and 1 gives b, alpha included.
tColour mix(const tColour& a, const tColour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Brightens or darkens without touching alpha. Only the upper end is limited here.
tColour shade(const tColour& c, float f) {
  return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

Image::Image(int width, int height, const tColour& fill)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height) * 4) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) set(x, y, fill);
}

// Unlike set and blend this has no bounds check, so callers must keep x and y inside the picture.
tColour Image::get(int x, int y) const {
  const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
  return {float(p[0]) / 255.0f, float(p[1]) / 255.0f, float(p[2]) / 255.0f, float(p[3]) / 255.0f};
}

void Image::set(int x, int y, const tColour& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
  p[0] = to_byte(c.r);
  p[1] = to_byte(c.g);
  p[2] = to_byte(c.b);
  p[3] = to_byte(c.a);
}

// Lays c over the pixel with its alpha scaled by the coverage. Half coverage of an opaque colour
// over alpha 0.5 gives t = 0.5 and alpha 0.5 + 0.5 * 0.5 = 0.75.
void Image::blend(int x, int y, const tColour& c, float cover) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const tColour under = get(x, y);
  const float t = std::clamp(cover * c.a, 0.0f, 1.0f);
  tColour out = mix(under, c, t);
  out.a = std::max(under.a, t + under.a * (1.0f - t));
  set(x, y, out);
}

void Image::fill_rect(float x0, float y0, float x1, float y1, const tColour& c) {
  const int xa = std::max(0, int(std::floor(x0))), xb = std::min(width_ - 1, int(std::ceil(x1)));
  const int ya = std::max(0, int(std::floor(y0))), yb = std::min(height_ - 1, int(std::ceil(y1)));
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      // The overlap of the pixel's unit square with the rectangle, one axis at a time. From x0 =
      // 1.25 to x1 = 2.5, pixel 1 gets 0.75, pixel 2 gets 0.5, and pixel 3, let in by the ceil,
      // comes out negative and is skipped.
      const float cx = std::min(x1, float(x + 1)) - std::max(x0, float(x));
      const float cy = std::min(y1, float(y + 1)) - std::max(y0, float(y));
      if (cx > 0 && cy > 0) blend(x, y, c, cx * cy);
    }
}

void Image::fill_disc(float cx, float cy, float r, const tColour& c) {
  const int xa = std::max(0, int(cx - r - 1)), xb = std::min(width_ - 1, int(cx + r + 1));
  const int ya = std::max(0, int(cy - r - 1)), yb = std::min(height_ - 1, int(cy + r + 1));
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
      // Coverage falls over one pixel's width across the rim, from full at r - 0.5 through half at
      // r to none at r + 0.5, measured from the pixel's centre.
      const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
      if (cover > 0) blend(x, y, c, cover);
    }
}

// Centres the text on (cx, cy) with height h; width stretches the cells sideways only.
void Image::draw_text(const std::string& digits, float cx, float cy, float h, const tColour& c,
                      float width) {
  const float row = h / 7.0f;
  const float cell = row * width;
  const float advance = cell * 6.0f;
  // Each glyph takes five cells and a gap, and the last gap is dropped so that the text centres.
  // With h = 14 and width = 1 a cell is 2, so two characters span 2 * 12 - 2 = 22.
  const float total = advance * float(digits.size()) - cell;
  float x = cx - total / 2.0f;
  const float y = cy - h / 2.0f;
  for (char ch : digits) {
    const std::array<const char*, 7>* glyph = nullptr;
    if (ch >= '0' && ch <= '9') glyph = &DIGITS[std::size_t(ch - '0')];
    if (ch >= 'A' && ch <= 'Z') glyph = &LETTERS[std::size_t(ch - 'A')];
    if (glyph) {
      const auto& rows = *glyph;
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
          if (rows[std::size_t(r)][col] == '#')
            fill_rect(x + float(col) * cell, y + float(r) * row, x + float(col + 1) * cell,
                      y + float(r + 1) * row, c);
    }
    // Characters with no glyph, such as spaces and small letters, still take their place as
    // blanks.
    x += advance;
  }
}

// Averages blocks of 2 x 2 pixels. An odd size rounds down, so a width of 5 gives 2 and leaves the
// last column out; a side of 1 stays 1.
Image Image::half() const {
  const int w = std::max(1, width_ / 2), h = std::max(1, height_ / 2);
  Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      tColour s;
      s.a = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const tColour p =
              get(std::min(width_ - 1, 2 * x + dx), std::min(height_ - 1, 2 * y + dy));
          s.r += p.r / 4;
          s.g += p.g / 4;
          s.b += p.b / 4;
          s.a += p.a / 4;
        }
      out.set(x, y, s);
    }
  return out;
}

// Samples one pixel to either side, so height is also called slightly outside 0 to 1; for a map
// that tiles it has to repeat there.
Image normal_map(int w, int h, float strength, const std::function<float(float, float)>& height) {
  Image image(w, h);
  const float du = 1.0f / float(w), dv = 1.0f / float(h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = (float(x) + 0.5f) * du, v = (float(y) + 0.5f) * dv;
      // Dividing by the step gives the slope per whole picture, so the look doesn't depend on the
      // resolution. A slope of 1 at strength 1 gives nx = -1 and is stored as red 37, green 128,
      // blue 218; level ground is 128, 128, 255.
      const float nx = -(height(u + du, v) - height(u - du, v)) / (2 * du) * strength;
      const float ny = -(height(u, v + dv) - height(u, v - dv)) / (2 * dv) * strength;
      const float inverse = 1.0f / std::sqrt(nx * nx + ny * ny + 1.0f);
      image.set(
          x, y,
          {0.5f + 0.5f * (nx * inverse), 0.5f + 0.5f * (ny * inverse), 0.5f + 0.5f * inverse, 1});
    }
  return image;
}

void Image::grain(float amount, std::uint32_t seed) {
  // The xorshift below would stay at zero for ever, so the 1 keeps seed 0 usable. The same seed
  // and size give the same grain.
  std::uint32_t state = seed * 2654435761u + 1u;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // Low 16 bits spread over -amount to amount; adding one value to all three channels changes
      // brightness and leaves alpha alone.
      const float n = (float(state & 0xffff) / 65535.0f * 2.0f - 1.0f) * amount;
      tColour c = get(x, y);
      c.r += n;
      c.g += n;
      c.b += n;
      set(x, y, c);
    }
}

void write_png(const Image& image, const std::string& path) {
  const std::size_t row = std::size_t(image.width()) * 4;
  std::vector<std::uint8_t> raw;
  raw.reserve((row + 1) * std::size_t(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    // PNG expects a filter byte ahead of each row, hence the row + 1 reserved above.
    raw.push_back(0);  // no filter
    const auto* p = image.rgba().data() + row * std::size_t(y);
    raw.insert(raw.end(), p, p + row);
  }
  // Goes in as the buffer's capacity and comes back from compress2 as the bytes used, so the
  // buffer is cut to it afterwards.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    throw std::runtime_error("cannot compress " + path);
  packed.resize(packed_size);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(image.width()));
  put_u32(header, static_cast<std::uint32_t>(image.height()));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  // Binary mode keeps platforms such as Windows from rewriting newline bytes within the data.
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace meshgen
