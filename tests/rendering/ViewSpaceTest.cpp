// The 3D view space, the base view and the debug view space on a headless
// ball game (court, both goals, a ball).

#include "BallScene.h"
#include "LogCapture.h"
#include "RenderingTestSupport.h"
#include "engine/Model.h"
#include "rendering/MVCDebugRenderer.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"

#include "rendering/RenderingPch.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vtest {
namespace {

using ov::Ogre3DBaseView;
using ov::tOgre3DBaseViewParams;

// Every call a view hears, in order, into one shared journal.
class JournalView : public Ogre3DBaseView {
 public:
  // The journal is borrowed and has to outlive the view. The tag is owned by the view and tells
  // parent and children apart in the shared list.
  JournalView(const tOgre3DBaseViewParams& p, std::vector<std::string>* journal, std::string tag)
      : Ogre3DBaseView(p), journal(journal), tag(std::move(tag)) {}
  void pre_update(float dt) override {
    // Each override writes its entry before it calls the base class, which passes the call on to
    // the children. That puts a parent's entry ahead of its children's.
    journal->push_back(tag + ":pre");
    Ogre3DBaseView::pre_update(dt);
  }
  void post_update(float dt) override {
    journal->push_back(tag + ":post");
    Ogre3DBaseView::post_update(dt);
  }
  void update(float alpha) override {
    journal->push_back(tag + ":update");
    Ogre3DBaseView::update(alpha);
  }
  void notify(qapf::tNotifyViewParameter* p) override {
    journal->push_back(tag + ":notify");
    Ogre3DBaseView::notify(p);
  }
  std::vector<std::string>* journal;
  std::string tag;
};

// A view of the 3D space's type tree that is no 3D view.
class PlainView : public ov::View {
 public:
  // Passes the model straight to ov::View and skips Ogre3DBaseView, so a creator returning this
  // compiles and the mismatch only shows at run time.
  explicit PlainView(qapf::SmartPtr<qapf::GenericModel> m) : ov::View(std::move(m)) {}
  void show() override {}
  void hide() override {}
};

// Adds nothing to ov::Model but a class of its own, which a creator can be registered for without
// touching the models the game makes itself.
class MarkerModel : public ov::Model {
 public:
  using ov::Model::Model;
};
// Differs from MarkerModel only in its class. A lookup that accepted base classes would give it a
// view, which is what the exact-class test rules out.
class DerivedMarkerModel : public MarkerModel {
 public:
  using MarkerModel::MarkerModel;
};

// Gives each test a new view space and a new game over the one shared renderer. The space knows
// the game after SetUp but is not attached, so a test can register its creators first and attach
// afterwards.
class ViewSpaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ov::MVCRendererOgre3D::tConstruction c;
    c.renderer = &test_renderer();
    space = qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
    game = qapf::SmartPtr<scene::BallGame>(new scene::BallGame(&match));
    space->set_game(game.get());
  }
  // Detaches while both sides still exist, then lets go of the game before the space. Tests that
  // never attached the space come through here as well. The views write into the journal member,
  // so they have to be gone before the members are destroyed.
  void TearDown() override {
    if (game) game->detach_view_space(space.get());
    game = nullptr;
    space = nullptr;
  }
  // The creator keeps the bare tag pointer and the fixture's address, and uses both whenever a
  // ball view is made later. Pass a string literal or something else that lives as long as the
  // space.
  void register_journal(const char* tag) {
    space->register_creator<ov::BallModel>(
        [this, tag](const tOgre3DBaseViewParams& p) { return new JournalView(p, &journal, tag); });
  }

  scene::FakeMatch match;
  qapf::SmartPtr<ov::MVCRendererOgre3D> space;
  qapf::SmartPtr<scene::BallGame> game;
  std::vector<std::string> journal;
};

