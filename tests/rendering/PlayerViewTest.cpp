// Player views, bodies and name labels, on computer matches drawn by the
// 3D view space.

#include "AllocationCounter.h"
#include "LogCapture.h"
#include "MatchSim.h"
#include "PictureHarness.h"
#include "RenderingTestSupport.h"
#include "ball/BallModel.h"
#include "game/SandboxGame.h"
#include "gui/ReplayControl.h"
#include "match/MatchModel.h"
#include "player/PlayerAgent.h"
#include "player/PlayerModel.h"
#include "player/PlayerMotion.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DPlayerView.h"
#include "rendering/PlayerBody.h"
#include "rendering/PlayerNamecondition.h"
#include "sound/SoundListener.h"
#include "sound/SoundManager.h"

#include "protofileformats.pb.h"
#include "rendering/RenderingPch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vtest {
namespace {

using ov::Ogre3DPlayerView;
using Definition = proto::TeamDefinition_PlayerDefinition;

// The label is built as first letter, dot, then the text after the first blank, counting letters
// in UTF-8 characters and not in bytes. "I. Dropulić" gives "I", a dot and "Dropulić". The dot is
// added and not copied from the name: "€ x" holds none and still becomes "€.x".
TEST(PlayerLabel, TakesTheFirstCharacterAndTheNameAfterTheBlank) {
  const struct {
    const char* short_name;
    const char* label;
  } cases[] = {
      {"I. Dropuli\xC4\x87", "I.Dropuli\xC4\x87"},
      {"\xC5\x81. Kowal", "\xC5\x81.Kowal"},            // two-byte first letter
      {"\xC3\x93lafsson", "\xC3\x93.\xC3\x93lafsson"},  // no blank: the whole name
      {"J. van Dijk", "J.van Dijk"},                    // only the first blank splits
      {"\xE2\x82\xAC x", "\xE2\x82\xAC.x"},             // three bytes
  };
  for (const auto& c : cases)
    EXPECT_EQ(ov::make_player_label(c.short_name), c.label) << c.short_name;
}

TEST(PlayerBodyRecipe, NamesFollowTheDescription) {
  // The description keeps a pointer to this look, so the later edits of beard and eye colour reach
  // the next recipe without setting d.visual again. The look has to outlive the calls that read
  // it.
  Definition::VisualDefinition look;
  look.set_beard(Definition::BK_CHIN);
  look.set_identity_scroll("2 3");
  look.set_schoner_color(Definition::SC_BLUE);
  ov::tPlayerBodyDescription d;
  d.team_code = "CRO";
  d.home_shirt = false;
  d.visual = &look;
  ov::tPlayerBodyRecipe field = ov::make_body_recipe(d);
  EXPECT_EQ(field.body_mesh, "player_body.mesh");
  // The letter before the file ending tells the set: G for the away shirt, as home_shirt is false
  // here, and H for the home one. Shirt and number textures must agree on it.
  EXPECT_EQ(field.shirt_texture, "trikot_CRO_G.png");
  EXPECT_EQ(field.number_texture, "TeamNumbersCRO_G.png");
  EXPECT_EQ(field.map_file, "player_map.ini");
  EXPECT_EQ(field.beard_texture, "beard.png");
  EXPECT_EQ(field.beard_offset, Ogre::Vector3(0.5f, 0, 0));
  // The scroll is text in the team data, two numbers with a blank between them: "2 3" is read as x
  // = 2 and y = 3.
  EXPECT_EQ(field.identity_scroll, Ogre::Vector2(2, 3));
  EXPECT_EQ(field.pads_scroll, Ogre::Vector2(0, 0.5f));

  // A keeper of a team in its away set still wears the home keeper shirt.
  d.keeper = true;
  look.set_beard(Definition::BK_NONE);
  ov::tPlayerBodyRecipe keeper = ov::make_body_recipe(d);
  EXPECT_EQ(keeper.body_mesh, "goalkeeper_body.mesh");
  // home_shirt is still false from above, so the H in these names comes from the keeper flag
  // alone. An outfield player with the same description got G.
  EXPECT_EQ(keeper.shirt_texture, "trikot_CRO_H_goal.png");
  EXPECT_EQ(keeper.number_texture, "TeamNumbersCRO_H.png");
  EXPECT_EQ(keeper.shirt_material, "player/trikot_texture_goal");
  EXPECT_EQ(keeper.normal_texture, "normal_trikot_goal.png");
  EXPECT_EQ(keeper.map_file, "keeper_map.ini");
  EXPECT_EQ(keeper.beard_texture, "transparent.png");

  look.set_eye_color(Definition::EC_NONE);
  // A copy of the result, taken before the look changes. The two recipes are compared with each
  // other, so the test holds that no eye colour is drawn as black without fixing where black lies
  // in the texture.
  const Ogre::Vector2 none = ov::make_body_recipe(d).eye_scroll;
  look.set_eye_color(Definition::EC_BLACK);
  EXPECT_EQ(ov::make_body_recipe(d).eye_scroll, none);
}

// One text covers the reader's rules: a line starting with # is skipped, the name may end at an
// equals sign, a colon or a tab, and a value that is no number counts as 0, so "socks=x" still
// makes an entry.
TEST(PlayerBodyMap, ReadsNamesAndIndices) {
  const std::string text = "# comment\ntrikot=2\nbody:1\nshoes\t3\nsocks=x\n";
  // The stream reads the string's own bytes: false means it does not free them on closing, and
  // true makes it read-only, which is why casting the const away does no harm. The string must
  // live as long as the stream.
  auto stream = std::make_shared<Ogre::MemoryDataStream>(const_cast<char*>(text.data()),
                                                         text.size(), false, true);
  const std::map<std::string, int> map = ov::read_body_map(stream);
  EXPECT_EQ(map,
            (std::map<std::string, int>{{"trikot", 2}, {"body", 1}, {"shoes", 3}, {"socks", 0}}));
}

// A keeper in his kit (long sleeves and trousers, the keeper shirt and
// number), his face, hair and beard, standing in the binding pose.
TEST(PlayerBodyPicture, KeeperInHisKit) {
  ov::MVCRendererOgre3D::tConstruction c;
  c.renderer = &test_renderer();
  // The view space is here for its camera, which places the renderer's camera for the picture. No
  // game is attached to it.
  qapf::SmartPtr<ov::MVCRendererOgre3D> space(new ov::MVCRendererOgre3D(c));
  Definition::VisualDefinition look;
  look.set_face_texture("face_1.png");
  look.set_body_texture("skin_1.png");
  look.set_hairstyle_mesh("hair_medium.mesh");
  look.set_hairstyle_texture("hair_brown.png");
  look.set_beard(Definition::BK_THREE_DAY);
  look.set_eye_color(Definition::EC_BLUE);
  look.set_identity_scroll("0 3");  // number 13
  ov::tPlayerBodyDescription d;
  d.keeper = true;
  d.team_code = "CRO";
  d.visual = &look;
  ov::PlayerBodyFactory factory(test_renderer().get_scene_manager());
  std::unique_ptr<ov::PlayerBodyImplementation> body = factory.create_body(d);
  Ogre::SceneNode* node =
      test_renderer().get_scene_manager()->getRootSceneNode()->createChildSceneNode();
  // The body's own node hangs under a node of the test, so the turn below moves the whole figure
  // and leaves the body's own transform alone.
  node->addChild(body->get_scene_node());
  // Seen from behind and a little to his left, the number on his back.
  node->setOrientation(Ogre::Quaternion(Ogre::Degree(20), Ogre::Vector3::UNIT_Y));
  ov::tCameraState s;
  s.move_to_look_at(Ogre::Vector3(0.0f, 1.3f, -3.2f), Ogre::Vector3(0.0f, 0.85f, 0.0f));
  s.set_fov(Ogre::Degree(40.0f));
  // The state is set without a move from an earlier one, then blended fully to the newest state
  // and advanced by a frame of no length. The picture thus does not depend on where the camera
  // stood before.
  space->get_camera()->cut_to_state(s);
  space->get_camera()->interpolate(1.0f);
  space->get_camera()->frame_update(0.0f);
  const std::string difference = check_golden_picture(test_renderer().get_camera(), "keeper_body");
  EXPECT_TRUE(difference.empty()) << difference;
  // The scene manager is shared with the other tests, so what was added is taken out again. The
  // body's node comes off first, so that the parent is destroyed without it and the body can clear
  // up its own node afterwards.
  node->removeChild(body->get_scene_node());
  test_renderer().get_scene_manager()->destroySceneNode(node);
  body.reset();
  space = nullptr;
}

// What the team data names may be missing: the body is built without it.
TEST(PlayerBodyBuild, AMissingHairMeshIsLoggedAndLeftOut) {
  // Called for its effect: OGRE has to run before a factory can use the scene manager. It also
  // comes before the log capture, so start-up messages are not among the captured lines.
  test_renderer();
  Definition::VisualDefinition look;
  look.set_hairstyle_mesh("no_such_hair.mesh");
  look.set_face_texture("face_2.png");
  ov::tPlayerBodyDescription d;
  d.visual = &look;
  LogCapture log;
  ov::PlayerBodyFactory factory(test_renderer().get_scene_manager());
  std::unique_ptr<ov::PlayerBodyImplementation> body = factory.create_body(d);
  EXPECT_TRUE(log.has_warning("no_such_hair.mesh"));
  // The shirt's number offset is logged also without the verbose option.
  ASSERT_FALSE(factory.verbose);
  EXPECT_TRUE(log.contains("Identity Off: ")) << "no number offset in the log";
  // Eyes and hair are objects attached to the head: two for the eyes, and a third when the hair
  // mesh was found. The missing hair therefore leaves 2, and the body with long hair below has 3.
  EXPECT_EQ(body->get_head_entity()->getAttachedObjects().size(), 2u) << "the eyes only";
  // Hair that exists sits on the head with the eyes.
  look.set_hairstyle_mesh("hair_long.mesh");
  std::unique_ptr<ov::PlayerBodyImplementation> haired = factory.create_body(d);
  EXPECT_EQ(haired->get_head_entity()->getAttachedObjects().size(), 3u);
  // Every body has clones of its own: the two shirts differ.
  EXPECT_NE(body->get_material()->getName(), haired->get_material()->getName());
}

// Counts of what the views leave in OGRE.
struct tSceneCounts {
  std::size_t entities = 0, nodes = 0, materials = 0, overlays = 0, head_animations = 0;
  // A count added to the struct has to be added here too, or the comparison of matches would pass
  // over it.
  bool operator==(const tSceneCounts& o) const {
    return entities == o.entities && nodes == o.nodes && materials == o.materials &&
           overlays == o.overlays && head_animations == o.head_animations;
  }
};

std::size_t count_nodes(Ogre::Node* node) {
  // Starts at 1 for the node itself and adds its children's trees: a root with two children, one
  // of which has a child, gives 4. A node that hangs under no parent is not reached and so not
  // counted.
  std::size_t n = 1;
  for (Ogre::Node* child : node->getChildren()) n += count_nodes(child);
  return n;
}

tSceneCounts scene_counts() {
  Ogre::SceneManager* scene = test_renderer().get_scene_manager();
  tSceneCounts c;
  c.entities = scene->getMovableObjects("Entity").size();
  c.nodes = count_nodes(scene->getRootSceneNode());
  // The iterator offers no size, so the materials are counted by stepping through them.
  auto materials = Ogre::MaterialManager::getSingleton().getResourceIterator();
  while (materials.hasMoreElements()) {
    materials.getNext();
    ++c.materials;
  }
  auto overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
  while (overlays.hasMoreElements()) {
    overlays.getNext();
    ++c.overlays;
  }
  Ogre::MeshPtr head = Ogre::MeshManager::getSingleton().getByName("player_head.mesh", "player");
  // The head mesh is a shared resource that outlives the bodies using it, so animations left on it
  // would pile up from match to match. Before the mesh is first created the lookup gives null,
  // which counts as 0.
  c.head_animations = head ? head->getNumAnimations() : 0;
  return c;
}

// A computer match drawn by a 3D view space with a replay timeline.
class DrawnMatch {
 public:
  explicit DrawnMatch(unsigned seed) {
    test_renderer();  // the root before the match's resources
    matchsim::tMatchOptions options;
    options.seed = seed;
    options.half_time_length = 120;
    // The game is built before the view space, because the space is given the game first and the
    // game then gets the space attached. After that, update_views on the game also updates the
    // views in this space.
    game = matchsim::build_game(options);
    ov::MVCRendererOgre3D::tConstruction c;
    c.renderer = &test_renderer();
    c.sound = &test_sound();
    space = qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
    space->set_game(game.get());
    game->attach_view_space(space.get());
    // The replay tests need the timeline set before the first tick, so that the recording covers
    // the whole match and can be shown through set_replay_time.
    space->set_timeline(space->create_timeline());
  }
  ~DrawnMatch() {
    // Undone in the reverse order of the constructor. The game was given a plain pointer to the
    // space, so it is detached while both still exist. The two resets then release the game before
    // the space; left to the members, the order would be the other way round.
    space->set_timeline(nullptr);
    game->detach_view_space(space.get());
    game = nullptr;
    space = nullptr;
  }
  void tick(float alpha = 1.0f) {
    // One step of the simulation, then the collision pass, then the drawing, so the views show the
    // tick just made. With alpha 1 they stand at the newest tick, with 0 at the one before it, and
    // in between they are blended.
    game->update(game->get_seconds_per_tick());
    space->draw_player_collision(game->get_seconds_per_tick());
    game->update_views(alpha);
  }
  std::vector<Ogre3DPlayerView*> player_views() const {
    // The list is collected anew on each call, by picking the player views out of the views of the
    // space. The pointers are borrowed and must not be used after the match is gone.
    std::vector<Ogre3DPlayerView*> views;
    for (ov::Ogre3DBaseView* v : space->get_views())
      if (auto* p = dynamic_cast<Ogre3DPlayerView*>(v)) views.push_back(p);
    return views;
  }

