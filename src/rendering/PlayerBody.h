#pragma once
// A player's body as OGRE draws it: the body mesh (field player or keeper)
// on the player skeleton, the head on the neck bone with its facial poses,
// two eyes, optional hair and pads, and per-body clones of the kit, skin and
// head materials. Which sub-entity is the shirt, the skin, the shoes, the
// socks or a pad is read from the body's mapping file. The player view poses
// and places the body.

#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgreVector.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class DataStream;
class Entity;
class HardwareIndexBuffer;
class IndexData;
class SceneManager;
class SceneNode;
class VertexData;
class VertexPoseKeyFrame;
}  // namespace Ogre

namespace proto {
class TeamDefinition_PlayerDefinition_VisualDefinition;
}

namespace ov {

using tVisualDefinition = proto::TeamDefinition_PlayerDefinition_VisualDefinition;

class PlayerBody {
 public:
  virtual ~PlayerBody() = default;
  virtual Ogre::MaterialPtr get_material() = 0;
  virtual Ogre::Entity* get_body_entity() = 0;
  virtual Ogre::Entity* get_head_entity() = 0;
  virtual Ogre::SceneNode* get_scene_node() = 0;
  virtual void set_rim_colour(const Ogre::Vector3& colour) = 0;
  // Turns both eyes towards a world point.
  virtual void look_at(const Ogre::Vector3& point) = 0;
};

// What the factory reads for one body.
struct tPlayerBodyDescription {
  bool home_shirt = true;
  bool keeper = false;
  std::string team_code = "GER";
  const tVisualDefinition* visual = nullptr;  // not owned
};

// Every name and number one body is made of, worked out from its
// description alone.
struct tPlayerBodyRecipe {
  enum ePad {
    PAD_ELBOW_LEFT,
    PAD_ELBOW_RIGHT,
    PAD_HAND_LEFT,
    PAD_HAND_RIGHT,
    PAD_KNEE_LEFT,
    PAD_KNEE_RIGHT,
    PAD_COUNT
  };
  static const char* const PAD_NAMES[PAD_COUNT];

  std::string body_mesh;
  float body_scale = 1.0f;
  std::string map_file;
  std::string shirt_material;
  std::string shirt_texture;
  std::string normal_texture;
  std::string number_texture;
  Ogre::Vector2 identity_scroll = Ogre::Vector2::ZERO;
  std::string face_texture;
  std::string beard_texture;
  Ogre::Vector3 beard_offset = Ogre::Vector3::ZERO;
  std::string hair_mesh;
  std::string hair_texture;
  Ogre::Vector3 hair_offset = Ogre::Vector3::ZERO;
  Ogre::Vector3 hair_scale = Ogre::Vector3::UNIT_SCALE;
  std::string head_mesh;
  float head_scale = 1.0f;
  Ogre::Vector3 head_offset = Ogre::Vector3::ZERO;
  std::string eye_texture;
  Ogre::Vector3 eye_offset = Ogre::Vector3::ZERO;
  Ogre::Vector2 eye_scroll = Ogre::Vector2::ZERO;
  std::array<bool, PAD_COUNT> pads{};
  Ogre::Vector2 pads_scroll = Ogre::Vector2::ZERO;
  std::string skin_texture;
};

// The recipe of a description (the schema's defaults without a visual
// definition).
tPlayerBodyRecipe make_body_recipe(const tPlayerBodyDescription& description);

// Name to sub-entity index, from a mapping file's unnamed section
// ("name=index", tab, colon or equals sign; text that is no number is 0).
std::map<std::string, int> read_body_map(const std::shared_ptr<Ogre::DataStream>& stream);

class PlayerBodyImplementation : public PlayerBody {
 public:
  struct tParts {
    Ogre::SceneManager* scene = nullptr;
    Ogre::Entity* body = nullptr;
    Ogre::Entity* head = nullptr;
    Ogre::SceneNode* node = nullptr;
    std::vector<Ogre::Entity*> attachments;  // eyes and hair, on the head
    Ogre::MaterialPtr skin, shirt, head_material;
    std::vector<Ogre::MaterialPtr> clones;  // every clone the body owns
    Ogre::MeshPtr head_mesh;
    std::string pose_animation;  // on the shared head mesh, removed with the body
  };
  explicit PlayerBodyImplementation(tParts parts);
  ~PlayerBodyImplementation() override;

  Ogre::MaterialPtr get_material() override { return parts_.skin; }
  Ogre::Entity* get_body_entity() override { return parts_.body; }
  Ogre::Entity* get_head_entity() override { return parts_.head; }
  Ogre::SceneNode* get_scene_node() override { return parts_.node; }
  void set_rim_colour(const Ogre::Vector3& colour) override;
  void look_at(const Ogre::Vector3& point) override;
  // The "ball" bone's position in the body's own space.
  Ogre::Vector3 get_ball_position();

 private:
  tParts parts_;
  std::vector<Ogre::MaterialPtr> rim_list_;
};

class PlayerBodyFactory {
 public:
  explicit PlayerBodyFactory(Ogre::SceneManager* scene) : scene_(scene) {}
  virtual ~PlayerBodyFactory() = default;

  // A new body in the factory's scene manager (owned by the caller). A
  // missing mesh or bone raises OGRE's exception; missing textures and
  // materials are logged and replaced.
  std::unique_ptr<PlayerBodyImplementation> create_body(const tPlayerBodyDescription& description);
  const std::map<std::string, int>& get_map() const { return map_; }

  bool verbose = false;

 private:
  std::string load_texture(const std::string& name, const std::string& fallback,
                           const char* message);

  Ogre::SceneManager* scene_;
  Ogre::MeshPtr body_mesh_;
  Ogre::MeshPtr head_mesh_;
  std::string pose_animation_;
  Ogre::VertexPoseKeyFrame* pose_key_ = nullptr;
  std::map<std::string, int> map_;
};

}  // namespace ov
