// The ball, arena, crowd and match views: what they draw, what they record
// for replays, the floor's mirror and the boards, and that a match's views
// take out of the scene everything they put in.

#include "AllocationCounter.h"
#include "BallScene.h"
#include "MatchShapes.h"
#include "MatchSim.h"
#include "PictureHarness.h"
#include "RenderingTestSupport.h"
#include "ball/BallModel.h"
#include "engine/Fadeable.h"
#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "match/MatchSevenMeterStates.h"
#include "player/FansModel.h"
#include "player/PlayerModel.h"
#include "player/StadiumModel.h"
#include "rendering/AdvertisingBoards.h"
#include "rendering/AdvertisingData.h"
#include "rendering/ArenaViews.h"
#include "rendering/FadeOverlay.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/MatchViews.h"
#include "rendering/Ogre3DBallView.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/OgreText.h"
#include "rendering/PostEffects.h"
#include "rendering/StadiumViews.h"
#include "sound/CrowdAtmosphere.h"
#include "sound/SoundManager.h"

#include <qapf/LogOutputter.h>
#include <qapf/LogStream.h>

#include "rendering/RenderingPch.h"

#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace vtest {
namespace {

// Walks the space's views and returns the first whose dynamic type is V or derived from it, or
// null if there is none. The pointer is borrowed: callers check it for null and drop it before the
// space goes.
template <class V>
V* find_view(ov::MVCRendererOgre3D& space) {
  for (ov::Ogre3DBaseView* v : space.get_views())
    if (auto* found = dynamic_cast<V*>(v)) return found;
  return nullptr;
}

// Each call makes a new space on the renderer and sound that test_renderer() and test_sound()
// give, so spaces made one after another draw into the same scene. That is what lets count_scene()
// find what an earlier one left behind.
qapf::SmartPtr<ov::MVCRendererOgre3D> make_space() {
  ov::MVCRendererOgre3D::tConstruction c;
  c.renderer = &test_renderer();
  c.sound = &test_sound();
  return qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
}

// Collects the application log's errors.
class ErrorLog : public qapf::logging::LogOutputter {
 public:
  // The log is given a pointer to this object, so the destructor has to take it out again. The
  // object's scope therefore decides which errors are collected.
  ErrorLog() : LogOutputter("arena-test") { ov::g_log.add_outputter(this, false); }
  ~ErrorLog() override { ov::g_log.remove_outputter(this); }
  void write(const qapf::logging::tLogRecord& record) override {
    // Other record types are dropped, so an empty text means that no error was logged during the
    // object's life.
    if (record.type == qapf::logging::LT_ERROR) text += record.text + "\n";
  }
  std::string text;
};

// Gives each test a ball game with the arena views attached. SetUp registers the views before the
// attach and looks for the ball view after it; a failed ASSERT there keeps the test body from
// running.
class BallViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    space = make_space();
    ov::register_arena_views(*space);
    game = qapf::SmartPtr<scene::BallGame>(new scene::BallGame(&match));
    space->set_game(game.get());
    ASSERT_TRUE(game->attach_view_space(space.get()));
    view = find_view<ov::Ogre3DBallView>(*space);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    // The detach comes while both sides still exist; then the game is released, and the space
    // last. After this the raw view pointer must not be used.
    game->detach_view_space(space.get());
    game = nullptr;
    space = nullptr;
  }
  // Declared before the game, which is built with its address: members are destroyed in reverse
  // order, so the match outlives the game.
  scene::FakeMatch match;
  qapf::SmartPtr<scene::BallGame> game;
  qapf::SmartPtr<ov::MVCRendererOgre3D> space;
  ov::Ogre3DBallView* view = nullptr;
};

// Checks that the frame's alpha blends the previous tick's state into the current one: 0 draws the
// older position, 1 the newer, 0.5 the point halfway. The debug pictures are then switched on and
// off again.
TEST_F(BallViewTest, DrawsBetweenTheLastTwoTicksWithItsShadowOnTheFloor) {
  scene::throw_ball(*game->ball, Ogre::Vector3(0, 2, 0), Ogre::Vector3(0, 1, 10), 12.0f);
  game->run(3);
  const Ogre::Vector3 before = view->get_previous_state().position;
  const Ogre::Vector3 after = view->get_current_state().position;
  // Guards the cases below: had the ball hardly moved, all three alphas would give nearly the same
  // point and prove nothing.
  ASSERT_GT(before.distance(after), 0.2f);
  EXPECT_EQ(after, game->ball->get_position());
  const struct {
    float alpha;
    Ogre::Vector3 expected;
  } cases[] = {{0.0f, before}, {1.0f, after}, {0.5f, (before + after) * 0.5f}};
  for (const auto& c : cases) {
    game->update_views(c.alpha);
    EXPECT_LT(view->get_ball_node()->getPosition().distance(c.expected), 1e-5f) << c.alpha;
    EXPECT_LT(view->get_interpolated_state().position.distance(c.expected), 1e-5f);
    const Ogre::Vector3 shadow = view->get_shadow_node()->getPosition();
    // The shadow keeps its height of 0.02 however high the ball flies. In x and z it follows the
    // drawn, interpolated ball and not the model's latest position.
    EXPECT_FLOAT_EQ(shadow.y, 0.02f);
    EXPECT_FLOAT_EQ(shadow.x, c.expected.x);
    EXPECT_FLOAT_EQ(shadow.z, c.expected.z);
  }
  // The debug pictures show only with the debug display.
  EXPECT_FALSE(view->get_trail()->isVisible());
  EXPECT_TRUE(view->get_prediction()->getSections().empty());
  EXPECT_FALSE(view->get_label()->get_overlay()->isVisible());
  // A tick and a frame are run after each switch before looking again, so the test does not ask
  // for the pictures to change at the moment of the call.
  space->set_show_debug_views(true);
  game->run(1);
  game->update_views(0.5f);
  EXPECT_TRUE(view->get_trail()->isVisible());
  EXPECT_FALSE(view->get_prediction()->getSections().empty());
  EXPECT_TRUE(view->get_label()->get_overlay()->isVisible());
  space->set_show_debug_views(false);
  game->run(1);
  game->update_views(0.5f);
  EXPECT_FALSE(view->get_trail()->isVisible());
  EXPECT_TRUE(view->get_prediction()->getSections().empty());
  EXPECT_FALSE(view->get_label()->get_overlay()->isVisible());
  EXPECT_EQ(view->get_ball_entity()->getSubEntity(0)->getMaterialName(), "ball/panels");
}

