#include "player/PlayerCollision.h"

#include "common/Exceptions.h"
#include "movement/PoseMath.h"
#include "player/MatrixMath.h"
#include "player/SweptSphere.h"

#include <OgreHardwareBuffer.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {

namespace {

// Contact spheres of the triangles: 0.025 m around each centre.
constexpr float TRIANGLE_RADIUS = 0.025f;
// A part that moves less than this (m) within the tick is swept as it stands.
constexpr float STILL_MOVE = 0.002f;

// Reads one float3 element of every vertex.
void read_element(const Ogre::VertexData& data, const Ogre::VertexElement& element,
                  std::vector<Ogre::Vector3>& out) {
  Ogre::HardwareVertexBufferSharedPtr buffer =
      data.vertexBufferBinding->getBuffer(element.getSource());
  Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
  const auto* base =
      static_cast<const unsigned char*>(lock.pData) + data.vertexStart * buffer->getVertexSize();
  out.resize(data.vertexCount);
  for (std::size_t v = 0; v < data.vertexCount; ++v) {
    float* p;
    element.baseVertexPointerToElement(
        const_cast<unsigned char*>(base + v * buffer->getVertexSize()), &p);
    out[v] = Ogre::Vector3(p[0], p[1], p[2]);
  }
}

}  // namespace

PlayerCollision::PlayerCollision(const std::string& mesh_name, const std::string& group,
                                 const std::string& skeleton_name) {
  Ogre::SkeletonManager* skeletons = Ogre::SkeletonManager::getSingletonPtr();
  if (!skeletons)
    raise_item_identity(__LINE__, __FILE__, "Could not find collision data for players", "");
  Ogre::SkeletonPtr skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(
      skeletons->load(skeleton_name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME));
  qomgal::build_bone_table(*skeleton, bones_);
  bone_count_ = skeleton->getNumBones();
  for (int h = 0; h < bone_count_; ++h) posed_bones_.push_back(static_cast<std::uint16_t>(h));

  // Binding pose: model-space transforms under the identity pose.
  qomgal::tPose identity;
  compute_bone_transforms(identity);
  for (int h = 0; h < bone_count_; ++h) {
    const Ogre::Quaternion inverse = posed_[h].orientation.Inverse();
    inverse_bindings_[h] = qomgal::tTransform(-(inverse * posed_[h].position), inverse);
  }
  load(mesh_name, group);
}