TEST_F(ViewSpaceTest, LightsCameraAndCollisionObjectOfTheScene) {
  Ogre::SceneManager* scene = test_renderer().get_scene_manager();
  ASSERT_TRUE(scene->hasLight("camera_light"));
  ASSERT_TRUE(scene->hasLight("sun_light"));
  EXPECT_EQ(scene->getLight("camera_light")->getDiffuseColour(),
            Ogre::ColourValue(0.8f, 0.8f, 0.8f, 1.0f));
  EXPECT_EQ(scene->getLight("sun_light")->getDiffuseColour(),
            Ogre::ColourValue(0.3275f, 0.28f, 0.1725f, 0.5f));
  // The vector (6, -2, -3) has length 7, so the expected direction is about (0.857, -0.286,
  // -0.429).
  EXPECT_TRUE(scene->getLight("sun_light")
                  ->getDerivedDirection()
                  .positionEquals(Ogre::Vector3(6, -2, -3).normalisedCopy(), 1e-4f));
  EXPECT_EQ(scene->getAmbientLight(), Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
  EXPECT_TRUE(scene->hasManualObject("player-collision-object"));
  EXPECT_TRUE(scene->getManualObject("player-collision-object")->getDynamic());
  ASSERT_NE(space->get_camera(), nullptr);
  // A second view space after this one goes finds the fixed names free.
  space = nullptr;
  // The scene manager belongs to the shared renderer and survives the space, so the space has to
  // remove its lights itself. OGRE refuses a second light of the same name, and the next space
  // could not be built.
  EXPECT_FALSE(scene->hasLight("camera_light"));
  ov::MVCRendererOgre3D::tConstruction c;
  c.renderer = &test_renderer();
  space = qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
  EXPECT_TRUE(scene->hasLight("camera_light"));
}

TEST_F(ViewSpaceTest, ViewsByExactModelClassOnly) {
  int made = 0;
  space->register_creator<MarkerModel>([&](const tOgre3DBaseViewParams& p) {
    ++made;
    return new Ogre3DBaseView(p);
  });
  // Both models join before the space is attached, so their views can only come from the attach
  // call going through the models already there.
  auto marker = game->create_model<MarkerModel>();
  auto derived = game->create_model<DerivedMarkerModel>();
  ASSERT_TRUE(game->attach_view_space(space.get()));
  EXPECT_EQ(made, 1);  // the ball, the field, the goals and the subclass get none
  ASSERT_EQ(space->get_views().size(), 1u);
  Ogre3DBaseView* view = space->find_view(marker->get_instance_id());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->get_model(), marker.get());
  EXPECT_EQ(space->find_view(derived->get_instance_id()), nullptr);
  EXPECT_EQ(space->find_view(game->ball->get_instance_id()), nullptr);
  // The view got its nodes under the scene's root.
  Ogre::SceneNode* root = test_renderer().get_scene_manager()->getRootSceneNode();
  EXPECT_EQ(view->get_node()->getParent(), root);
  EXPECT_EQ(view->get_debug_node()->getParent(), root);
  // A model that joins later gets its view at once; one that leaves loses it.
  auto late = game->create_model<MarkerModel>();
  EXPECT_EQ(made, 2);
  // The name is copied while the view exists; after remove_model there is no view left to ask.
  const std::string node_name = space->find_view(late->get_instance_id())->get_node_name();
  game->remove_model(late.get());
  EXPECT_EQ(space->find_view(late->get_instance_id()), nullptr);
  EXPECT_FALSE(test_renderer().get_scene_manager()->hasSceneNode(node_name));
}

TEST_F(ViewSpaceTest, AViewThatIsNoOgreViewIsRefused) {
  space->register_creator<ov::BallModel>(
      [](const tOgre3DBaseViewParams& p) { return new PlainView(p.model); });
  // Calls create_view directly, without attaching the space, so the exception comes from this one
  // model's view.
  EXPECT_THROW(space->create_view(qapf::SmartPtr<qapf::GenericModel>(game->ball.get())),
               Ogre::ItemIdentityException);
}

TEST_F(ViewSpaceTest, NodeNamesAreUniqueAndFollowTheCounter) {
  space->register_creator<MarkerModel>(
      [](const tOgre3DBaseViewParams& p) { return new Ogre3DBaseView(p); });
  ASSERT_TRUE(game->attach_view_space(space.get()));
  auto a = game->create_model<MarkerModel>();
  auto b = game->create_model<MarkerModel>();
  // Drops the four letters of the prefix and reads the rest, so "name12" gives 12.
  const auto number = [](const std::string& name) { return std::stoul(name.substr(4)); };
  Ogre3DBaseView* va = space->find_view(a->get_instance_id());
  Ogre3DBaseView* vb = space->find_view(b->get_instance_id());
  EXPECT_EQ(va->get_node_name().substr(0, 4), "name");
  // A view takes two numbers in a row, the node's first and the debug node's second. If the first
  // view has name12 and name13, the next has name14 and name15. Only differences are compared, so
  // the test does not depend on where the counter stands.
  EXPECT_EQ(number(va->get_debug_node_name()), number(va->get_node_name()) + 1);
  EXPECT_EQ(number(vb->get_node_name()), number(va->get_node_name()) + 2);
  EXPECT_EQ(number(vb->get_debug_node_name()), number(va->get_node_name()) + 3);
}

