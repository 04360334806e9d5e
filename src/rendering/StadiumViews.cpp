/*
 * Builds the arena's scene objects and the crowd's sound on a shared base view, which loads the
 * stand block positions from the stadium skeleton. Creation runs base first: the resource groups
 * are initialised and the block positions read, then the stadium view places its fans at them and
 * the atmosphere view passes them to the crowd sound. A file-wide counter ties the views together,
 * so each create_resources needs exactly one matching destroy_resources, or the groups' contents
 * are unloaded too early or not at all. Later updates reach the boards and the crowd sound only if
 * they were created.
 */
#include "rendering/StadiumViews.h"

#include "player/FansModel.h"
#include "player/StadiumModel.h"
#include "rendering/AdvertisingBoards.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/MatchViews.h"
#include "rendering/PostEffects.h"
#include "sound/CrowdAtmosphere.h"
#include "sound/SoundManager.h"

#include <qapf/LogStream.h>

#include "rendering/RenderingPch.h"

#include <algorithm>

namespace ov {

namespace {

const char* const STADIUM_GROUP = "stadium_big";
const char* const FAN_GROUP = "fan";
const char* const FLOOR_SUB_MESH = "Stadion_meshes|field_mesh|field_mesh";
constexpr float FAN_LIFT = 0.864f;
constexpr float FAN_SCALE = 0.096f;
constexpr int MAX_FAN_ROWS = 15;

int g_stadium_views = 0;

}  // namespace

const char* const StadiumBaseView::BLOCK_NAMES[BLOCK_COUNT] = {
    "top_left",       "top_right",    "down_left",      "down_right",
    "left_small_up",  "left_big_up",  "left_big_down",  "left_small_down",
    "right_small_up", "right_big_up", "right_big_down", "right_small_down"};

void StadiumBaseView::acquire_groups() {
  // The test sees the count before the increment: the first view goes from 0 to 1 and carries on,
  // a second goes from 1 to 2 and returns. A group that is still initialised from an earlier arena
  // is skipped below.
  if (g_stadium_views++ > 0) return;
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  for (const char* group : {STADIUM_GROUP, FAN_GROUP})
    if (groups.resourceGroupExists(group) && !groups.isResourceGroupInitialised(group))
      groups.initialiseResourceGroup(group);
}

void StadiumBaseView::release_groups() {
  // With two views the first release goes from 2 to 1 and returns; the second reaches 0 and
  // unloads. Only unreferenced resources go, so a view must drop its entities before it calls
  // this.
  if (--g_stadium_views > 0) return;
  // What the arena loaded is let go; the groups stay declared, so the next
  // match's arena reads its scripts from memory.
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  for (const char* group : {STADIUM_GROUP, FAN_GROUP})
    if (groups.resourceGroupExists(group)) groups.unloadUnreferencedResourcesInGroup(group);
}

void StadiumBaseView::create_resources() {
  Ogre3DBaseView::create_resources();
  acquire_groups();
  block_names_.clear();
  block_positions_.clear();
  for (int i = 0; i < BLOCK_COUNT; ++i) block_names_[i] = BLOCK_NAMES[i];
  // Either a failed load or one missing bone ends up in the handler, which replaces a partly
  // filled list with twelve zero vectors. The list therefore has BLOCK_COUNT entries either way,
  // and StadiumAtmosphereView indexes it without a size check.
  try {
    Ogre::SkeletonPtr skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(
        Ogre::SkeletonManager::getSingleton().load("stadium_big.skeleton", STADIUM_GROUP));
    for (int i = 0; i < BLOCK_COUNT; ++i)
      block_positions_.push_back(skeleton->getBone(BLOCK_NAMES[i])->_getDerivedPosition());
  } catch (const Ogre::Exception& e) {
    g_log << "stadium: no stand blocks: " << e.getDescription() << qapf::logging::error;
    block_positions_.assign(BLOCK_COUNT, Ogre::Vector3::ZERO);
  }
}

void StadiumBaseView::destroy_resources() {
  release_groups();
  Ogre3DBaseView::destroy_resources();
}

// The rows follow the order of BLOCK_NAMES. In the first four blocks seats run along x and rows
// climb along y and z; in the other eight, seats run along z and rows climb along y and x. The row
// step points away from the facing, so higher rows lie further back: the first block steps +1.2 in
// z and faces -z.
const Ogre3DStadiumView::tBlockLayout Ogre3DStadiumView::BLOCK_LAYOUT[BLOCK_COUNT] = {
    {{-0.7f, 0.5f, 1.2f}, 10, Ogre::Vector3::NEGATIVE_UNIT_Z},
    {{-0.7f, 0.5f, 1.2f}, 10, Ogre::Vector3::NEGATIVE_UNIT_Z},
    {{0.7f, 0.5f, -1.2f}, 10, Ogre::Vector3::UNIT_Z},
    {{0.7f, 0.5f, -1.2f}, 10, Ogre::Vector3::UNIT_Z},
    {{1.2f, 0.5f, 0.7f}, 10, Ogre::Vector3::NEGATIVE_UNIT_X},
    {{1.2f, 0.5f, 0.7f}, 12, Ogre::Vector3::NEGATIVE_UNIT_X},
    {{1.2f, 0.5f, 0.7f}, 12, Ogre::Vector3::NEGATIVE_UNIT_X},
    {{1.2f, 0.5f, 0.7f}, 10, Ogre::Vector3::NEGATIVE_UNIT_X},
    {{-1.2f, 0.5f, 0.7f}, 10, Ogre::Vector3::UNIT_X},
    {{-1.2f, 0.5f, 0.7f}, 12, Ogre::Vector3::UNIT_X},
    {{-1.2f, 0.5f, 0.7f}, 12, Ogre::Vector3::UNIT_X},
    {{-1.2f, 0.5f, 0.7f}, 10, Ogre::Vector3::UNIT_X}};

Ogre3DStadiumView::Ogre3DStadiumView(const tOgre3DBaseViewParams& params,
                                     const tArenaSettings& settings)
    : StadiumBaseView(params), settings_(settings) {}

Ogre3DStadiumView::~Ogre3DStadiumView() = default;

unsigned Ogre3DStadiumView::mirror_size(float detail) {
  // Limits belong to the larger size: a detail of 0.5 is not below 0.5 but is below 0.75, so it
  // gives 512.
  const float d = std::clamp(detail, 0.0f, 1.0f);
  return d < 0.25f ? 128 : d < 0.5f ? 256 : d < 0.75f ? 512 : 1024;
}

std::string Ogre3DStadiumView::field_material_name() const {
  auto* stadium = dynamic_cast<StadiumModel*>(get_model());
  // A model that is not a StadiumModel gets look 3, and other values are clamped, so the name ends
  // in a digit from 0 to 3.
  const int look = stadium ? std::clamp(stadium->get_field_look(), 0, 3) : 3;
  return "stadion_big/field_texture" + std::to_string(look);
}

std::vector<Ogre3DStadiumView::tFan> Ogre3DStadiumView::place_fans(
    const std::vector<Ogre::Vector3>& blocks, float fan_detail) {
  std::vector<tFan> fans;
  // The product is cut to a whole number: 0.75 * 15 = 11.25 gives 11 rows. With 0 rows the loops
  // below do not run, so the division by rows is never reached.
  const int rows = static_cast<int>(std::clamp(fan_detail, 0.0f, 1.0f) * MAX_FAN_ROWS);
  for (int k = 0; k < BLOCK_COUNT && k < static_cast<int>(blocks.size()); ++k) {
    const tBlockLayout& layout = BLOCK_LAYOUT[k];
    const Ogre::Vector3& f = layout.facing;
    // The three vectors are the fan's turned x, y and z axes, so its local +z ends up along the
    // facing. For a facing of -z the x axis becomes -x. The facing must be a horizontal unit
    // vector, or the axes would not form a rotation.
    const Ogre::Quaternion orientation(Ogre::Vector3::UNIT_Y.crossProduct(f), Ogre::Vector3::UNIT_Y,
                                       f);
    const bool side_block = f.z == 0.0f;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < layout.seats; ++j) {
        const float t = static_cast<float>(i) / static_cast<float>(rows);
        // p is the chance that a seat stays empty, and it grows towards the back. In row 0 it is
        // 0, so each seat is taken; in row 10 of 11, t is about 0.91 and p about 0.76, which
        // leaves roughly a quarter of the seats filled.
        const float p = 0.7f * t * t + 0.2f * t;
        const float u = Ogre::Math::UnitRandom();
        if (p > u) continue;
        // The shift is in seats, so with a seat step of 0.7 a fan moves at most 0.14 units along
        // the row.
        const float o = Ogre::Math::RangeRandom(-0.2f, 0.2f);
        const float fi = static_cast<float>(i);
        const float fj = static_cast<float>(j) + o;
        // The row index fills y and the axis that leads away from the court, the seat index the
        // remaining one; the product with the layout's step is taken per component.
        const Ogre::Vector3 cell =
            side_block ? Ogre::Vector3(fi, fi, fj) : Ogre::Vector3(fj, fi, fi);
        Ogre::Vector3 position = blocks[static_cast<std::size_t>(k)] + layout.step * cell;
        position.y -= FAN_LIFT;
        // Sizes vary by a tenth around FAN_SCALE, from 0.0864 to 0.1056.
        const float scale = FAN_SCALE * (0.9f + 0.2f * Ogre::Math::UnitRandom());
        const int material = std::min(static_cast<int>(Ogre::Math::RangeRandom(0.0f, 4.0f)), 4);
        fans.push_back({position, orientation, scale, material});
      }
  }
  return fans;
}

