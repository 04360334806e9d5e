#include "player/PlayerCollision.h"

#include "common/Exceptions.h"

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
  centres_.assign(indices_.size() / 3, Ogre::Vector3::ZERO);
  mean_normals_.assign(indices_.size() / 3, Ogre::Vector3::ZERO);
  place(qomgal::tPose(), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY,
        Ogre::Vector3::UNIT_SCALE);
  placements_ = 0;
}

void PlayerCollision::compute_bone_transforms(const qomgal::tPose& pose) {
  // Parents come before their children in the player skeleton; a bone whose
  // parent comes later is computed through its chain.
  std::array<bool, qomgal::MAX_SKELETON_BONES> done{};
  for (int h = 0; h < bone_count_; ++h) {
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
        const Ogre::Quaternion q = binding.orientation * pose.bone_orientations[b - 1];
        posed_[b] =
            qomgal::tTransform(parent.position + parent.orientation * v, parent.orientation * q);
      }
      done[b] = true;
    }
  }
}

void PlayerCollision::pose(const qomgal::tPose& pose) {
  compute_bone_transforms(pose);
  for (int h = 0; h < bone_count_; ++h) {
    const Ogre::Quaternion q = posed_[h].orientation * inverse_bindings_[h].orientation;
    q.ToRotationMatrix(skin_rotation_[h]);
    skin_translation_[h] =
        posed_[h].position + posed_[h].orientation * inverse_bindings_[h].position;
  }
}

bool PlayerCollision::place(const qomgal::tPose& body_pose, const Ogre::Vector3& position,
                            const Ogre::Quaternion& orientation, const Ogre::Vector3& scale) {
  pose(body_pose);
  Ogre::Matrix3 turn;
  orientation.ToRotationMatrix(turn);
  skin(turn, scale, position, orientation);
  update_triangles();
  ++placements_;
  return true;
}

void PlayerCollision::skin(const Ogre::Matrix3& turn, const Ogre::Vector3& scale,
                           const Ogre::Vector3& position, const Ogre::Quaternion&) {
  // Per bone: world = turn * (scale * (R v + t)) + position, normals turn * R n.
  std::array<Ogre::Matrix3, qomgal::MAX_SKELETON_BONES> point_matrix;
  std::array<Ogre::Matrix3, qomgal::MAX_SKELETON_BONES> normal_matrix;
  std::array<Ogre::Vector3, qomgal::MAX_SKELETON_BONES> offset;
  Ogre::Matrix3 scaled = turn;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) scaled[r][c] = turn[r][c] * scale[c];
  for (int h = 0; h < bone_count_; ++h) {
    point_matrix[h] = scaled * skin_rotation_[h];
    normal_matrix[h] = turn * skin_rotation_[h];
    offset[h] = scaled * skin_translation_[h] + position;
  }
  const std::size_t n = source_positions_.size();
  for (std::size_t v = 0; v < n; ++v) {
    const tInfluence& influence = influences_[v];
    const Ogre::Vector3& p = source_positions_[v];
    const Ogre::Vector3& q = source_normals_[v];
    if (influence.count == 1) {
      const std::uint16_t b = influence.bones[0];
      positions_[v] = point_matrix[b] * p + offset[b];
      normals_[v] = normal_matrix[b] * q;
      continue;
    }
    Ogre::Vector3 sum_p = Ogre::Vector3::ZERO;
    Ogre::Vector3 sum_n = Ogre::Vector3::ZERO;
    for (int i = 0; i < influence.count; ++i) {
      const std::uint16_t b = influence.bones[i];
      const float w = influence.weights[i];
      sum_p += (point_matrix[b] * p + offset[b]) * w;
      sum_n += (normal_matrix[b] * q) * w;
    }
    positions_[v] = sum_p;
    normals_[v] = sum_n;
  }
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

}  // namespace ov
