#pragma once
// A child view with no pictures that plays its parent model's sound
// notifications through the sound manager (none without one).

#include "rendering/Ogre3DBaseView.h"

namespace ov {

class SoundView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(SoundView, Ogre3DBaseView)
 public:
  explicit SoundView(const tOgre3DBaseViewParams& params) : Ogre3DBaseView(params) {}
  void notify(qapf::tNotifyViewParameter* parameter) override;
  // Nothing of its own in the scene.
  void create_resources() override {}
  void destroy_resources() override {}
  void update(float) override {}
};

}  // namespace ov