void PlayerCollision::load(const std::string& mesh_name, const std::string& group) {
  Ogre::MeshPtr mesh;
  try {
    if (Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr())
      mesh = meshes->load(mesh_name, group, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                          Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
  } catch (const Ogre::Exception&) {
    mesh.reset();
  }
  if (!mesh || mesh->getNumSubMeshes() == 0)
    raise_item_identity(__LINE__, __FILE__, "Could not find collision data for players", "");

  std::size_t index_count = 0;
  for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i)
    index_count += mesh->getSubMesh(i)->indexData->indexCount;
  if (index_count % 3 != 0)
    raise_invalid_state(__LINE__, __FILE__, "Index data must be a multiple of 3!", "");

  const Ogre::SubMesh* sub = mesh->getSubMesh(0);
  const Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
  const Ogre::VertexElement* position =
      data ? data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION) : nullptr;
  const Ogre::VertexElement* normal =
      data ? data->vertexDeclaration->findElementBySemantic(Ogre::VES_NORMAL) : nullptr;
  if (!position)
    raise_item_identity(__LINE__, __FILE__, "Could not find collision data for players", "");
  read_element(*data, *position, source_positions_);
  if (normal)
    read_element(*data, *normal, source_normals_);
  else
    source_normals_.assign(source_positions_.size(), Ogre::Vector3::UNIT_Y);

  // Bone weights: the four strongest, normalised; a vertex without any
  // follows the root.
  const std::size_t vertex_count = source_positions_.size();
  influences_.assign(vertex_count, tInfluence());
  const auto& assignments =
      sub->useSharedVertices ? mesh->getBoneAssignments() : sub->getBoneAssignments();
  for (const auto& entry : assignments) {
    const Ogre::VertexBoneAssignment& a = entry.second;
    if (a.vertexIndex >= vertex_count || a.boneIndex >= bone_count_ || !(a.weight > 0.0f)) continue;
    tInfluence& influence = influences_[a.vertexIndex];
    if (influence.count < MAX_WEIGHTS) {
      influence.bones[influence.count] = a.boneIndex;
      influence.weights[influence.count] = a.weight;
      ++influence.count;
    } else {
      auto weakest = std::min_element(influence.weights.begin(), influence.weights.end());
      if (a.weight > *weakest) {
        influence.bones[weakest - influence.weights.begin()] = a.boneIndex;
        *weakest = a.weight;
      }
    }
  }
  for (tInfluence& influence : influences_) {
    if (influence.count == 0) {
      influence.count = 1;
      influence.weights[0] = 1.0f;
      continue;
    }
    float sum = 0.0f;
    for (int i = 0; i < influence.count; ++i) sum += influence.weights[i];
    for (int i = 0; i < influence.count; ++i) influence.weights[i] /= sum;
  }

  const Ogre::IndexData* index_data = sub->indexData;
  indices_.resize(index_data->indexCount);
  if (index_data->indexCount > 0) {
    Ogre::HardwareIndexBufferSharedPtr buffer = index_data->indexBuffer;
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    for (std::size_t i = 0; i < index_data->indexCount; ++i) {
      const std::size_t k = index_data->indexStart + i;
      std::uint32_t index = wide ? static_cast<const std::uint32_t*>(lock.pData)[k]
                                 : static_cast<const std::uint16_t*>(lock.pData)[k];
      // An index beyond the vertices points at the first one.
      indices_[i] = index < vertex_count ? index : 0;
    }
  }
  // A trailing incomplete triangle of sub-mesh 0 is not a triangle.
  indices_.resize(indices_.size() - indices_.size() % 3);

  positions_.assign(vertex_count, Ogre::Vector3::ZERO);
  normals_.assign(vertex_count, Ogre::Vector3::ZERO);
  earlier_positions_.assign(vertex_count, Ogre::Vector3::ZERO);
  centres_.assign(indices_.size() / 3, Ogre::Vector3::ZERO);
  mean_normals_.assign(indices_.size() / 3, Ogre::Vector3::ZERO);
  group_rigid_triangles();
  select_posed_bones();
  measure_reach();
  place(qomgal::tPose(), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY,
        Ogre::Vector3::UNIT_SCALE);
  placements_ = 0;
}

void PlayerCollision::measure_reach() {
  // Turned bones: a bone can be no farther from the root's origin than the
  // lengths of the links on its chain, a vertex no farther than its bone
  // plus its own distance from the bone in the binding pose. A pose's bone
  // offsets add at most their lengths (get_reach).
  std::array<float, qomgal::MAX_SKELETON_BONES> chain{};
  std::array<bool, qomgal::MAX_SKELETON_BONES> done{};
  for (int h = 0; h < bone_count_; ++h) {
    std::array<std::uint16_t, qomgal::MAX_SKELETON_BONES> path;
    int length = 0;
    std::uint16_t j = static_cast<std::uint16_t>(h);
    while (!done[j] && length < static_cast<int>(qomgal::MAX_SKELETON_BONES)) {
      path[length++] = j;
      if (j == 0 || bones_.parents[j] == j) break;
      j = bones_.parents[j];
    }
    for (int i = length; i-- > 0;) {
      const std::uint16_t b = path[i];
      const bool root = b == 0 || bones_.parents[b] == b;
      chain[b] = (root ? 0.0f : chain[bones_.parents[b]]) + bones_.bindings[b].position.length();
      done[b] = true;
    }
  }
  // The binding pose's bone origins (posed_ holds it now).
  reach_ = 0.0f;
  for (std::size_t v = 0; v < source_positions_.size(); ++v) {
    const tInfluence& influence = influences_[v];
    for (int i = 0; i < influence.count; ++i) {
      const std::uint16_t b = influence.bones[i];
      reach_ = std::max(reach_, chain[b] + source_positions_[v].distance(posed_[b].position));
    }
  }
}

float PlayerCollision::get_reach(const qomgal::tPose& pose) const {
  // Bones that move no vertex add nothing.
  float reach = reach_;
  for (const std::uint16_t h : posed_bones_)
    if (h > 0) reach += pose.bone_positions[h - 1].length();
  return reach;
}

