/*
 * Places a text panel over the 3D picture at the projected top of a scene object. The constructor
 * builds an overlay holding a panel, which holds the text area; the panel works in fractions of
 * the viewport, the text area in pixels. measure adds up glyph widths in pixels, measure_text
 * turns them into viewport fractions whenever the text is set, and update uses these stored
 * fractions each frame to centre and anchor the panel. The overlay manager must outlive the text,
 * because the destructor hands the elements back to it.
 */
#include "rendering/OgreText.h"

#include <qapf/LogStream.h>

#include "rendering/RenderingPch.h"

#include <cmath>

namespace ov {

namespace {

// The next code point of UTF-8 text at i (advanced); a broken sequence
// counts as one replacement character.
std::uint32_t next_code_point(const std::string& text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  // The top bits of the lead byte give the number of bytes that follow: 0xC3 >> 5 is 6, so one
  // more. A stray continuation byte such as 0x82 fits no case and gives -1.
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  // Only one byte is skipped on an error, so the rest is decoded afresh: a lone "E2 82" at the end
  // of the text counts as two replacement characters.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // extra bytes. "C3 A9" gives 3, then (3 << 6) | 0x29 = 0xE9.
  std::uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// The viewport the camera was last drawn into, or else the first one that
// shows it.
Ogre::Viewport* viewport_of(Ogre::Camera* camera) {
  if (!camera) return nullptr;
  if (Ogre::Viewport* last = camera->getViewport()) return last;
  auto targets = Ogre::Root::getSingleton().getRenderSystem()->getRenderTargetIterator();
  while (targets.hasMoreElements()) {
    Ogre::RenderTarget* target = targets.getNext();
    for (unsigned short i = 0; i < target->getNumViewports(); ++i)
      if (target->getViewport(i)->getCamera() == camera) return target->getViewport(i);
  }
  return nullptr;
}

}  // namespace

OgreText::OgreText(Ogre::Camera* camera, const std::string& name, Ogre::MovableObject* object,
                   const std::string& text, const std::string& font_name,
                   const Ogre::ColourValue& colour, float character_height)
    : object_(object), camera_(camera) {
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  // The names of the overlay and its elements derive from name, which must be unique among living
  // texts: OGRE refuses a second one of the same name.
  overlay_ = overlays.create(name + "_TitleOverlay");
  container_ = static_cast<Ogre::OverlayContainer*>(
      overlays.createOverlayElement("Panel", name + "_TitleContainer"));
  overlay_->add2D(container_);
  text_area_ = static_cast<Ogre::TextAreaOverlayElement*>(
      overlays.createOverlayElement("TextArea", name + "_TitleTextArea"));
  text_area_->setDimensions(0.8f, 0.8f);
  text_area_->setMetricsMode(Ogre::GMM_PIXELS);
  text_area_->setPosition(0.1f, 0.1f);

  Ogre::FontPtr font = Ogre::FontManager::getSingleton().getByName(font_name, Ogre::RGN_DEFAULT);
  if (font) {
    // The glyph texture is made once, at the size the font has when it is
    // first loaded; OGRE cannot make it again in place, so a loaded font
    // keeps its size (a new size would only garble the glyphs).
    if (!font->isLoaded())
      font->setTrueTypeSize(character_height);
    else if (font->getTrueTypeSize() != character_height)
      g_log << "The font " << font_name << " is in use at size " << font->getTrueTypeSize()
            << "; the text " << name << " keeps that size" << qapf::logging::warn;
    font->load();
    // Without a font this stays null, and measure_text then leaves the size at zero.
    font_ = font.get();
    text_area_->setFontName(font_name, Ogre::RGN_DEFAULT);
    // The character height is the same "size" that measure multiplies by, so the measured width
    // matches what is drawn.
    text_area_->setParameter("char_height", font->getParameter("size"));
  } else {
    g_log << "The font " << font_name << " does not exist; the text " << name << " is not shown"
          << qapf::logging::error;
  }
  text_area_->setParameter("horz_align", "left");
  text_area_->setColour(colour);
  text_area_->setCaption(text);
  container_->addChild(text_area_);
  overlay_->show();
  measure_text(text);
  anchor = ANCHOR_TOP;
}

OgreText::~OgreText() {
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  // Taken apart from the inside out, so that no parent still holds an element when it is
  // destroyed.
  container_->removeChild(text_area_->getName());
  overlay_->remove2D(container_);
  overlays.destroyOverlayElement(text_area_);
  overlays.destroyOverlayElement(container_);
  overlays.destroy(overlay_);
}

void OgreText::measure(const Ogre::Font& font, const std::string& text, float& width_pixels,
                       float& height_pixels) {
  const float size = Ogre::StringConverter::parseReal(font.getParameter("size"));
  float widest = 0.0f, line = 0.0f;
  // Lines are counted by their breaks plus one, so an empty text is still one line high. At size
  // 20, two lines with aspect sums 3.0 and 2.5 measure 60 by 40 pixels.
  int lines = 1;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t cp = next_code_point(text, i);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0.0f;
      ++lines;
    } else if (cp == ' ') {
      line += font.getGlyphAspectRatio('0');
    } else {
      line += font.getGlyphAspectRatio(cp);
    }
  }
  // The last line has no break after it to compare it with the widest so far.
  widest = std::max(widest, line);
  width_pixels = widest * size;
  height_pixels = static_cast<float>(lines) * size;
}

