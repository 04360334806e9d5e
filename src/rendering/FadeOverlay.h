#pragma once
// The screen fade of a game that fades by itself (the seven-metre
// shoot-out): the full-screen overlay "Overlays/FadeInOut" shown in front
// of the court, its material "Materials/Fade" made as dark as the level
// says. Without the overlay or the material (no window) nothing is drawn
// and the level is only kept.

#include "match/MatchPresentation.h"

#include <OgreMaterial.h>

namespace Ogre {
class Overlay;
}

namespace ov {

// The level as the fade material's transparency (0 clear .. 1 dark): the
// first texture unit of the first pass modulates its texture's alpha with it.
void set_fade_material_level(const Ogre::MaterialPtr& material, float level);

class OverlayFadeMaterial : public IFadeMaterial {
 public:
  // Looks the overlay and the material up and shows the overlay, clear.
  OverlayFadeMaterial();
  // Clear again, and the overlay hidden.
  ~OverlayFadeMaterial() override;
  OverlayFadeMaterial(const OverlayFadeMaterial&) = delete;
  OverlayFadeMaterial& operator=(const OverlayFadeMaterial&) = delete;

  void apply_level(float level) override;
  void reset() override { apply_level(0.0f); }

  float get_level() const { return level_; }
  Ogre::Overlay* get_overlay() const { return overlay_; }

 private:
  Ogre::Overlay* overlay_ = nullptr;
  Ogre::MaterialPtr material_;
  float level_ = 0.0f;
};

}  // namespace ov