void PlayerCollision::select_posed_bones() {
  std::array<bool, qomgal::MAX_SKELETON_BONES> posed{};
  for (const tInfluence& influence : influences_)
    for (int i = 0; i < influence.count; ++i) {
      // The bone and every bone above it.
      std::uint16_t j = influence.bones[static_cast<std::size_t>(i)];
      for (int steps = 0; !posed[j] && steps < bone_count_; ++steps) {
        posed[j] = true;
        if (j == 0 || bones_.parents[j] == j) break;
        j = bones_.parents[j];
      }
    }
  posed_bones_.clear();
  for (int h = 0; h < bone_count_; ++h)
    if (posed[static_cast<std::size_t>(h)]) posed_bones_.push_back(static_cast<std::uint16_t>(h));
}

void PlayerCollision::group_rigid_triangles() {
  // Rigid: the three vertices of every triangle follow one and the same bone.
  bone_triangles_.clear();
  std::array<int, qomgal::MAX_SKELETON_BONES> group_of;
  group_of.fill(-1);
  const std::size_t triangles = indices_.size() / 3;
  for (std::size_t k = 0; k < triangles; ++k) {
    const tInfluence& a = influences_[indices_[3 * k]];
    const tInfluence& b = influences_[indices_[3 * k + 1]];
    const tInfluence& c = influences_[indices_[3 * k + 2]];
    if (a.count != 1 || b.count != 1 || c.count != 1 || a.bones[0] != b.bones[0] ||
        a.bones[0] != c.bones[0]) {
      rigid_ = false;
      bone_triangles_.clear();
      return;
    }
    const std::uint16_t bone = a.bones[0];
    if (group_of[bone] < 0) {
      group_of[bone] = static_cast<int>(bone_triangles_.size());
      bone_triangles_.emplace_back();
      bone_triangles_.back().bone = bone;
    }
    tBoneTriangles& group = bone_triangles_[static_cast<std::size_t>(group_of[bone])];
    const std::uint32_t i0 = indices_[3 * k], i1 = indices_[3 * k + 1], i2 = indices_[3 * k + 2];
    group.centres.push_back(
        (source_positions_[i0] + source_positions_[i1] + source_positions_[i2]) / 3.0f);
    group.normals.push_back((source_normals_[i0] + source_normals_[i1] + source_normals_[i2]) /
                            3.0f);
    group.triangles.push_back(static_cast<std::uint32_t>(k));
    float span = 0.0f;
    for (std::uint32_t i : {i0, i1, i2}) {
      group.corners.push_back(source_positions_[i]);
      span = std::max(span, source_positions_[i].distance(group.centres.back()));
    }
    group.spans.push_back(span);
  }
  for (tBoneTriangles& group : bone_triangles_) {
    Ogre::Vector3 lo(std::numeric_limits<float>::max());
    Ogre::Vector3 hi(std::numeric_limits<float>::lowest());
    for (const Ogre::Vector3& c : group.centres) {
      lo.makeFloor(c);
      hi.makeCeil(c);
    }
    group.sphere_centre = (lo + hi) * 0.5f;
    float radius = 0.0f;
    for (const Ogre::Vector3& c : group.centres)
      radius = std::max(radius, c.distance(group.sphere_centre));
    group.sphere_radius = radius;
    for (const Ogre::Vector3& c : group.corners)
      radius = std::max(radius, c.distance(group.sphere_centre));
    group.corner_radius = radius;
  }
  rigid_ = true;
}

void PlayerCollision::compute_bone_transforms(const qomgal::tPose& pose) {
  // Parents come before their children in the player skeleton; a bone whose
  // parent comes later is computed through its chain.
  std::array<bool, qomgal::MAX_SKELETON_BONES> done{};
  for (const std::uint16_t h : posed_bones_) {
    if (done[h]) continue;
    std::array<std::uint16_t, qomgal::MAX_SKELETON_BONES> chain;
    int length = 0;
    std::uint16_t j = static_cast<std::uint16_t>(h);
    while (!done[j] && length < static_cast<int>(qomgal::MAX_SKELETON_BONES)) {
      chain[length++] = j;
      if (j == 0 || bones_.parents[j] == j) break;
      j = bones_.parents[j];
    }
    for (int i = length; i-- > 0;) {
      const std::uint16_t b = chain[i];
      const qomgal::tTransform& binding = bones_.bindings[b];
      if (b == 0 || bones_.parents[b] == b) {
        // The root stands at the origin, unturned: the pose's root is the
        // placement's.
        posed_[b] = binding;
      } else {
        const qomgal::tTransform& parent = posed_[bones_.parents[b]];
        const Ogre::Vector3 v = binding.position + pose.bone_positions[b - 1];
        const Ogre::Quaternion q =
            movement::multiply(binding.orientation, pose.bone_orientations[b - 1]);
        posed_[b] = qomgal::tTransform(parent.position + movement::rotate(parent.orientation, v),
                                       movement::multiply(parent.orientation, q));
      }
      done[b] = true;
    }
  }
}

