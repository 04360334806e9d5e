#pragma once
// The menus' and match screens' pictures besides the flags.

#include <string>

#include "Config.h"
#include "Image.h"
#include "Text.h"

namespace guigen {

struct tFonts {
  const Face& bold;
  const Face& regular;
};

// The menu background at w x h: a gradient with a court drawn faintly in
// perspective.
meshgen::Image background(const meshgen::Config& pictures, int w, int h);

// A splash logo from its section ("logo_velmora", ...).
meshgen::Image logo(const meshgen::Config& pictures, const std::string& section,
                    const tFonts& fonts);

// The desktop icon: the logo's ball on a rounded plate, 256 pixels square.
meshgen::Image icon(const meshgen::Config& pictures);

// A referee's sign by name: passiv, throwin_left, throwin_right, goalthrow,
// yellowcard, twofingers, redcard.
meshgen::Image referee_sign(const meshgen::Config& pictures, const std::string& name,
                            const tFonts& fonts);

// A controller row's picture: a pad in colour "green", "red", "yellow",
// "blue", or "keyboard".
meshgen::Image controller(const meshgen::Config& pictures, const std::string& name);

// The seven-metre marks: a made or missed throw.
meshgen::Image try_mark(const meshgen::Config& pictures, bool success);

// A small court in the court colours of section "colour<n>" of court.ini.
meshgen::Image pitch_tile(const meshgen::Config& court, int n, int w, int h);

// A shirt of a nation's kit set ("home", "away") from kits.ini; mirrored
// for the visitor's side.
meshgen::Image shirt(const meshgen::Config& kits, const std::string& code, const std::string& set,
                     bool mirrored, const tFonts& fonts, int size);

}  // namespace guigen
