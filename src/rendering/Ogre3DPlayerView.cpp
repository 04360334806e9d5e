/*
 * Draws one player from snapshots of his model. After a tick, post_update() moves latest_ to
 * previous_, takes a new latest_, raises sounds and records the state for replays. Between ticks,
 * update() fills current_ from a blend of the two or from the replay ring, then places the body,
 * shadow, ring and name label from it. create_resources() must have run first; if the body could
 * not be built, update() stops after the base class's part. The debug pictures follow the live
 * model, even during a replay.
 */
#include "rendering/Ogre3DPlayerView.h"

#include "data/PlayerEntry.h"
#include "engine/BasicGame.h"
#include "engine/Field.h"
#include "engine/SoundGroupNotify.h"
#include "match/MatchModel.h"
#include "movement/FootHold.h"
#include "movement/MovementMachine.h"
#include "movement/MovementTasks.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/OgreText.h"
#include "rendering/PlayerBody.h"
#include "rendering/PlayerNamecondition.h"
#include "rendering/SoundView.h"

#include <qapf/LogStream.h>

#include "protofileformats.pb.h"
#include "rendering/RenderingPch.h"

#include <cmath>
#include <sstream>

namespace ov {

namespace {

// Stands in when the player has no team, or his team has no entry to take a code from.
const char* const DEFAULT_TEAM_CODE = "GER";

// The same call writes or reads, depending on the archive, so the order of the components is the
// recorded format.
void io_vector(qapf::tArchive& archive, Ogre::Vector3& v) {
  archive.io(v.x);
  archive.io(v.y);
  archive.io(v.z);
}

// The order here is w, x, y, z; changing it would turn the bones of existing recordings.
void io_quaternion(qapf::tArchive& archive, Ogre::Quaternion& q) {
  archive.io(q.w);
  archive.io(q.x);
  archive.io(q.y);
  archive.io(q.z);
}

// The last argument picks the shorter way round: q and -q are the same rotation, and without it a
// blend between them could swing the long way.
Ogre::Quaternion nlerp_shortest(float t, const Ogre::Quaternion& a, const Ogre::Quaternion& b) {
  return Ogre::Quaternion::nlerp(t, a, b, true);
}

// The definition's stamina rating, never below 1 (a rating of 0 would make
// the condition infinite).
float stamina_rating(const PlayerModel& player) {
  const int rating = player.get_entry().get_status_values().stamina();
  return static_cast<float>(std::max(rating, 1));
}

}  // namespace

// --- the state ---------------------------------------------------------

void Ogre3DPlayerView::tViewState::interpolate(tViewState& out, const tViewState& a,
                                               const tViewState& b, float t) {
  // The pose is blended first, because the foot correction below works on the blended pose and
  // compares it with both ends.
  qomgal::interpolate_poses(out.pose, a.pose, b.pose, t);
  // The bone table is a borrowed pointer, taken from the older state if it has one. The scale
  // comes from the same state, so that the two belong together. With no table on either side the
  // foot correction is skipped.
  out.bones = a.bones ? a.bones : b.bones;
  out.scale = a.bones ? a.scale : b.scale;
  if (out.bones)
    movement::FootHold::keep_feet_between(*out.bones, out.pose, a.pose, b.pose, t, out.scale);
  // From 0.8 to 0.6 at t = 0.25 this gives 0.75.
  out.condition = (1.0f - t) * a.condition + t * b.condition;
  // Flags and marker numbers have no in-between, so the older state's values hold until the newer
  // state becomes the older one.
  out.on_field = a.on_field;
  out.marker = a.marker;
}

// The form that the ring timeline's sample() calls; update() uses the other one to write straight
// into current_.
Ogre3DPlayerView::tViewState Ogre3DPlayerView::tViewState::interpolate(const tViewState& a,
                                                                       const tViewState& b,
                                                                       float t) {
  tViewState out;
  interpolate(out, a, b, t);
  return out;
}

// Serves both directions: the ring's deserialize() calls it on an empty state to fill it. The flag
// travels as one byte, and reading it back through the same variable works because io() replaces
// the value. Bone table and scale are not stored, so a state read into a fresh object brings no
// table of its own. A change of POSE_BONE_COUNT changes the layout.
void Ogre3DPlayerView::tViewState::serialize(qapf::tArchive& archive) {
  std::uint8_t field = on_field ? 1 : 0;
  archive.io(field);
  on_field = field != 0;
  archive.io(condition);
  archive.io(marker);
  io_vector(archive, pose.root_position);
  io_quaternion(archive, pose.root_orientation);
  for (std::uint32_t i = 0; i < qomgal::POSE_BONE_COUNT; ++i) {
    io_quaternion(archive, pose.bone_orientations[i]);
    io_vector(archive, pose.bone_positions[i]);
  }
}

// --- the name tables ---------------------------------------------------

const char* Ogre3DPlayerView::agent_goal_name(int id) {
  // The ids have gaps: 3, 15 and 17 get the fallback text, like numbers outside the range.
  switch (id) {
    case 0:
      return "AG_NONE";
    case 1:
      return "AG_MOVETO";
    case 2:
      return "AG_GETBALL";
    case 4:
      return "AG_GOONPOSITION";
    case 5:
      return "AG_DEFEND";
    case 6:
      return "AG_MOVEPATH";
    case 7:
      return "AG_EXEC_MOVE";
    case 8:
      return "AG_PIVOT";
    case 9:
      return "AG_RUNFREE";
    case 10:
      return "AG_HOLDENEMY";
    case 11:
      return "AG_KEEPER";
    case 12:
      return "AG_TIMEPENALITY";
    case 13:
      return "AG_7M_KEEPER";
    case 14:
      return "AG_7M_THROWER";
    case 16:
      return "AG_INTERCHANGE";
    case 18:
      return "AG_LEAVEFIELD";
    case 19:
      return "AG_ENTERFIELD";
    case 20:
      return "AG_ATTACKER";
    case 21:
      return "AG_SIDEPLAYER";
    case 22:
      return "AG_LEAVEAREA";
    default:
      return "AG_???";
  }
}

// Id 2 has no name and gets the fallback.
const char* Ogre3DPlayerView::action_name(int id) {
  switch (id) {
    case 0:
      return "A_NONE";
    case 1:
      return "A_BLOCK";
    case 3:
      return "A_PASS";
    case 4:
      return "A_CATCH";
    case 5:
      return "A_THROW";
    case 6:
      return "A_GRAB";
    case 7:
      return "A_DROP";
    case 8:
      return "A_HOLD";
    case 9:
      return "A_BE_HOLD";
    case 10:
      return "A_DEKE";
    default:
      return "A_???";
  }
}

// Kind 5 has no name and gets the fallback.
const char* Ogre3DPlayerView::look_at_interest_name(int kind) {
  switch (kind) {
    case 0:
      return "LAIP_OTHER_PLAYER";
    case 1:
      return "LAIP_BALL";
    case 2:
      return "LAIP_MOVE_DIRECTION";
    case 3:
      return "LAIP_MANUAL";
    case 4:
      return "LAIP_OWN_GOAL";
    case 6:
      return "LAIP_ENEMY_GOAL";
    default:
      return "LAIP_???";
  }
}

// --- the view ----------------------------------------------------------

Ogre3DPlayerView::Ogre3DPlayerView(const tOgre3DBaseViewParams& params)
    : Ogre3DBaseView(params), player_(dynamic_cast<PlayerModel*>(params.model.get())) {
  // Gives all three states a valid pose before the first snapshot is taken.
  previous_.pose.set_identity();
  latest_.pose.set_identity();
  current_.pose.set_identity();
  // player_ is null when the model is not a PlayerModel. The view then has no foot boxes, and
  // create_resources(), post_update() and update() stop after the base class's part.
  if (player_) {
    auto* left = new Ogre3DBoxView(params, player_->get_left_foot_box());
    auto* right = new Ogre3DBoxView(params, player_->get_right_foot_box());
    left_foot_ = left;
    right_foot_ = right;
    // The child list holds the boxes from here on; left_foot_ and right_foot_ are plain pointers
    // that stay valid as long as that list does.
    add_child(qapf::SmartPtr<View>(left));
    add_child(qapf::SmartPtr<View>(right));
  }
  // Plays the player's sound notifications (groans, landings) where he is.
  tOgre3DBaseViewParams sound = params;
  // Changed on a copy, so that the sound child alone goes without input.
  sound.input_manager = nullptr;
  sound_view_ = new SoundView(sound);
  add_child(qapf::SmartPtr<View>(sound_view_));
}

Ogre3DPlayerView::~Ogre3DPlayerView() = default;

std::unique_ptr<Ogre3DBaseViewTimeline> Ogre3DPlayerView::create_timeline(int frames) {
  return std::make_unique<Timeline>(static_cast<unsigned>(frames));
}

// A ring of another view class, like null, ends up as null here, which switches off both recording
// and replay for this view.
void Ogre3DPlayerView::set_timeline(Ogre3DBaseViewTimeline* timeline) {
  timeline_ = dynamic_cast<Timeline*>(timeline);
}

// The node hangs under the scene's root and not under the player's node, so it does not turn or
// move with him and has to be placed in world coordinates. A null entity gives an empty node, so
// callers can place and hide it without a check.
Ogre::SceneNode* Ogre3DPlayerView::root_child(Ogre::Entity* entity) {
  Ogre::SceneNode* node = get_scene_manager()->getRootSceneNode()->createChildSceneNode(
      make_unique_name("player_node"));
  if (entity) node->attachObject(entity);
  return node;
}

// Returns null when the mesh cannot be loaded, so users of the entity must check for it.
Ogre::Entity* Ogre3DPlayerView::create_entity(const char* prefix, const char* mesh) {
  try {
    return get_scene_manager()->createEntity(make_unique_name(prefix), mesh, Ogre::RGN_AUTODETECT);
  } catch (const Ogre::Exception& e) {
    g_log << "The player view goes without " << mesh << ": " << e.getDescription()
          << qapf::logging::error;
    return nullptr;
  }
}

void Ogre3DPlayerView::create_resources() {
  // Comes first because the body and the debug pictures are hung under the nodes it makes.
  Ogre3DBaseView::create_resources();
  Ogre::SceneManager* scene = get_scene_manager();
  if (!player_) return;

  // The body in the team's kit.
  tPlayerBodyDescription description;
  const proto::TeamDefinition_PlayerDefinition& definition = player_->get_entry().get_definition();
  if (TeamModel* team = player_->get_team()) {
    description.home_shirt = team->get_kit_flag();
    description.team_code = team->get_team_entry() ? team->get_country_code() : DEFAULT_TEAM_CODE;
    // toupper() is undefined for negative values, which a plain char may hold, hence the cast.
    for (char& c : description.team_code)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else {
    description.team_code = DEFAULT_TEAM_CODE;
  }
  description.keeper = player_->get_task() == PlayerModel::PT_KEEPER;
  description.visual = &definition.visual_definition();
  PlayerBodyFactory factory(scene);
  try {
    body_ = factory.create_body(description);
  } catch (const Ogre::Exception& e) {
    // Missing media draw no player; they never end the match.
    g_log << "The body of " << player_->get_entry().get_short_name()
          << " cannot be built: " << e.getDescription() << qapf::logging::error;
    // Leaves body_ null and the nodes below unmade; update() tests body_ before it touches them.
    return;
  }
  body_entity_ = body_->get_body_entity();
  Ogre::SkeletonInstance* skeleton = body_entity_->getSkeleton();
  // Bones under manual control are left alone by OGRE's animation, so the pose that place_body()
  // writes stays in place.
  for (unsigned short i = 0; i < skeleton->getNumBones(); ++i)
    skeleton->getBone(i)->setManuallyControlled(true);
  // Handle 0 stands for a missing bone. post_update() then uses the player's position for the
  // ball, while place_body() takes bone 0 as the hips.
  ball_handle_ = skeleton->hasBone("ball") ? skeleton->getBone("ball")->getHandle() : 0;
  hips_handle_ = skeleton->hasBone("Hips") ? skeleton->getBone("Hips")->getHandle() : 0;
  if (!skeleton->hasBone("ball") || !skeleton->hasBone("Hips"))
    g_log << "The player skeleton lacks the bone \"ball\" or \"Hips\"" << qapf::logging::warn;

  // Debug pictures under the debug node.
  debug_sphere_entity_ =
      scene->createEntity(make_unique_name("player_debug"), Ogre::SceneManager::PT_SPHERE);
  debug_sphere_entity_->setMaterialName("defaultRed");
  debug_sphere_node_ = get_debug_node()->createChildSceneNode(make_unique_name("player_node"));
  // The prefab sphere is 100 units across, so this makes it 0.05 by 0.1 by 0.1.
  debug_sphere_node_->setScale(0.0005f, 0.001f, 0.001f);
  debug_sphere_node_->attachObject(debug_sphere_entity_);
  debug_box_entity_ =
      scene->createEntity(make_unique_name("player_debug"), Ogre::SceneManager::PT_CUBE);
  debug_box_entity_->setMaterialName("defaultBlue");
  debug_box_node_ = get_debug_node()->createChildSceneNode(make_unique_name("player_node"));
  // The prefab cube has edges of 100 units, which gives a box of 0.5 by 0.2 by 1.
  debug_box_node_->setScale(0.005f, 0.002f, 0.01f);
  debug_box_node_->attachObject(debug_box_entity_);
  debug_box_node_->setVisible(false);

  get_node()->addChild(body_->get_scene_node());

  Ogre::Camera* camera =
      get_renderer()->get_camera() ? get_renderer()->get_camera()->get_ogre_camera() : nullptr;
  const std::string short_name = player_->get_entry().get_short_name();
  debug_text_ = std::make_unique<OgreText>(camera, make_unique_name("player_text"), body_entity_,
                                           short_name, "consolas", Ogre::ColourValue::White, 16.0f);
  debug_text_->anchor = OgreText::ANCHOR_BOTTOM;
  debug_text_->enabled = get_renderer()->show_debug_views();
  if (!debug_text_->enabled) debug_text_->get_overlay()->hide();

  // The ring under a marked player.
  marker_entity_ = create_entity("player_select", "player_select.mesh");
  marker_node_ = root_child(marker_entity_);
  marker_node_->setPosition(0.0f, 0.1f, 0.0f);
  marker_node_->setScale(1.2f, 1.0f, 1.2f);
  marker_node_->setVisible(false);

  // His name and condition under the ring.
  label_ = make_player_label(short_name);
  try {
    // The line break in front pushes the name one line down.
    name_overlay_ = std::make_unique<PlayerNamecondition>(make_unique_name("player_name"),
                                                          marker_entity_, camera, "\n" + label_,
                                                          "consolas_", Ogre::ColourValue::Black);
    // Flag and visibility must start out in step, because update_name_overlay() changes the
    // visibility just when the flag differs from what it wants.
    name_overlay_->enabled = true;
    name_overlay_->set_visible(true);
    name_overlay_->set_condition(1.0f);
  } catch (const Ogre::Exception& e) {
    g_log << "The name label of " << short_name << " cannot be made: " << e.getDescription()
          << qapf::logging::error;
  }

  // The blob shadow.
  shadow_entity_ =
      scene->createEntity(make_unique_name("player_shadow"), Ogre::SceneManager::PT_PLANE);
  shadow_entity_->setMaterialName("Materials/Shadow");
  shadow_entity_->setCastShadows(false);
  shadow_node_ = root_child(shadow_entity_);
  // The prefab plane faces along +Z; this turn lays it flat, facing up.
  shadow_node_->pitch(Ogre::Degree(-90.0f));
  // 1.2 m across (the prefab plane is 200 units wide): a blob under the
  // player, not a pool around him.
  shadow_node_->setScale(Ogre::Vector3(0.006f));
  shadow_node_->setPosition(0.0f, 0.01f, 0.0f);

  // The look direction (never shown) and the move-to arrow (debug).
  look_node_ = root_child(nullptr);
  look_entity_ = scene->createEntity(make_unique_name("player_look"), Ogre::SceneManager::PT_CUBE);
  Ogre::SceneNode* look_tip = look_node_->createChildSceneNode(make_unique_name("player_node"));
  // The cube becomes 1 unit long and is centred at 0.5, so it runs from the look node's origin to
  // 1 along its +X axis. Turning the look node therefore swings it like a pointer.
  look_tip->setPosition(0.5f, 0.0f, 0.0f);
  look_tip->setScale(0.01f, 0.001f, 0.001f);
  look_tip->attachObject(look_entity_);
  look_node_->setVisible(false);
  arrow_entity_ = create_entity("moveto-target", "arrow.mesh");
  arrow_node_ = root_child(arrow_entity_);
  arrow_node_->setVisible(false);
  // Neither is ever drawn: both stay out of the scene graph.
  keep_in_graph(look_node_, scene->getRootSceneNode(), false);
  keep_in_graph(arrow_node_, scene->getRootSceneNode(), false);

  // The first frames show the player where he stands.
  take_state(latest_);
  previous_ = latest_;
  current_ = latest_;
  latest_ball_position_ = previous_ball_position_ = player_->get_position();
}

// Detaches the entities without destroying them; destroy_resources() does that afterwards. The
// child list is copied first, because destroying a child changes the list being walked. It goes
// one level deep, so a grandchild would not be destroyed. The caller's pointer is nulled, which
// makes a repeated call harmless.
void Ogre3DPlayerView::destroy_node(Ogre::SceneNode*& node) {
  if (!node) return;
  Ogre::SceneManager* scene = get_scene_manager();
  // Children made for it (the look direction's tip) go with it.
  std::vector<Ogre::Node*> children(node->getChildren().begin(), node->getChildren().end());
  for (Ogre::Node* child : children) {
    auto* child_node = static_cast<Ogre::SceneNode*>(child);
    child_node->detachAllObjects();
    scene->destroySceneNode(child_node);
  }
  node->detachAllObjects();
  scene->destroySceneNode(node);
  node = nullptr;
}

// The order matters. The debug text and the name label were made with the body and ring entities,
// so they go before them. Nodes go before the entities they carry. The base class comes last,
// since its debug node is the parent of the debug sphere and box.
void Ogre3DPlayerView::destroy_resources() {
  Ogre::SceneManager* scene = get_scene_manager();
  debug_text_.reset();
  if (name_overlay_) {
    name_overlay_->enabled = false;
    name_overlay_->set_visible(false);
    name_overlay_.reset();
  }
  destroy_node(shadow_node_);
  destroy_node(marker_node_);
  destroy_node(look_node_);
  destroy_node(arrow_node_);
  destroy_node(debug_sphere_node_);
  destroy_node(debug_box_node_);
  for (Ogre::Entity** e : {&shadow_entity_, &marker_entity_, &look_entity_, &arrow_entity_,
                           &debug_sphere_entity_, &debug_box_entity_}) {
    if (*e) scene->destroyEntity(*e);
    *e = nullptr;
  }
  // The body's node is taken off the view's node before the body goes, so that the view's node
  // keeps no child that no longer exists.
  if (body_ && get_node()) get_node()->removeChild(body_->get_scene_node());
  body_.reset();
  body_entity_ = nullptr;
  // No marker has this number, so the next ring entity gets its material set again.
  shown_marker_ = -1;
  Ogre3DBaseView::destroy_resources();
}

// Fills the given state from the live model and returns it; player_ must not be null. The pose is
// copied, but the bone table stays the player's own, so a state must not be blended after its
// player is gone.
Ogre3DPlayerView::tViewState& Ogre3DPlayerView::take_state(tViewState& state) {
  const IPlayerMotion& motion = player_->get_motion();
  state.pose.assign(motion.get_pose());
  state.bones = player_->has_body() ? &player_->get_bone_table() : nullptr;
  state.scale = player_->get_scale();
  if (!player_->has_body()) {
    // A body without clips glides: its pose stays the binding pose, placed
    // where the model stands and turned to its heading.
    const Ogre::Vector3 p = player_->get_position();
    state.pose.root_position = Ogre::Vector3(p.x, 0.0f, p.z);
    // The model's heading and OGRE's yaw run in opposite directions with a quarter turn between
    // them: heading 90 gives yaw 0, heading 0 gives yaw 90.
    state.pose.root_orientation =
        Ogre::Quaternion(Ogre::Degree(90.0f - motion.get_heading_angle()), Ogre::Vector3::UNIT_Y);
  }
  state.on_field = player_->get_presence() == PlayerModel::PRESENCE_ON_COURT;
  state.marker = player_->get_state();
  // A stamina of 45 with a rating of 90 gives a condition of 0.5.
  state.condition = player_->get_stamina() / stamina_rating(*player_);
  return state;
}

// Sent through the model and not straight to the sound child: the model notifies its views, and a
// view passes the notification on to its children. The parameter lives on the stack, so it must
// not be kept beyond the call.
void Ogre3DPlayerView::notify_sound(std::int32_t group, float volume) {
  tSoundGroupNotifyParameter sound;
  sound.sound_group = group;
  sound.position = player_->get_position();
  sound.volume = volume;
  sound.parameter = 10.0f;
  player_->notify_views(&sound);
}

void Ogre3DPlayerView::post_update(float dt) {
  Ogre3DBaseView::post_update(dt);
  if (!player_) return;
  // The old snapshot has to be saved before take_state() overwrites it; otherwise both ends of the
  // blend would be equal and the player would jump from tick to tick.
  previous_ = latest_;
  previous_ball_position_ = latest_ball_position_;
  previous_ball_orientation_ = latest_ball_orientation_;
  take_state(latest_);
  latest_ball_position_ =
      ball_handle_ ? player_->get_bone_position(ball_handle_) : player_->get_position();
  latest_ball_orientation_ = latest_.pose.root_orientation;
  const IPlayerMotion& motion = player_->get_motion();
  if (motion.has_event(movement::GROAN)) notify_sound(SOUND_GROAN, 1.0f);
  if (motion.has_event(movement::LAND_ON_FEET)) notify_sound(SOUND_LANDING, 0.8f);
  // One slot per call, on court or off. The ring counts 30 slots as a second, so replay times are
  // right as long as this runs once per tick.
  if (timeline_) timeline_->push(latest_);
}

void Ogre3DPlayerView::update(float alpha) {
  Ogre3DBaseView::update(alpha);
  if (!player_ || !body_) return;
  // The replay state already holds its own blend, so alpha plays no part in it. In live play the
  // older state decides: a player leaving the court is drawn to the end of that tick's blend, and
  // one coming on appears a tick later.
  if (get_replay_mode() && timeline_) {
    current_ = timeline_->sample(get_replay_time());
  } else if (previous_.on_field) {
    tViewState::interpolate(current_, previous_, latest_, alpha);
  } else {
    // Off the court nothing of him is drawn: his pose is left as it was.
    current_.on_field = false;
    current_.marker = previous_.marker;
    current_.condition = (1.0f - alpha) * previous_.condition + alpha * latest_.condition;
  }
  // A player off the court has his body, shadow and ring out of the scene
  // graph, the ring also while he is not marked.
  Ogre::SceneNode* root = get_scene_manager()->getRootSceneNode();
  keep_in_graph(get_node(), root, current_.on_field);
  keep_in_graph(shadow_node_, root, current_.on_field);
  keep_in_graph(marker_node_, root, current_.on_field && current_.marker != 0);
  // The nodes' parents are marked for a full update first: each moved
  // child then skips OGRE's per-child update list, which allocates.
  root->needUpdate();
  get_debug_node()->needUpdate();
  get_node()->setVisible(current_.on_field, true);
  shadow_node_->setVisible(current_.on_field, true);

  if (current_.marker == 0) {
    marker_node_->setVisible(false);
  } else {
    marker_node_->setVisible(current_.on_field);
    // The material is looked up by name just when the number changes; marker 2 uses
    // "Materials/PlayerMarker/Marker2". Without the ring's mesh there is nothing to colour.
    if (current_.marker != shown_marker_ && marker_entity_) {
      marker_entity_->getSubEntity(0)->setMaterialName(
          "Materials/PlayerMarker/Marker" + std::to_string(current_.marker), Ogre::RGN_AUTODETECT);
      shown_marker_ = current_.marker;
    }
  }
  // Has to run before update_name_overlay(), so that the ring the label belongs to is already in
  // this frame's place.
  if (current_.on_field) place_body();

  debug_sphere_node_->setPosition(previous_ball_position_ * (1.0f - alpha) +
                                  latest_ball_position_ * alpha);
  debug_sphere_node_->setOrientation(
      nlerp_shortest(alpha, previous_ball_orientation_, latest_ball_orientation_));

  const Ogre::Vector3 p = player_->get_position();
  const float look = Ogre::Degree(player_->get_motion().get_look_angle()).valueRadians();
  look_node_->setPosition(p);
  // Turning about -Y makes the angle grow from +X towards +Z: a look angle of 0 points the bar
  // along +X, 90 along +Z.
  look_node_->setOrientation(Ogre::Quaternion(Ogre::Radian(look), Ogre::Vector3::NEGATIVE_UNIT_Y));

  update_name_overlay();

  arrow_node_->setVisible(false);
  if (get_renderer()->show_debug_views()) {
    update_debug_text();
    // The children were updated at the top of this method, before these boxes were copied, so
    // place() is called again by hand to move them in the same frame.
    left_foot_->box = player_->get_left_foot_box();
    right_foot_->box = player_->get_right_foot_box();
    left_foot_->place();
    right_foot_->place();
    const IPlayerMotion& motion = player_->get_motion();
    // A foot box is red while its foot's event is set and green otherwise.
    if (left_foot_->get_entity())
      left_foot_->get_entity()->setMaterialName(
          motion.has_event(movement::LEFT_FOOT) ? "defaultRed" : "defaultGreen");
    if (right_foot_->get_entity())
      right_foot_->get_entity()->setMaterialName(
          motion.has_event(movement::RIGHT_FOOT) ? "defaultRed" : "defaultGreen");
  } else {
    debug_text_->enabled = false;
    debug_text_->get_overlay()->hide();
  }
}

// Writes current_ to the skeleton and the node. Call it after keep_in_graph() has put the node
// back, with body_ built. The skeleton is reset first, so nothing of the last frame's pose is left
// in the bones.
void Ogre3DPlayerView::place_body() {
  Ogre::SkeletonInstance* skeleton = body_entity_->getSkeleton();
  qomgal::tTransform root;
  qomgal::reset_skeleton(*skeleton);
  qomgal::apply_pose_split_root(current_.pose, *skeleton, root);
  // The node stands on the floor and takes the heading; height and tilt
  // stay with the root bone.
  const Ogre::Vector3 floor(root.position.x, 0.0f, root.position.z);
  const Ogre::Quaternion heading(root.orientation.getYaw(true), Ogre::Vector3::UNIT_Y);
  Ogre::SceneNode* node = get_node();
  node->setPosition(floor);
  node->setOrientation(heading);
  // The bones' derived positions are stale until this runs, and the hips are read from them next.
  skeleton->_updateTransforms();
  Ogre::SceneNode* body_node = body_->get_scene_node();
  // The hips in world coordinates: scaled, turned by the heading and moved to the node. With the
  // node at (3, 0, 5), no turn, scale 1 and hips at (0.1, 0.9, 0) this is (3.1, 0.9, 5). Shadow
  // and ring take x and z from it and lie just above the floor, so they stay under the body even
  // when the pose carries it away from the node.
  const Ogre::Vector3 hips =
      node->_getDerivedPosition() +
      heading * (body_node->getScale() * skeleton->getBone(hips_handle_)->_getDerivedPosition());
  shadow_node_->setPosition(hips.x, 0.025f, hips.z);
  marker_node_->setPosition(hips.x, 0.025f, hips.z);
}

void Ogre3DPlayerView::update_name_overlay() {
  if (!name_overlay_) return;
  BasicGame* game = get_renderer()->get_game();
  MatchModel* match = game ? game->get_match_model() : nullptr;
  // The label shows for a marked player on the court while a match is running, except in the state
  // MS_7MTHROW. Without a game or a match it stays hidden.
  const bool show = current_.marker != 0 && current_.on_field && match &&
                    match->get_current_state_id() != MS_7MTHROW;
  if (show != name_overlay_->enabled) {
    name_overlay_->enabled = show;
    name_overlay_->set_visible(show);
  }
  // Runs for a hidden label too, so its position and condition are current when it is shown again.
  name_overlay_->update();
  name_overlay_->set_condition(current_.condition);
}

std::string Ogre3DPlayerView::build_debug_text() const {
  std::ostringstream out;
  BasicGame* game = get_renderer()->get_game();
  MatchModel* match = game ? game->get_match_model() : nullptr;
  // Without a team or a match the first line stays empty, so the lines below keep their place. The
  // zone is -1 when the game has no match or the match has no field.
  if (player_->get_team() && player_->get_match()) {
    out << "#" << player_->get_instance_id() << " " << player_->get_entry().get_short_name()
        << " ZONE="
        << (match && match->get_field()
                ? match->get_field()->find_zone(player_->get_position_2d(),
                                                player_->get_team()->get_play_direction())
                : -1);
  }
  out << "\n";
  out << "POS=" << player_->get_position_2d() << " "
      << "LA=" << look_at_interest_name(const_cast<PlayerModel*>(player_)->get_look_at().get_kind())
      << " "
      << "STA=" << player_->get_stamina() / stamina_rating(*player_) << "\n";
  // Writes "+BALL " when the condition holds and "-BALL " when it does not.
  const auto flag = [&out](bool on, const char* label) { out << (on ? "+" : "-") << label; };
  flag(player_->holds_ball(), "BALL ");
  flag(player_->is_colliding(), "COL ");
  flag(player_->is_controllable(), "CTRLABLE ");
  flag(player_->is_controllable() && player_->is_agent_enabled(), "HCTRLABLE ");
  flag(player_->is_human_controlled(), "CTRBYHUM ");
  flag(player_->is_separation_fixed(), "NOPvPCOLR ");
  out << "\n";
  const IPlayerAgent& agent = player_->get_agent();
  out << "ACTG=" << agent_goal_name(agent.get_current_goal_id())
      << " NXTG=" << agent_goal_name(agent.get_next_goal_id()) << "\n";
  out << "ACTA" << action_name(player_->get_current_action_id())
      << " NXTA=" << action_name(player_->get_next_action_id()) << "\n";
  // There may be no machine, and the casts give null for a missing task or one of another kind;
  // the last line is then left out.
  if (MovementMachine* machine = player_->get_movement_machine()) {
    movement::MovementTask* task = machine->get_current_task();
    if (auto* move = dynamic_cast<movement::MTMoveTo*>(task))
      out << "MOVETO " << move->get_target().position;
    else if (auto* orient = dynamic_cast<movement::MTMoveToAndOrient*>(task))
      out << "MOVETO-ORIENT " << orient->get_inner_task().get_target().position;
  }
  return out.str();
}

// The text is built anew for each debug frame but handed to the overlay just when it differs from
// the last one, which spares laying out the same text again. The overlay itself is updated in
// either case, as the player moves under an unchanged text.
void Ogre3DPlayerView::update_debug_text() {
  const std::string text = build_debug_text();
  if (text != debug_text_cache_) {
    debug_text_->set_text(text);
    debug_text_cache_ = text;
  }
  debug_text_->enabled = !text.empty() && get_renderer()->show_debug_views();
  debug_text_->update();
}

// Ties PlayerModel to this view class. The lambda captures nothing, so the space can keep it after
// this call returns.
void register_player_views(MVCRendererOgre3D& space) {
  space.register_creator<PlayerModel>(
      [](const tOgre3DBaseViewParams& p) -> View* { return new Ogre3DPlayerView(p); });
}

}  // namespace ov