void PlayerCollision::pose(const qomgal::tPose& pose) {
  // The last placement's normals stay those of its pose.
  settle_normal_matrices();
  set_pose(pose);
}

void PlayerCollision::set_pose(const qomgal::tPose& pose) {
  compute_bone_transforms(pose);
  skin_bones(skin_rotation_, skin_translation_);
}

void PlayerCollision::skin_bones(tBoneMatrices& rotation, tBoneOffsets& translation) const {
  for (const std::uint16_t h : posed_bones_) {
    const Ogre::Quaternion q =
        movement::multiply(posed_[h].orientation, inverse_bindings_[h].orientation);
    q.ToRotationMatrix(rotation[h]);
    translation[h] =
        posed_[h].position + movement::rotate(posed_[h].orientation, inverse_bindings_[h].position);
  }
}

void PlayerCollision::frame(const qomgal::tPose& body_pose, const Ogre::Vector3& position,
                            const Ogre::Quaternion& orientation, float scale, tBoneFrames& frames) {
  // The placement keeps its own skinning: only the bone transforms, a
  // scratch of every pose, are worked out anew.
  compute_bone_transforms(body_pose);
  tBoneMatrices rotation;
  tBoneOffsets translation;
  skin_bones(rotation, translation);
  Ogre::Matrix3 turn;
  orientation.ToRotationMatrix(turn);
  placement_matrices(turn, Ogre::Vector3(scale), position, rotation, translation, frames.point,
                     frames.offset);
  frames.position = position;
  if (rigid_) {
    Ogre::Vector3 centre_lo, centre_hi;
    bone_boxes(frames.point, frames.offset, scale, centre_lo, centre_hi, frames.corner_min,
               frames.corner_max);
  } else {
    // Known once the vertices are skinned: no part is passed over.
    frames.corner_min = Ogre::Vector3(std::numeric_limits<float>::lowest());
    frames.corner_max = Ogre::Vector3(std::numeric_limits<float>::max());
  }
}

void PlayerCollision::keep_frames(tBoneFrames& frames) const {
  for (const std::uint16_t h : posed_bones_) {
    frames.point[h] = point_matrix_[h];
    frames.offset[h] = offset_[h];
  }
  frames.position = position_;
  frames.corner_min = corner_min_;
  frames.corner_max = corner_max_;
}

bool PlayerCollision::place(const qomgal::tPose& body_pose, const Ogre::Vector3& position,
                            const Ogre::Quaternion& orientation, const Ogre::Vector3& scale) {
  // Every normal matrix is owed again below: the last ones are not needed.
  set_pose(body_pose);
  orientation.ToRotationMatrix(turn_);
  position_ = position;
  scale_ = scale;
  compute_placement_matrices();
  vertices_current_ = false;
  by_bone_ = rigid_ && scale.x == scale.y && scale.x == scale.z && scale.x > 0.0f;
  if (by_bone_) {
    bone_boxes(point_matrix_, offset_, scale.x, centre_min_, centre_max_, corner_min_, corner_max_);
  } else {
    skin_vertices();
    update_triangles();
  }
  ++placements_;
  return true;
}

