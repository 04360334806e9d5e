/*
 * Turns a window size into the scale and centring offset of the screen layout.
 */
#include "gui/LayerScale.h"

namespace ov {
namespace gui {

tLayerScale compute_layer_scale(int width, int height) {
  tLayerScale s;
  if (width <= 0 || height <= 0) return s;
  const double scale = double(DESIGN_HEIGHT) / double(height);
  // 1920 x 1080: 1365.3 layout units wide, band 170.7.
  const double band = (double(width) * scale - double(DESIGN_WIDTH)) / 2.0;
  s.scale_x = s.scale_y = float(scale);
  s.offset_x = float(-band);
  s.offset_y = 0.0f;
  return s;
}

}  // namespace gui
}  // namespace ov
