/*
 * Carries the renderer's camera on a scene node and moves it smoothly between ticks. set_state()
 * shifts the current state into the previous one, interpolate() blends the two, and frame_update()
 * writes the blend to the node, the light and the lens. create() must run first; until then
 * frame_update() does nothing.
 */
#include "rendering/Ogre3DCamera.h"

#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DRenderer.h"

#include "rendering/RenderingPch.h"

namespace ov {

Ogre3DCamera::Ogre3DCamera(MVCRendererOgre3D& view_space) : view_space_(view_space) {
  current_.set_position(Ogre::Vector3(10, 10, 10));
  current_.set_orientation(Ogre::Quaternion::IDENTITY);
  current_.set_fov(Ogre::Radian(Ogre::Degree(17.5f)));
  current_.yaw(Ogre::Degree(0), true);
  current_.pitch(Ogre::Degree(45));
  previous_ = current_;
}

Ogre3DCamera::~Ogre3DCamera() {
  destroy();
}

void Ogre3DCamera::create() {
  Ogre::SceneManager* scene = view_space_.get_scene_manager();
  // The node is not hung under the scene's root, so the scene's own update does not reach it; that
  // is why _update() is called by hand here and in frame_update().
  node_ = scene->createSceneNode(make_unique_name("name"));
  camera_ = view_space_.get_renderer()->get_camera();
  if (camera_->isAttached()) camera_->detachFromParent();
  camera_->setFarClipDistance(165.0f);
  camera_->setNearClipDistance(0.25f);
  camera_->setFOVy(current_.get_fov());
  camera_->setAutoAspectRatio(true);
  node_->attachObject(camera_);
  node_->setPosition(50, 50, 50);
  node_->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
  node_->_update(true, false);
  light_ = scene->hasLight("camera_light") ? scene->getLight("camera_light") : nullptr;
}

// The camera is detached and the light forgotten; just the node is destroyed. A second call
// returns at once.
void Ogre3DCamera::destroy() {
  if (!node_) return;
  if (camera_ && camera_->getParentSceneNode() == node_) node_->detachObject(camera_);
  view_space_.get_scene_manager()->destroySceneNode(node_);
  node_ = nullptr;
  camera_ = nullptr;
  light_ = nullptr;
}

void Ogre3DCamera::interpolate(float alpha) {
  interpolated_.set_position(previous_.get_position() * (1.0f - alpha) +
                             current_.get_position() * alpha);
  interpolated_.set_orientation(Ogre::Quaternion::nlerp(alpha, previous_.get_orientation(),
                                                        current_.get_orientation(), true));
  // Blended in degrees: from 20 to 30 at alpha 0.25 gives 22.5.
  const float fov = Ogre::Degree(previous_.get_fov()).valueDegrees() * (1.0f - alpha) +
                    Ogre::Degree(current_.get_fov()).valueDegrees() * alpha;
  interpolated_.set_fov(Ogre::Radian(Ogre::Degree(fov)));
}

void Ogre3DCamera::frame_update(float) {
  if (!apply_ || !node_) return;
  node_->setPosition(interpolated_.get_position());
  node_->setOrientation(interpolated_.get_orientation());
  node_->_update(true, false);
  if (light_) {
    // The light hangs at a node of its own that follows the camera's.
    if (Ogre::SceneNode* light_node = light_->getParentSceneNode()) {
      light_node->setPosition(interpolated_.get_position());
      light_node->setOrientation(interpolated_.get_orientation());
    }
  }
  // Setting an unchanged angle would make OGRE rebuild the frustum for nothing.
  if (camera_ && camera_->getFOVy() != interpolated_.get_fov())
    camera_->setFOVy(interpolated_.get_fov());
}

// Call it once per tick: a second call would make the blend start from the first call's state.
void Ogre3DCamera::set_state(const tCameraState& state) {
  previous_ = current_;
  current_ = state;
}

// With both ends equal, the blend gives this state for whatever alpha follows.
void Ogre3DCamera::cut_to_state(const tCameraState& state) {
  current_ = state;
  previous_ = state;
}

}  // namespace ov
