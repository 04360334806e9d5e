/*
 * Starts MyGUI on OGRE, fits its layers to the window, passes input on to it and takes it down
 * again. start builds the platform, the drawing listener and the Gui before it loads the resource
 * files, and shutdown releases them in an order that respects their dependencies. A set gui_ marks
 * a running GUI: input, scaling and counting do nothing without it. frame keeps the layer scale in
 * step with the view size.
 */
#include "gui/GuiSystem.h"

#include "gui/MessageBox.h"
#include "gui/ScaledLayer.h"

#include <MyGUI.h>
#include <MyGUI_OgrePlatform.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgreRenderQueueListener.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <qapf/LogStream.h>

#include <vector>

namespace ov {
namespace gui {

namespace {

// MyGUI's OGRE platform leaves its material and shaders behind when it shuts
// down; a later start would make them again and fail.
void remove_platform_leftovers() {
  for (Ogre::ResourceManager* manager :
       {static_cast<Ogre::ResourceManager*>(Ogre::MaterialManager::getSingletonPtr()),
        static_cast<Ogre::ResourceManager*>(Ogre::HighLevelGpuProgramManager::getSingletonPtr())}) {
    // The singleton pointer is null when OGRE's manager does not exist, and then there is nothing
    // to remove.
    if (!manager) continue;
    // Handles are collected first, because removing a resource while iterating would change the
    // map under the iterator.
    std::vector<Ogre::ResourceHandle> leftovers;
    for (const auto& entry : manager->getResourceIterator())
      if (entry.second->getName().rfind("MyGUI", 0) == 0) leftovers.push_back(entry.first);
    for (const Ogre::ResourceHandle handle : leftovers) manager->remove(handle);
  }
}

}  // namespace

// MyGUI draws when the overlay queue starts, and OGRE's overlays are drawn
// in that queue after it: a fade or a name label would lie over every
// screen. This listener stands in for MyGUI's own on the scene manager and
// draws the GUI when the queue has ended instead.
class GuiAfterOverlays : public Ogre::RenderQueueListener {
 public:
  // Only a reference is kept, so this object must be detached and destroyed before the platform
  // that owns the render manager.
  explicit GuiAfterOverlays(Ogre::RenderQueueListener& gui) : gui_(gui) {}

  void attach(Ogre::SceneManager* scene_manager) {
    // Detaching first keeps a repeated attach from registering the listener twice; a null scene
    // manager just leaves it detached.
    detach();
    if (!scene_manager) return;
    // With MyGUI's own listener still registered, the GUI would be drawn twice, once below the
    // overlays and once above.
    scene_manager->removeRenderQueueListener(&gui_);
    scene_manager->addRenderQueueListener(this);
    scene_manager_ = scene_manager;
  }
  void detach() {
    if (scene_manager_) scene_manager_->removeRenderQueueListener(this);
    scene_manager_ = nullptr;
  }

  void renderQueueEnded(Ogre::uint8 queue, const Ogre::String& invocation,
                        bool& /*repeat*/) override {
    if (queue != Ogre::RENDER_QUEUE_OVERLAY) return;
    bool skip = false;
    // MyGUI draws in its "queue started" handler, so the end of the overlay queue is reported to
    // it as a start. The skip flag it may set has no meaning here and is dropped.
    gui_.renderQueueStarted(queue, invocation, skip);
  }

