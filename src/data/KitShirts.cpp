/*
 * Turns the text of a kits file into a map from nation code to shirt colours, and decides from
 * that map whether a visitor keeps his home shirt. A nation enters the map once both its colours
 * have been read, and lookups upper-case the code just as the parser does. The decision converts
 * both home shirts to L*a*b* and compares their distance with KIT_CLASH_DISTANCE. Nothing is kept
 * between calls, so the caller owns the map and passes it in.
 */
#include "data/KitShirts.h"

#include "data/DataFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace ov {
namespace db {

namespace {

std::string trimmed(const std::string& text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  // The reverse search ends just past the last non-blank character. For blank text it ends at the
  // beginning while first is at the end, so the comparison below yields an empty string.
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return first < last ? std::string(first, last) : std::string();
}

// "#rrggbb" as 0xRRGGBB; false for anything else.
bool read_colour(const std::string& text, std::uint32_t& colour) {
  if (text.size() != 7 || text[0] != '#') return false;
  // Checking the digits first keeps std::stoul from throwing, or from accepting a sign or blank.
  if (!std::all_of(text.begin() + 1, text.end(),
                   [](unsigned char c) { return std::isxdigit(c) != 0; }))
    return false;
  colour = static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
  return true;
}

// sRGB (D65) to CIE L*a*b*.
std::array<double, 3> to_lab(std::uint32_t colour) {
  std::array<double, 3> linear{};
  for (int i = 0; i < 3; ++i) {
    // Shifts of 16, 8 and 0 take red, green and blue: 0xff8000 gives 255, 128 and 0.
    const double v = static_cast<double>((colour >> (16 - 8 * i)) & 0xffu) / 255.0;
    linear[static_cast<std::size_t>(i)] =
        v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92;
  }
  const double x = (0.4124 * linear[0] + 0.3576 * linear[1] + 0.1805 * linear[2]) / 0.95047;
  const double y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
  const double z = (0.0193 * linear[0] + 0.1192 * linear[1] + 0.9505 * linear[2]) / 1.08883;
  const auto f = [](double t) {
    // The straight branch covers dark values; black gives f = 16/116 and so L* = 0.
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
  };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

}  // namespace

std::map<std::string, tKitShirts> parse_kit_shirts(const std::string& text) {
  struct tRead {
    tKitShirts shirts;
    bool home = false, away = false;
  };
  std::map<std::string, tRead> read;
  std::istringstream lines(text);
  std::string line, section;
  while (std::getline(lines, line)) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // An empty "[]" clears the section, so entries after it are skipped until a named header
      // follows.
      section = trimmed(line.substr(1, line.size() - 2));
      for (char& c : section) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (section.empty() || equals == std::string::npos) continue;
    const std::string key = trimmed(line.substr(0, equals));
    std::uint32_t colour = 0;
    // An unreadable colour leaves an earlier value of the same key standing; a readable one
    // replaces it.
    if (!read_colour(trimmed(line.substr(equals + 1)), colour)) continue;
    tRead& nation = read[section];
    if (key == "home_shirt") {
      nation.shirts.home = colour;
      nation.home = true;
    } else if (key == "away_shirt") {
      nation.shirts.away = colour;
      nation.away = true;
    }
  }
  std::map<std::string, tKitShirts> kits;
  for (const auto& [code, nation] : read)
    if (nation.home && nation.away) kits[code] = nation.shirts;
  return kits;
}

std::map<std::string, tKitShirts> read_kit_shirts(const std::string& path) {
  // Binary mode may leave a carriage return at the line end, which trimmed removes.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log_data_error("The kits file " + path + " cannot be read: every side wears its home shirt");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse_kit_shirts(text.str());
}

float shirt_colour_distance(std::uint32_t a, std::uint32_t b) {
  const std::array<double, 3> p = to_lab(a), q = to_lab(b);
  return static_cast<float>(std::sqrt((p[0] - q[0]) * (p[0] - q[0]) +
                                      (p[1] - q[1]) * (p[1] - q[1]) +
                                      (p[2] - q[2]) * (p[2] - q[2])));
}

bool shirts_clash(std::uint32_t a, std::uint32_t b) {
  return shirt_colour_distance(a, b) < KIT_CLASH_DISTANCE;
}

bool visitor_wears_home_by_default(const std::map<std::string, tKitShirts>& kits,
                                   const std::string& home, const std::string& visitor) {
  const auto upper = [](std::string code) {
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
  };
  const auto h = kits.find(upper(home));
  const auto v = kits.find(upper(visitor));
  // Two sides with the same known code have distance 0, so the visitor changes to his away shirt.
  if (h == kits.end() || v == kits.end()) return true;
  return !shirts_clash(h->second.home, v->second.home);
}

}  // namespace db
}  // namespace ov
