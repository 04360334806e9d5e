#pragma once
// The nations' flags from content/gui/flags.ini.

#include <map>
#include <string>
#include <vector>

#include "Image.h"

namespace guigen {

struct tFlagBook {
  std::map<std::string, std::vector<std::vector<std::string>>> steps;  // code -> tokenised steps
  std::vector<std::string> hud_order, menu_order;
};

// Throws std::runtime_error naming the file and line on a bad step.
tFlagBook read_flags(const std::string& path);

// One flag at w x h, with a thin dark edge so white fields read on white.
meshgen::Image draw_flag(const tFlagBook& book, const std::string& code, int w, int h);

// The flags in the given order as an atlas of columns x rows tiles.
meshgen::Image flag_atlas(const tFlagBook& book, const std::vector<std::string>& order, int tile_w,
                          int tile_h, int columns);

}  // namespace guigen