void PlayerCollision::bone_boxes(const tBoneMatrices& point, const tBoneOffsets& offset,
                                 float scale, Ogre::Vector3& centre_lo, Ogre::Vector3& centre_hi,
                                 Ogre::Vector3& corner_lo, Ogre::Vector3& corner_hi) const {
  // The boxes around the bones' spheres in the world.
  centre_lo = Ogre::Vector3(std::numeric_limits<float>::max());
  centre_hi = Ogre::Vector3(std::numeric_limits<float>::lowest());
  corner_lo = centre_lo;
  corner_hi = centre_hi;
  for (const tBoneTriangles& group : bone_triangles_) {
    const Ogre::Vector3 c = point[group.bone] * group.sphere_centre + offset[group.bone];
    const Ogre::Vector3 r(group.sphere_radius * scale);
    centre_lo.makeFloor(c - r);
    centre_hi.makeCeil(c + r);
    const Ogre::Vector3 corner_r(group.corner_radius * scale);
    corner_lo.makeFloor(c - corner_r);
    corner_hi.makeCeil(c + corner_r);
  }
}

void PlayerCollision::placement_matrices(const Ogre::Matrix3& turn, const Ogre::Vector3& scale,
                                         const Ogre::Vector3& position,
                                         const tBoneMatrices& rotation,
                                         const tBoneOffsets& translation, tBoneMatrices& point,
                                         tBoneOffsets& offset) const {
  // Per bone: world = turn * (scale * (R v + t)) + position.
  Ogre::Matrix3 scaled = turn;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) scaled[r][c] = turn[r][c] * scale[c];
  for (const std::uint16_t h : posed_bones_) {
    point[h] = matrix_product(scaled, rotation[h]);
    offset[h] = scaled * translation[h] + position;
  }
}

void PlayerCollision::compute_placement_matrices() {
  // Normals: turn * R n, worked out when asked for.
  placement_matrices(turn_, scale_, position_, skin_rotation_, skin_translation_, point_matrix_,
                     offset_);
  for (const std::uint16_t h : posed_bones_) normal_owed_[h] = true;
}

const Ogre::Matrix3& PlayerCollision::normal_matrix(int bone) const {
  if (normal_owed_[bone]) {
    normal_matrix_[bone] = matrix_product(turn_, skin_rotation_[bone]);
    normal_owed_[bone] = false;
  }
  return normal_matrix_[bone];
}

void PlayerCollision::settle_normal_matrices() const {
  for (const std::uint16_t h : posed_bones_) normal_matrix(h);
}

void PlayerCollision::skin_positions(const tBoneMatrices& point, const tBoneOffsets& offset,
                                     std::vector<Ogre::Vector3>& out) const {
  const std::size_t n = source_positions_.size();
  for (std::size_t v = 0; v < n; ++v) {
    const tInfluence& influence = influences_[v];
    const Ogre::Vector3& p = source_positions_[v];
    if (influence.count == 1) {
      const std::uint16_t b = influence.bones[0];
      out[v] = point[b] * p + offset[b];
      continue;
    }
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    for (int i = 0; i < influence.count; ++i) {
      const std::uint16_t b = influence.bones[i];
      sum += (point[b] * p + offset[b]) * influence.weights[i];
    }
    out[v] = sum;
  }
}

void PlayerCollision::skin_vertices() const {
  skin_positions(point_matrix_, offset_, positions_);
  const std::size_t n = source_normals_.size();
  for (std::size_t v = 0; v < n; ++v) {
    const tInfluence& influence = influences_[v];
    const Ogre::Vector3& q = source_normals_[v];
    if (influence.count == 1) {
      normals_[v] = normal_matrix(influence.bones[0]) * q;
      continue;
    }
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    for (int i = 0; i < influence.count; ++i)
      sum += (normal_matrix(influence.bones[i]) * q) * influence.weights[i];
    normals_[v] = sum;
  }
  vertices_current_ = true;
}

const std::vector<Ogre::Vector3>& PlayerCollision::get_positions() const {
  if (!vertices_current_) skin_vertices();
  return positions_;
}

const std::vector<Ogre::Vector3>& PlayerCollision::get_normals() const {
  if (!vertices_current_) skin_vertices();
  return normals_;
}

