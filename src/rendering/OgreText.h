#pragma once
// A line or block of text in screen space that follows an object of the 3D
// scene: each frame it stands at the screen position of the middle of the
// object's top face, and it is hidden while the object is behind the camera
// or not in the scene. Texts are UTF-8.

#include <OgreColourValue.h>
#include <OgrePrerequisites.h>

#include <string>

namespace Ogre {
class Overlay;
class OverlayContainer;
class TextAreaOverlayElement;
}  // namespace Ogre

namespace ov {

class OgreText {
 public:
  // The anchor: the text's top (1) or bottom (2) edge at the object's point.
  enum eAnchor { ANCHOR_TOP = 1, ANCHOR_BOTTOM = 2 };

  OgreText(Ogre::Camera* camera, const std::string& name, Ogre::MovableObject* object,
           const std::string& text, const std::string& font_name, const Ogre::ColourValue& colour,
           float character_height);
  virtual ~OgreText();
  OgreText(const OgreText&) = delete;
  OgreText& operator=(const OgreText&) = delete;

  // Once per frame while the owner wants the text seen.
  virtual void update();
  void set_text(const std::string& text);

  // The size of a text in pixels of the font's size: the widest line's
  // glyph widths (a blank as wide as "0") and the number of lines.
  static void measure(const Ogre::Font& font, const std::string& text, float& width_pixels,
                      float& height_pixels);

  bool enabled = true;
  int anchor = ANCHOR_TOP;

  Ogre::Overlay* get_overlay() const { return overlay_; }
  Ogre::OverlayContainer* get_container() const { return container_; }
  Ogre::TextAreaOverlayElement* get_text_area() const { return text_area_; }
  float get_text_width() const { return text_width_; }
  float get_text_height() const { return text_height_; }

 private:
  void measure_text(const std::string& text);

  Ogre::MovableObject* object_;
  Ogre::Camera* camera_;
  Ogre::Overlay* overlay_ = nullptr;
  Ogre::TextAreaOverlayElement* text_area_ = nullptr;
  Ogre::OverlayContainer* container_ = nullptr;
  float text_width_ = 0.0f;
  float text_height_ = 0.0f;
  Ogre::Font* font_ = nullptr;
};

}  // namespace ov