void Ogre3DStadiumView::create_resources() {
  StadiumBaseView::create_resources();
  // In dummy mode a ground view on the same model takes the arena's place. The stadium, fans,
  // mirror and boards stay null, which post_update and destroy_resources allow for.
  if (get_renderer()->get_dummy_mode()) {
    auto ground = qapf::SmartPtr<View>(new Ogre3DFreeGroundView(
        {get_input_manager(), get_renderer(), qapf::SmartPtr<qapf::GenericModel>(get_model())}));
    add_child(ground);
    ground->create_resources();
    return;
  }
  Ogre::SceneManager* scene = get_scene_manager();
  // This entity is only a pattern for the static geometry and is never attached to a node.
  Ogre::Entity* fan = scene->createEntity(make_unique_name("name"), "fan_male.mesh", FAN_GROUP);
  stadium_entity_ =
      scene->createEntity(make_unique_name("name"), "stadium_big.mesh", STADIUM_GROUP);

  boards_ = std::make_unique<AdvertisingBoards>(stadium_entity_);
  boards_->start_sequence("PLAYING");

  const Ogre::MeshPtr& mesh = stadium_entity_->getMesh();
  if (settings_.verbose)
    for (const auto& [name, index] : mesh->getSubMeshNameMap())
      g_log << "Stadium sub entity #" << index << " is " << name
            << " Material: " << stadium_entity_->getSubEntity(index)->getMaterialName()
            << qapf::logging::info;

  // The floor takes the match's colour first, so that the mirror clones it.
  const std::string field_material = field_material_name();
  std::vector<Ogre::SubEntity*> floors;
  Ogre::SubEntity* floor = nullptr;
  // OGRE throws for an unknown sub-mesh name. The empty handler leaves floor null, and the mirror
  // is then given an empty list of surfaces.
  try {
    floor = stadium_entity_->getSubEntity(FLOOR_SUB_MESH);
  } catch (const Ogre::Exception&) {
  }
  if (floor) {
    floor->setMaterialName(field_material, STADIUM_GROUP);
    floors.push_back(floor);
  } else {
    g_log << "stadium: the mesh has no floor sub-mesh " << FLOOR_SUB_MESH
          << "; the court keeps the mesh's floor" << qapf::logging::error;
  }
  // The mirror object exists even with the setting off; only set_up is skipped then.
  mirror_ = std::make_unique<fx::FieldMirrorEffect>(
      *get_renderer(), floors, std::vector<Ogre::MovableObject*>(), field_material);
  if (settings_.field_mirror) mirror_->set_up(mirror_size(settings_.mirror_detail));

  fans_ = scene->createStaticGeometry(make_unique_name("stadium_static_geometry"));
  stadium_node_ = scene->getRootSceneNode()->createChildSceneNode(make_unique_name("name"));
  stadium_node_->attachObject(stadium_entity_);

  const std::vector<tFan> fans = place_fans(get_block_positions(), settings_.fan_detail);
  static const char* const FAN_MATERIALS[] = {"fans/male0/0", "fans/male0/1", "fans/male0/2",
                                              "fans/male0/3", "fans/male0/4"};
  for (const tFan& f : fans) {
    // The material must be set before each addEntity, which records the one the entity has at that
    // moment. Once all fans are recorded the pattern is no longer needed and is destroyed.
    fan->setMaterialName(FAN_MATERIALS[f.material], FAN_GROUP);
    fans_->addEntity(fan, f.position, f.orientation, Ogre::Vector3(f.scale));
  }
  fan_count_ = static_cast<int>(fans.size());
  scene->destroyEntity(fan);

  if (show_podium) {
    podium_entity_ =
        scene->createEntity(make_unique_name("goblet_scene"), "podest.mesh", "stadiums");
    podium_node_ = scene->getRootSceneNode()->createChildSceneNode();
    podium_node_->attachObject(podium_entity_);
  }
  // The fans stay out of the floor's reflection: a thousand more figures
  // there cost much and show little.
  fans_->setVisibilityFlags(fx::FieldMirrorEffect::NOT_MIRRORED);
  // Recorded fans become drawable batches here, so this has to follow the last addEntity.
  fans_->build();
}

