#pragma once
// The player collision body: one skinned triangle mesh of a player's body
// ("player_body_collision.mesh" over "player.skeleton"), loaded once per
// game. Before a test it is posed like the player at hand and placed in the
// world; each triangle then acts as a small sphere at its centre for the
// ball's contact test.
//
// Skinning runs on plain arrays read from the mesh once (positions, normals,
// up to four bone weights per vertex) with the skeleton's bone table, so a
// placement allocates nothing. A body whose every triangle follows a single
// bone (the generated one) is skinned per bone: a placement computes one
// transform per bone, and a test takes the ball into each nearby bone's
// frame, where the triangle centres and normals never change. The results
// are those of skinning every vertex; the vertex arrays are filled only when
// asked for.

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
  using tBoneMatrices = std::array<Ogre::Matrix3, qomgal::MAX_SKELETON_BONES>;
  using tBoneOffsets = std::array<Ogre::Vector3, qomgal::MAX_SKELETON_BONES>;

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
  // triangle's normals, not normalised) and depth; of equally deep ones the
  // first in index order. False when none does.
  bool test_sphere(float radius, const Ogre::Vector3& centre, Ogre::Vector3& normal,
                   float& depth) const;

  // Where every part of a body stood at an earlier moment of the tick: per
  // bone, world := point * v + offset, and the box around its triangles.
  struct tBoneFrames {
    tBoneMatrices point;
    tBoneOffsets offset;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;  // the body's
    Ogre::Vector3 corner_min = Ogre::Vector3::ZERO;
    Ogre::Vector3 corner_max = Ogre::Vector3::ZERO;
  };
  // The frames of the body posed and placed so (as `place` would place it),
  // leaving the placement as it was.
  void frame(const qomgal::tPose& pose, const Ogre::Vector3& position,
             const Ogre::Quaternion& orientation, float scale, tBoneFrames& frames);

  // The frames of the body as last placed.
  void keep_frames(tBoneFrames& frames) const;

  // Where a ball moving this tick first meets the body as placed.
  struct tSweep {
    float time = 0.0f;                           // share of the way, 0 to 1
    Ogre::Vector3 normal = Ogre::Vector3::ZERO;  // unit, from the body to the ball
    float depth = 0.0f;                          // how far in it started (0 when it came in)
    // The ball's centre at the touch, where the touched part stands at the
    // end of the way, and how far that part moved over the way.
    Ogre::Vector3 at = Ogre::Vector3::ZERO;
    Ogre::Vector3 part_way = Ogre::Vector3::ZERO;
    bool leaving = false;  // at once, the ball moving away from the part that came onto it
  };
  // The ball (radius) whose centre moves from `from` to `to`, against every
  // triangle of the body: the first touch on the way (of equally early ones
  // the nearest, then the first in index order). A ball that already
  // reaches into the body touches it at once when it moves further in, not
  // when it leaves it. With `before`, the frames of the body when the ball
  // stood at `from`, the ball is also swept along its way as each part sees
  // it while moving from there to where it is placed, so that a limb that
  // moves onto the ball within the tick meets it as well as one whose place
  // the way crosses; a ball that reaches into the body as placed where it
  // starts touches it then even when it moves away (a part came onto it).
  // Bones whose triangles all lie beyond the way are passed over.
  bool sweep_sphere(float radius, const Ogre::Vector3& from, const Ogre::Vector3& to, tSweep& sweep,
                    const tBoneFrames* before = nullptr) const;
  // The ball (radius) standing at `centre` against the body as placed: the
  // nearest triangle it reaches into. False when it reaches none.
  bool touch_sphere(float radius, const Ogre::Vector3& centre, tSweep& touch) const;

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
  // World vertices and normals of the last placement (skinned on demand).
  const std::vector<Ogre::Vector3>& get_positions() const;
  const std::vector<Ogre::Vector3>& get_normals() const;
  const std::vector<std::uint32_t>& get_indices() const { return indices_; }
  // The bones a placement poses, in handle order.
  const std::vector<std::uint16_t>& get_posed_bones() const { return posed_bones_; }
  // Every triangle follows one bone: the per-bone route is taken.
  bool is_rigid() const { return rigid_; }
  // No vertex of the body in this pose is farther than this from the
  // root's origin (model units; times the scale in the world).
  float get_reach(const qomgal::tPose& pose) const;
  // The reach of a pose whose bones keep their places (turned only).
  float get_turned_reach() const { return reach_; }

 private:
  static constexpr int MAX_WEIGHTS = 4;
  struct tInfluence {
    std::array<std::uint16_t, MAX_WEIGHTS> bones{};
    std::array<float, MAX_WEIGHTS> weights{};
    int count = 0;
  };
  // The triangles of one bone, in the bone's binding frame (model space of
  // the binding pose), and the sphere around their centres.
  struct tBoneTriangles {
    std::uint16_t bone = 0;
    std::vector<Ogre::Vector3> centres;
    std::vector<Ogre::Vector3> corners;    // three a triangle
    std::vector<float> spans;              // farthest corner from the centre
    std::vector<Ogre::Vector3> normals;    // mean of the three vertex normals
    std::vector<std::uint32_t> triangles;  // triangle numbers
    Ogre::Vector3 sphere_centre = Ogre::Vector3::ZERO;
    float sphere_radius = 0.0f;  // around the triangle centres
    float corner_radius = 0.0f;  // around every corner
  };

  void load(const std::string& mesh_name, const std::string& group);
  void group_rigid_triangles();
  void select_posed_bones();
  void measure_reach();
  void compute_bone_transforms(const qomgal::tPose& pose);
  // pose() without keeping the last placement's normal matrices.
  void set_pose(const qomgal::tPose& pose);
  // The skinning rotation and translation of each posed bone in the pose
  // of the last compute_bone_transforms.
  void skin_bones(tBoneMatrices& rotation, tBoneOffsets& translation) const;
  // Per posed bone, its skinning placed by turn, scale and position.
  void placement_matrices(const Ogre::Matrix3& turn, const Ogre::Vector3& scale,
                          const Ogre::Vector3& position, const tBoneMatrices& rotation,
                          const tBoneOffsets& translation, tBoneMatrices& point,
                          tBoneOffsets& offset) const;
  void compute_placement_matrices();
  // The boxes around the bones' triangle centres and corners so placed.
  void bone_boxes(const tBoneMatrices& point, const tBoneOffsets& offset, float scale,
                  Ogre::Vector3& centre_lo, Ogre::Vector3& centre_hi, Ogre::Vector3& corner_lo,
                  Ogre::Vector3& corner_hi) const;
  // Skins every vertex's position by the bones so placed into `out`.
  void skin_positions(const tBoneMatrices& point, const tBoneOffsets& offset,
                      std::vector<Ogre::Vector3>& out) const;
  // A bone's normal matrix of the last placement, worked out when first
  // asked for (most bones are never near the ball).
  const Ogre::Matrix3& normal_matrix(int bone) const;
  // Works out every normal matrix still owed, before the pose changes.
  void settle_normal_matrices() const;
  void skin_vertices() const;
  void update_triangles();
  bool test_bones(float radius, const Ogre::Vector3& centre, Ogre::Vector3& normal,
                  float& depth) const;
  bool test_world(float radius, const Ogre::Vector3& centre, Ogre::Vector3& normal,
                  float& depth) const;
  bool sweep_bones(float radius, const Ogre::Vector3& from, const Ogre::Vector3& to,
                   const tBoneFrames* before, tSweep& sweep) const;
  bool sweep_world(float radius, const Ogre::Vector3& from, const Ogre::Vector3& to,
                   const tBoneFrames* before, tSweep& sweep) const;

  qomgal::tBoneTable bones_;
  int bone_count_ = 0;
  // The bones a placement poses: those that move a vertex and the bones
  // above them, in handle order (the hands' fingers move none).
  std::vector<std::uint16_t> posed_bones_;
  // Inverse of each bone's model-space binding transform.
  std::array<qomgal::tTransform, qomgal::MAX_SKELETON_BONES> inverse_bindings_;
  // Model-space transform of each bone in the current pose.
  std::array<qomgal::tTransform, qomgal::MAX_SKELETON_BONES> posed_;
  // Per bone: the skinning rotation and translation of the current pose.
  tBoneMatrices skin_rotation_;
  tBoneOffsets skin_translation_;

  // The placement: orientation, position, scale.
  Ogre::Matrix3 turn_ = Ogre::Matrix3::IDENTITY;
  Ogre::Vector3 position_ = Ogre::Vector3::ZERO;
  Ogre::Vector3 scale_ = Ogre::Vector3::UNIT_SCALE;
  // Per bone, world := point_matrix * v + offset; normals normal_matrix * n.
  tBoneMatrices point_matrix_;
  mutable tBoneMatrices normal_matrix_;
  mutable std::array<bool, qomgal::MAX_SKELETON_BONES> normal_owed_{};
  tBoneOffsets offset_;
  // The per-bone route applies: rigid body, uniform scale.
  bool by_bone_ = false;

  std::vector<Ogre::Vector3> source_positions_;
  std::vector<Ogre::Vector3> source_normals_;
  std::vector<tInfluence> influences_;
  std::vector<std::uint32_t> indices_;
  bool rigid_ = false;
  std::vector<tBoneTriangles> bone_triangles_;
  float reach_ = 0.0f;

  // World vertices of the last placement, filled when asked for.
  mutable std::vector<Ogre::Vector3> positions_;
  mutable std::vector<Ogre::Vector3> normals_;
  // Vertices of an earlier moment's frames (bodies that are not rigid).
  mutable std::vector<Ogre::Vector3> earlier_positions_;
  mutable bool vertices_current_ = false;
  // World triangle centres and mean normals (the route for bodies that are
  // not rigid, or a scale that is not uniform).
  std::vector<Ogre::Vector3> centres_;
  std::vector<Ogre::Vector3> mean_normals_;
  // Box around every triangle centre of the placement.
  Ogre::Vector3 centre_min_ = Ogre::Vector3::ZERO;
  Ogre::Vector3 centre_max_ = Ogre::Vector3::ZERO;
  // Box around every corner of the placement.
  Ogre::Vector3 corner_min_ = Ogre::Vector3::ZERO;
  Ogre::Vector3 corner_max_ = Ogre::Vector3::ZERO;

  int placed_model_ = -1;
  std::uint32_t placed_tick_ = 0;
  std::uint64_t placements_ = 0;
};

}  // namespace ov