  qapf::SmartPtr<ov::sb::SandboxGame> game;
  qapf::SmartPtr<ov::MVCRendererOgre3D> space;
};

TEST(PlayerView, EveryPlayerIsDrawnInHisKit) {
  DrawnMatch match(3);
  for (int i = 0; i < 30; ++i) match.tick();
  const std::vector<Ogre3DPlayerView*> views = match.player_views();
  // A view shows the presence of the tick before: on until a tick in which
  // nobody came on or went off.
  auto presences = [&] {
    // The presences are listed in the order of the views, so two lists are equal only if no single
    // player changed. One coming on while another goes off does not cancel out.
    std::vector<int> out;
    for (Ogre3DPlayerView* view : views) out.push_back(view->get_player()->get_presence());
    return out;
  };
  // Up to 90 further ticks wait for a calm one. The loop leaves right after it, while what the
  // views show and what the players report still agree.
  for (int i = 0; i < 90; ++i) {
    const std::vector<int> before = presences();
    match.tick();
    if (presences() == before) break;
  }
  ASSERT_GE(views.size(), 28u) << "two squads";
  int keepers = 0, on_court = 0, padded = 0;
  for (Ogre3DPlayerView* view : views) {
    ov::PlayerModel* player = view->get_player();
    const bool keeper = player->get_task() == ov::PlayerModel::PT_KEEPER;
    Ogre::Entity* body = view->get_body_entity();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getMesh()->getName(), keeper ? "goalkeeper_body.mesh" : "player_body.mesh");
    // The shirt is the first part of the body mesh. Its texture is found through the unit's name,
    // "albedo", and not through its position in the pass.
    const std::string shirt = body->getSubEntity(0)
                                  ->getMaterial()
                                  ->getTechnique(0)
                                  ->getPass(0)
                                  ->getTextureUnitState("albedo")
                                  ->getTextureName();
    const std::string code = player->get_team()->get_country_code();
    if (keeper) {
      ++keepers;
      EXPECT_EQ(shirt, "trikot_" + code + "_H_goal.png");
    } else {
      // A search from the end limited to position 0 asks whether the text starts with the prefix.
      // The set letter is left open, since an outfield player may wear either shirt.
      EXPECT_EQ(shirt.rfind("trikot_" + code + "_", 0), 0u) << shirt;
      // Pads as the player's data asks, in a clone of the pads material.
      const auto& look = player->get_entry().get_definition().visual_definition();
      Ogre::SubEntity* knee = body->getSubEntity("schoner_knee_left");
      EXPECT_EQ(knee->isVisible(), look.left_knee_schoner());
      if (look.left_knee_schoner()) {
        ++padded;
        // The # after the base name marks a clone. A name without it would mean the body wears the
        // shared pads material, and colouring it would colour the pads of other players.
        EXPECT_EQ(knee->getMaterialName().rfind("player/schoner_base#", 0), 0u);
      }
    }
    // Benched players are hidden with their shadow, whatever else holds.
    const bool court = player->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT;
    on_court += court;
    EXPECT_EQ(view->get_current_state().on_field, court);
    EXPECT_EQ(body->isVisible(), court);
    EXPECT_EQ(view->get_shadow_node()->getAttachedObject(0)->isVisible(), court);
    // ... and out of the scene graph, which OGRE walks every frame.
    EXPECT_EQ(view->get_node()->isInSceneGraph(), court);
    EXPECT_EQ(view->get_shadow_node()->isInSceneGraph(), court);
    EXPECT_EQ(view->get_body_entity()->isInScene(), court);
  }
  // These counts show that the branches above really ran: without a padded player the clone check
  // would be passed without testing anything. The upper bound of 14 is two teams of seven.
  EXPECT_GE(keepers, 2);
  EXPECT_GT(padded, 0);
  EXPECT_GT(on_court, 0);
  EXPECT_LE(on_court, 14);
}

