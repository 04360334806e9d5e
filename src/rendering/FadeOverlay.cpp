/*
 * Darkens the screen by writing a level into the alpha of a shared overlay material. The object
 * shows the overlay while it lives; levels pass through apply_level, which clamps and keeps them.
 */
#include "rendering/FadeOverlay.h"

#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreTechnique.h>

#include <algorithm>

namespace ov {

void set_fade_material_level(const Ogre::MaterialPtr& material, float level) {
  if (!material) return;
  Ogre::Technique* t = material->getTechnique(0);
  if (!t || t->getNumPasses() == 0 || t->getPass(0)->getNumTextureUnitStates() == 0) return;
  // The manual level is multiplied by the texture's alpha: level 0.5 on a texel of 0.8 gives 0.4.
  t->getPass(0)->getTextureUnitState(0)->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_MANUAL,
                                                           Ogre::LBS_TEXTURE, level, 1.0f);
}

OverlayFadeMaterial::OverlayFadeMaterial() {
  if (Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr()) {
    overlay_ = overlays->getByName("Overlays/FadeInOut");
    // The lowest order, so overlays with a higher one are drawn over the fade.
    if (overlay_) overlay_->setZOrder(0);
  }
  if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr())
    material_ = materials->getByName("Materials/Fade");
  // Cleared before the overlay is shown, so a level left in the material does not flash up.
  apply_level(0.0f);
  if (overlay_) overlay_->show();
}

OverlayFadeMaterial::~OverlayFadeMaterial() {
  apply_level(0.0f);
  if (overlay_) overlay_->hide();
}

void OverlayFadeMaterial::apply_level(float level) {
  level_ = std::clamp(level, 0.0f, 1.0f);
  set_fade_material_level(material_, level_);
}

}  // namespace ov