// Node transform and drawn state of one frame.
struct tDrawn {
  // Holds what one replay frame drew, so that two replays can be compared frame by frame.
  Ogre::Vector3 position;
  Ogre::Quaternion orientation;
  Ogre::Vector3 shadow;
  float side;
  // Compares exactly, without a tolerance: replaying the same time has to give the same floats,
  // not merely close ones.
  bool operator==(const tDrawn& o) const {
    return position == o.position && orientation == o.orientation && shadow == o.shadow &&
           side == o.side;
  }
};

// Records more flight than the timeline holds, replays what is left twice and compares the frames,
// then goes back to live drawing. The exact comparison would catch any state that the first replay
// leaves behind and the second picks up.
TEST_F(BallViewTest, ReplayingTheLastTwentySecondsTwiceDrawsTheSameFrames) {
  // The timeline has to be in place before the first throw, since the ticks below are what fills
  // it.
  space->set_timeline(space->create_timeline());
  // Throws back and forth for 25 s, so that the ring wraps.
  for (int k = 0; k < 10; ++k) {
    // Start and speed change with k, the start's x from -5 to 4 and the last argument from 14 to
    // 23, so that stretches of the recording from different throws differ.
    scene::throw_ball(*game->ball, Ogre::Vector3(-5.0f + k, 1.5f, -10), Ogre::Vector3(3, 1, 12),
                      14.0f + k);
    game->run(75);
  }
  space->draw_player_collision(0.0f);
  // Ten throws of 75 ticks make 750 ticks, 25 s at 30 ticks a second, yet 20 s are expected: the
  // oldest 5 s have been overwritten.
  ASSERT_FLOAT_EQ(space->get_recorded_time(), 20.0f);
  // Copied before replay mode starts, as the reference for the end of the replay and for the
  // return to live drawing.
  const ov::Ogre3DBallView::tViewState newest = view->get_current_state();
  space->set_replay_mode(true);
  auto replay = [&] {
    std::vector<tDrawn> frames;
    // 20 s at 60 frames per second, oldest first, as the replay screen shows.
    for (int f = 0; f < 1200; ++f) {
      // Replay time counts back from the newest tick: frame 0 asks for 20 s ago, frame 600 for 10
      // s ago and frame 1199 for 1/60 s ago. The last frame is thus close to the newest state but
      // not equal to it, hence the 0.5 tolerance further down.
      space->set_replay_time(20.0f - static_cast<float>(f) / 60.0f);
      game->update_views(0.3f);
      frames.push_back({view->get_ball_node()->getPosition(),
                        view->get_ball_node()->getOrientation(),
                        view->get_shadow_node()->getPosition(),
                        view->get_interpolated_state().ball_ownership_side});
    }
    return frames;
  };
  const std::vector<tDrawn> first = replay();
  const std::vector<tDrawn> second = replay();
  // Checked first, so that the index below stays inside both vectors.
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_TRUE(first[i] == second[i]) << i;
  // It is the recorded flight: the last frame is the newest tick, and the
  // ball moved during the replay.
  EXPECT_LT(first.back().position.distance(newest.position), 0.5f);
  // Time 0 is the newest tick itself, so here the match is exact. It holds although alpha is 0.3,
  // which shows that in replay the position comes from the replay time and not from blending the
  // last two ticks.
  space->set_replay_time(0.0f);
  game->update_views(0.3f);
  EXPECT_EQ(view->get_ball_node()->getPosition(), newest.position);
  // Compares 20 s ago with 10 s ago. Without this, a replay stuck on one picture would pass the
  // comparison of the two runs.
  EXPECT_GT(first.front().position.distance(first[600].position), 1.0f);
  // Back to live: the ticks' interpolation again.
  space->set_replay_mode(false);
  // No tick has run since the recording ended, so alpha 1 must bring back the position saved
  // before the replay.
  game->update_views(1.0f);
  EXPECT_EQ(view->get_ball_node()->getPosition(), newest.position);
  space->set_timeline(nullptr);
}

// The narrow sizes give ratios of 1.25 and 1.333, the wide ones 1.6 and 1.778. The limit therefore
// has to lie between 1.333 and 1.6; the cases leave open where exactly.
TEST(BallViewAspect, FourToThreeAndFiveToFourAreNotWide) {
  const struct {
    float w, h;
    bool wide;
  } cases[] = {{1024, 576, true},  {1280, 720, true},   {800, 600, false},
               {1024, 768, false}, {1280, 1024, false}, {1680, 1050, true}};
  for (const auto& c : cases)
    EXPECT_EQ(ov::Ogre3DBallView::is_widescreen_aspect(c.w / c.h), c.wide) << c.w << "x" << c.h;
}