TEST(PlayerView, MarkerAndNameFollowTheMarkerNumber) {
  DrawnMatch match(4);
  match.tick();
  Ogre3DPlayerView* view = nullptr;
  for (Ogre3DPlayerView* v : match.player_views())
    if (v->get_player()->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT) view = v;
  ASSERT_NE(view, nullptr);
  ov::PlayerModel* player = view->get_player();
  // The match sets the state each tick; the view draws what it took.
  const auto take = [&](int marker) {
    player->set_state(marker);
    view->post_update(0.0f);
    view->post_update(0.0f);
    view->update(1.0f);
  };
  take(5);
  EXPECT_TRUE(view->get_marker_entity()->isVisible());
  EXPECT_EQ(view->get_marker_entity()->getSubEntity(0)->getMaterialName(),
            "Materials/PlayerMarker/Marker5");
  EXPECT_TRUE(view->get_name_overlay()->get_overlay()->isVisible());
  // The caption starts with a line break, which puts the name on the second line of the text area.
  EXPECT_EQ(view->get_name_overlay()->get_text().get_text_area()->getCaption().asUTF8(),
            "\n" + view->get_label());
  take(0);
  EXPECT_FALSE(view->get_marker_entity()->isVisible());
  EXPECT_FALSE(view->get_name_overlay()->get_overlay()->isVisible());
}

