#pragma once
// Puts the diffuse colours of the match scene's two lights, "sun_light" and
// "camera_light", under a tweakable state's panel: six float values (red,
// green and blue of each) in the state's tweak file, edited with sliders in
// the window "Rendering". A stored value reaches the light as soon as the
// set-up is made; alpha is never changed. Make it after the state's
// on_activate and delete it after the state's on_deactivate.
#include <OgreColourValue.h>

#include <memory>
#include <string>

namespace Ogre {
class Light;
class SceneManager;
}  // namespace Ogre

namespace ov {

class TweakableAppstate;

namespace tweaking {

// A colour whose red, green and blue are float tweakables of the state,
// named name + "r", "g" and "b", with three slider rows in the group.
class TweakedColourValue {
 public:
  TweakedColourValue(TweakableAppstate& state, const std::string& name,
                     const std::string& group_name, const Ogre::ColourValue& colour);
  virtual ~TweakedColourValue() = default;
  TweakedColourValue(const TweakedColourValue&) = delete;
  TweakedColourValue& operator=(const TweakedColourValue&) = delete;

  // After any channel changed.
  virtual void on_changed() {}

  float get_red() const { return colour_.r; }
  float get_green() const { return colour_.g; }
  float get_blue() const { return colour_.b; }
  void set_red(float value);
  void set_green(float value);
  void set_blue(float value);
  const Ogre::ColourValue& get_colour() const { return colour_; }

 protected:
  // Without binding: a subclass calls bind at the end of its own
  // constructor, so that its on_changed is the one the stored values reach.
  TweakedColourValue(TweakableAppstate& state, const Ogre::ColourValue& colour);
  void bind(const std::string& name, const std::string& group_name);

  Ogre::ColourValue colour_;
  TweakableAppstate& state_;
};

// The light's diffuse colour, named after the light + " Color".
class TweakedOgreLight : public TweakedColourValue {
 public:
  TweakedOgreLight(TweakableAppstate& state, const std::string& name, const std::string& group_name,
                   Ogre::Light* light);
  void on_changed() override;

 private:
  Ogre::Light* light_;
};

class LightSetupTweaking {
 public:
  // "Sun" on sun, then "Camera" on camera, both in "Rendering"; a missing
  // light is left out.
  LightSetupTweaking(TweakableAppstate& state, Ogre::Light* sun, Ogre::Light* camera);
  // The lights "sun_light" and "camera_light" of the scene.
  LightSetupTweaking(TweakableAppstate& state, Ogre::SceneManager& scene);
  virtual ~LightSetupTweaking();

  TweakedOgreLight* get_sun() const { return sun_.get(); }
  TweakedOgreLight* get_camera() const { return camera_.get(); }

 private:
  std::unique_ptr<TweakedOgreLight> sun_;
  std::unique_ptr<TweakedOgreLight> camera_;
};

}  // namespace tweaking
}  // namespace ov
