/*
 * Measures and draws UTF-8 text through one FreeType face. Both measure and draw_centred decode
 * the text to code points, set the pixel size on the face and walk the glyphs, adding up their
 * advances; drawing measures first, so that it can start half a width left of the centre. The
 * pixel size and the loaded glyph are state of the face, changed even by these const methods, so
 * calls on one Face must not overlap.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>
#include <vector>

namespace guigen {

namespace {

// Code points of UTF-8 text; a broken sequence becomes U+FFFD.
std::vector<char32_t> decode(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + std::size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask drops the length bits of the lead byte. For the bytes C3 A9 extra is 1, C3 & 1F
    // gives 3, and 3 << 6 | 29 (hex) makes U+00E9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + std::size_t(k)]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += std::size_t(extra) + 1;
  }
  return out;
}

}  // namespace

struct Face::tImpl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

Face::Face(const std::string& ttf_path) : impl_(std::make_unique<tImpl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("freetype: no library");
  if (FT_New_Face(impl_->library, ttf_path.c_str(), 0, &impl_->face) != 0) {
    // A destructor does not run when its constructor throws, so the library has to be released
    // here.
    FT_Done_FreeType(impl_->library);
    throw std::runtime_error("cannot read font " + ttf_path);
  }
}

Face::~Face() {
  // The face goes first, because FT_Done_FreeType also frees the faces still open in its library.
  FT_Done_Face(impl_->face);
  FT_Done_FreeType(impl_->library);
}

float Face::measure(const std::string& utf8, int px, float tracking) const {
  FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(px));
  float width = 0;
  const auto cps = decode(utf8);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (FT_Load_Char(impl_->face, cps[i], FT_LOAD_DEFAULT) != 0) continue;
    width += float(impl_->face->glyph->advance.x) / 64.0f;
    // Tracking is a share of px and counts only between characters: three of them at 20 px with
    // 0.1 gain 4 px, not 6.
    if (i + 1 < cps.size()) width += tracking * float(px);
  }
  return width;
}

void Face::draw_centred(meshgen::Image& image, const std::string& utf8, float cx, float baseline,
                        int px, const meshgen::tColour& colour, float tracking) const {
  float pen = cx - measure(utf8, px, tracking) / 2.0f;
  FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(px));
  for (char32_t cp : decode(utf8)) {
    if (FT_Load_Char(impl_->face, cp, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = impl_->face->glyph;
    const int x0 = int(std::lround(pen)) + g->bitmap_left;
    const int y0 = int(std::lround(baseline)) - g->bitmap_top;
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
      for (unsigned col = 0; col < g->bitmap.width; ++col) {
        const int x = x0 + int(col), y = y0 + int(row);
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
        const unsigned char cover = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
        if (cover != 0) image.blend(x, y, colour, float(cover) / 255.0f);
      }
    pen += float(g->advance.x) / 64.0f + tracking * float(px);
  }
}

}  // namespace guigen