TEST(PlayerView, DebugNamesAndText) {
  // Each id is looked up in three separate tables with gaps of their own: 2 has a goal and a look
  // but no action, 3 an action and a look but no goal. An id without an entry gives the prefix
  // with question marks, while 0 is a real entry.
  const struct {
    int id;
    const char *goal, *action, *look;
  } cases[] = {{0, "AG_NONE", "A_NONE", "LAIP_OTHER_PLAYER"},
               {2, "AG_GETBALL", "A_???", "LAIP_MOVE_DIRECTION"},
               {3, "AG_???", "A_PASS", "LAIP_MANUAL"},
               {5, "AG_DEFEND", "A_THROW", "LAIP_???"},
               {6, "AG_MOVEPATH", "A_GRAB", "LAIP_ENEMY_GOAL"},
               {15, "AG_???", "A_???", "LAIP_???"},
               {22, "AG_LEAVEAREA", "A_???", "LAIP_???"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(Ogre3DPlayerView::agent_goal_name(c.id), c.goal) << c.id;
    EXPECT_STREQ(Ogre3DPlayerView::action_name(c.id), c.action) << c.id;
    EXPECT_STREQ(Ogre3DPlayerView::look_at_interest_name(c.id), c.look) << c.id;
  }
  DrawnMatch match(8);
  // Switched on before the ticks, so that the debug text has been filled by the time its caption
  // is compared with a freshly built one.
  match.space->set_show_debug_views(true);
  for (int i = 0; i < 30; ++i) match.tick();
  Ogre3DPlayerView* view = match.player_views().front();
  const std::string text = view->build_debug_text();
  const std::string head = "#" + std::to_string(view->get_player()->get_instance_id()) + " " +
                           view->get_player()->get_entry().get_short_name() + " ZONE=";
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  EXPECT_NE(text.find("\nACTAA_"), std::string::npos) << "no equals sign after ACTA: " << text;
  EXPECT_NE(text.find(" NXTA=A_"), std::string::npos) << text;
  EXPECT_NE(text.find("NOPvPCOLR \n"), std::string::npos) << text;
  EXPECT_EQ(view->get_debug_text()->get_text_area()->getCaption().asUTF8(), text);
  // Each player's line names the goal his agent runs now.
  int running = 0;
  for (Ogre3DPlayerView* each : match.player_views()) {
    const ov::IPlayerAgent& agent = each->get_player()->get_agent();
    // The name is enclosed by the label before it and the one after it, so it has to match in
    // full. A goal name that merely begins the same way would not be found.
    const std::string line = std::string("\nACTG=") +
                             Ogre3DPlayerView::agent_goal_name(agent.get_current_goal_id()) +
                             " NXTG=";
    EXPECT_NE(each->build_debug_text().find(line), std::string::npos) << each->build_debug_text();
    // Id 0 is AG_NONE. If all agents stood at 0, the lines above would match without showing that
    // a running goal is followed.
    if (agent.get_current_goal_id() != 0) ++running;
  }
  EXPECT_GT(running, 0) << "no agent runs a goal";
}

TEST(PlayerView, NoNameLabelsDuringASevenMetreThrow) {
  DrawnMatch match(9);
  for (int i = 0; i < 30; ++i) match.tick();
  ov::MatchModel* model = match.game->get_match_model();
  // The request is carried out by the next tick, hence the tick and the check of the state before
  // any view is looked at.
  model->request_state(ov::MS_7MTHROW);
  match.tick();
  ASSERT_EQ(model->get_current_state_id(), ov::MS_7MTHROW);
  int marked = 0;
  for (Ogre3DPlayerView* view : match.player_views()) {
    if (!view->get_current_state().on_field) continue;
    // The marker is set after the tick, because the match writes the players' states itself. Two
    // post_update calls bring it into both stored ticks, so a missing name can be put down to the
    // throw and not to an old marker.
    view->get_player()->set_state(2);
    view->post_update(0.0f);
    view->post_update(0.0f);
    view->update(1.0f);
    ++marked;
    EXPECT_TRUE(view->get_marker_entity()->isVisible()) << "the ring stays";
    EXPECT_FALSE(view->get_name_overlay()->get_overlay()->isVisible());
  }
  EXPECT_GT(marked, 0);
}

TEST(PlayerView, ConditionBarIsClamped) {
  DrawnMatch match(4);
  ov::PlayerNamecondition* label = match.player_views().front()->get_name_overlay();
  const float full = label->get_full_width();
  // Fractions outside 0 to 1 are cut to the nearer end: 1.7 fills the bar and -0.2 empties it. NaN
  // has a case of its own because comparisons with it are false, so it can slip through a plain
  // clamp; here it has to empty the bar.
  const struct {
    float fraction, width;
  } cases[] = {{1.7f, full}, {-0.2f, 0.0f}, {0.5f, 0.5f * full}, {NAN, 0.0f}};
  for (const auto& c : cases) {
    label->set_condition(c.fraction);
    EXPECT_FLOAT_EQ(label->get_progress()->getWidth(), c.width) << c.fraction;
  }
}

TEST(PlayerView, FramesBlendTheLastTwoTicksAndTheBallStaysInTheHand) {
  DrawnMatch match(5);
  for (int i = 0; i < 90; ++i) match.tick();
  for (Ogre3DPlayerView* view : match.player_views()) {
    if (!view->get_current_state().on_field) continue;
    const Ogre3DPlayerView::tViewState& a = view->get_previous_state();
    const Ogre3DPlayerView::tViewState& b = view->get_latest_state();
    for (float alpha : {0.0f, 0.25f, 1.0f}) {
      view->update(alpha);
      // A straight blend of the root positions: with x at 2.0 in the older tick and 2.4 in the
      // newer, alpha 0.25 gives 1.5 + 0.6 = 2.1. Alpha 0 and 1 must hit the two ticks themselves.
      const Ogre::Vector3 expected =
          a.pose.root_position * (1.0f - alpha) + b.pose.root_position * alpha;
      const Ogre::Vector3 node = view->get_node()->getPosition();
      EXPECT_NEAR(node.x, expected.x, 1e-4f);
      EXPECT_NEAR(node.z, expected.z, 1e-4f);
    }
  }
  // The holder's hand bone is where the simulation put the ball.
  ov::BallModel* ball = match.game->get_match_model()->get_ball();
  int checked = 0;
  // The ball may be in flight or loose for a while, so up to 600 ticks are tried and three finds
  // are enough. tick draws with alpha 1, so the hand is compared with the ball of the same tick.
  for (int i = 0; i < 600 && checked < 3; ++i) {
    match.tick();
    auto* holder = dynamic_cast<ov::PlayerModel*>(ball->get_ball_holder());
    if (!holder) continue;
    for (Ogre3DPlayerView* view : match.player_views()) {
      if (view->get_player() != holder) continue;
      Ogre::Entity* body = view->get_body_entity();
      // OGRE works out world transforms when it renders, and nothing is rendered here. Without
      // this update the node would still report its place from an earlier moment.
      view->get_node()->_update(true, false);
      const Ogre::Vector3 hand = body->getParentSceneNode()->_getFullTransform() *
                                 body->getSkeleton()->getBone("ball")->_getDerivedPosition();
      EXPECT_LT(hand.distance(ball->get_position()), 0.05f) << "tick " << i;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0) << "somebody held the ball";
}

// World position of a bone of the body as last drawn.
Ogre::Vector3 drawn_bone(Ogre3DPlayerView& view, const char* bone) {
  // The bone's derived position is relative to the skeleton, so the full transform of the body's
  // node has to bring it into the world. That node is refreshed first, as the last update of the
  // view may have moved it.
  view.get_node()->_update(true, false);
  Ogre::Entity* body = view.get_body_entity();
  return body->getParentSceneNode()->_getFullTransform() *
         body->getSkeleton()->getBone(bone)->_getDerivedPosition();
}

// A foot the simulation keeps on one spot over a tick stays on that spot in
// every frame drawn between the two ticks.
TEST(PlayerView, PlantedFeetStayPlantedBetweenTicks) {
  DrawnMatch match(12);
  int planted = 0;
  for (int i = 0; i < 300 && planted < 40; ++i) {
    match.tick();
    // The first 60 ticks are simulated but not measured.
    if (i < 60) continue;
    for (Ogre3DPlayerView* view : match.player_views()) {
      if (!view->get_current_state().on_field) continue;
      for (const char* foot : {"LeftToeBase", "RightToeBase"}) {
        view->update(0.0f);
        const Ogre::Vector3 before = drawn_bone(*view, foot);
        view->update(1.0f);
        const Ogre::Vector3 after = drawn_bone(*view, foot);
        // A foot counts as planted if the two ticks put it within 0.005 of the same spot and no
        // higher than 0.1. Others are skipped, since a moving foot should move between the ticks
        // as well.
        if (before.distance(after) > 0.005f || after.y > 0.1f) continue;
        ++planted;
        // Agreeing at both ticks is not enough: the root moves in a line while the joints turn, so
        // a plain blend of the two can let the foot slide in between. The limit here is twice the
        // distance allowed between the ticks.
        for (float alpha : {0.25f, 0.5f, 0.75f}) {
          view->update(alpha);
          EXPECT_LT(drawn_bone(*view, foot).distance(before), 0.01f)
              << foot << " at alpha " << alpha << ", tick " << i;
        }
      }
    }
  }
  EXPECT_GE(planted, 40) << "feet on the floor were found";
}

// Which player views are drawn, and every node transform and bone pose of
// those drawn (a hidden body is not posed: nothing of it shows).
std::vector<float> view_state(DrawnMatch& match) {
  std::vector<float> out;
  for (Ogre3DPlayerView* view : match.player_views()) {
    const bool drawn = view->get_body_entity()->isVisible();
    // A hidden player adds one number, a drawn one 8 plus 7 for each bone: with 20 bones that is
    // 148. Lists of different length therefore mean that different players were drawn, or bodies
    // with other skeletons.
    out.push_back(drawn ? 1.0f : 0.0f);
    if (!drawn) continue;
    const Ogre::Vector3 p = view->get_node()->getPosition();
    const Ogre::Quaternion q = view->get_node()->getOrientation();
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    Ogre::SkeletonInstance* skeleton = view->get_body_entity()->getSkeleton();
    for (unsigned short b = 0; b < skeleton->getNumBones(); ++b) {
      // Bone values are relative to the parent bone, so they hold the pose alone. Where the player
      // stands is already covered by the node's values.
      const Ogre::Quaternion o = skeleton->getBone(b)->getOrientation();
      const Ogre::Vector3 v = skeleton->getBone(b)->getPosition();
      out.insert(out.end(), {o.w, o.x, o.y, o.z, v.x, v.y, v.z});
    }
  }
  return out;
}

TEST(PlayerView, ReplayingTheSameSecondsTwiceDrawsTheSame) {
  DrawnMatch match(6);
  for (int i = 0; i < 240; ++i) match.tick();
  // Taken right after the last tick, which was drawn with alpha 1. It is the picture that replay
  // time 0 has to bring back.
  const std::vector<float> live = view_state(match);
  match.space->set_replay_mode(true);
  std::vector<std::vector<float>> first, second;
  for (int pass = 0; pass < 2; ++pass)
    for (float t = 7.9f; t >= 0.0f; t -= 0.37f) {
      // Replay time counts backwards from the newest tick. The pass starts at 7.9 and takes 22
      // steps of 0.37, the last at about 0.13, so time 0 is not among them and is set separately
      // afterwards.
      match.space->set_replay_time(t);
      match.game->update_views(0.5f);
      (pass == 0 ? first : second).push_back(view_state(match));
    }
  // Compared exactly, without a tolerance: a moment shown again must not depend on what was shown
  // before it.
  EXPECT_EQ(first, second);
  EXPECT_NE(first.front(), first.back()) << "the replay moves";
  match.space->set_replay_time(0.0f);
  match.game->update_views(1.0f);
  const std::vector<float> newest = view_state(match);
  // Checked first because the loop reads both lists with one index.
  ASSERT_EQ(newest.size(), live.size());
  for (std::size_t i = 0; i < live.size(); ++i)
    ASSERT_NEAR(newest[i], live[i], 1e-5f) << "time 0 is the newest tick; value " << i;
  match.space->set_replay_mode(false);
}

// The replay screen's clock over a drawn match, at 60 frames a second:
// played from the oldest moment to the newest, and played again after
// going back to the beginning, it shows the same view states frame for
// frame, and its last frame is the newest tick.
TEST(PlayerView, TheReplayScreensClockShowsTheSameFramesEachTime) {
  DrawnMatch match(9);
  for (int i = 0; i < 300; ++i) match.tick();
  const std::vector<float> live = view_state(match);
  match.space->set_replay_mode(true);
  ov::gui::ReplayControl clock;
  clock.open(match.space->get_recorded_time());
  // 300 ticks fill about 10 seconds, so a tick is about a thirtieth of a second.
  EXPECT_NEAR(clock.get_span(), 10.0f, 0.1f);
  std::vector<std::vector<float>> passes[2];
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      clock.play_from_start();
    } else {
      clock.go_to_beginning();
      clock.toggle_play();
    }
    // At normal speed 10 seconds would take 600 frames of a sixtieth, more than the 400 the loop
    // allows. Both passes need the faster clock to get to the end.
    clock.fast_forward();
    // The back time is tested before the clock moves on, so the frame in which it reaches 0 is
    // still drawn and stored. That frame is the one compared with the live state.
    for (int frame = 0; frame < 400 && clock.get_back_time() > 0.0f; ++frame) {
      clock.frame(1.0f / 60.0f);
      match.space->set_replay_time(clock.get_back_time());
      // The live state was drawn with alpha 1 and this uses 0.5, yet the last frame has to equal
      // it: in a replay the replay time decides what is shown.
      match.game->update_views(0.5f);
      passes[pass].push_back(view_state(match));
    }
  }
  // Also makes sure that the list is not empty before its first and last frames are read.
  ASSERT_GT(passes[0].size(), 250u);
  EXPECT_EQ(passes[0], passes[1]);
  EXPECT_NE(passes[0].front(), passes[0].back()) << "the replay moves";
  ASSERT_EQ(passes[0].back().size(), live.size());
  for (std::size_t i = 0; i < live.size(); ++i)
    ASSERT_NEAR(passes[0].back()[i], live[i], 1e-5f) << "the last frame is the newest tick; " << i;
  match.space->set_replay_mode(false);
}

