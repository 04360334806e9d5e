/*
 * Tessellates the capsules and spheres attached to a rig's bones and packs them into an Ogre mesh
 * with a single sub-mesh. The builder first gathers the vertices and indices of the whole body in
 * plain vectors, and the mesh function then copies them into hardware buffers. The bone number
 * travels with each vertex up to the bone assignments at the end, so the vertex order must not
 * change in between.
 */
#include "CollisionBody.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <cmath>
#include <vector>

namespace rig {

namespace {

struct tVertex {
  Ogre::Vector3 position;
  Ogre::Vector3 normal;
  unsigned short bone;
};

// Indices count from the start of the whole vertex list, not of a shape, so shapes can be appended
// one after another.
struct tBodyBuilder {
  std::vector<tVertex> vertices;
  std::vector<std::uint32_t> indices;

  // A capsule from a to b (model space) of radius r; a sphere when a == b.
  void capsule(const Ogre::Vector3& a, const Ogre::Vector3& b, float r, unsigned short bone) {
    Ogre::Vector3 axis = b - a;
    const float length = axis.length();
    // A sphere has no axis of its own; UNIT_Y stands in and avoids a division by zero. u, v and
    // axis are orthonormal, which gives the ring normals below unit length.
    axis = length > 1e-6f ? axis / length : Ogre::Vector3::UNIT_Y;
    const Ogre::Vector3 u = axis.perpendicular().normalisedCopy();
    const Ogre::Vector3 v = axis.crossProduct(u);

    // Counts are rounded up to keep steps within BODY_EDGE_LENGTH. With r = 0.1 and length = 0.25:
    // around = ceil(10.47) = 11, cap = ceil(2.62) = 3, along = ceil(4.17) = 5. An along of 0 marks
    // a sphere.
    const int around =
        std::max(8, static_cast<int>(std::ceil(Ogre::Math::TWO_PI * r / BODY_EDGE_LENGTH)));
    const int cap =
        std::max(2, static_cast<int>(std::ceil(Ogre::Math::HALF_PI * r / BODY_EDGE_LENGTH)));
    const int along =
        length > 1e-6f ? std::max(1, static_cast<int>(std::ceil(length / BODY_EDGE_LENGTH))) : 0;

    // Rings from the bottom pole to the top pole: (centre, latitude).
    struct tRing {
      Ogre::Vector3 centre;
      float latitude;
    };
    std::vector<tRing> rings;
    // In that example the lower cap gives latitudes -60, -30 and 0 degrees around a, the shaft
    // four rings, and the upper cap 0, 30 and 60 degrees around b. A sphere starts its upper cap
    // at k = 1, since the lower one has already laid the equator. The poles are single vertices,
    // not rings.
    for (int k = 1; k <= cap; ++k)
      rings.push_back({a, -Ogre::Math::HALF_PI + Ogre::Math::HALF_PI * float(k) / float(cap)});
    for (int j = 1; j < along; ++j)
      rings.push_back({a + axis * (length * float(j) / float(along)), 0.0f});
    for (int k = along > 0 ? 0 : 1; k < cap; ++k)
      rings.push_back({b, Ogre::Math::HALF_PI * float(k) / float(cap)});

    const std::uint32_t bottom = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a - axis * r, -axis, bone});
    const std::uint32_t first = static_cast<std::uint32_t>(vertices.size());
    for (const tRing& ring : rings) {
      const float c = std::cos(ring.latitude), s = std::sin(ring.latitude);
      for (int i = 0; i < around; ++i) {
        const float angle = Ogre::Math::TWO_PI * float(i) / float(around);
        const Ogre::Vector3 n = (u * std::cos(angle) + v * std::sin(angle)) * c + axis * s;
        vertices.push_back({ring.centre + n * r, n, bone});
      }
    }
    const std::uint32_t top = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({b + axis * r, axis, bone});

    // The remainder joins the last column to the first: with around = 11, at(ring, 11) is at(ring,
    // 0), so the seam needs no doubled vertices.
    auto at = [&](std::size_t ring, int i) {
      return first +
             static_cast<std::uint32_t>(ring * around + static_cast<std::size_t>(i % around));
    };
    // Counter-clockwise seen from outside.
    for (int i = 0; i < around; ++i) add(bottom, at(0, i + 1), at(0, i));
    for (std::size_t ring = 0; ring + 1 < rings.size(); ++ring)
      for (int i = 0; i < around; ++i) {
        add(at(ring, i), at(ring, i + 1), at(ring + 1, i + 1));
        add(at(ring, i), at(ring + 1, i + 1), at(ring + 1, i));
      }
    const std::size_t last = rings.size() - 1;
    for (int i = 0; i < around; ++i) add(top, at(last, i), at(last, i + 1));
  }

