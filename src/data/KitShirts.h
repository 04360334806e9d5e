#pragma once
// The nations' shirts as the players see them: each nation's home and away
// shirt colour from data/kits.ini, how far apart two colours look, and which
// shirt a visitor wears by default.

#include <cstdint>
#include <map>
#include <string>

namespace ov {
namespace db {

// A nation's shirts' main colours as 0xRRGGBB.
struct tKitShirts {
  std::uint32_t home = 0;
  std::uint32_t away = 0;
};

// The sections of a kits text ("[GER]", "home_shirt = #f4f4f4",
// "away_shirt = #1b1b1b"): the nations with both shirts, by upper-case code.
std::map<std::string, tKitShirts> parse_kit_shirts(const std::string& text);
// The same from a file; empty (logged) when it cannot be read.
std::map<std::string, tKitShirts> read_kit_shirts(const std::string& path);

// How far apart two colours look: the distance in the CIE L*a*b* space
// (CIE76; about 2 is just noticeable, white to black is 100).
float shirt_colour_distance(std::uint32_t a, std::uint32_t b);
// Shirts closer than this cannot be told apart across the court at a glance.
constexpr float KIT_CLASH_DISTANCE = 30.0f;
bool shirts_clash(std::uint32_t a, std::uint32_t b);

// The visitor's shirt by default: his home shirt, unless it clashes with the
// home side's, then his away shirt. Nations whose shirts are unknown keep
// their home shirts.
bool visitor_wears_home_by_default(const std::map<std::string, tKitShirts>& kits,
                                   const std::string& home, const std::string& visitor);

}  // namespace db
}  // namespace ov