TEST(SmoothFalloff, EdgesAndMiddle) {
  const struct {
    float a, b, expected;
  } cases[] = {{1, 1, 0},    {1, 0.5f, 0.5f}, {1, 0, 1},
               {0, 0.5f, 0}, {-1, 5, 1},      {1, 0.25f, 0.84375f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ov::smooth_falloff(c.a, c.b), c.expected);
}

TEST(AdvertisingData, KeysInTextOrderUnknownKindsSkippedDamageIgnored) {
  // The texts mix the separators '=', ':' and tab on purpose. In [one] the lines with kind 7 and
  // key x must vanish without harming their neighbours. In [PLAYING] numeric order would put 2
  // before 10 and give c, c, d; text order gives c, d, c, and the repeated c stays.
  const ov::tAdvertisingData d = ov::parse_advertising_data(
      "B1 = big_board_1\nS1: small_board_1\n", "[one]\n0=2\n1=3\n7=1\nx=1\n[two]\n1\t0\n",
      "[c]\nB1=one\nS1=two\n", "[PLAYING]\n2=c\n10=d\n\x01\xff=c\n[empty]\n");
  // The mesh map is turned round when read: the text has the board's short key first, while the
  // look-up goes from mesh name to key.
  EXPECT_EQ(d.mesh_map.at("big_board_1"), "B1");
  EXPECT_EQ(d.mesh_map.at("small_board_1"), "S1");
  EXPECT_EQ(d.types.at("one"), (std::vector<std::pair<int, int>>{{0, 2}, {1, 3}}));
  EXPECT_EQ(d.types.at("two"), (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_EQ(d.combinations.at("c").at("S1"), "two");
  // Keys in text order: the control byte first, then 10, then 2.
  EXPECT_EQ(d.sequences.at("PLAYING"), (std::vector<std::string>{"c", "d", "c"}));
  // A section without lines still gets its entry; if it were left out, at() would throw here.
  EXPECT_TRUE(d.sequences.at("empty").empty());
  // A directory that does not exist gives empty data and no exception, so a caller has to cope
  // with empty maps.
  const ov::tAdvertisingData none = ov::read_advertising_data("/nonexistent/");
  EXPECT_TRUE(none.mesh_map.empty() && none.sequences.empty());
}

TEST(FanPlacement, DetailGivesRowsFrontRowFullBackRowsSparse) {
  // All blocks stand at the same point, so a fan's height alone tells his row and the rows of all
  // blocks can be counted together.
  std::vector<Ogre::Vector3> blocks(ov::StadiumBaseView::BLOCK_COUNT, Ogre::Vector3(0, 5, 0));
  EXPECT_TRUE(ov::Ogre3DStadiumView::place_fans(blocks, 0.0f).empty());
  const auto fans = ov::Ogre3DStadiumView::place_fans(blocks, 1.0f);
  // Row 0 (y = 5 - 0.864) is always full: 8 blocks of 10 seats, 4 of 12.
  int front = 0;
  int back = 0;
  for (const auto& f : fans) {
    // Rows are 0.5 apart in height, so the tolerance cannot mix up two of them. Row 0 lies at
    // 4.136 and row 14, counted next, at 5 + 7 - 0.864 = 11.136.
    if (std::abs(f.position.y - (5.0f - 0.864f)) < 1e-4f) ++front;
    if (std::abs(f.position.y - (5.0f + 14 * 0.5f - 0.864f)) < 1e-4f) ++back;
    EXPECT_GE(f.material, 0);
    EXPECT_LE(f.material, 4);
    // Each fan's size varies by up to a tenth around 0.096, that is from 0.0864 to 0.1056; the
    // extra 1e-6 absorbs float rounding.
    EXPECT_GE(f.scale, 0.096f * 0.9f - 1e-6f);
    EXPECT_LE(f.scale, 0.096f * 1.1f + 1e-6f);
  }
  EXPECT_EQ(front, 128);
  // The seats behind the front row are filled at random, so the test sets wide bounds instead of
  // exact numbers. With 128 seats and a chance of 0.12 about 15 fans are expected here, far below
  // 64.
  EXPECT_LT(back, 64);  // a fan there with probability 0.12
  EXPECT_GT(fans.size(), 1000u);
  EXPECT_LT(fans.size(), 1600u);
  // Detail picks one of four power-of-two sizes. Even detail 0 gives a mirror of 128: it is the
  // field_mirror setting, not the detail, that the tests use to do without one.
  EXPECT_EQ(ov::Ogre3DStadiumView::mirror_size(1.0f), 1024u);
  EXPECT_EQ(ov::Ogre3DStadiumView::mirror_size(0.74f), 512u);
  EXPECT_EQ(ov::Ogre3DStadiumView::mirror_size(0.3f), 256u);
  EXPECT_EQ(ov::Ogre3DStadiumView::mirror_size(0.0f), 128u);
}

// What the scene holds: nodes, movable objects by type, cameras,
// materials, textures and overlays.
struct tSceneCounts {
  // Keyed by the kind of object, so that two counts differ if a kind is missing as well as if its
  // number has changed.
  std::map<std::string, std::size_t> counts;
  bool operator==(const tSceneCounts& o) const { return counts == o.counts; }
};

// Counts the node itself and everything below it, so a root without children gives 1. The node
// must not be null.
std::size_t count_nodes(Ogre::Node* node) {
  std::size_t n = 1;
  for (Ogre::Node* child : node->getChildren()) n += count_nodes(child);
  return n;
}

// OGRE's map iterators offer no size, so the elements are stepped through. The iterator is taken
// by value and used up here.
template <class Iterator>
std::size_t count_iterator(Iterator it) {
  std::size_t n = 0;
  while (it.hasMoreElements()) {
    it.getNext();
    ++n;
  }
  return n;
}

// Takes stock of what a view could leave behind. Besides the scene's own objects it counts
// materials, textures and overlays, which belong to OGRE's global managers and would outlive any
// single space.
tSceneCounts count_scene() {
  Ogre::SceneManager* scene = test_renderer().get_scene_manager();
  tSceneCounts c;
  c.counts["nodes"] = count_nodes(scene->getRootSceneNode());
  for (const char* type : {"Entity", "ManualObject", "RibbonTrail", "BillboardChain", "Light"})
    c.counts[type] = scene->getMovableObjects(type).size();
  c.counts["cameras"] = scene->getCameras().size();
  c.counts["materials"] =
      count_iterator(Ogre::MaterialManager::getSingleton().getResourceIterator());
  c.counts["textures"] = count_iterator(Ogre::TextureManager::getSingleton().getResourceIterator());
  c.counts["overlays"] = count_iterator(Ogre::OverlayManager::getSingleton().getOverlayIterator());
  c.counts["frame listeners"] = 0;
  return c;
}

// Puts the counts into one line for the failure messages, where the operator== above would say no
// more than that something differs.
std::string describe(const tSceneCounts& c) {
  std::string s;
  for (const auto& [k, v] : c.counts) s += k + " " + std::to_string(v) + ", ";
  return s;
}

// One match with every arena view (players as shapes), a few ticks and
// frames, the debug display on for a moment; everything taken down again.
// Returns the stadium view's findings for the first call's checks.
struct tMatchFindings {
  // These are copied out while the match is still attached, because the stadium view and its
  // mirror are gone by the time the caller looks.
  std::string floor_material;
  int mirrored_surfaces = 0;
  int fans = 0;
  bool boards_moved = false;
};

// Builds, plays and takes down a whole match within one call, so that a count taken after it shows
// what is left over. The space is ready, with settings and views registered, before the attach; at
// the end the detach comes before either side is released.
tMatchFindings play_match(unsigned seed, bool mirror, int ticks) {
  matchsim::tMatchOptions options;
  options.seed = seed;
  options.half_time_length = 120;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(options);
  qapf::SmartPtr<ov::MVCRendererOgre3D> space = make_space();
  matchview::register_match_shapes(*space);
  ov::tArenaSettings settings;
  settings.field_mirror = mirror;
  // The lowest mirror detail and few fans keep the ten matches short; the checks need a mirror and
  // some fans, not good ones.
  settings.mirror_detail = 0.0f;
  settings.fan_detail = 0.2f;
  space->set_arena_settings(settings);
  ov::register_arena_views(*space);
  space->set_game(game.get());
  // EXPECT is used instead of ASSERT because ASSERT returns without a value, which a function
  // returning findings does not allow. That is why the stadium pointer is tested again below.
  EXPECT_TRUE(game->attach_view_space(space.get()));
  space->set_timeline(space->create_timeline());
  tMatchFindings found;
  auto* stadium = find_view<ov::Ogre3DStadiumView>(*space);
  EXPECT_NE(stadium, nullptr);
  std::vector<float> scroll_before;
  // The scroll positions are copied as numbers, since the boards' own list changes while the match
  // runs.
  if (stadium && stadium->get_boards())
    for (const auto& s : stadium->get_boards()->get_scrolls()) scroll_before.push_back(s.scroll);
  for (int tick = 0; tick < ticks; ++tick) {
    game->update(game->get_seconds_per_tick());
    space->draw_player_collision(game->get_seconds_per_tick());
    // True for a single tick in the middle, so the debug pictures are made and also put away again
    // before the match is taken down.
    space->set_show_debug_views(tick == ticks / 2);
    game->update_views(0.5f);
    // Drawing is slow, so few ticks get a real frame: of 170 ticks those numbered 0, 60, 85 and
    // 120, of 12 ticks 0 and 6. The middle one is included so that the debug display is really
    // drawn.
    if (tick % 60 == 0 || tick == ticks / 2) render_frame();
  }
  if (stadium) {
    Ogre::SubEntity* floor =
        stadium->get_stadium_entity()->getSubEntity("Stadion_meshes|field_mesh|field_mesh");
    found.floor_material = floor->getMaterialName();
    found.mirrored_surfaces = stadium->get_mirror()->count_mirrored_surfaces();
    found.fans = stadium->get_fan_count();
    const auto& scrolls = stadium->get_boards()->get_scrolls();
    // One board that has moved is enough. The loop stops at the shorter list, so a different
    // number of boards cannot read past the end.
    for (std::size_t i = 0; i < scrolls.size() && i < scroll_before.size(); ++i)
      if (scrolls[i].scroll != scroll_before[i]) found.boards_moved = true;
  }
  // The views leave the scene at the detach, which needs the game and the space both alive.
  game->detach_view_space(space.get());
  game = nullptr;
  space = nullptr;
  return found;
}

// A leak shows as a count that grows from match to match. The first match is allowed to load
// materials, textures and overlays that stay; its nodes, entities and cameras must already be back
// at the level of the empty scene.
TEST(ArenaViews, TenMatchesLeaveTheSceneAsTheFirstLeftIt) {
  // Fetched first, so that the renderer is up before the error log listens and before the empty
  // scene is counted.
  test_renderer();
  ErrorLog errors;
  const tSceneCounts empty = count_scene();
  // The first match: the floor wears the match's colour under the mirror,
  // the fans sit, the boards scroll (5 s: the second combination glides in).
  const tMatchFindings first = play_match(11, true, 170);
  // Searching backwards from position 0 can match at the very start alone, so the result 0 means
  // that the name begins with this prefix. What follows the prefix is left open.
  EXPECT_EQ(first.floor_material.rfind("procedural/FieldMirroringMaterial/0/", 0), 0u)
      << first.floor_material;
  EXPECT_EQ(first.mirrored_surfaces, 1);
  EXPECT_GT(first.fans, 100);
  EXPECT_TRUE(first.boards_moved);
  const tSceneCounts after_first = count_scene();
  // These three are compared with the scene before any match, so that something the first match
  // left behind is not taken for the normal state.
  EXPECT_EQ(after_first.counts.at("nodes"), empty.counts.at("nodes"));
  EXPECT_EQ(after_first.counts.at("Entity"), empty.counts.at("Entity"));
  EXPECT_EQ(after_first.counts.at("cameras"), empty.counts.at("cameras"));
  for (int match = 2; match <= 10; ++match) {
    // Even matches have the mirror and odd ones go without, so each kind follows the other. The
    // seeds run from 13 to 21, and 12 ticks are enough to build, draw and take down.
    const tMatchFindings f = play_match(11 + static_cast<unsigned>(match), match % 2 == 0, 12);
    EXPECT_EQ(f.mirrored_surfaces, match % 2 == 0 ? 1 : 0);
    if (match % 2 == 1) {
      // Without a mirror the floor must wear its plain material again, which also shows that the
      // previous match's clone did not stay on it.
      EXPECT_EQ(f.floor_material, "stadion_big/field_texture0");
    }
    const tSceneCounts after = count_scene();
    // Always compared with the first match and not with the one before, so that small losses add
    // up instead of being accepted step by step.
    EXPECT_EQ(after, after_first) << "after match " << match << ": " << describe(after)
                                  << "\nafter the first: " << describe(after_first);
  }
  // Covers all ten matches, including their taking down.
  EXPECT_TRUE(errors.text.empty()) << errors.text;
}

// Sets up a mirror over a floor and a plain box in every way the game may,
// and takes it down again.
void exercise_mirror() {
  Ogre::SceneManager* scene = test_renderer().get_scene_manager();
  qapf::SmartPtr<ov::MVCRendererOgre3D> space = make_space();
  // Counted after the space is made, so that the difference below is the mirror's camera alone.
  const std::size_t cameras = scene->getCameras().size();
  // Neither entity is attached to a node: the mirror works on their sub-entities' materials. They
  // belong to the scene manager and have to be destroyed by hand at the end.
  Ogre::Entity* floor = scene->createEntity(Ogre::SceneManager::PT_PLANE);
  Ogre::Entity* plain = scene->createEntity(Ogre::SceneManager::PT_CUBE);
  floor->setMaterialName("stadion_big/field_texture2", "stadium_big");
  plain->setMaterialName("defaultRed");
  {
    ErrorLog errors;
    // Declared after the error log and so destroyed before it; errors from the mirror's destructor
    // would still reach the log.
    ov::fx::FieldMirrorEffect mirror(*space, {floor->getSubEntity(0), plain->getSubEntity(0)}, {},
                                     "test");
    // Sizes are held between 2 and 2048: 0 becomes 2 and 4096 becomes 2048. Each further set_up()
    // replaces the one before without a tear_down() in between, as the single camera and single
    // clone after three calls show.
    mirror.set_up(0);
    EXPECT_EQ(mirror.get_texture()->getWidth(), 2u);
    mirror.set_up(4096);
    EXPECT_EQ(mirror.get_texture()->getWidth(), 2048u);
    mirror.set_up(128);
    // One camera more, one clone: the plain material cannot reflect and is
    // logged.
    EXPECT_EQ(scene->getCameras().size(), cameras + 1);
    EXPECT_EQ(mirror.count_mirrored_surfaces(), 1);
    EXPECT_NE(errors.text.find("defaultRed"), std::string::npos);
    // A surface whose material is refused keeps it unchanged, and the other surfaces are mirrored
    // all the same.
    EXPECT_EQ(plain->getSubEntity(0)->getMaterialName(), "defaultRed");
    // Kept as a copy of the name, because the material itself is to be gone after tear_down() and
    // is then looked up by this name.
    const std::string clone = floor->getSubEntity(0)->getMaterialName();
    EXPECT_EQ(clone.rfind("procedural/FieldMirroringMaterial/0/", 0), 0u);
    // The clone keeps the floor's colour and shows the reflection.
    Ogre::Pass* pass = floor->getSubEntity(0)->getMaterial()->getTechnique(0)->getPass(0);
    EXPECT_EQ(pass->getTextureUnitState(0)->getTextureName(), "field_2.png");
    // The reflection is found by the unit's name and must be the texture of the latest set_up(),
    // not one from the two calls before.
    EXPECT_EQ(pass->getTextureUnitState("mirrormap")->getTextureName(),
              mirror.get_texture()->getName());
    render_frame();
    mirror.tear_down();
    // Tearing down has two halves, both checked: the floor gets its old material back, and the
    // clone is removed from the resource group in which the floor's material lives.
    EXPECT_EQ(floor->getSubEntity(0)->getMaterialName(), "stadion_big/field_texture2");
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists(clone, "stadium_big"));
    mirror.set_up(256);  // the destructor tears this one down
  }
  // The entities go after the block has ended, because the mirror holds pointers to their
  // sub-entities and its destructor still has to put the floor's material back.
  scene->destroyEntity(floor);
  scene->destroyEntity(plain);
}

// The first run may load textures and materials that stay, so it sets the level. The second run
// must then add nothing.
TEST(FieldMirror, SizesTearDownAndAMaterialWithoutTheMirrorTechnique) {
  exercise_mirror();
  const tSceneCounts first = count_scene();
  exercise_mirror();
  const tSceneCounts second = count_scene();
  EXPECT_EQ(second, first) << describe(second) << "\nafter the first: " << describe(first);
}

// Sets the fade's mode and level by hand and runs no game tick, so whatever changes on the overlay
// comes from the view's own update.
TEST(MatchView, FadeShowsTheOverlayOnlyWhileTheScreenIsDark) {
  test_renderer();
  matchsim::tMatchOptions options;
  options.seed = 3;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(options);
  qapf::SmartPtr<ov::MVCRendererOgre3D> space = make_space();
  ov::register_arena_views(*space);
  ASSERT_TRUE(game->attach_view_space(space.get()));
  auto* view = find_view<ov::Ogre3DMatchView>(*space);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->get_fade_overlay(), nullptr);
  Ogre::TextureUnitState* unit = Ogre::MaterialManager::getSingleton()
                                     .getByName("Materials/Fade")
                                     ->getTechnique(0)
                                     ->getPass(0)
                                     ->getTextureUnitState(0);
  // Puts a recognisable state into the material, different from the one a fade sets. If the idle
  // view wrote to it, the check after the first update would see it.
  unit->setAlphaOperation(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT, 0.25f);
  ov::Fadeable& fade = game->get_match_model()->get_fade();
  game->update_views(1.0f);
  EXPECT_FALSE(view->get_fade_overlay()->isVisible());
  EXPECT_EQ(unit->getAlphaBlendMode().operation, Ogre::LBX_SOURCE1);  // idle: untouched
  fade.mode = ov::Fadeable::FM_OUT;
  fade.level = 0.4f;
  game->update_views(1.0f);
  EXPECT_TRUE(view->get_fade_overlay()->isVisible());
  EXPECT_EQ(unit->getAlphaBlendMode().operation, Ogre::LBX_MODULATE);
  EXPECT_FLOAT_EQ(unit->getAlphaBlendMode().alphaArg1, 0.4f);
  // Idle does not mean clear: with the mode unchanged, level 1 keeps the overlay up and level 0
  // takes it away. A view going by the mode alone would uncover the screen as soon as the fade-out
  // ended.
  fade.mode = ov::Fadeable::FM_IDLE;
  fade.level = 1.0f;  // dark after the fade-out
  game->update_views(1.0f);
  EXPECT_TRUE(view->get_fade_overlay()->isVisible());
  fade.level = 0.0f;
  game->update_views(1.0f);
  EXPECT_FALSE(view->get_fade_overlay()->isVisible());
  game->detach_view_space(space.get());
}

// A game that fades by itself (the shoot-out): the overlay stands in front
// while the game holds it, its darkness follows the level, and it goes
// clear and away with it.
TEST(FadeOverlay, ShownWhileHeldAndAsDarkAsTheLevel) {
  test_renderer();
  Ogre::TextureUnitState* unit = Ogre::MaterialManager::getSingleton()
                                     .getByName("Materials/Fade")
                                     ->getTechnique(0)
                                     ->getPass(0)
                                     ->getTextureUnitState(0);
  Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName("Overlays/FadeInOut");
  ASSERT_NE(overlay, nullptr);
  // Hidden beforehand, so that its being visible below can be put down to the fade object's
  // constructor.
  overlay->hide();
  // Reads the darkness from the material, which is what gets drawn, and not from the fade object's
  // own record of it.
  const auto level = [unit] { return unit->getAlphaBlendMode().alphaArg1; };
  {
    ov::OverlayFadeMaterial fade;
    EXPECT_EQ(fade.get_overlay(), overlay);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->getZOrder(), 0);
    EXPECT_EQ(unit->getAlphaBlendMode().operation, Ogre::LBX_MODULATE);
    EXPECT_FLOAT_EQ(level(), 0.0f);
    fade.apply_level(0.7f);
    EXPECT_FLOAT_EQ(level(), 0.7f);
    fade.apply_level(3.0f);  // no darker than dark
    EXPECT_FLOAT_EQ(level(), 1.0f);
    EXPECT_FLOAT_EQ(fade.get_level(), 1.0f);
    // reset() clears the darkness but leaves the overlay standing; it takes the destructor to hide
    // it.
    fade.reset();
    EXPECT_FLOAT_EQ(level(), 0.0f);
    EXPECT_TRUE(overlay->isVisible());
    // Left half dark on purpose, so that the destructor has to clear the level as well as hide the
    // overlay.
    fade.apply_level(0.5f);
  }
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_FLOAT_EQ(level(), 0.0f);
}