void PlayerCollision::update_triangles() {
  const std::size_t triangles = centres_.size();
  Ogre::Vector3 lo(std::numeric_limits<float>::max());
  Ogre::Vector3 hi(std::numeric_limits<float>::lowest());
  for (std::size_t k = 0; k < triangles; ++k) {
    const std::uint32_t a = indices_[3 * k], b = indices_[3 * k + 1], c = indices_[3 * k + 2];
    const Ogre::Vector3 m = (positions_[a] + positions_[b] + positions_[c]) / 3.0f;
    centres_[k] = m;
    mean_normals_[k] = (normals_[a] + normals_[b] + normals_[c]) / 3.0f;
    lo.makeFloor(m);
    hi.makeCeil(m);
  }
  centre_min_ = lo;
  centre_max_ = hi;
  corner_min_ = Ogre::Vector3(std::numeric_limits<float>::max());
  corner_max_ = Ogre::Vector3(std::numeric_limits<float>::lowest());
  for (const Ogre::Vector3& p : positions_) {
    corner_min_.makeFloor(p);
    corner_max_.makeCeil(p);
  }
}

bool PlayerCollision::test_sphere(float radius, const Ogre::Vector3& centre, Ogre::Vector3& normal,
                                  float& depth) const {
  const float reach = radius * radius + TRIANGLE_RADIUS * TRIANGLE_RADIUS;
  // No triangle centre can be near when the box around them is not.
  float outside = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float d =
        std::max(0.0f, std::max(centre_min_[i] - centre[i], centre[i] - centre_max_[i]));
    outside += d * d;
  }
  if (!(outside < reach)) return false;
  return by_bone_ ? test_bones(radius, centre, normal, depth)
                  : test_world(radius, centre, normal, depth);
}

bool PlayerCollision::test_world(float radius, const Ogre::Vector3& centre, Ogre::Vector3& normal,
                                 float& depth) const {
  const float reach = radius * radius + TRIANGLE_RADIUS * TRIANGLE_RADIUS;
  float best = 0.0f;
  const std::size_t triangles = centres_.size();
  for (std::size_t k = 0; k < triangles; ++k) {
    const float d2 = centre.squaredDistance(centres_[k]);
    if (d2 < reach) {
      const float penetration = (radius + TRIANGLE_RADIUS) - std::sqrt(d2);
      if (penetration > best) {
        best = penetration;
        normal = mean_normals_[k];
        depth = penetration;
      }
    }
  }
  return best > 0.0f;
}

bool PlayerCollision::test_bones(float radius, const Ogre::Vector3& centre, Ogre::Vector3& normal,
                                 float& depth) const {
  // In a bone's frame distances shrink by the scale; rotations keep them.
  const float s = scale_.x;
  const float reach = radius * radius + TRIANGLE_RADIUS * TRIANGLE_RADIUS;
  const float reach_length = std::sqrt(reach);
  const float local_reach = reach / (s * s);
  float best = 0.0f;
  std::uint32_t best_triangle = 0;
  for (const tBoneTriangles& group : bone_triangles_) {
    const std::uint16_t b = group.bone;
    const Ogre::Vector3 sphere = point_matrix_[b] * group.sphere_centre + offset_[b];
    const float apart = centre.distance(sphere) - group.sphere_radius * s;
    if (!(apart < reach_length)) continue;
    // The ball's centre in the bone's binding frame.
    const Ogre::Vector3 local = normal_matrix(b).Transpose() * (centre - offset_[b]) / s;
    const std::size_t n = group.centres.size();
    for (std::size_t j = 0; j < n; ++j) {
      const float d2 = local.squaredDistance(group.centres[j]);
      if (d2 < local_reach) {
        const float penetration = (radius + TRIANGLE_RADIUS) - s * std::sqrt(d2);
        const std::uint32_t k = group.triangles[j];
        if (penetration > best || (penetration == best && best > 0.0f && k < best_triangle)) {
          best = penetration;
          best_triangle = k;
          normal = normal_matrix(b) * group.normals[j];
          depth = penetration;
        }
      }
    }
  }
  return best > 0.0f;
}

namespace {

// Keeps the earlier of two touches; of equal times the nearer (the deepest
// for a ball already against the body), then the triangle first in index
// order. A ball leaving a part that came onto it touches it only when it
// meets nothing on its way.
struct tFirstTouch {
  bool found = false;
  bool leaving = false;
  float time = 0.0f;
  float apart = 0.0f;  // squared, from the ball's centre to the touch point
  std::uint32_t triangle = 0;
  Ogre::Vector3 centre = Ogre::Vector3::ZERO;  // the ball's at the touch
  Ogre::Vector3 point = Ogre::Vector3::ZERO;
  Ogre::Vector3 face = Ogre::Vector3::ZERO;  // the triangle's normal, outwards
  int bone = -1;