void Ogre3DStadiumView::post_update(float dt) {
  StadiumBaseView::post_update(dt);
  if (boards_) boards_->update(dt);
}

void Ogre3DStadiumView::destroy_resources() {
  Ogre::SceneManager* scene = get_scene_manager();
  // The boards and the mirror were given the stadium entity or its floor, so both are released
  // before it is destroyed. The base call comes last, when this view's entities no longer hold on
  // to their meshes and the group release can unload them.
  boards_.reset();
  if (podium_entity_) {
    scene->destroySceneNode(podium_node_);
    scene->destroyEntity(podium_entity_);
    podium_entity_ = nullptr;
    podium_node_ = nullptr;
  }
  mirror_.reset();
  if (fans_) scene->destroyStaticGeometry(fans_);
  fans_ = nullptr;
  if (stadium_entity_) {
    scene->destroySceneNode(stadium_node_);
    scene->destroyEntity(stadium_entity_);
  }
  stadium_entity_ = nullptr;
  stadium_node_ = nullptr;
  fan_count_ = 0;
  StadiumBaseView::destroy_resources();
}

StadiumAtmosphereView::StadiumAtmosphereView(const tOgre3DBaseViewParams& params)
    : StadiumBaseView(params) {}

StadiumAtmosphereView::~StadiumAtmosphereView() = default;

