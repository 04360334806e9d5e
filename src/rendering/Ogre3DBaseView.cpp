/*
 * Gives a 3D view its scene nodes and passes the engine's calls on to its child views.
 * create_resources() hangs a main and a debug node straight under the scene's root, update() shows
 * the debug node or takes it out of the graph as the debug display is switched, and
 * destroy_resources() takes both down again, which must happen before the destructor runs. The
 * timeline methods are empty defaults for views that record nothing.
 */
#include "rendering/Ogre3DBaseView.h"

#include "rendering/MVCRenderer.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DBaseViewTimeline.h"

#include <qapf/LogStream.h>

#include "rendering/RenderingPch.h"

namespace ov {

// One counter serves every prefix, so a "player_node7" may be followed by a "player_text8".
std::string make_unique_name(const std::string& name) {
  static unsigned long counter = 0;
  return name + std::to_string(++counter);
}

// A node under some other parent is moved when it should be in the graph, but left where it is
// when it should be out. It leaves its old parent first, because OGRE refuses to add a node that
// already has one.
void keep_in_graph(Ogre::SceneNode* node, Ogre::SceneNode* parent, bool in_graph) {
  if (!node || !parent) return;
  Ogre::Node* now = node->getParent();
  if (in_graph && now != parent) {
    if (now) now->removeChild(node);
    parent->addChild(node);
  } else if (!in_graph && now == parent) {
    parent->removeChild(node);
  }
}

Ogre3DBaseView::Ogre3DBaseView(const tOgre3DBaseViewParams& params)
    : View(params.model), renderer_(params.renderer), input_manager_(params.input_manager) {}

// By now a virtual call no longer reaches the subclass, so leftover nodes can only be reported
// here.
Ogre3DBaseView::~Ogre3DBaseView() {
  if (node_ || debug_node_)
    g_log << "sub class of Ogre3DBaseView doesnt called destroy_resources()" << qapf::logging::warn;
  if (view_space_) view_space_->forget_view(this);
  children_.clear();
}

Ogre::SceneManager* Ogre3DBaseView::get_scene_manager() const {
  return renderer_ ? renderer_->get_scene_manager() : nullptr;
}

void Ogre3DBaseView::create_resources() {
  for (const auto& child : children_) child->create_resources();
  Ogre::SceneManager* scene = get_scene_manager();
  node_name_ = make_unique_name("name");
  node_ = scene->createSceneNode(node_name_);
  debug_node_name_ = make_unique_name("name");
  debug_node_ = scene->createSceneNode(debug_node_name_);
  scene->getRootSceneNode()->addChild(node_);
  scene->getRootSceneNode()->addChild(debug_node_);
}

void Ogre3DBaseView::destroy_resources() {
  for (const auto& child : children_) child->destroy_resources();
  Ogre::SceneManager* scene = get_scene_manager();
  if (node_) {
    keep_in_graph(node_, scene->getRootSceneNode(), false);
    scene->destroySceneNode(node_);
    node_ = nullptr;
  }
  if (debug_node_) {
    keep_in_graph(debug_node_, scene->getRootSceneNode(), false);
    scene->destroySceneNode(debug_node_);
    debug_node_ = nullptr;
  }
}

void Ogre3DBaseView::update(float alpha) {
  const bool debug = renderer_ && renderer_->show_debug_views();
  if (debug_node_) {
    debug_node_->setVisible(debug, true);
    // Hidden debug pictures stay out of the graph (one node a view).
    keep_in_graph(debug_node_, get_scene_manager()->getRootSceneNode(), debug);
  }
  if (debug_overlay_) {
    if (debug)
      debug_overlay_->show();
    else
      debug_overlay_->hide();
  }
  for (const auto& child : children_) child->update(alpha);
}

void Ogre3DBaseView::pre_update(float dt) {
  for (const auto& child : children_) child->pre_update(dt);
}

void Ogre3DBaseView::post_update(float dt) {
  for (const auto& child : children_) child->post_update(dt);
}

void Ogre3DBaseView::notify(qapf::tNotifyViewParameter* parameter) {
  for (const auto& child : children_) child->notify(parameter);
}

// Reaches what hangs under the main node; the debug node, the overlay and the child views are not
// touched.
void Ogre3DBaseView::show() {
  if (node_) node_->setVisible(true, true);
}

void Ogre3DBaseView::hide() {
  if (node_) node_->setVisible(false, true);
}

std::unique_ptr<Ogre3DBaseViewTimeline> Ogre3DBaseView::create_timeline(int) {
  return nullptr;
}

void Ogre3DBaseView::set_timeline(Ogre3DBaseViewTimeline*) {}

Ogre3DBaseViewTimeline* Ogre3DBaseView::get_timeline() const {
  return nullptr;
}

// Add children before create_resources() runs, since one added later misses that call.
void Ogre3DBaseView::add_child(qapf::SmartPtr<View> child) {
  // A child hears its model through its parent only: left among the
  // model's views it would hear every notification twice (a sound view
  // would play each sound twice).
  if (child && child->get_model()) child->get_model()->remove_view(child.get());
  children_.push_back(std::move(child));
}

}  // namespace ov