  // True when the touch is the first so far.
  bool offer(const tSphereTouch& touch, std::uint32_t k, const Ogre::Vector3& from,
             const Ogre::Vector3& way, const Ogre::Vector3& a, const Ogre::Vector3& b,
             const Ogre::Vector3& c, int bone_number) {
    const Ogre::Vector3 at = from + way * touch.time;
    const float d2 = at.squaredDistance(touch.point);
    if (found && touch.leaving != leaving) {
      if (touch.leaving) return false;
    } else if (found && (touch.time > time ||
                         (touch.time == time && (d2 > apart || (d2 == apart && k > triangle))))) {
      return false;
    }
    found = true;
    leaving = touch.leaving;
    time = touch.time;
    apart = d2;
    triangle = k;
    centre = at;
    point = touch.point;
    face = (b - a).crossProduct(c - a);
    bone = bone_number;
    return true;
  }

  // The normal (unit, in the frame of the touch) and how deep the ball
  // reaches in: from the touch point to the ball's centre, or out of the
  // face for a ball whose centre started behind it (inside the body).
  void settle(float radius, Ogre::Vector3& normal, float& depth) const {
    Ogre::Vector3 out = centre - point;
    const float distance = out.normalise();
    Ogre::Vector3 facing = face;
    facing.normalise();
    const bool inside = time == 0.0f && (distance == 0.0f || out.dotProduct(facing) < 0.0f);
    if (!inside || facing.isZeroLength()) {
      normal = out;
      depth = std::max(0.0f, radius - distance);
    } else {
      normal = facing.isZeroLength() ? Ogre::Vector3::UNIT_Y : facing;
      depth = radius + distance;
    }
  }
};

// The segment's box grown by the radius misses the box.
bool misses_box(const Ogre::Vector3& from, const Ogre::Vector3& to, float radius,
                const Ogre::Vector3& lo, const Ogre::Vector3& hi) {
  for (int i = 0; i < 3; ++i)
    if (std::min(from[i], to[i]) - radius > hi[i] || std::max(from[i], to[i]) + radius < lo[i])
      return true;
  return false;
}

// The point p of the world in the frame of a bone placed as world :=
// point * v + offset with a uniform scale (shrink = 1 / scale²).
Ogre::Vector3 into_bone(const Ogre::Vector3& p, const Ogre::Matrix3& point,
                        const Ogre::Vector3& offset, float shrink) {
  return ((p - offset) * point) * shrink;
}

}  // namespace

bool PlayerCollision::sweep_sphere(float radius, const Ogre::Vector3& from, const Ogre::Vector3& to,
                                   tSweep& sweep, const tBoneFrames* before) const {
  Ogre::Vector3 lo = corner_min_, hi = corner_max_;
  if (before) {
    // Every part lies between where it stood and where it stands.
    lo.makeFloor(before->corner_min);
    hi.makeCeil(before->corner_max);
  }
  if (misses_box(from, to, radius, lo, hi)) return false;
  return by_bone_ ? sweep_bones(radius, from, to, before, sweep)
                  : sweep_world(radius, from, to, before, sweep);
}

bool PlayerCollision::touch_sphere(float radius, const Ogre::Vector3& centre, tSweep& touch) const {
  // A way of no length touches every triangle the ball reaches into at
  // once; the nearest is taken.
  return sweep_sphere(radius, centre, centre, touch);
}

