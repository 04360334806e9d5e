/*
 * Keeps a player's name and condition bar on the screen, and draws a debug box in the scene. The
 * label's constructor clones an overlay template, finds the bar and its fill by name and creates
 * the name text. From then on update() projects the top of the anchor to screen coordinates, while
 * set_condition() only resizes the fill. The box view builds a cube under one of its base class's
 * nodes and fits it to the box in place().
 */
#include "rendering/PlayerNamecondition.h"

#include "rendering/RenderingPch.h"

#include <cmath>

namespace ov {

namespace {

// Bytes of the UTF-8 character that starts at text[0] (1 for a stray byte).
std::size_t first_character_length(const std::string& text) {
  if (text.empty()) return 0;
  std::size_t length = 1;
  // Continuation bytes have the form 10xxxxxx and are added until the next lead byte: "Ö" is C3 96
  // and gives 2, "O" gives 1.
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    ++length;
  return length;
}

// The child whose name is the container's followed by `suffix`, or else
// the one whose name ends in it (OGRE names template children after the
// template's own names).
Ogre::OverlayElement* child_named(Ogre::OverlayContainer& parent, const std::string& suffix) {
  const std::string exact = parent.getName() + suffix;
  Ogre::OverlayElement* found = nullptr;
  for (const auto& [name, child] : parent.getChildren()) {
    // An exact match ends the search, while a suffix match is only remembered, so an exact one
    // later in the map still wins.
    if (name == exact) return child;
    // The size test comes first because the subtraction below would wrap around for a name shorter
    // than the suffix.
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      found = child;
  }
  if (!found)
    OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                "The overlay template " + std::string(PlayerNamecondition::TEMPLATE) +
                    " lacks the element " + exact,
                "PlayerNamecondition");
  return found;
}

}  // namespace

std::string make_player_label(const std::string& short_name) {
  const std::size_t blank = short_name.find(' ');
  // Only the first blank splits the name: "Jan van Dorp" becomes "J.van Dorp" and "Milo" becomes
  // "M.Milo". An empty name gives just ".".
  const std::string rest = blank == std::string::npos ? short_name : short_name.substr(blank + 1);
  return short_name.substr(0, first_character_length(short_name)) + "." + rest;
}

PlayerNamecondition::PlayerNamecondition(const std::string& name, Ogre::MovableObject* anchor,
                                         Ogre::Camera* camera, const std::string& text,
                                         const std::string& font_name,
                                         const Ogre::ColourValue& colour)
    : anchor_(anchor), camera_(camera) {
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  // OGRE refuses a second overlay or element of the same name, so labels that exist together need
  // different values of `name`.
  overlay_ = overlays.create(name + "_overlay");
  sub_ = static_cast<Ogre::OverlayContainer*>(
      overlays.createOverlayElementFromTemplate(TEMPLATE, "Panel", name + "_subcontainer"));
  main_ = static_cast<Ogre::OverlayContainer*>(
      overlays.createOverlayElement("Panel", name + "_mainContainer"));
  main_->addChild(sub_);
  bar_ = child_named(*sub_, "/Bar");
  progress_ = child_named(*static_cast<Ogre::OverlayContainer*>(bar_), "/Progress");
  // Read while the fill still has the template's size, which matches fraction_ starting at 1.
  full_width_ = progress_->getWidth();
  overlay_->add2D(main_);
  text_ = std::make_unique<OgreText>(camera, name, anchor, text, font_name, colour, 25.0f);
  overlay_->show();
}

PlayerNamecondition::~PlayerNamecondition() {
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  text_.reset();
  // Each element leaves its parent before it goes; the clone's children
  // are destroyed with it.
  static_cast<Ogre::OverlayContainer*>(bar_)->removeChild(progress_->getName());
  overlays.destroyOverlayElement(progress_);
  sub_->removeChild(bar_->getName());
  overlays.destroyOverlayElement(bar_);
  main_->removeChild(sub_->getName());
  overlays.destroyOverlayElement(sub_);
  overlay_->remove2D(main_);
  overlays.destroyOverlayElement(main_);
  overlays.destroy(overlay_);
}

void PlayerNamecondition::set_visible(bool visible) {
  text_->enabled = visible;
  if (visible) {
    overlay_->show();
    text_->get_overlay()->show();
  } else {
    overlay_->hide();
    text_->get_overlay()->hide();
  }
}

