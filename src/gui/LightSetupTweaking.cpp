/*
 * Ties light colours to float tweakables and their slider rows. A slider or a stored value calls
 * set_red, set_green or set_blue, which writes colour_ and then calls the virtual on_changed,
 * where TweakedOgreLight passes the colour on to its light. bind does the registering and has to
 * run once the object can take such a call. The light is held by plain pointer and must outlive
 * its tweakable.
 */
#include "gui/LightSetupTweaking.h"

#include "gui/TweakableAppstate.h"

#include <MyGUI.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>

namespace ov {
namespace tweaking {

TweakedColourValue::TweakedColourValue(TweakableAppstate& state, const std::string& name,
                                       const std::string& group_name,
                                       const Ogre::ColourValue& colour)
    : colour_(colour), state_(state) {
  bind(name, group_name);
}

TweakedColourValue::TweakedColourValue(TweakableAppstate& state, const Ogre::ColourValue& colour)
    : colour_(colour), state_(state) {}

void TweakedColourValue::set_red(float value) {
  colour_.r = value;
  on_changed();
}

void TweakedColourValue::set_green(float value) {
  colour_.g = value;
  on_changed();
}

void TweakedColourValue::set_blue(float value) {
  colour_.b = value;
  on_changed();
}

// The lambdas keep this, so the object must live as long as the state may call them. For the name
// "Sun Color" the keys are "Sun Colorr", "Sun Colorg" and "Sun Colorb", and the first label is
// "Sun Color Red:".
void TweakedColourValue::bind(const std::string& name, const std::string& group_name) {
  state_.add_float_tweakable(
      name + "r", [this] { return get_red(); }, [this](float v) { set_red(v); });
  state_.add_float_tweakable(
      name + "g", [this] { return get_green(); }, [this](float v) { set_green(v); });
  state_.add_float_tweakable(
      name + "b", [this] { return get_blue(); }, [this](float v) { set_blue(v); });
  guitweaking::TweakUI* ui = state_.get_tweak_ui();
  // Without a panel the three values stay registered; just the rows are left out.
  if (!ui) return;
  guitweaking::TweakableGroup& group = ui->get_group(group_name);
  const char* const channels[3][2] = {{"r", " Red:"}, {"g", " Green:"}, {"b", " Blue:"}};
  for (const auto& channel : channels) {
    guitweaking::BasicTweakable& row = group.add_tweakable(name + channel[0]);
    row.label = name + channel[1];
    row.create_control();
    row.refresh();
  }
  group.get_window()->setSize(200, 300);
  group.update_layout();
}

TweakedOgreLight::TweakedOgreLight(TweakableAppstate& state, const std::string& name,
                                   const std::string& group_name, Ogre::Light* light)
    : TweakedColourValue(state, light->getDiffuseColour()), light_(light) {
  // Bound here, after light_ is set, because on_changed dereferences light_.
  bind(name + " Color", group_name);
}

void TweakedOgreLight::on_changed() {
  // Starts from the light's present colour so that its alpha survives.
  Ogre::ColourValue diffuse = light_->getDiffuseColour();
  diffuse.r = colour_.r;
  diffuse.g = colour_.g;
  diffuse.b = colour_.b;
  light_->setDiffuseColour(diffuse);
}

LightSetupTweaking::LightSetupTweaking(TweakableAppstate& state, Ogre::Light* sun,
                                       Ogre::Light* camera) {
  if (sun) sun_ = std::make_unique<TweakedOgreLight>(state, "Sun", "Rendering", sun);
  if (camera) camera_ = std::make_unique<TweakedOgreLight>(state, "Camera", "Rendering", camera);
}

namespace {

// getLight throws on an unknown name, so hasLight is asked first; null makes the constructor skip
// that light.
Ogre::Light* light_of(Ogre::SceneManager& scene, const char* name) {
  return scene.hasLight(name) ? scene.getLight(name) : nullptr;
}

}  // namespace

LightSetupTweaking::LightSetupTweaking(TweakableAppstate& state, Ogre::SceneManager& scene)
    : LightSetupTweaking(state, light_of(scene, "sun_light"), light_of(scene, "camera_light")) {}

LightSetupTweaking::~LightSetupTweaking() = default;

}  // namespace tweaking
}  // namespace ov