class HeardSounds : public ov::SoundListener {
 public:
  void on_sound_stopped(const ov::tSoundEvent& event) override { events.push_back(event); }
  // Stops every sound; the stop reports tell what played.
  std::vector<ov::tSoundEvent> stop_all() {
    // The list is emptied first, so it holds just the stops caused by this call. The engine stops
    // the sounds, and the update of no length then lets the listener hear of them.
    events.clear();
    test_sound().get_engine().stop_all_sounds();
    test_sound().update(0.0f);
    return events;
  }
  std::vector<ov::tSoundEvent> events;
};

// A groan and a landing in one tick sound at the player, in that order, on
// the null output; a tick without them plays nothing of his.
TEST(PlayerView, GroansAndLandingsSoundWhereThePlayerStands) {
  DrawnMatch match(10);
  for (int i = 0; i < 20; ++i) match.tick();
  ov::Sound& sound = test_sound();
  Ogre3DPlayerView* view = nullptr;
  // A player more than 1 away from the origin is wanted. Near it, a sound played without a
  // position could be taken for one of his.
  for (Ogre3DPlayerView* v : match.player_views())
    if (v->get_player()->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT &&
        v->get_player()->get_position().squaredLength() > 1.0f)
      view = v;
  ASSERT_NE(view, nullptr);
  ov::PlayerModel* player = view->get_player();
  HeardSounds heard;
  sound.add_listener(&heard);
  // Ends the sounds left from the ticks above, so that they cannot be counted as the player's.
  heard.stop_all();
  // A body without clips reports the events it is given.
  auto motion = std::make_unique<ov::KinematicMotion>(*player);
  // The plain pointer is taken before the move, as the player owns the motion afterwards. It stays
  // good as long as the player keeps this motion.
  ov::KinematicMotion* body = motion.get();
  player->set_motion(std::move(motion));
  const auto sounds_at_player = [&] {
    std::vector<ov::tSoundEvent> at;
    // Positions are compared exactly, which works because no game tick runs from here on and the
    // player stays where he is.
    for (const ov::tSoundEvent& e : heard.stop_all())
      if (e.position == player->get_position()) at.push_back(e);
    return at;
  };
  body->raise_event(ov::movement::GROAN);
  body->raise_event(ov::movement::LAND_ON_FEET);
  // Raised events are handed over by the next advance, and post_update then turns them into
  // sounds. The step has no length, so the body does not move.
  body->advance(0.0f);
  const int before = sound.get_active_sound_count();
  view->post_update(match.game->get_seconds_per_tick());
  EXPECT_EQ(sound.get_active_sound_count(), before + 2);
  const std::vector<ov::tSoundEvent> both = sounds_at_player();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].sound_group, ov::SR_GROAN);
  EXPECT_EQ(both[1].sound_group, ov::SR_LANDING);
  EXPECT_TRUE(both[0].tag.empty());
  // Only the landing, one tick later.
  body->raise_event(ov::movement::LAND_ON_FEET);
  body->advance(0.0f);
  view->post_update(match.game->get_seconds_per_tick());
  const std::vector<ov::tSoundEvent> landing = sounds_at_player();
  ASSERT_EQ(landing.size(), 1u);
  EXPECT_EQ(landing[0].sound_group, ov::SR_LANDING);
  // An advance with nothing raised has to drop the landing of the tick before. If it stayed, the
  // same landing would be heard again at each tick.
  body->advance(0.0f);
  view->post_update(match.game->get_seconds_per_tick());
  EXPECT_TRUE(sounds_at_player().empty());
  // The listener is a local object that the shared sound manager knows by pointer, so it has to be
  // taken off before the test returns.
  sound.remove_listener(&heard);
}