void PlayerNamecondition::update() {
  // The text is updated even when `enabled` is false; that flag stops only the bar's part below.
  text_->update();
  if (!enabled) return;
  if (!anchor_ || !anchor_->isInScene() || !camera_) {
    overlay_->hide();
    return;
  }
  const Ogre::AxisAlignedBox& box = anchor_->getWorldBoundingBox(true);
  // The mean of the four upper corners is the centre of the box's top face.
  const Ogre::Vector3 top = (box.getCorner(Ogre::AxisAlignedBox::FAR_LEFT_TOP) +
                             box.getCorner(Ogre::AxisAlignedBox::FAR_RIGHT_TOP) +
                             box.getCorner(Ogre::AxisAlignedBox::NEAR_RIGHT_TOP) +
                             box.getCorner(Ogre::AxisAlignedBox::NEAR_LEFT_TOP)) *
                            0.25f;
  // An OGRE camera looks along its negative z axis, so what it can see lies on the negative side
  // of this plane. A point exactly on the plane is hidden too, which keeps the perspective divide
  // below away from zero.
  const Ogre::Plane behind(camera_->getDerivedOrientation().zAxis(), camera_->getDerivedPosition());
  if (behind.getSide(top) != Ogre::Plane::NEGATIVE_SIDE) {
    overlay_->hide();
    return;
  }
  const Ogre::Vector3 p = camera_->getProjectionMatrix() * (camera_->getViewMatrix() * top);
  // Projection gives -1 to 1 with y up, the overlay wants 0 to 1 with y down. For p = (0.2, 0.5)
  // and a bar 0.1 wide, x is 0.6 - 0.05 = 0.55 and y is 1 - 0.75 = 0.25, plus the text height so
  // that the bar sits below the name.
  main_->setPosition((p.x * 0.5f + 0.5f) - 0.5f * bar_->getWidth(),
                     1.0f - (p.y * 0.5f + 0.5f) + text_->get_text_height());
  overlay_->show();
}

void PlayerNamecondition::set_condition(float fraction) {
  // Must precede the clamp and the comparison, since NaN compares unequal even to itself.
  if (std::isnan(fraction)) fraction = 0.0f;
  fraction = Ogre::Math::Clamp(fraction, 0.0f, 1.0f);
  if (fraction == fraction_) return;
  fraction_ = fraction;
  // Scaled from the stored full width, not the current one, so repeated calls do not compound: 0.5
  // and then 0.25 leaves a quarter, not an eighth.
  progress_->setWidth(fraction * full_width_);
}

Ogre3DBoxView::Ogre3DBoxView(const tOgre3DBaseViewParams& params, const Ogre::AxisAlignedBox& b)
    : Ogre3DBaseView(params), box(b) {}

void Ogre3DBoxView::create_resources() {
  Ogre3DBaseView::create_resources();
  // The parent is chosen here once; changing on_debug_node later has no effect until the resources
  // are created again.
  Ogre::SceneNode* parent = on_debug_node ? get_debug_node() : get_node();
  box_node_ = parent->createChildSceneNode(make_unique_name("box"));
  entity_ = get_scene_manager()->createEntity(make_unique_name("box"), Ogre::SceneManager::PT_CUBE);
  box_node_->attachObject(entity_);
  place();
}

void Ogre3DBoxView::place() {
  if (!box_node_) return;
  // A null box has no centre or extent to ask for, so the cube is collapsed to nothing instead.
  if (box.isNull()) {
    box_node_->setPosition(Ogre::Vector3::ZERO);
    box_node_->setScale(Ogre::Vector3::ZERO);
    return;
  }
  box_node_->setPosition(box.getCenter());
  // A box from (0, 0, 0) to (200, 50, 100) puts the node at (100, 25, 50) with scale (2, 0.5, 1).
  // Changing `box` moves nothing until place() runs again.
  box_node_->setScale((box.getMaximum() - box.getMinimum()) * 0.01f);
}

void Ogre3DBoxView::destroy_resources() {
  // Undone in reverse order of creation, with the base class last. The cleared pointers make a
  // second call harmless to the cube and turn place() into a no-op.
  if (entity_) {
    entity_->detachFromParent();
    get_scene_manager()->destroyEntity(entity_);
    entity_ = nullptr;
  }
  if (box_node_) {
    get_scene_manager()->destroySceneNode(box_node_);
    box_node_ = nullptr;
  }
  Ogre3DBaseView::destroy_resources();
}

}  // namespace ov