TEST_F(ViewSpaceTest, DebugNodeFollowsTheSwitchEveryFrame) {
  register_journal("ball");
  ASSERT_TRUE(game->attach_view_space(space.get()));
  Ogre3DBaseView* view = space->find_view(game->ball->get_instance_id());
  ASSERT_NE(view, nullptr);
  Ogre::SceneNode* debug = view->get_debug_node();
  Ogre::Entity* marker =
      test_renderer().get_scene_manager()->createEntity(Ogre::SceneManager::PT_CUBE);
  debug->attachObject(marker);
  marker->setVisible(true);  // a subclass shows it during the tick
  game->update_views(1.0f);
  // The switch is still off here, so the update has overruled the setVisible call above.
  EXPECT_FALSE(marker->getVisible());
  // Hidden, the debug node is out of the scene graph that OGRE walks.
  Ogre::SceneNode* root = test_renderer().get_scene_manager()->getRootSceneNode();
  EXPECT_EQ(debug->getParent(), nullptr);
  space->set_show_debug_views(true);
  // The changed switch is checked after another update, which both shows the marker and puts the
  // debug node back under the root.
  game->update_views(1.0f);
  EXPECT_TRUE(marker->getVisible());
  EXPECT_EQ(debug->getParent(), root);
  // An OGRE object hangs on one node at a time, so the marker leaves the debug node before it
  // joins the view's own node, where hide and show are tried without any update in between.
  debug->detachObject(marker);
  view->get_node()->attachObject(marker);
  view->hide();
  EXPECT_FALSE(marker->getVisible());
  view->show();
  EXPECT_TRUE(marker->getVisible());
  view->get_node()->detachObject(marker);
  // The test made this entity in the shared scene manager, so the test destroys it; otherwise it
  // would stay there for the tests that follow.
  test_renderer().get_scene_manager()->destroyEntity(marker);
}

TEST_F(ViewSpaceTest, ChildrenHearEveryCallInTheOrderAdded) {
  // The children are added inside the creator, before the space can call create_resources on the
  // parent, so that one call has to reach them too. All three views share the same parameters and
  // so the same model.
  space->register_creator<ov::BallModel>([this](const tOgre3DBaseViewParams& p) {
    auto* parent = new JournalView(p, &journal, "parent");
    tOgre3DBaseViewParams child_params = p;
    parent->add_child(qapf::SmartPtr<ov::View>(new JournalView(child_params, &journal, "a")));
    parent->add_child(qapf::SmartPtr<ov::View>(new JournalView(child_params, &journal, "b")));
    return parent;
  });
  ASSERT_TRUE(game->attach_view_space(space.get()));
  // Drops whatever attaching may have written, so that the list below holds only the calls made
  // from here on.
  journal.clear();
  game->run(1);
  game->update_views(0.5f);
  Ogre3DBaseView* view = space->find_view(game->ball->get_instance_id());
  // The null parameter is only handed along, from the parent to its children; the journal does not
  // look at it.
  view->notify(nullptr);
  const std::vector<std::string> expected = {
      "parent:pre",    "a:pre",    "b:pre",    "parent:post",   "a:post",   "b:post",
      "parent:update", "a:update", "b:update", "parent:notify", "a:notify", "b:notify"};
  // Each phase runs through the whole family before the next begins: four calls to three views
  // make twelve entries, and no post comes before the last pre.
  EXPECT_EQ(journal, expected);
  // The model's notifications reach each child once, through the parent.
  journal.clear();
  game->ball->notify_views(nullptr);
  // Three entries and not more: a child that also listened to the model directly would appear
  // twice.
  EXPECT_EQ(journal, (std::vector<std::string>{"parent:notify", "a:notify", "b:notify"}));
  // The children's nodes exist from the parent's create_resources on.
  for (const auto& child : view->get_children())
    EXPECT_NE(dynamic_cast<Ogre3DBaseView*>(child.get())->get_node(), nullptr);
}

TEST_F(ViewSpaceTest, ViewReleasedWithoutDestroyResourcesIsReported) {
  // Has to exist before the view is released, since the warning is logged at that moment.
  LogCapture log;
  {
    tOgre3DBaseViewParams p;
    // Only the renderer is set, so this view has no model and no game or attached space looks
    // after it.
    p.renderer = space.get();
    qapf::SmartPtr<Ogre3DBaseView> view(new Ogre3DBaseView(p));
    view->create_resources();
    Ogre::SceneManager* scene = test_renderer().get_scene_manager();
    const std::string name = view->get_node_name();
    // Drops the view's only reference, so its destructor runs here with the resources still in
    // place. The node outlives it in the shared scene, which is why it is then removed by name.
    view = nullptr;
    EXPECT_TRUE(scene->hasSceneNode(name));
    scene->getRootSceneNode()->removeAndDestroyChild(name);
  }
  EXPECT_TRUE(log.has_warning("sub class of Ogre3DBaseView doesnt called destroy_resources()"));
}

