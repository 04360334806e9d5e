#pragma once
// The arena: the stadium mesh with the court's floor in the match's colour,
// the floor's mirror, the advertising boards and a crowd of fans row by row
// in the twelve stand blocks; the stand blocks' base shared with the crowd's
// sound views; and the crowd's voice.

#include "rendering/Ogre3DBaseView.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Entity;
class StaticGeometry;
}  // namespace Ogre

namespace ov {

class AdvertisingBoards;
class CrowdAtmosphere;
namespace fx {
class FieldMirrorEffect;
}

// A position with an orientation.
struct tTransform {
  Ogre::Vector3 position = Ogre::Vector3::ZERO;
  Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
};

// What the arena's looks depend on; each detail is in [0, 1].
struct tArenaSettings {
  bool field_mirror = true;
  float mirror_detail = 0.5f;
  float fan_detail = 0.75f;  // about 1,000 fans
  bool verbose = false;
};

// The stand blocks by index, as the stadium skeleton's bones name them.
class StadiumBaseView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(StadiumBaseView, Ogre3DBaseView)
 public:
  static constexpr int BLOCK_COUNT = 12;
  static const char* const BLOCK_NAMES[BLOCK_COUNT];

  explicit StadiumBaseView(const tOgre3DBaseViewParams& params) : Ogre3DBaseView(params) {}
  void create_resources() override;
  void destroy_resources() override;

  const std::map<int, std::string>& get_block_names() const { return block_names_; }
  const std::vector<Ogre::Vector3>& get_block_positions() const { return block_positions_; }

 protected:
  // The counter of stadium views holding resources; the first initialises
  // the arena's resource groups, the last lets go of what they loaded.
  static void acquire_groups();
  static void release_groups();

 private:
  std::map<int, std::string> block_names_;
  std::vector<Ogre::Vector3> block_positions_;
};

class Ogre3DStadiumView : public StadiumBaseView {
  QAPF_TYPE_RECORD(Ogre3DStadiumView, StadiumBaseView)
 public:
  // Fan seats per row, step per seat and row, facing, by block.
  struct tBlockLayout {
    Ogre::Vector3 step;
    int seats;
    Ogre::Vector3 facing;
  };
  static const tBlockLayout BLOCK_LAYOUT[BLOCK_COUNT];
  // One fan: where, which way, how large, which of the five materials.
  struct tFan {
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    float scale;
    int material;
  };

  Ogre3DStadiumView(const tOgre3DBaseViewParams& params, const tArenaSettings& settings);
  ~Ogre3DStadiumView() override;

  void create_resources() override;
  void destroy_resources() override;
  void post_update(float dt) override;

  bool show_podium = false;  // set before create_resources (the award scene)

  // The fans of the blocks for a fan detail, drawing from OGRE's generator.
  static std::vector<tFan> place_fans(const std::vector<Ogre::Vector3>& blocks, float fan_detail);
  // The mirror texture size for a detail.
  static unsigned mirror_size(float detail);
  // The floor's material for a look number; the award scene has none.
  std::string field_material_name() const;

  Ogre::Entity* get_stadium_entity() const { return stadium_entity_; }
  Ogre::StaticGeometry* get_fans() const { return fans_; }
  fx::FieldMirrorEffect* get_mirror() const { return mirror_.get(); }
  AdvertisingBoards* get_boards() const { return boards_.get(); }
  int get_fan_count() const { return fan_count_; }

 private:
  tArenaSettings settings_;
  Ogre::Entity* stadium_entity_ = nullptr;
  Ogre::SceneNode* stadium_node_ = nullptr;
  Ogre::StaticGeometry* fans_ = nullptr;
  std::unique_ptr<fx::FieldMirrorEffect> mirror_;
  std::unique_ptr<AdvertisingBoards> boards_;
  Ogre::Entity* podium_entity_ = nullptr;
  Ogre::SceneNode* podium_node_ = nullptr;
  int fan_count_ = 0;
  bool holds_groups_ = false;
};

// Kept for crowd sound notifications; plays nothing itself.
class StadiumSoundView : public StadiumBaseView {
  QAPF_TYPE_RECORD(StadiumSoundView, StadiumBaseView)
 public:
  struct tStadiumSoundNotifyParameter : public qapf::tNotifyViewParameter {
    bool active = false;
  };
  explicit StadiumSoundView(const tOgre3DBaseViewParams& params) : StadiumBaseView(params) {}
};

// The crowd's voice for the fans model: crowd sounds at the stand blocks
// that follow the match's reactions.
class StadiumAtmosphereView : public StadiumBaseView {
  QAPF_TYPE_RECORD(StadiumAtmosphereView, StadiumBaseView)
 public:
  explicit StadiumAtmosphereView(const tOgre3DBaseViewParams& params);
  ~StadiumAtmosphereView() override;

  void create_resources() override;
  void destroy_resources() override;
  void notify(qapf::tNotifyViewParameter* parameter) override;
  void update(float alpha) override;

  CrowdAtmosphere* get_atmosphere() const { return atmosphere_.get(); }

 private:
  std::unique_ptr<CrowdAtmosphere> atmosphere_;
};

}  // namespace ov
