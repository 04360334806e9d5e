#pragma once
// Base of every view drawn with OGRE: a main and a debug scene node under
// the scene's root, the debug display switch of its view space, the replay
// flag and time, and child views to which it passes every call.

#include "engine/View.h"

#include <qapf/SmartPtr.h>

#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Overlay;
class SceneManager;
class SceneNode;
}  // namespace Ogre

namespace qInput {
class InputManager;
}

namespace ov {

class MVCRendererBasic;
class MVCRendererOgre3D;
class Ogre3DBaseViewTimeline;

// "name" followed by a process-wide counter, incremented before each use.
std::string make_unique_name(const std::string& name);

// Puts a node under `parent` or takes it out of the scene graph. A node
// that shows nothing is better out: OGRE updates and culls every node in
// the graph each frame, visible or not. Its own transform and children stay.
void keep_in_graph(Ogre::SceneNode* node, Ogre::SceneNode* parent, bool in_graph);

// What every 3D view creator receives.
struct tOgre3DBaseViewParams {
  qInput::InputManager* input_manager = nullptr;
  MVCRendererOgre3D* renderer = nullptr;
  qapf::SmartPtr<qapf::GenericModel> model;
};

class Ogre3DBaseView : public View {
  QAPF_TYPE_RECORD(Ogre3DBaseView, View)
 public:
  explicit Ogre3DBaseView(const tOgre3DBaseViewParams& params);
  ~Ogre3DBaseView() override;

  void create_resources() override;
  void destroy_resources() override;
  void update(float alpha) override;
  void pre_update(float dt) override;
  void post_update(float dt) override;
  void notify(qapf::tNotifyViewParameter* parameter) override;
  void show() override;
  void hide() override;

  // A new timeline of `frames` states, or null for views that keep none.
  virtual std::unique_ptr<Ogre3DBaseViewTimeline> create_timeline(int frames);
  // The timeline to push to and replay from (not owned), or null.
  virtual void set_timeline(Ogre3DBaseViewTimeline* timeline);
  virtual Ogre3DBaseViewTimeline* get_timeline() const;

  // Appends a child view; the view holds it.
  void add_child(qapf::SmartPtr<View> child);
  const std::vector<qapf::SmartPtr<View>>& get_children() const { return children_; }

  void set_replay_mode(bool on) { replay_mode_ = on; }
  bool get_replay_mode() const { return replay_mode_; }
  void set_replay_time(float seconds) { replay_time_ = seconds; }
  float get_replay_time() const { return replay_time_; }

  Ogre::SceneNode* get_node() const { return node_; }
  Ogre::SceneNode* get_debug_node() const { return debug_node_; }
  const std::string& get_node_name() const { return node_name_; }
  const std::string& get_debug_node_name() const { return debug_node_name_; }
  MVCRendererOgre3D* get_renderer() const { return renderer_; }
  Ogre::SceneManager* get_scene_manager() const;
  qInput::InputManager* get_input_manager() const { return input_manager_; }

  // The view space that made the view keeps it in its list until either
  // goes.
  void set_view_space(MVCRendererBasic* space) { view_space_ = space; }
  MVCRendererBasic* get_view_space() const { return view_space_; }

 protected:
  Ogre::Overlay* debug_overlay_ = nullptr;  // shown with the debug node; a subclass sets it

 private:
  Ogre::SceneNode* node_ = nullptr;
  Ogre::SceneNode* debug_node_ = nullptr;
  MVCRendererOgre3D* renderer_ = nullptr;
  qInput::InputManager* input_manager_ = nullptr;
  std::string node_name_;
  std::string debug_node_name_;
  std::vector<qapf::SmartPtr<View>> children_;
  bool replay_mode_ = false;
  float replay_time_ = 0.0f;
  MVCRendererBasic* view_space_ = nullptr;
};

}  // namespace ov