 private:
  Ogre::RenderQueueListener& gui_;
  Ogre::SceneManager* scene_manager_ = nullptr;
};

const char* const GuiSystem::SCREEN_LAYER = "RTT_Test";
const char* const GuiSystem::POPUP_LAYER = "Popup";

// The message box exists from construction on, so set_localisation works before start.
GuiSystem::GuiSystem() : message_box_(std::make_unique<MessageBox>()) {}

GuiSystem::~GuiSystem() {
  shutdown();
}

void GuiSystem::start(Ogre::RenderWindow* window, Ogre::SceneManager* scene_manager,
                      const tGuiOptions& options) {
  if (gui_) return;
  platform_ = std::make_unique<MyGUI::OgrePlatform>();
  // MyGUI's log goes to its file only, not to the game's terminal.
  MyGUI::LogManager::getInstance().setSTDOutputEnabled(false);
  try {
    platform_->initialise(window, scene_manager, options.resource_group, options.log_file);
    // Set only once initialise has returned, so that a failure inside it does not make shutdown
    // close a platform that never started.
    platform_started_ = true;
    after_overlays_ = std::make_unique<GuiAfterOverlays>(*platform_->getRenderManagerPtr());
    after_overlays_->attach(scene_manager);
    gui_ = std::make_unique<MyGUI::Gui>();
    gui_->initialise(options.core_file);
    // Our layer type must be known before the layer file names it.
    MyGUI::FactoryManager::getInstance().registerFactory<ScaledLayer>("Layer");
    MyGUI::ResourceManager::getInstance().load(options.layer_file);
    MyGUI::ResourceManager::getInstance().load(options.pointer_file);
    MyGUI::ResourceManager::getInstance().load(options.pointer_settings_file);
    MyGUI::PointerManager::getInstance().setVisible(false);
  } catch (...) {
    // shutdown checks each part before releasing it, so it can also clear up a start that stopped
    // halfway; the caller still gets the exception.
    shutdown();
    throw;
  }
  window_ = window;
  scene_manager_ = scene_manager;
  scaled_width_ = scaled_height_ = 0;
  scale_gui_layer();
  ov::g_log << "GUI started at " << get_view_width() << " x " << get_view_height()
            << qapf::logging::info;
}

void GuiSystem::shutdown() {
  // The box goes first, while MyGUI is still running.
  if (message_box_) message_box_->destroy();
  if (gui_) {
    // This needs MyGUI's factory manager, which the Gui's shutdown takes away.
    MyGUI::FactoryManager::getInstance().unregisterFactory<ScaledLayer>("Layer");
    gui_->shutdown();
    gui_.reset();
  }
  // The listener refers to the platform's render manager and must leave the scene manager before
  // the platform goes.
  if (after_overlays_) after_overlays_->detach();
  after_overlays_.reset();
  if (platform_) {
    // The platform's destructor deletes its managers itself; it must be
    // shut down first, and only if it was initialised.
    if (platform_started_) platform_->shutdown();
    platform_started_ = false;
    platform_.reset();
    window_ = nullptr;
    scene_manager_ = nullptr;
    remove_platform_leftovers();
  }
}

void GuiSystem::set_in_scene(bool in_scene) {
  if (!platform_started_ || !gui_) return;
  // Setting a scene manager makes MyGUI register its own listener there, which attach below then
  // replaces. In the reverse order both would stay registered.
  platform_->getRenderManagerPtr()->setSceneManager(in_scene ? scene_manager_ : nullptr);
  if (after_overlays_) {
    if (in_scene)
      after_overlays_->attach(scene_manager_);
    else
      after_overlays_->detach();
  }
}

void GuiSystem::frame(float /*seconds*/) {
  if (!gui_) return;
  if (window_) {
    const int w = int(window_->getWidth()), h = int(window_->getHeight());
    // The window is compared on each frame, so a resize is noticed without an event. A size of 0
    // is ignored by window_resized, which keeps the last view size until the window has an area
    // again.
    if (w != get_view_width() || h != get_view_height()) {
      window_resized(w, h);
      return;
    }
  }
  // Catches a view size that changed by another way than window_resized.
  if (get_view_width() != scaled_width_ || get_view_height() != scaled_height_) scale_gui_layer();
}

void GuiSystem::window_resized(int width, int height) {
  if (!gui_ || width <= 0 || height <= 0) return;
  // The view size must be set first, because scale_gui_layer reads it back to compute the scale.
  MyGUI::OgreRenderManager::getInstance().setViewSize(width, height);
  scale_gui_layer();
}

void GuiSystem::scale_gui_layer() {
  if (!gui_) return;
  const int w = get_view_width();
  const int h = get_view_height();
  scale_ = compute_layer_scale(w, h);
  scaled_width_ = w;
  scaled_height_ = h;
  MyGUI::LayerManager& layers = MyGUI::LayerManager::getInstance();
  for (const char* name : {SCREEN_LAYER, POPUP_LAYER}) {
    if (!layers.isExist(name)) continue;
    MyGUI::ILayer* layer = layers.getByName(name, false);
    // A layer of another type gives null from the cast and is left unscaled.
    if (ScaledLayer* scaled = layer ? layer->castType<ScaledLayer>(false) : nullptr)
      scaled->set_transform(scale_);
  }
}

bool GuiSystem::inject_key_pressed(int key, unsigned int character) {
  if (!gui_) return false;
  // The key number is cast without translation, so callers must pass MyGUI's own key codes.
  return MyGUI::InputManager::getInstance().injectKeyPress(
      MyGUI::KeyCode(static_cast<MyGUI::KeyCode::Enum>(key)), character);
}

bool GuiSystem::inject_key_released(int key) {
  if (!gui_) return false;
  return MyGUI::InputManager::getInstance().injectKeyRelease(
      MyGUI::KeyCode(static_cast<MyGUI::KeyCode::Enum>(key)));
}

bool GuiSystem::inject_mouse_move(int x, int y, int wheel) {
  if (!gui_) return false;
  return MyGUI::InputManager::getInstance().injectMouseMove(x, y, wheel);
}

bool GuiSystem::inject_mouse_button(int x, int y, int button, bool pressed) {
  // The range is checked before the cast to MyGUI's button enum, where 0 is the left button.
  if (!gui_ || button < 0 || button > 7) return false;
  const MyGUI::MouseButton id(static_cast<MyGUI::MouseButton::Enum>(button));
  MyGUI::InputManager& input = MyGUI::InputManager::getInstance();
  return pressed ? input.injectMousePress(x, y, id) : input.injectMouseRelease(x, y, id);
}

void GuiSystem::set_pointer_visible(bool visible) {
  if (gui_) MyGUI::PointerManager::getInstance().setVisible(visible);
}

void GuiSystem::set_localisation(const LocalisationManager* localisation) {
  message_box_->set_localisation(localisation);
}

int GuiSystem::get_view_width() const {
  return gui_ ? MyGUI::RenderManager::getInstance().getViewSize().width : 0;
}

int GuiSystem::get_view_height() const {
  return gui_ ? MyGUI::RenderManager::getInstance().getViewSize().height : 0;
}

namespace {
int count_with_children(MyGUI::Widget* widget) {
  // Starts at 1 for the widget itself: a panel holding two buttons without children counts 1 + 1 +
  // 1 = 3.
  int count = 1;
  for (MyGUI::EnumeratorWidgetPtr it = widget->getEnumerator(); it.next();)
    count += count_with_children(it.current());
  return count;
}
}  // namespace

int GuiSystem::count_widgets() const {
  if (!gui_) return 0;
  int count = 0;
  // The Gui's enumerator gives only root widgets, so the recursion adds what lies below them.
  // next() must come before the first current().
  for (MyGUI::EnumeratorWidgetPtr it = gui_->getEnumerator(); it.next();)
    count += count_with_children(it.current());
  return count;
}

}  // namespace gui
}  // namespace ov