// A view with a timeline of numbered states: pushes its tick number.
struct tTickState {
  // Pushed ticks count from 1, so -1 can only come from a slot that was never written.
  float tick = -1.0f;
  // At t = 0 this gives a and at t = 1 it gives b; ticks 30 and 31 at t = 0.5 give 30.5.
  static tTickState interpolate(const tTickState& a, const tTickState& b, float t) {
    return {a.tick * (1 - t) + b.tick * t};
  }
  void serialize(qapf::tArchive& archive) { archive.io(tick); }
};
using TickRing = ov::Ogre3DBaseViewTimelineRingBuffered<tTickState>;

// Makes its ring in create_timeline but does not keep it there; recording starts once set_timeline
// hands a ring back, and each post_update then adds one state.
class RecordingView : public Ogre3DBaseView {
 public:
  using Ogre3DBaseView::Ogre3DBaseView;
  std::unique_ptr<ov::Ogre3DBaseViewTimeline> create_timeline(int frames) override {
    return std::make_unique<TickRing>(static_cast<unsigned>(frames));
  }
  // The ring is borrowed, not owned. A null timeline casts to null, which stops the recording.
  void set_timeline(ov::Ogre3DBaseViewTimeline* t) override { ring = dynamic_cast<TickRing*>(t); }
  ov::Ogre3DBaseViewTimeline* get_timeline() const override { return ring; }
  void post_update(float dt) override {
    Ogre3DBaseView::post_update(dt);
    // The counter moves only while a ring is set, so states are numbered by pushes and not by the
    // game's ticks. The first one recorded is 1 however long the game ran before.
    if (ring) ring->push({static_cast<float>(++ticks)});
  }
  TickRing* ring = nullptr;
  int ticks = 0;
};

TEST_F(ViewSpaceTest, TimelineRecordsOnlyTicksThatRan) {
  space->register_creator<ov::BallModel>(
      [](const tOgre3DBaseViewParams& p) { return new RecordingView(p); });
  ASSERT_TRUE(game->attach_view_space(space.get()));
  auto* view = dynamic_cast<RecordingView*>(space->find_view(game->ball->get_instance_id()));
  ASSERT_NE(view, nullptr);
  game->run(5);  // before a timeline: nothing recorded
  // Even a full second passed in here adds no recorded time while there is no timeline.
  space->draw_player_collision(1.0f);
  EXPECT_FLOAT_EQ(space->get_recorded_time(), 0.0f);

  auto timeline = space->create_timeline();
  // One entry, for the ball's view, as no other model has a creator here.
  ASSERT_EQ(timeline->size(), 1u);
  space->set_timeline(timeline);
  ASSERT_NE(view->ring, nullptr);
  game->run(45);
  // Updates that tick nothing (a replay screen) add nothing.
  for (int i = 0; i < 100; ++i) space->draw_player_collision(1.0f / 30);
  // At 30 ticks a second, 45 ticks make 1.5 s. The 100 calls above would have added more than 3 s
  // if the time passed in were counted.
  EXPECT_NEAR(space->get_recorded_time(), 1.5f, 1e-4f);
  EXPECT_EQ(view->ring->get_count(), 45u);
  space->set_replay_mode(true);
  space->set_replay_time(0.5f);
  EXPECT_TRUE(view->get_replay_mode());
  EXPECT_FLOAT_EQ(view->get_replay_time(), 0.5f);
  EXPECT_FLOAT_EQ(view->ring->sample(0.0f).tick, 45.0f);
  // Half a second back is 15 ticks before the newest: 45 - 15 = 30.
  EXPECT_FLOAT_EQ(view->ring->sample(view->get_replay_time()).tick, 30.0f);
  // Another 750 ticks are 25 s, more than the ring holds, so the recorded time stops at 20 s.
  game->run(30 * 25);
  space->draw_player_collision(0.0f);
  EXPECT_FLOAT_EQ(space->get_recorded_time(), 20.0f);

  // Setting the same timeline again detaches and re-attaches it; none only
  // detaches.
  space->set_timeline(timeline);
  EXPECT_NE(view->ring, nullptr);
  space->set_timeline(nullptr);
  EXPECT_EQ(view->ring, nullptr);
  // Another game: the rings start again.
  space->set_timeline(timeline);
  // This is the same game as before, so the restart comes from the call itself and not from a
  // changed pointer.
  space->set_game(game.get());
  EXPECT_EQ(view->ring->get_write_index(), 0u);
  EXPECT_FLOAT_EQ(space->get_recorded_time(), 0.0f);
}