bool PlayerCollision::sweep_world(float radius, const Ogre::Vector3& from, const Ogre::Vector3& to,
                                  const tBoneFrames* before, tSweep& sweep) const {
  const std::vector<Ogre::Vector3>& positions = get_positions();
  if (before) skin_positions(before->point, before->offset, earlier_positions_);
  tFirstTouch first;
  Ogre::Vector3 first_shift = Ogre::Vector3::ZERO;
  const std::size_t triangles = indices_.size() / 3;
  for (std::size_t k = 0; k < triangles; ++k) {
    const std::uint32_t i0 = indices_[3 * k], i1 = indices_[3 * k + 1], i2 = indices_[3 * k + 2];
    const Ogre::Vector3& a = positions[i0];
    const Ogre::Vector3& b = positions[i1];
    const Ogre::Vector3& c = positions[i2];
    const Ogre::Vector3 centre = (a + b + c) / 3.0f;
    // The triangle's move since `before`.
    const Ogre::Vector3 shift =
        before
            ? centre -
                  (earlier_positions_[i0] + earlier_positions_[i1] + earlier_positions_[i2]) / 3.0f
            : Ogre::Vector3::ZERO;
    const float span = std::sqrt(std::max(
        {centre.squaredDistance(a), centre.squaredDistance(b), centre.squaredDistance(c)}));
    // The way against the triangle as it stands, then as it sees the ball
    // (from where the ball stood when it stood there).
    for (int path = 0; path < (before ? 2 : 1); ++path) {
      const Ogre::Vector3 start = path == 0 ? from : from + shift;
      const Ogre::Vector3 way = to - start;
      if (segment_point_distance_squared(start, way, centre) > (radius + span) * (radius + span))
        continue;
      tSphereTouch touch;
      if (sweep_sphere_triangle(start, way, radius, a, b, c, touch, path == 0 && before) &&
          first.offer(touch, static_cast<std::uint32_t>(k), start, way, a, b, c, -1))
        first_shift = shift;
    }
  }
  if (!first.found) return false;
  sweep.time = first.time;
  sweep.leaving = first.leaving;
  first.settle(radius, sweep.normal, sweep.depth);
  sweep.at = first.centre;
  sweep.part_way = first_shift;
  return true;
}

bool PlayerCollision::sweep_bones(float radius, const Ogre::Vector3& from, const Ogre::Vector3& to,
                                  const tBoneFrames* before, tSweep& sweep) const {
  // In a bone's binding frame distances shrink by the scale; rotations
  // keep them. The ball starts where it stood as the bone stood then and
  // ends where it stands as the bone stands now.
  const float s = scale_.x;
  const float shrink = 1.0f / (s * s);
  const float local_radius = radius / s;
  tFirstTouch first;
  for (const tBoneTriangles& group : bone_triangles_) {
    const std::uint16_t b = group.bone;
    const Ogre::Vector3 local_to = into_bone(to, point_matrix_[b], offset_[b], shrink);
    // The way against the bone as it stands, then as the moving bone sees
    // it (from where the ball stood when the bone stood there).
    const Ogre::Vector3 still_from = into_bone(from, point_matrix_[b], offset_[b], shrink);
    for (int path = 0; path < (before ? 2 : 1); ++path) {
      const Ogre::Vector3 local_from =
          path == 0 ? still_from : into_bone(from, before->point[b], before->offset[b], shrink);
      // A bone that moved less than STILL_MOVE at the ball meets it as it stands.
      if (path == 1 && local_from.squaredDistance(still_from) * (s * s) < STILL_MOVE * STILL_MOVE)
        continue;
      const Ogre::Vector3 local_way = local_to - local_from;
      const float reach = group.corner_radius + local_radius;
      if (segment_point_distance_squared(local_from, local_way, group.sphere_centre) >
          reach * reach)
        continue;
      const std::size_t n = group.centres.size();
      for (std::size_t j = 0; j < n; ++j) {
        const float near = local_radius + group.spans[j];
        if (segment_point_distance_squared(local_from, local_way, group.centres[j]) > near * near)
          continue;
        const Ogre::Vector3* corner = &group.corners[3 * j];
        tSphereTouch touch;
        if (sweep_sphere_triangle(local_from, local_way, local_radius, corner[0], corner[1],
                                  corner[2], touch, path == 0 && before))
          first.offer(touch, group.triangles[j], local_from, local_way, corner[0], corner[1],
                      corner[2], b);
      }
    }
  }
  if (!first.found) return false;
  sweep.time = first.time;
  sweep.leaving = first.leaving;
  Ogre::Vector3 normal;
  float depth = 0.0f;
  first.settle(local_radius, normal, depth);
  sweep.normal = normal_matrix(first.bone) * normal;
  sweep.normal.normalise();
  sweep.depth = depth * s;
  // The ball at the touch rides with the part to where it stands now.
  sweep.at = point_matrix_[first.bone] * first.centre + offset_[first.bone];
  sweep.part_way =
      before ? sweep.at - (before->point[first.bone] * first.centre + before->offset[first.bone])
             : Ogre::Vector3::ZERO;
  return true;
}

}  // namespace ov
