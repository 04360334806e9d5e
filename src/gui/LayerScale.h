#pragma once
// The screens are laid out for 1024 x 768 and drawn scaled to the window's
// height, centred. A layout point (x, y) lands on the window pixel
// ((x - offset_x) / scale, (y - offset_y) / scale); the mouse maps back the
// other way. No MyGUI here: the arithmetic is tested on its own.

namespace ov {
namespace gui {

constexpr int DESIGN_WIDTH = 1024;
constexpr int DESIGN_HEIGHT = 768;

struct tLayerScale {
  float offset_x = 0.0f;  // layout units; -(band width) when the window is wider than 4:3
  float offset_y = 0.0f;
  float scale_x = 1.0f;  // layout units per window pixel
  float scale_y = 1.0f;

  bool is_identity() const {
    return offset_x == 0.0f && offset_y == 0.0f && scale_x == 1.0f && scale_y == 1.0f;
  }
  // Window pixel -> layout units.
  float to_layout_x(float pixel_x) const { return pixel_x * scale_x + offset_x; }
  float to_layout_y(float pixel_y) const { return pixel_y * scale_y + offset_y; }
  // Layout units -> window pixel.
  float to_window_x(float layout_x) const { return (layout_x - offset_x) / scale_x; }
  float to_window_y(float layout_y) const { return (layout_y - offset_y) / scale_y; }
};

// The scale for a viewport of width x height pixels: s = 768 / height and a
// horizontal offset of -(width * 768 / height - 1024) / 2, so the 1024-wide
// layout sits in the middle with equal bands either side (negative bands,
// i.e. cropped sides, on windows narrower than 4:3). A size of 0 in either
// direction gives the identity.
tLayerScale compute_layer_scale(int width, int height);

}  // namespace gui
}  // namespace ov
