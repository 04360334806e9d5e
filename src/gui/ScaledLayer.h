#pragma once
// A MyGUI layer whose widgets are laid out in design units (1024 x 768) and
// drawn scaled and shifted into the window: MyGUI 3.4 has no such layer.
// Drawing goes through a render target that hands MyGUI a changed pixel
// scale and offset; the mouse's window pixels are mapped back to design
// units before MyGUI looks for the widget under it. Registered under the
// category "Layer" as "ScaledLayer"; without a transform it is an ordinary
// overlapped layer.
#include "gui/LayerScale.h"

#include <MyGUI_IRenderTarget.h>
#include <MyGUI_OverlappedLayer.h>
#include <MyGUI_RenderTargetInfo.h>

namespace ov {
namespace gui {

class ScaledLayer : public MyGUI::OverlappedLayer {
  MYGUI_RTTI_DERIVED(ScaledLayer)

 public:
  ScaledLayer();
  ~ScaledLayer() override;

  // Layout units per window pixel and the layout point at the window's
  // top-left corner; the widgets are redrawn with it on the next frame.
  void set_transform(const tLayerScale& transform);
  const tLayerScale& get_transform() const { return transform_; }

  MyGUI::ILayerItem* getLayerItemByPoint(int left, int top) const override;
  MyGUI::IntPoint getPosition(int left, int top) const override;
  const MyGUI::IntSize& getSize() const override { return layout_size_; }
  void renderToTarget(MyGUI::IRenderTarget* target, bool update) override;
  void resizeView(const MyGUI::IntSize& view_size) override;

 private:
  // Hands MyGUI the window target's info with the transform applied.
  class ScaledTarget : public MyGUI::IRenderTarget {
   public:
    void begin() override { target->begin(); }
    void end() override { target->end(); }
    void doRender(MyGUI::IVertexBuffer* buffer, MyGUI::ITexture* texture, size_t count) override {
      target->doRender(buffer, texture, count);
    }
    const MyGUI::RenderTargetInfo& getInfo() const override { return info; }

    MyGUI::IRenderTarget* target = nullptr;
    MyGUI::RenderTargetInfo info;
  };

  void update_layout_size();

  tLayerScale transform_;
  MyGUI::IntSize layout_size_;
  ScaledTarget scaled_target_;
  bool redraw_ = true;
};

}  // namespace gui
}  // namespace ov
