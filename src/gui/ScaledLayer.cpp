#include "gui/ScaledLayer.h"

#include <cmath>

namespace ov {
namespace gui {

ScaledLayer::ScaledLayer() = default;
ScaledLayer::~ScaledLayer() = default;

void ScaledLayer::set_transform(const tLayerScale& transform) {
  transform_ = transform;
  update_layout_size();
  redraw_ = true;
}

MyGUI::ILayerItem* ScaledLayer::getLayerItemByPoint(int left, int top) const {
  const MyGUI::IntPoint p = getPosition(left, top);
  return OverlappedLayer::getLayerItemByPoint(p.left, p.top);
}

MyGUI::IntPoint ScaledLayer::getPosition(int left, int top) const {
  // The pixel's centre, so that a window pixel maps into the design unit it
  // covers most.
  const float x = transform_.to_layout_x(float(left) + 0.5f);
  const float y = transform_.to_layout_y(float(top) + 0.5f);
  return MyGUI::IntPoint(int(std::floor(x)), int(std::floor(y)));
}

void ScaledLayer::renderToTarget(MyGUI::IRenderTarget* target, bool update) {
  if (transform_.is_identity()) {
    OverlappedLayer::renderToTarget(target, update || redraw_);
    redraw_ = false;
    return;
  }
  // MyGUI places a vertex at ((x - leftOffset) * pixScaleX + hOffset) of
  // the target's width; a layout unit is 1 / scale window pixels and the
  // layout's x = offset_x sits at the window's left edge.
  const MyGUI::RenderTargetInfo& base = target->getInfo();
  MyGUI::RenderTargetInfo& info = scaled_target_.info;
  info = base;
  info.pixScaleX = base.pixScaleX / transform_.scale_x;
  info.pixScaleY = base.pixScaleY / transform_.scale_y;
  info.hOffset = base.hOffset - transform_.offset_x * info.pixScaleX;
  info.vOffset = base.vOffset - transform_.offset_y * info.pixScaleY;
  scaled_target_.target = target;
  OverlappedLayer::renderToTarget(&scaled_target_, update || redraw_);
  redraw_ = false;
}

void ScaledLayer::resizeView(const MyGUI::IntSize& view_size) {
  OverlappedLayer::resizeView(view_size);
  update_layout_size();
  redraw_ = true;
}

void ScaledLayer::update_layout_size() {
  layout_size_.width = int(std::lround(float(mViewSize.width) * transform_.scale_x));
  layout_size_.height = int(std::lround(float(mViewSize.height) * transform_.scale_y));
}

}  // namespace gui
}  // namespace ov