TEST(PlayerView, AWarmFrameAllocatesNothing) {
  DrawnMatch match(7);
  // Ticks and a rendered frame come first, so that buffers have grown and resources are loaded.
  // What is counted afterwards is update_views alone, at blends not used before; ticks and
  // rendering may allocate.
  for (int i = 0; i < 60; ++i) match.tick(0.5f);
  render_frame();
  for (float alpha : {0.1f, 0.6f, 0.9f})
    EXPECT_EQ(allocations_in([&] { match.game->update_views(alpha); }), 0) << alpha;
}

TEST(PlayerView, MatchesInARowLeaveTheSceneAsTheFirstLeftIt) {
  std::vector<tSceneCounts> after;
  for (unsigned m = 0; m < 3; ++m) {
    {
      // The inner block ends the match before the counts are taken. The second match also shows
      // the debug views, so their text overlays have to be gone again too.
      DrawnMatch match(20 + m);
      match.space->set_show_debug_views(m == 1);
      for (int i = 0; i < 20; ++i) match.tick();
      render_frame();
    }
    after.push_back(scene_counts());
  }
  // The measure is the state after the first match and not the one before it, because the first
  // match loads resources that may stay. From then on nothing may be added.
  EXPECT_TRUE(after[1] == after[0]);
  EXPECT_TRUE(after[2] == after[0]);
  // Already part of the comparison above, but a failure here prints the two numbers.
  EXPECT_EQ(after[2].head_animations, after[0].head_animations);
}

}  // namespace
}  // namespace vtest