  // The corners come by value, so a swap affects only the triangle being stored. A negative dot
  // product means that the face looks inwards; a triangle of zero area gives 0 and keeps its
  // order.
  void add(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
    // Keep the winding facing out: the face normal along the vertex normals.
    const Ogre::Vector3& p0 = vertices[i0].position;
    const Ogre::Vector3 face =
        (vertices[i1].position - p0).crossProduct(vertices[i2].position - p0);
    const Ogre::Vector3 out = vertices[i0].normal + vertices[i1].normal + vertices[i2].normal;
    if (face.dotProduct(out) < 0.0f) std::swap(i1, i2);
    indices.push_back(i0);
    indices.push_back(i1);
    indices.push_back(i2);
  }
};

}  // namespace

// Shape offsets are added to the bone's model position without a rotation, so they are read along
// the model's axes. A bone's place in rig.bones becomes its bone index in the mesh, so the
// skeleton has to number its bones in the same order.
Ogre::MeshPtr build_collision_mesh(const tRigDescription& rig, const std::string& mesh_name,
                                   const std::string& group) {
  tBodyBuilder body;
  for (std::size_t h = 0; h < rig.bones.size(); ++h) {
    const Ogre::Vector3 origin = rig.model_position(static_cast<int>(h));
    for (const tBodyShape& shape : rig.bones[h].shapes) {
      const unsigned short bone = static_cast<unsigned short>(h);
      if (shape.kind == tBodyShape::BS_CAPSULE)
        body.capsule(origin + shape.from, origin + shape.to, shape.radius, bone);
      else
        body.capsule(origin + shape.centre, origin + shape.centre, shape.radius, bone);
    }
  }

  Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(mesh_name, group);
  Ogre::SubMesh* sub = mesh->createSubMesh();
  sub->useSharedVertices = false;
  sub->vertexData = new Ogre::VertexData();
  sub->vertexData->vertexCount = body.vertices.size();
  Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
  // Two elements of three floats make a 24-byte vertex; the loop that fills data must write the
  // same six floats in the same order.
  std::size_t offset = 0;
  offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
  offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();

  Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
  Ogre::HardwareVertexBufferSharedPtr vbuf = buffers.createVertexBuffer(
      offset, body.vertices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
  std::vector<float> data;
  data.reserve(body.vertices.size() * 6);
  Ogre::AxisAlignedBox bounds;
  float radius = 0.0f;
  for (const tVertex& vx : body.vertices) {
    data.insert(data.end(), {vx.position.x, vx.position.y, vx.position.z, vx.normal.x, vx.normal.y,
                             vx.normal.z});
    bounds.merge(vx.position);
    // Measured from the model origin, not the centre of the box: a vertex at (0.3, 0.4, 0) asks
    // for 0.5.
    radius = std::max(radius, vx.position.length());
  }
  vbuf->writeData(0, vbuf->getSizeInBytes(), data.data(), true);
  sub->vertexData->vertexBufferBinding->setBinding(0, vbuf);

  // With 65535 vertices the highest index is 65534, so the narrowing copy below loses nothing.
  const bool wide = body.vertices.size() > 65535;
  Ogre::HardwareIndexBufferSharedPtr ibuf = buffers.createIndexBuffer(
      wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT,
      body.indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
  if (wide) {
    ibuf->writeData(0, ibuf->getSizeInBytes(), body.indices.data(), true);
  } else {
    std::vector<std::uint16_t> narrow(body.indices.begin(), body.indices.end());
    ibuf->writeData(0, ibuf->getSizeInBytes(), narrow.data(), true);
  }
  sub->indexData->indexBuffer = ibuf;
  sub->indexData->indexCount = body.indices.size();
  sub->indexData->indexStart = 0;

  for (std::size_t i = 0; i < body.vertices.size(); ++i) {
    Ogre::VertexBoneAssignment vba;
    vba.vertexIndex = static_cast<unsigned int>(i);
    vba.boneIndex = body.vertices[i].bone;
    vba.weight = 1.0f;
    sub->addBoneAssignment(vba);
  }
  mesh->setSkeletonName(rig.skeleton_name);
  mesh->_setBounds(bounds);
  mesh->_setBoundingSphereRadius(radius);
  // The file keeps the assignments; whoever loads the mesh compiles them.
  return mesh;
}

}  // namespace rig
