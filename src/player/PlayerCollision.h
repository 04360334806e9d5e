#pragma once
// The player collision body: one skinned triangle mesh of a player's body
// ("player_body_collision.mesh" over "player.skeleton"), loaded once per
// game. Before a test it is posed like the player at hand and its triangles
// are placed in the world; each triangle then acts as a small sphere at its
// centre for the ball's contact test.
//
// Skinning runs on plain arrays read from the mesh once (positions, normals,
// up to four bone weights per vertex), with the skeleton's bone table, so a
// placement allocates nothing.

#include <qomgal/BoneTable.h>
#include <qomgal/Pose.h>

#include <OgreMatrix3.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ov {

class PlayerCollision {
 public:
  // Loads the mesh from the resource group and its skeleton. A missing mesh
  // raises ItemIdentityException "Could not find collision data for
  // players", an index count that is not a multiple of 3
  // InvalidStateException "Index data must be a multiple of 3!".
  explicit PlayerCollision(const std::string& mesh_name = "player_body_collision.mesh",
                           const std::string& group = "player",
                           const std::string& skeleton_name = "player.skeleton");

  // Poses the body: the pose's bones over a root at the origin, unturned.
  void pose(const qomgal::tPose& pose);
  // Poses the body and places it: position := orientation * (scale * vertex)
  // + position, normal := orientation * normal. Always true: the arrays are
  // read once at loading.
  bool place(const qomgal::tPose& pose, const Ogre::Vector3& position,
             const Ogre::Quaternion& orientation, const Ogre::Vector3& scale);
  // Every triangle as a sphere of 0.025 m at its centre: the deepest one
  // that the sphere (radius, centre) overlaps gives normal (the mean of the
  // triangle's normals, not normalised) and depth. False when none does.
  bool test_sphere(float radius, const Ogre::Vector3& centre, Ogre::Vector3& normal,
                   float& depth) const;

  // Whether the last placement was for that model in that tick (a body is
  // skinned at most once per player and tick).
  bool is_placed_for(int model_id, std::uint32_t tick) const {
    return placed_model_ == model_id && placed_tick_ == tick;
  }
  void set_placed_for(int model_id, std::uint32_t tick) {
    placed_model_ = model_id;
    placed_tick_ = tick;
  }
  // Number of placements since loading.
  std::uint64_t get_placement_count() const { return placements_; }

  int get_index_count() const { return static_cast<int>(indices_.size()); }
  int get_vertex_count() const { return static_cast<int>(source_positions_.size()); }
  const std::vector<Ogre::Vector3>& get_positions() const { return positions_; }
  const std::vector<Ogre::Vector3>& get_normals() const { return normals_; }
  const std::vector<std::uint32_t>& get_indices() const { return indices_; }

 private:
  static constexpr int MAX_WEIGHTS = 4;
  struct tInfluence {
    std::array<std::uint16_t, MAX_WEIGHTS> bones{};
    std::array<float, MAX_WEIGHTS> weights{};
    int count = 0;
  };

  void load(const std::string& mesh_name, const std::string& group);
  void compute_bone_transforms(const qomgal::tPose& pose);
  void skin(const Ogre::Matrix3& placement, const Ogre::Vector3& scale,
            const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
  void update_triangles();

  qomgal::tBoneTable bones_;
  int bone_count_ = 0;
  // Inverse of each bone's model-space binding transform.
  std::array<qomgal::tTransform, qomgal::MAX_SKELETON_BONES> inverse_bindings_;
  // Model-space transform of each bone in the current pose.
  std::array<qomgal::tTransform, qomgal::MAX_SKELETON_BONES> posed_;
  // Per bone: the skinning rotation and translation of the current pose.
  std::array<Ogre::Matrix3, qomgal::MAX_SKELETON_BONES> skin_rotation_;
  std::array<Ogre::Vector3, qomgal::MAX_SKELETON_BONES> skin_translation_;

  std::vector<Ogre::Vector3> source_positions_;
  std::vector<Ogre::Vector3> source_normals_;
  std::vector<tInfluence> influences_;
  std::vector<std::uint32_t> indices_;
  std::vector<Ogre::Vector3> positions_;  // world, after the last placement
  std::vector<Ogre::Vector3> normals_;
  // Triangle centres and mean normals after the last placement, and the box
  // around the centres.
  std::vector<Ogre::Vector3> centres_;
  std::vector<Ogre::Vector3> mean_normals_;
  Ogre::Vector3 centre_min_ = Ogre::Vector3::ZERO;
  Ogre::Vector3 centre_max_ = Ogre::Vector3::ZERO;

  int placed_model_ = -1;
  std::uint32_t placed_tick_ = 0;
  std::uint64_t placements_ = 0;
};

}  // namespace ov