TEST_F(ViewSpaceTest, DebugViewsDrawCollisionBodiesAtTheirSize) {
  // A second view space over the same scene, living only in this test, so it is detached below
  // before it goes out of scope.
  ov::MVCDebugRenderer debug(space.get());
  ASSERT_TRUE(game->attach_view_space(&debug));
  ASSERT_EQ(debug.get_views().size(), 3u);  // two goals and the ball
  for (ov::Ogre3DBaseView* view : debug.get_views()) {
    auto* shapes = dynamic_cast<ov::DebugCollidabeView*>(view);
    ASSERT_NE(shapes, nullptr);
    auto* collidable = dynamic_cast<ov::collision::Collidable*>(view->get_model());
    const auto& objects = collidable->get_collision_objects();
    // Entities and collision objects are matched by index from here on, so the counts have to
    // agree before the loop reads both.
    ASSERT_EQ(shapes->get_shape_entities().size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
      Ogre::Entity* entity = shapes->get_shape_entities()[i];
      EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), "defaultWhiteTransparent");
      // The prefabs are 100 units across.
      const Ogre::Vector3 size = entity->getParentSceneNode()->getScale() * 100.0f;
      const btCollisionShape* shape = objects[i].object->getCollisionShape();
      const btVector3 origin = objects[i].object->getWorldTransform().getOrigin();
      // The body may sit below other nodes, so its world position is compared with Bullet's, not
      // the one relative to its parent.
      EXPECT_TRUE(entity->getParentSceneNode()->_getDerivedPosition().positionEquals(
          Ogre::Vector3(origin.x(), origin.y(), origin.z()), 1e-4f));
      if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        // Bullet gives half extents, here without its collision margin. A half extent of 0.5 means
        // a size of 1 and a node scale of 0.01.
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithoutMargin();
        EXPECT_NEAR(size.x, 2 * half.x(), 1e-3f);
        EXPECT_NEAR(size.y, 2 * half.y(), 1e-3f);
        EXPECT_NEAR(size.z, 2 * half.z(), 1e-3f);
      } else {
        // The whole sphere, not half of it.
        const float r = static_cast<const btSphereShape*>(shape)->getRadius();
        // Every shape that is no box is read as a sphere, so a new kind of shape in the scene
        // needs its own branch. A radius of 0.5 gives a size of 1.
        EXPECT_NEAR(size.x, 2 * r, 1e-4f);
      }
    }
  }
  // The ball's view may come before or after the goals', so both ends of the list are tried.
  EXPECT_TRUE(dynamic_cast<ov::BallDebugView*>(debug.get_views().back()) ||
              dynamic_cast<ov::BallDebugView*>(debug.get_views().front()));
  // The bodies stay where they were made while the ball moves.
  Ogre3DBaseView* ball_view = nullptr;
  for (ov::Ogre3DBaseView* v : debug.get_views())
    if (v->get_model() == game->ball.get()) ball_view = v;
  ASSERT_NE(ball_view, nullptr);
  Ogre::Entity* body = dynamic_cast<ov::DebugCollidabeView*>(ball_view)->get_shape_entities()[0];
  // Kept as a copy: OGRE returns a reference to the node's own vector, which would follow any
  // movement and make the comparison below pass regardless.
  const Ogre::Vector3 before = body->getParentSceneNode()->_getDerivedPosition();
  scene::throw_ball(*game->ball, Ogre::Vector3(0, 1, 0), Ogre::Vector3(5, 1, 0), 10.0f);
  game->run(10);
  game->update_views(1.0f);
  EXPECT_EQ(body->getParentSceneNode()->_getDerivedPosition(), before);
  // Detaching takes every body out of the scene.
  const std::string name = body->getName();
  ASSERT_TRUE(game->detach_view_space(&debug));
  // Looked up by the copied name, because the entity pointer is no longer valid once the space is
  // detached.
  EXPECT_FALSE(test_renderer().get_scene_manager()->hasEntity(name));
  EXPECT_TRUE(debug.get_views().empty());
}

}  // namespace
}  // namespace vtest
