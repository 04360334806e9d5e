// guigen: the pictures of the menus and the match screens (backgrounds,
// logos, flags, shirts, pitch colours, referee and controller signs, the
// seven-metre marks), drawn from content/gui/ and the kits and court of
// content/models/ into the staged media/interface folder.
//
//   guigen <content/gui> <content/models> <font folder> <out folder> <stamp> [--sheet <png>]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Config.h"
#include "Flags.h"
#include "Image.h"
#include "Pictures.h"
#include "Text.h"

namespace fs = std::filesystem;
using meshgen::Config;
using meshgen::Image;

namespace {

// A finished picture and its file name inside the output folder. Pictures wait in memory until all
// are drawn, so a drawing that throws leaves the output folder untouched.
struct tOutput {
  std::string name;
  Image image;
};

// Every picture side by side on a dark sheet, each scaled down to fit a cell.
Image contact_sheet(const std::vector<tOutput>& outputs) {
  const int cell = 256, columns = 6;
  // Rounds up, so a part-filled last row still gets its space: 25 pictures in 6 columns need (25 +
  // 5) / 6 = 5 rows.
  const int rows = (int(outputs.size()) + columns - 1) / columns;
  Image sheet(cell * columns, cell * rows, meshgen::parse_colour("#303338"));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // Works on a copy, as the halving must not touch the picture that is written out. The limit of
    // 248 keeps at least 4 pixels free on each side, so a 1024 x 768 background passes 256 x 192
    // and ends at 128 x 96.
    Image img = outputs[i].image;
    while (img.width() > cell - 8 || img.height() > cell - 8) img = img.half();
    // Column times cell plus the centring margin: picture 8, 128 pixels wide, sits in column 2 at
    // 512 + 64 = 576.
    const int ox = int(i) % columns * cell + (cell - img.width()) / 2;
    const int oy = int(i) / columns * cell + (cell - img.height()) / 2;
    // a chequer under transparent pictures
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
        // The ground has to be set before the picture is blended over it, or there would be
        // nothing for its transparent parts to show.
        sheet.set(ox + x, oy + y, meshgen::parse_colour(dark ? "#555a60" : "#6a7077"));
        sheet.blend(ox + x, oy + y, img.get(x, y), 1.0f);
      }
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name and five paths make 6; the sheet option and its path make 8. Wrong usage
  // returns 2, a failed run 1.
  if (argc != 6 && argc != 8) {
    std::fprintf(stderr,
                 "usage: guigen <content/gui> <content/models> <font folder> <out folder> <stamp> "
                 "[--sheet <png>]\n");
    return 2;
  }
  try {
    const fs::path gui = argv[1], models = argv[2], fonts_dir = argv[3], out = argv[4];
    const Config pictures((gui / "pictures.ini").string());
    const Config kits((models / "kits.ini").string());
    const Config court((models / "court.ini").string());
    const guigen::tFlagBook flags = guigen::read_flags((gui / "flags.ini").string());
    const guigen::Face bold((fonts_dir / "DejaVuSans-Bold.ttf").string());
    const guigen::Face regular((fonts_dir / "DejaVuSans.ttf").string());
    // tFonts holds references, so both faces must outlive it and every drawing call below.
    const guigen::tFonts fonts{bold, regular};

    std::vector<tOutput> outputs;
    // The digits in the three names are the aspect ratio: 1024 x 768 is 4:3, 1280 x 720 is 16:9
    // and 1280 x 800 is 16:10.
    outputs.push_back({"m_back_0403.png", guigen::background(pictures, 1024, 768)});
    outputs.push_back({"m_back_1609.png", guigen::background(pictures, 1280, 720)});
    outputs.push_back({"m_back_1610.png", guigen::background(pictures, 1280, 800)});
    for (const char* name : {"logo_brevant", "logo_quarnel", "logo_velmora"})
      outputs.push_back({std::string(name) + ".png", guigen::logo(pictures, name, fonts)});
    outputs.push_back({"velmora_icon.png", guigen::icon(pictures)});
    outputs.push_back({"flags_hud.png", guigen::flag_atlas(flags, flags.hud_order, 128, 80, 4)});
    outputs.push_back({"flags_menu.png", guigen::flag_atlas(flags, flags.menu_order, 128, 80, 4)});
    // The shirt atlas: per nation m of the menu order, tiles 4m + {home
    // side's first and second shirt, visitor side's first and second}.
    {
      const int tile = 128;
      // Eight by eight tiles hold 64 shirts, which is room for 16 nations at four each; a longer
      // menu order needs a larger atlas.
      Image atlas(tile * 8, tile * 8, meshgen::tColour{0, 0, 0, 0});
      for (std::size_t m = 0; m < flags.menu_order.size(); ++m)
        for (int k = 0; k < 4; ++k) {
          const Image shirt = guigen::shirt(kits, flags.menu_order[m], k % 2 == 0 ? "home" : "away",
                                            k >= 2, fonts, tile);
          // Tiles run left to right, then down: nation 5 with k = 2 gives index 22, so column 6
          // and row 2, at x 768 and y 256.
          const int index = int(m) * 4 + k, ox = index % 8 * tile, oy = index / 8 * tile;
          for (int y = 0; y < tile; ++y)
            for (int x = 0; x < tile; ++x) atlas.set(ox + x, oy + y, shirt.get(x, y));
        }
      outputs.push_back({"shirts.png", std::move(atlas)});
    }
    {
      // Court colour n fills the 128 pixels from x = 128n, so the order of the tiles follows the
      // section numbers.
      Image strip(128 * 4, 80, meshgen::tColour{0, 0, 0, 0});
      for (int n = 0; n < 4; ++n) {
        const Image tile = guigen::pitch_tile(court, n, 128, 80);
        for (int y = 0; y < 80; ++y)
          for (int x = 0; x < 128; ++x) strip.set(n * 128 + x, y, tile.get(x, y));
      }
      outputs.push_back({"pitch_colours.png", std::move(strip)});
    }
    for (const char* name : {"passiv", "throwin_left", "throwin_right", "goalthrow", "yellowcard",
                             "twofingers", "redcard"})
      outputs.push_back(
          {std::string("referee_") + name + ".png", guigen::referee_sign(pictures, name, fonts)});
    for (const char* name : {"green", "red", "yellow", "blue"})
      outputs.push_back(
          {std::string("controller_") + name + ".png", guigen::controller(pictures, name)});
    outputs.push_back({"keyboard.png", guigen::controller(pictures, "keyboard")});
    outputs.push_back({"try_success.png", guigen::try_mark(pictures, true)});
    outputs.push_back({"try_false.png", guigen::try_mark(pictures, false)});

    fs::create_directories(out);
    for (const auto& o : outputs) meshgen::write_png(o.image, (out / o.name).string());
    if (argc == 8) meshgen::write_png(contact_sheet(outputs), argv[7]);
    // The stamp comes last: an exception anywhere above skips it and leaves an earlier stamp as it
    // was.
    std::ofstream(argv[5]) << outputs.size() << " pictures\n";
  } catch (const std::exception& e) {
    std::fprintf(stderr, "guigen: %s\n", e.what());
    return 1;
  }
  return 0;
}