void OgreText::measure_text(const std::string& text) {
  text_width_ = text_height_ = 0.0f;
  Ogre::Viewport* viewport = viewport_of(camera_);
  if (font_ && viewport && viewport->getActualWidth() > 0 && viewport->getActualHeight() > 0) {
    float w = 0.0f, h = 0.0f;
    measure(*font_, text, w, h);
    text_width_ = w / static_cast<float>(viewport->getActualWidth());
    text_height_ = h / static_cast<float>(viewport->getActualHeight());
  }
  container_->setDimensions(text_width_, text_height_);
}

void OgreText::set_text(const std::string& text) {
  text_area_->setCaption(text);
  measure_text(text);
}

void OgreText::update() {
  if (!enabled) return;
  if (!object_ || !object_->isInScene()) {
    overlay_->hide();
    return;
  }
  // The box is derived afresh, so the text follows the object's present place.
  const Ogre::AxisAlignedBox& box = object_->getWorldBoundingBox(true);
  const Ogre::Vector3 centre = box.getCenter();
  const Ogre::Vector3 point(centre.x, box.getMaximum().y, centre.z);
  const Ogre::Vector3 eye = camera_->getDerivedPosition();
  // A point behind the camera, or level with it, has no usable projection and would otherwise show
  // up mirrored on the screen.
  if ((point - eye).dotProduct(camera_->getDerivedDirection()) <= 0.0f) {
    overlay_->hide();
    return;
  }
  const Ogre::Vector3 projected =
      camera_->getProjectionMatrix() * (camera_->getViewMatrix() * point);
  // Projected coordinates run from -1 to 1 with y upwards, the panel's from 0 to 1 with y
  // downwards. A point at (0, 0.5) with a text 0.1 wide gives x = 0.5 - 0.05 = 0.45 and y = 1 -
  // 0.75 = 0.25.
  float x = projected.x * 0.5f + 0.5f - text_width_ * 0.5f;
  float y = 1.0f - (projected.y * 0.5f + 0.5f);
  if (anchor == ANCHOR_BOTTOM) y -= text_height_;
  if (Ogre::Viewport* viewport = viewport_of(camera_)) {
    const float w = static_cast<float>(viewport->getActualWidth());
    const float h = static_cast<float>(viewport->getActualHeight());
    if (w > 0 && h > 0) {
      // Rounded down to a whole pixel: 0.4507 of 800 pixels is 360.56, which becomes 360 / 800 =
      // 0.45.
      x = std::floor(x * w) / w;
      y = std::floor(y * h) / h;
    }
  }
  container_->setPosition(x, y);
  overlay_->show();
}

}  // namespace ov