// Resizes the window and waits until the window system has done it.
void resize_window(unsigned width, unsigned height) {
  // Waits at most about a second, 200 times 5 ms, until the size is right and a pump reports no
  // further resize. It gives up silently after that, so callers have to check the size themselves.
  ov::SdlWindow& window = test_window();
  window.pump();
  window.set_size(width, height);
  for (int i = 0; i < 200; ++i) {
    const ov::SdlWindow::tEvents events = window.pump();
    if (window.get_width() == width && window.get_height() == height && !events.resized) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The renderer is told the size the window really has, which may not be the one asked for.
  test_renderer().window_resized(window.get_width(), window.get_height());
}

// Draws the window and counts the pixels of its picture brighter than
// `steps` of 255 in any channel. The picture is read before the buffers
// swap: after it the back buffer holds nothing certain.
long bright_pixels(Ogre::RenderWindow& window, int steps) {
  // With false the frame is drawn but not swapped, which keeps the picture in the back buffer for
  // the read that follows.
  window.update(false);
  Ogre::Image shot(Ogre::PF_BYTE_RGBA, window.getWidth(), window.getHeight());
  window.copyContentsToMemory(shot.getPixelBox(), shot.getPixelBox());
  window.swapBuffers();
  long bright = 0;
  for (std::uint32_t y = 0; y < shot.getHeight(); ++y)
    for (std::uint32_t x = 0; x < shot.getWidth(); ++x) {
      const Ogre::ColourValue c = shot.getColourAt(x, y, 0);
      // The brightest channel decides, so a strongly coloured pixel counts like a white one. For
      // steps = 240 a channel of 255 counts and one of 200 does not.
      if (std::max({c.r, c.g, c.b}) * 255.0f > static_cast<float>(steps)) ++bright;
    }
  return bright;
}

// A dark fade hides the whole window at every size, also one smaller than
// the screen and of odd size: nothing of the white background shows.
TEST(FadeOverlay, DarkCoversTheWholeWindowAtAnySize) {
  ov::Ogre3DRenderer& r = test_renderer();
  Ogre::RenderWindow& window = *r.get_window();
  Ogre::Viewport& viewport = *r.get_viewport();
  // Saved because the viewport is shared with the other tests; it is put back at the end, together
  // with the window's size and the overlays.
  const Ogre::ColourValue background = viewport.getBackgroundColour();
  viewport.setBackgroundColour(Ogre::ColourValue::White);
  std::vector<Ogre::Overlay*> hidden;
  for (const char* name : {"Debug/Info", "Core/DebugOverlay"}) {
    Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName(name);
    // Text drawn over the background would spoil the pixel counts. Overlays that were already
    // hidden are not noted, so they are not switched on by mistake at the end.
    if (overlay && overlay->isVisible()) {
      overlay->hide();
      hidden.push_back(overlay);
    }
  }
  {
    ov::OverlayFadeMaterial fade;
    const struct {
      unsigned width, height;
    } sizes[] = {{640, 400}, {801, 577}, {1024, 768}, {512, 700}};
    for (const auto& size : sizes) {
      resize_window(size.width, size.height);
      fade.apply_level(0.0f);
      render_frame();
      // Confirms that the resize took place in the window and in the viewport; otherwise the
      // counts below would belong to another size.
      EXPECT_EQ(window.getWidth(), size.width);
      EXPECT_EQ(window.getHeight(), size.height);
      EXPECT_EQ(viewport.getActualWidth(), static_cast<int>(size.width));
      EXPECT_EQ(viewport.getActualHeight(), static_cast<int>(size.height));
      // Clear, the background shows everywhere; dark, nowhere.
      EXPECT_EQ(bright_pixels(window, 240), static_cast<long>(size.width) * size.height)
          << "the white background at " << size.width << "x" << size.height;
      fade.apply_level(1.0f);
      render_frame();
      // A limit of 8 lets an almost black pixel pass but would catch even a thin line of the white
      // background at the edge.
      EXPECT_EQ(bright_pixels(window, 8), 0) << size.width << "x" << size.height;
    }
  }
  // By now the fade object is gone and its overlay hidden, so the tests that follow start with a
  // clear window of the usual size.
  resize_window(1024, 768);
  viewport.setBackgroundColour(background);
  for (Ogre::Overlay* overlay : hidden) overlay->show();
}

// Warms up a full match first, then calls each view on its own and counts the memory allocations.
// Since the game does not run during the counting, whatever is found belongs to the view under
// test.
TEST(ArenaViews, AFrameAndATickOfTheArenaViewsAllocateNothingOnceWarm) {
  test_renderer();
  matchsim::tMatchOptions options;
  options.seed = 21;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(options);
  qapf::SmartPtr<ov::MVCRendererOgre3D> space = make_space();
  ov::tArenaSettings settings;
  settings.fan_detail = 0.1f;
  settings.mirror_detail = 0.0f;
  space->set_arena_settings(settings);
  ov::register_arena_views(*space);
  space->set_game(game.get());
  ASSERT_TRUE(game->attach_view_space(space.get()));
  space->set_timeline(space->create_timeline());
  std::vector<ov::Ogre3DBaseView*> views = {
      find_view<ov::Ogre3DBallView>(*space), find_view<ov::Ogre3DStadiumView>(*space),
      find_view<ov::StadiumAtmosphereView>(*space), find_view<ov::Ogre3DMatchView>(*space)};
  for (ov::Ogre3DBaseView* v : views) ASSERT_NE(v, nullptr);
  // Two seconds of play let buffers that grow with use reach their size before anything is
  // counted.
  for (int tick = 0; tick < 60; ++tick) {
    game->update(game->get_seconds_per_tick());
    game->update_views(0.5f);
  }
  render_frame();
  // OGRE files a moved node once in its parent's update set until the next
  // drawn frame; the first frame after a drawn one may do that, the others
  // find nothing to allocate.
  for (ov::Ogre3DBaseView* v : views) v->update(0.0f);
  for (ov::Ogre3DBaseView* v : views) {
    // Calls the view directly with 29 different alphas, from 1/30 to 29/30, so that interpolation
    // has something to do in each frame.
    const long frames = allocations_in([&] {
      for (int frame = 1; frame < 30; ++frame) v->update(static_cast<float>(frame) / 30.0f);
    });
    EXPECT_EQ(frames, 0) << typeid(*v).name();
    // The stadium's tick scrolls the boards; the ball's pushes its
    // timeline. No ball is caught here, so no sound starts.
    const long ticks = allocations_in([&] {
      // Repeats the view's tick for one second's worth of steps without a game update, so the
      // models stand still meanwhile.
      for (int tick = 0; tick < 30; ++tick) v->post_update(1.0f / 30.0f);
    });
    EXPECT_EQ(ticks, 0) << typeid(*v).name();
  }
  game->detach_view_space(space.get());
}

// OGRE's random numbers from a fixed sequence, so that the fans sit and the
// boards wait the same in every run.
class FixedRandom : public Ogre::Math::RandomValueProvider {
 public:
  // A linear congruential generator whose 32-bit state wraps by unsigned arithmetic. Sixteen bits
  // from the middle of the state become a number from 0 to 1, both ends included. From the state 7
  // the first value is 27733 / 65535, about 0.423.
  Ogre::Real getRandomUnit() override {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<Ogre::Real>((state_ >> 8) & 0xFFFF) / 65535.0f;
  }

 private:
  // Each object starts from the same state, so a picture that makes its own does not depend on
  // which tests ran before it.
  std::uint32_t state_ = 7;
};

// Puts the camera at a place at once: the cut is followed by a full interpolation step and a frame
// update of zero length, so the picture taken next shows the final pose. The field of view is in
// degrees.
void look(ov::MVCRendererOgre3D& space, const Ogre::Vector3& eye, const Ogre::Vector3& target,
          float fov) {
  ov::tCameraState s;
  s.move_to_look_at(eye, target);
  s.set_fov(Ogre::Degree(fov));
  space.get_camera()->cut_to_state(s);
  space.get_camera()->interpolate(1.0f);
  space.get_camera()->frame_update(0.0f);
}

TEST(ArenaPictures, BallWithItsShadow) {
  scene::FakeMatch match;
  qapf::SmartPtr<scene::BallGame> game(new scene::BallGame(&match));
  qapf::SmartPtr<ov::MVCRendererOgre3D> space = make_space();
  ov::register_arena_views(*space);
  matchview::build_court(*test_renderer().get_scene_manager());
  // Held 0.6 above the floor, so that ball and shadow appear apart in the picture.
  game->ball->set_position(Ogre::Vector3(0.0f, 0.6f, 17.0f));
  ASSERT_TRUE(game->attach_view_space(space.get()));
  game->update_views(1.0f);
  look(*space, Ogre::Vector3(0.9f, 1.2f, 16.0f), Ogre::Vector3(0.0f, 0.45f, 17.0f), 30.0f);
  // The comparison returns a text, which is empty when the picture matches and otherwise serves as
  // the failure message.
  const std::string difference = check_golden_picture(test_renderer().get_camera(), "ball");
  EXPECT_TRUE(difference.empty()) << difference;
  game->detach_view_space(space.get());
  // The court was built by hand and belongs to no view, so the detach does not remove it.
  matchview::destroy_court(*test_renderer().get_scene_manager());
}

// The arena at kick-off without players, seen towards a goal, the floor's
// mirror on or off.
std::string arena_picture(bool mirror) {
  // Installed before the game and the views are built, because they may draw random numbers while
  // being made. Declared first, so it also outlives them.
  FixedRandom random;
  Ogre::Math::SetRandomValueProvider(&random);
  matchsim::tMatchOptions options;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(options);
  qapf::SmartPtr<ov::MVCRendererOgre3D> space = make_space();
  ov::tArenaSettings settings;
  settings.field_mirror = mirror;
  settings.mirror_detail = 0.3f;
  settings.fan_detail = 0.3f;
  space->set_arena_settings(settings);
  ov::register_arena_views(*space);
  game->attach_view_space(space.get());
  game->update_views(1.0f);
  look(*space, Ogre::Vector3(14.0f, 7.0f, 6.0f), Ogre::Vector3(0.0f, 1.0f, 19.0f), 50.0f);
  render_frame();  // the mirror's texture
  // Each setting has its own reference picture, and the difference is handed back so that the
  // caller can report it.
  const std::string difference =
      check_golden_picture(test_renderer().get_camera(), mirror ? "arena_mirror" : "arena_plain");
  game->detach_view_space(space.get());
  // OGRE keeps a plain pointer to the provider, which must be cleared before the local object goes
  // out of scope.
  Ogre::Math::SetRandomValueProvider(nullptr);
  return difference;
}

// The two pictures share camera, match options and random sequence, which leaves the mirror as the
// one setting that differs.
TEST(ArenaPictures, ArenaWithAndWithoutTheFloorsMirror) {
  test_renderer();
  const std::string plain = arena_picture(false);
  EXPECT_TRUE(plain.empty()) << plain;
  const std::string mirrored = arena_picture(true);
  EXPECT_TRUE(mirrored.empty()) << mirrored;
}

// The first goal of a seeded match in the whole arena with its players:
// the crowd cheers it from the big side blocks, and the picture from the
// corner of the court shows it. The picture follows the match's play: a
// change of play is a new picture.
TEST(ArenaPictures, TheFirstGoalOfAMatchAndTheCrowdsCheers) {
  test_renderer();
  FixedRandom random;
  Ogre::Math::SetRandomValueProvider(&random);
  matchsim::tMatchOptions options;
  options.seed = 5489;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(options);
  qapf::SmartPtr<ov::MVCRendererOgre3D> space = make_space();
  ov::tArenaSettings settings;
  settings.mirror_detail = 0.3f;
  settings.fan_detail = 0.3f;
  space->set_arena_settings(settings);
  ov::register_arena_views(*space);
  space->set_game(game.get());
  ASSERT_TRUE(game->attach_view_space(space.get()));
  auto* crowd = find_view<ov::StadiumAtmosphereView>(*space);
  ASSERT_NE(crowd, nullptr);
  ASSERT_NE(crowd->get_atmosphere(), nullptr);
  ov::MatchModel* match = game->get_match_model();
  // The views need a first frame before the crowd can be heard; the murmur is looked for after it.
  game->update_views(1.0f);
  // The murmur from the start; no cheering yet.
  for (int b : {4, 7, 8, 11})
    EXPECT_TRUE(crowd->get_atmosphere()->is_busy(ov::CrowdAtmosphere::CC_BACKGROUND, b));
  const float tick = game->get_seconds_per_tick();
  bool goal = false;
  // At 30 ticks a second this allows 7200 ticks, four minutes. The loop stops in the very tick in
  // which the goal timer starts, so the crowd has had no frame since the goal.
  for (int i = 0; i < 30 * 240 && !goal; ++i) {
    game->update(tick);
    goal = match->get_crowd()->goal_timer > 0.0f;
  }
  ASSERT_TRUE(goal) << "no goal in four minutes";
  // The model knows of the goal but the view has not been updated yet, so the cheer must not have
  // begun. The next update_views() starts it.
  EXPECT_FALSE(crowd->get_atmosphere()->is_busy(ov::CrowdAtmosphere::CC_GOAL, 5));
  game->update_views(1.0f);
  for (int b : {5, 6, 9, 10})
    EXPECT_TRUE(crowd->get_atmosphere()->is_busy(ov::CrowdAtmosphere::CC_GOAL, b)) << b;
  // The goal sound must come from the four blocks above alone, so the first four blocks are
  // checked to be silent.
  for (int b : {0, 1, 2, 3})
    EXPECT_FALSE(crowd->get_atmosphere()->is_busy(ov::CrowdAtmosphere::CC_GOAL, b)) << b;

  const Ogre::Vector3 ball = match->get_ball()->get_position();
  // Mirrors the camera to the half in which the ball lies: at z = -19 the eye goes to z = -8 and
  // looks towards z = -19. The eye's x stays the same for both ends.
  const float end = ball.z > 0.0f ? 1.0f : -1.0f;
  look(*space, Ogre::Vector3(9.0f, 4.5f, end * 8.0f), Ogre::Vector3(0.0f, 1.0f, end * 19.0f),
       45.0f);
  render_frame();
  const std::string at_goal = check_golden_picture(test_renderer().get_camera(), "match_goal");
  EXPECT_TRUE(at_goal.empty()) << at_goal;
  game->detach_view_space(space.get());
  Ogre::Math::SetRandomValueProvider(nullptr);
  // Stops the cheer and the murmur and lets the sound manager take note of it, so that they do not
  // carry on into the next test.
  test_sound().get_engine().stop_all_sounds();
  test_sound().update(0.0f);
}

// A seven-metre throw of a seeded match once thrower and keeper stand on
// their spots, seen from behind the thrower; no name labels then. The
// picture follows the match's play.
TEST(ArenaPictures, ASevenMetreThrowFromBehindTheThrower) {
  test_renderer();
  FixedRandom random;
  Ogre::Math::SetRandomValueProvider(&random);
  // The space before the game: the game lets go of it first.
  qapf::SmartPtr<ov::MVCRendererOgre3D> space = make_space();
  matchsim::tMatchOptions options;
  options.seed = 9;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(options);
  ov::tArenaSettings settings;
  settings.mirror_detail = 0.3f;
  settings.fan_detail = 0.3f;
  space->set_arena_settings(settings);
  ov::register_arena_views(*space);
  space->set_game(game.get());
  ASSERT_TRUE(game->attach_view_space(space.get()));
  ov::MatchModel* match = game->get_match_model();
  const float tick = game->get_seconds_per_tick();
  // One second of ordinary play, so that the throw is called in a running match.
  for (int i = 0; i < 30; ++i) game->update(tick);
  // The request is carried out by the next update, which is why a tick is run before the state is
  // checked.
  match->request_state(ov::MS_7MTHROW);
  game->update(tick);
  ASSERT_EQ(match->get_current_state_id(), ov::MS_7MTHROW);
  auto* seven = dynamic_cast<ov::MatchState7M*>(match->get_current_state());
  ASSERT_NE(seven, nullptr);
  for (int i = 0;
       i < 30 * 20 && seven->get_seven_meter().get_state() < ov::SevenMeter::SM_PREPARING; ++i)
    game->update(tick);
  // The loop ends on reaching or passing the preparing state, or after 20 s without it. This check
  // accepts just the first of these, as the picture needs both players standing ready.
  ASSERT_EQ(seven->get_seven_meter().get_state(), ov::SevenMeter::SM_PREPARING);
  ov::PlayerModel* thrower = seven->get_seven_meter().get_thrower();
  ASSERT_NE(thrower, nullptr);
  ASSERT_NE(seven->get_seven_meter().get_keeper(), nullptr);
  game->update_views(1.0f);
  const Ogre::Vector3 spot = thrower->get_position();
  // Tells which goal is attacked, so that the camera stands 5 m behind the thrower at either end:
  // with him at z = 12 the eye is at z = 7, with him at -12 it is at -7. It is shifted 1.5 m
  // sideways so that he does not hide the goal.
  const float side = spot.z > 0.0f ? 1.0f : -1.0f;
  look(*space, Ogre::Vector3(spot.x + 1.5f, 2.6f, spot.z - side * 5.0f),
       Ogre::Vector3(0.0f, 1.0f, side * 20.0f), 40.0f);
  render_frame();
  const std::string at_seven = check_golden_picture(test_renderer().get_camera(), "match_seven");
  EXPECT_TRUE(at_seven.empty()) << at_seven;
  game->detach_view_space(space.get());
  Ogre::Math::SetRandomValueProvider(nullptr);
}

}  // namespace
}  // namespace vtest
