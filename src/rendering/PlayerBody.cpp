/*
 * Builds a player's 3D body from a description and takes it apart again. make_body_recipe turns
 * the description into plain names, offsets and scales without touching the scene; create_body
 * then loads the meshes, hangs head, eyes and hair on bones, and gives the body its own material
 * clones. The mapping file links part names to sub-entity numbers and decides which parts are
 * seen. What was made is collected in a tParts, which passes to a PlayerBodyImplementation whose
 * destructor destroys it. The head mesh is shared between bodies, so each body adds a pose
 * animation of its own to it.
 */
#include "rendering/PlayerBody.h"

#include "rendering/Ogre3DBaseView.h"

#include <qapf/LogStream.h>

#include "protofileformats.pb.h"
#include "rendering/RenderingPch.h"

#include <OgreTagPoint.h>

#include <sstream>

namespace ov {

// The order must match the list of pads in make_body_recipe, because create_body uses one number
// for both. The names are also the keys looked up in the mapping file.
const char* const tPlayerBodyRecipe::PAD_NAMES[PAD_COUNT] = {
    "schoner_elbow_left", "schoner_elbow_right", "schoner_hand_left",
    "schoner_hand_right", "schoner_knee_left",   "schoner_knee_right"};

namespace {

using Definition = proto::TeamDefinition_PlayerDefinition;

const char* const PLAYER_GROUP = "player";

// Text that does not parse as a vector gives zero rather than an error, here and in parse_vector2.
Ogre::Vector3 parse_vector3(const std::string& text) {
  return Ogre::StringConverter::parseVector3(text, Ogre::Vector3::ZERO);
}

Ogre::Vector2 parse_vector2(const std::string& text) {
  return Ogre::StringConverter::parseVector2(text, Ogre::Vector2::ZERO);
}

// Null when the material is null or has no technique or pass; the callers check for it, so a
// failed clone can be passed through the helpers below.
Ogre::Pass* first_pass(const Ogre::MaterialPtr& material) {
  if (!material || material->getNumTechniques() == 0) return nullptr;
  Ogre::Technique* technique = material->getTechnique(0);
  return technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
}

void set_unit_texture(const Ogre::MaterialPtr& material, const std::string& unit,
                      const std::string& texture) {
  Ogre::Pass* pass = first_pass(material);
  // Without a name the material keeps its own texture.
  if (!pass || texture.empty()) return;
  // Units are found by the name the material script gives them; a material without that unit is
  // left unchanged.
  if (Ogre::TextureUnitState* state = pass->getTextureUnitState(unit))
    state->setTextureName(texture);
}

// A named constant of a program the pass runs; a pass without that program
// or a program without that uniform is left alone.
void set_constant(const Ogre::MaterialPtr& material, bool vertex, const std::string& name,
                  const Ogre::Vector3& value) {
  Ogre::Pass* pass = first_pass(material);
  if (!pass) return;
  if (vertex ? !pass->hasVertexProgram() : !pass->hasFragmentProgram()) return;
  const Ogre::GpuProgramParametersSharedPtr& parameters =
      vertex ? pass->getVertexProgramParameters() : pass->getFragmentProgramParameters();
  // Setting a constant the program does not have would throw, so its definition is looked up
  // first.
  if (parameters->_findNamedConstantDefinition(name)) parameters->setNamedConstant(name, value);
}

// The copy gets a unique name, so textures and constants can be set on it without changing other
// players. The player group is tried first, then the other groups. A missing material gives a null
// pointer, which create_body carries along and tests before each use.
Ogre::MaterialPtr clone_material(const std::string& name) {
  Ogre::MaterialPtr base = Ogre::MaterialManager::getSingleton().getByName(name, PLAYER_GROUP);
  if (!base) base = Ogre::MaterialManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
  if (!base) {
    g_log << "Player material " << name << " does not exist" << qapf::logging::warn;
    return Ogre::MaterialPtr();
  }
  return base->clone(make_unique_name(name + "#"));
}

}  // namespace

tPlayerBodyRecipe make_body_recipe(const tPlayerBodyDescription& description) {
  static const tVisualDefinition defaults;
  // Without team data for the player, the message's default field values stand in, so the code
  // below needs no null checks.
  const tVisualDefinition& v = description.visual ? *description.visual : defaults;
  const bool keeper = description.keeper;
  tPlayerBodyRecipe r;
  r.body_mesh = keeper ? "goalkeeper_body.mesh" : "player_body.mesh";
  r.body_scale = v.body_scale();
  r.skin_texture = v.body_texture();
  r.eye_texture = "eyes.png";
  r.eye_offset = parse_vector3(v.eye_offset());
  // A scroll of 0.5 moves the picture by half its size, so the four combinations pick the four
  // quarters of the one eye texture; any colour without a case takes the (0.5, 0.5) quarter.
  switch (v.eye_color()) {
    case Definition::EC_BLUE:
      r.eye_scroll = Ogre::Vector2(0.0f, 0.5f);
      break;
    case Definition::EC_GREEN:
      r.eye_scroll = Ogre::Vector2(0.0f, 0.0f);
      break;
    case Definition::EC_BROWN:
      r.eye_scroll = Ogre::Vector2(0.5f, 0.0f);
      break;
    default:
      r.eye_scroll = Ogre::Vector2(0.5f, 0.5f);
      break;
  }
  // The beard texture is divided into halves in the same way, but its offset goes to the head
  // material's vertex program, not to a texture scroll.
  switch (v.beard()) {
    case Definition::BK_FULL:
      r.beard_offset = Ogre::Vector3(0.5f, 0.5f, 0.0f);
      break;
    case Definition::BK_NICE:
      r.beard_offset = Ogre::Vector3(0.0f, 0.5f, 0.0f);
      break;
    case Definition::BK_CHIN:
      r.beard_offset = Ogre::Vector3(0.5f, 0.0f, 0.0f);
      break;
    default:
      r.beard_offset = Ogre::Vector3::ZERO;
      break;
  }
  // A beard kind without a case above still shows beard.png, at offset zero; only BK_NONE gets the
  // transparent picture.
  r.beard_texture = v.beard() != Definition::BK_NONE ? "beard.png" : "transparent.png";
  r.hair_mesh = v.hairstyle_mesh();
  r.hair_texture = v.hairstyle_texture();
  r.hair_offset = parse_vector3(v.hairstyle_offset());
  r.hair_scale = parse_vector3(v.hairstyle_scale());
  r.face_texture = v.face_texture();
  r.head_offset = parse_vector3(v.head_offset());
  r.head_mesh = "player_head.mesh";
  r.head_scale = v.head_scale();
  // A keeper uses "H" even in an away match. For team code "ger", a field player away gets
  // "trikot_ger_G.png" and "TeamNumbersger_G.png", a keeper "trikot_ger_H_goal.png" and
  // "TeamNumbersger_H.png".
  const std::string letter = description.home_shirt || keeper ? "H" : "G";
  const std::string suffix = keeper ? "_goal" : "";
  r.shirt_texture = "trikot_" + description.team_code + "_" + letter + suffix + ".png";
  r.number_texture = "TeamNumbers" + description.team_code + "_" + letter + ".png";
  r.map_file = keeper ? "keeper_map.ini" : "player_map.ini";
  r.shirt_material = keeper ? "player/trikot_texture_goal" : "player/trikot_texture";
  r.normal_texture = "normal_trikot" + suffix + ".png";
  // In the order of PAD_NAMES.
  r.pads = {v.left_elbow_schoner(), v.right_elbow_schoner(), v.left_hand_schoner(),
            v.right_hand_schoner(), v.left_knee_schoner(),   v.right_knee_schoner()};
  r.identity_scroll = parse_vector2(v.identity_scroll());
  switch (v.schoner_color()) {
    case Definition::SC_RED:
      r.pads_scroll = Ogre::Vector2(0.5f, 0.0f);
      break;
    case Definition::SC_BLUE:
      r.pads_scroll = Ogre::Vector2(0.0f, 0.5f);
      break;
    case Definition::SC_YELLOW:
      r.pads_scroll = Ogre::Vector2(0.5f, 0.5f);
      break;
    default:
      r.pads_scroll = Ogre::Vector2::ZERO;
      break;
  }
  return r;
}

// Reads lines such as "trikot=2" into name and number; tab and colon separate as well. Only
// settings that stand before any section count. A value that is no number becomes 0, and the last
// of several equal names wins.
std::map<std::string, int> read_body_map(const std::shared_ptr<Ogre::DataStream>& stream) {
  std::map<std::string, int> map;
  Ogre::ConfigFile file;
  file.load(stream, "\t:=", true);
  for (const auto& [name, value] : file.getSettings(Ogre::BLANKSTRING))
    map[name] = Ogre::StringConverter::parseInt(value, 0);
  return map;
}

// Takes over everything in parts. The rim list leaves out materials that could not be cloned, so
// set_rim_colour need not test for null.
PlayerBodyImplementation::PlayerBodyImplementation(tParts parts) : parts_(std::move(parts)) {
  for (const Ogre::MaterialPtr& m : {parts_.skin, parts_.shirt, parts_.head_material})
    if (m) rim_list_.push_back(m);
}

// Works from the outermost pieces inwards: eyes and hair come off the head, then the head off the
// body, so that no bone still refers to a destroyed entity. The scene manager must still exist at
// this point.
PlayerBodyImplementation::~PlayerBodyImplementation() {
  Ogre::SceneManager* scene = parts_.scene;
  if (parts_.head) parts_.head->detachAllObjectsFromBone();
  for (Ogre::Entity* e : parts_.attachments) scene->destroyEntity(e);
  if (parts_.body) parts_.body->detachAllObjectsFromBone();
  if (parts_.head) scene->destroyEntity(parts_.head);
  if (parts_.node) {
    parts_.node->detachAllObjects();
    if (parts_.node->getParentSceneNode())
      parts_.node->getParentSceneNode()->removeChild(parts_.node);
    scene->destroySceneNode(parts_.node);
  }
  if (parts_.body) scene->destroyEntity(parts_.body);
  // The head mesh is shared: its pose animation goes with the body.
  if (parts_.head_mesh && parts_.head_mesh->hasAnimation(parts_.pose_animation))
    parts_.head_mesh->removeAnimation(parts_.pose_animation);
  // Lets go of the list's own references first, so that they do not keep the clones alive after
  // the manager drops them.
  rim_list_.clear();
  for (Ogre::MaterialPtr& m : parts_.clones)
    if (m) Ogre::MaterialManager::getSingleton().remove(m);
}

void PlayerBodyImplementation::set_rim_colour(const Ogre::Vector3& colour) {
  // Reaches skin, shirt and head only; a material whose fragment program has no "RimColor" stays
  // as it is.
  for (const Ogre::MaterialPtr& m : rim_list_) set_constant(m, false, "RimColor", colour);
}

void PlayerBodyImplementation::look_at(const Ogre::Vector3& point) {
  Ogre::SkeletonInstance* body = parts_.body->getSkeleton();
  Ogre::SkeletonInstance* head = parts_.head->getSkeleton();
  // If a skeleton or one of the bones is missing, the eyes keep their present orientation.
  if (!body || !head || !body->hasBone("Neck") || !head->hasBone("eye_left") ||
      !head->hasBone("eye_right"))
    return;
  const Ogre::Vector3 eye = body->getBone("Neck")->_getDerivedPosition() +
                            head->getBone("eye_left")->_getDerivedPosition() +
                            parts_.node->_getDerivedPosition();
  const Ogre::Vector3 z = (eye - point).normalisedCopy();
  const Ogre::Vector3 x = Ogre::Vector3::UNIT_Y.crossProduct(z);
  const Ogre::Vector3 y = x.crossProduct(z);
  const Ogre::Quaternion q(x, y, z);
  // Both eyes get the one orientation, worked out from the left eye. It lasts because create_body
  // put the bones under manual control.
  head->getBone("eye_left")->setOrientation(q);
  head->getBone("eye_right")->setOrientation(q);
}

// The position is in the body's own space, without the scene node's place or scale. Zero also
// stands for a missing skeleton or "ball" bone.
Ogre::Vector3 PlayerBodyImplementation::get_ball_position() {
  Ogre::SkeletonInstance* skeleton = parts_.body->getSkeleton();
  if (!skeleton || !skeleton->hasBone("ball")) return Ogre::Vector3::ZERO;
  return skeleton->getBone("ball")->_getDerivedPosition();
}

// Finds out whether a texture exists by loading it. The fallback name is returned as it is,
// without a test load.
std::string PlayerBodyFactory::load_texture(const std::string& name, const std::string& fallback,
                                            const char* message) {
  try {
    Ogre::TextureManager::getSingleton().load(name, Ogre::RGN_AUTODETECT);
    return name;
  } catch (const Ogre::Exception&) {
    g_log << message << name << " is not aviable." << qapf::logging::warn;
    return fallback;
  }
}

// Each call overwrites the factory's map, meshes, pose animation name and pose key, so these
// members describe the latest body. A missing mapping file or body mesh is not caught here and
// ends the call with OGRE's exception.
std::unique_ptr<PlayerBodyImplementation> PlayerBodyFactory::create_body(
    const tPlayerBodyDescription& description) {
  tPlayerBodyRecipe r = make_body_recipe(description);
  // Only a keeper's shirt is tested and replaced; a field player's shirt name goes on unchecked.
  // The random number is drawn even when the keeper's own shirt exists, because it is part of the
  // argument.
  if (description.keeper)
    r.shirt_texture = load_texture(
        r.shirt_texture,
        Ogre::Math::UnitRandom() < 0.5f ? "trikot_ger_H_goal.png" : "trikot_fra_H_goal.png",
        "Seams like the file ");
  r.number_texture = load_texture(r.number_texture, "transparent.png", "Seems like the file ");

  // The mapping file.
  map_ = read_body_map(
      Ogre::ResourceGroupManager::getSingleton().openResource(r.map_file, PLAYER_GROUP));

  // Meshes, with shadow buffers so that their data can be read back.
  auto& meshes = Ogre::MeshManager::getSingleton();
  body_mesh_ =
      meshes.load(r.body_mesh, Ogre::RGN_AUTODETECT, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                  Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
  head_mesh_ =
      meshes.load(r.head_mesh, Ogre::RGN_AUTODETECT, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                  Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
  if (verbose) {
    for (unsigned i = 0; i < head_mesh_->getNumSubMeshes(); ++i)
      g_log << "Player-Head sub entity #" << i << " is "
            << head_mesh_->getSubMesh(static_cast<unsigned short>(i))->getMaterialName()
            << qapf::logging::info;
    for (const auto& [name, index] : body_mesh_->getSubMeshNameMap())
      g_log << "Player-Body sub entity #" << index << " is " << name
            << " Material: " << body_mesh_->getSubMesh(index)->getMaterialName()
            << qapf::logging::info;
  }
  // Must come before the entity is created, since the entity takes its skeleton from the mesh at
  // that moment.
  if (body_mesh_->getSkeletonName() != "player.skeleton")
    body_mesh_->setSkeletonName("player.skeleton");
  // Loading the same head mesh again gives the same object, so a fixed name would make players
  // share one set of facial poses.
  pose_animation_ = make_unique_name("head_poses");
  Ogre::VertexAnimationTrack* pose_track = nullptr;
  if (!head_mesh_->hasAnimation(pose_animation_)) {
    Ogre::Animation* animation = head_mesh_->createAnimation(pose_animation_, 0.0f);
    // Track 0 animates the mesh's shared vertex data; the sub-meshes' own data would be counted
    // from 1.
    pose_track = animation->createVertexTrack(0, Ogre::VAT_POSE);
  } else {
    pose_track = head_mesh_->getAnimation(pose_animation_)->getVertexTrack(0);
  }

  PlayerBodyImplementation::tParts parts;
  parts.scene = scene_;
  parts.head_mesh = head_mesh_;
  parts.pose_animation = pose_animation_;
  parts.body = scene_->createEntity(make_unique_name("player_body"), body_mesh_);
  // Everything starts hidden. The mapping file switches its parts on further down, and the pads
  // are then set one by one.
  for (unsigned i = 0; i < parts.body->getNumSubEntities(); ++i)
    parts.body->getSubEntity(i)->setVisible(false);
  parts.head = scene_->createEntity(make_unique_name("player_head"), head_mesh_);
  for (Ogre::Entity* e : {parts.body, parts.head}) {
    // A manually controlled bone is not put back to its binding pose by animation updates, so
    // orientations set from outside, as in look_at, stay.
    if (Ogre::SkeletonInstance* skeleton = e->getSkeleton())
      for (unsigned short i = 0; i < skeleton->getNumBones(); ++i)
        skeleton->getBone(i)->setManuallyControlled(true);
  }
  if (parts.head->getSkeleton()) parts.head->getSkeleton()->_updateTransforms();

  // The head on the neck, the eyes and the hair on the head.
  parts.node = scene_->createSceneNode(make_unique_name("player_body_node"));
  parts.node->attachObject(parts.body);
  Ogre::TagPoint* neck = parts.body->attachObjectToBone("Neck", parts.head);
  neck->setScale(Ogre::Vector3(r.head_scale));
  neck->setPosition(r.head_offset);
  // One clone serves both eyes, so a single scroll colours the pair.
  Ogre::MaterialPtr eye_material = clone_material("eye/base");
  if (Ogre::Pass* pass = first_pass(eye_material))
    if (pass->getNumTextureUnitStates() > 0)
      pass->getTextureUnitState(0)->setTextureScroll(r.eye_scroll.x, r.eye_scroll.y);
  parts.clones.push_back(eye_material);
  for (int side = 0; side < 2; ++side) {
    Ogre::Entity* eye = scene_->createEntity(make_unique_name("player_eye"), "player_eye.mesh",
                                             Ogre::RGN_AUTODETECT);
    if (eye_material) eye->setMaterial(eye_material);
    Ogre::TagPoint* tag = parts.head->attachObjectToBone(side == 0 ? "eye_left" : "eye_right", eye);
    // The offset describes the right eye and is mirrored in x for the left: (0.03, 0.01, 0.02)
    // becomes (-0.03, 0.01, 0.02).
    tag->setPosition(side == 0 ? Ogre::Vector3(-r.eye_offset.x, r.eye_offset.y, r.eye_offset.z)
                               : r.eye_offset);
    parts.attachments.push_back(eye);
  }
  // The hair mesh is named by the team data: a missing one is logged and
  // the player goes without.
  Ogre::Entity* hair = nullptr;
  // An empty mesh name means no hair, and no loading is tried.
  if (!r.hair_mesh.empty()) {
    try {
      hair =
          scene_->createEntity(make_unique_name("player_hair"), r.hair_mesh, Ogre::RGN_AUTODETECT);
    } catch (const Ogre::Exception& e) {
      g_log << "The hair mesh " << r.hair_mesh << " cannot be loaded: " << e.getDescription()
            << qapf::logging::warn;
    }
  }
  if (hair) {
    Ogre::TagPoint* tag = parts.head->attachObjectToBone("hair", hair);
    tag->setPosition(r.hair_offset);
    tag->setScale(r.hair_scale);
    Ogre::MaterialPtr hair_material = clone_material("player/base_hair");
    set_unit_texture(hair_material, "albedo", r.hair_texture);
    if (hair_material) hair->setMaterial(hair_material);
    parts.clones.push_back(hair_material);
    parts.attachments.push_back(hair);
  } else if (verbose) {
    g_log << "Spieler hat keine Frisur..." << qapf::logging::warn;
  }
  // The entity took its states before the skeleton was shared out; make
  // sure the pose animation has one.
  if (!parts.head->getAllAnimationStates() ||
      !parts.head->getAllAnimationStates()->hasAnimationState(pose_animation_))
    parts.head->refreshAvailableAnimationState();
  if (parts.head->getAllAnimationStates() &&
      !parts.head->getAllAnimationStates()->hasAnimationState(pose_animation_))
    parts.head->getAllAnimationStates()->createAnimationState(pose_animation_, 0.0f, 0.0f);
  Ogre::AnimationState* poses = parts.head->getAnimationState(pose_animation_);
  // The animation has no length and its one key frame lies at time 0, so the state rests there; it
  // must be enabled for the poses to show.
  poses->setTimePosition(0.0f);
  poses->setEnabled(true);

  // Material clones of this body.
  Ogre::MaterialPtr socks = clone_material("player/socks_texture");
  Ogre::MaterialPtr shoes = clone_material("player/shoe_texture");
  parts.head_material = clone_material("head/base");
  parts.skin = clone_material("player/skinn_texture");
  parts.shirt = clone_material(r.shirt_material);
  // Listed even when null, so that the destructor has them all in one place and does the testing.
  for (const Ogre::MaterialPtr& m : {socks, shoes, parts.head_material, parts.skin, parts.shirt})
    parts.clones.push_back(m);
  set_unit_texture(parts.shirt, "albedo", r.shirt_texture);
  set_unit_texture(parts.shirt, "bump", r.normal_texture);
  set_unit_texture(parts.shirt, "identity", r.number_texture);
  // The scroll counts cells of a quarter of the width and an eighth of the height: (3, 5) becomes
  // (0.75, 0.625).
  const Ogre::Vector3 identity(r.identity_scroll.x * 0.25f, r.identity_scroll.y * 0.125f, 0.0f);
  set_constant(parts.shirt, true, "IdentityOffset", identity);
  g_log << "Identity Off: " << identity << qapf::logging::info;
  set_unit_texture(parts.head_material, "albedo", r.face_texture);
  set_unit_texture(parts.head_material, "identity", r.beard_texture);
  set_constant(parts.head_material, true, "IdentityOffset", r.beard_offset);
  set_unit_texture(parts.skin, "albedo", r.skin_texture);

  if (parts.head_material) parts.head->setMaterial(parts.head_material);
  const auto index_of = [this](const char* name) {
    const auto it = map_.find(name);
    return it == map_.end() ? 0 : it->second;
  };
  const auto assign = [&](const char* key, const Ogre::MaterialPtr& m, const char* what) {
    // An OGRE exception on one part is logged, and the other parts still get their materials.
    try {
      if (m) parts.body->getSubEntity(static_cast<unsigned>(index_of(key)))->setMaterial(m);
    } catch (const Ogre::Exception& e) {
      g_log << "Exception while building body (setting " << what << " mat): " << e.getDescription()
            << qapf::logging::warn;
    }
  };
  assign("trikot", parts.shirt, "trikot");
  assign("body", parts.skin, "body");
  assign("shoes", shoes, "shoes");
  // index_of answers 0 for an unknown name, so without this test a map that has no socks would put
  // the sock material on sub-entity 0.
  if (map_.count("socks")) assign("socks", socks, "socks");
  // The mapping file decides what is seen: a sub-entity it does not list stays hidden, and numbers
  // outside the entity's range are passed over.
  for (const auto& [name, index] : map_)
    if (index >= 0 && static_cast<unsigned>(index) < parts.body->getNumSubEntities())
      parts.body->getSubEntity(static_cast<unsigned>(index))->setVisible(true);
  parts.node->setScale(Ogre::Vector3(r.body_scale));
  if (verbose) g_log << "Body Scale: " << r.body_scale << qapf::logging::info;

  // The facial poses the definition names.
  pose_key_ = pose_track->getNumKeyFrames() > 0 ? pose_track->getVertexPoseKeyFrame(0)
                                                : pose_track->createVertexPoseKeyFrame(0.0f);
  // Each pose is entered with influence 0, so that the loop below only has to change the influence
  // under the pose's own number.
  pose_key_->removeAllPoseReferences();
  const Ogre::PoseList& pose_list = head_mesh_->getPoseList();
  for (unsigned short i = 0; i < pose_list.size(); ++i) pose_key_->addPoseReference(i, 0.0f);
  if (description.visual) {
    const auto& blend = description.visual->blend_poses();
    // A different count is only reported. The poses are matched by name, so those found on both
    // sides still take effect and the rest stay at 0.
    if (static_cast<std::size_t>(blend.size()) != pose_list.size())
      g_log << "Mesh has " << pose_list.size() << " poses but there are " << blend.size()
            << " poses defined in db." << qapf::logging::warn;
    for (const auto& pose : blend)
      for (unsigned short i = 0; i < pose_list.size(); ++i)
        if (pose_list[i]->getName() == pose.name()) pose_key_->updatePoseReference(i, pose.value());
  }
  // Tells entities made from the shared head mesh that its data has changed.
  head_mesh_->_dirtyState();

  // Pads of a field player, each body with its own clone and colour.
  if (!description.keeper) {
    Ogre::MaterialPtr pads = clone_material("player/schoner_base");
    if (Ogre::Pass* pass = first_pass(pads))
      if (pass->getNumTextureUnitStates() > 0)
        pass->getTextureUnitState(0)->setTextureScroll(r.pads_scroll.x, r.pads_scroll.y);
    parts.clones.push_back(pads);
    // Must follow the loop that shows the mapped parts, because it hides again the pads this
    // player does not wear.
    for (int pad = 0; pad < tPlayerBodyRecipe::PAD_COUNT; ++pad) {
      const unsigned index = static_cast<unsigned>(index_of(tPlayerBodyRecipe::PAD_NAMES[pad]));
      if (index >= parts.body->getNumSubEntities()) continue;
      Ogre::SubEntity* sub = parts.body->getSubEntity(index);
      sub->setVisible(r.pads[static_cast<std::size_t>(pad)]);
      if (r.pads[static_cast<std::size_t>(pad)] && pads) sub->setMaterial(pads);
    }
  }
  // From here on the returned body owns the entities, the node and the clones, and its destructor
  // removes them.
  return std::make_unique<PlayerBodyImplementation>(std::move(parts));
}

}  // namespace ov