void StadiumAtmosphereView::create_resources() {
  StadiumBaseView::create_resources();
  Sound* sound = get_renderer() ? get_renderer()->get_sound() : nullptr;
  if (!sound) return;
  // The array is sized by CrowdAtmosphere's own block count but filled up to this class's, so the
  // two constants must stay equal.
  std::array<Ogre::Vector3, CrowdAtmosphere::BLOCK_COUNT> blocks;
  for (int i = 0; i < BLOCK_COUNT; ++i)
    blocks[static_cast<std::size_t>(i)] = get_block_positions()[static_cast<std::size_t>(i)];
  atmosphere_ = std::make_unique<CrowdAtmosphere>(*sound, blocks);
}

void StadiumAtmosphereView::destroy_resources() {
  StadiumBaseView::destroy_resources();
  atmosphere_.reset();
}

void StadiumAtmosphereView::notify(qapf::tNotifyViewParameter* parameter) {
  auto* atmosphere = dynamic_cast<tAtmosphere*>(parameter);
  // Other kinds of notification stop here, as does a reaction that arrives while there is no crowd
  // sound.
  if (!atmosphere || !atmosphere_) return;
  atmosphere_->set_reactions(atmosphere->referee, atmosphere->failed_attack, atmosphere->cheer,
                             atmosphere->goal);
}

void StadiumAtmosphereView::update(float alpha) {
  StadiumBaseView::update(alpha);
  if (atmosphere_) atmosphere_->update();
}

}  // namespace ov
