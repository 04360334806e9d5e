/*
 * Gathers geometry as plain lists of vertices and indices and turns them into an Ogre mesh file.
 * Generators fetch a part from a mesh description, append shapes to it by hand or with the box,
 * sphere and cylinder helpers, and hand the finished description to write_mesh. That builds a
 * temporary manual mesh, adds its bone weights, levels of detail, tangents and poses in that
 * order, exports it and takes it apart again. Parts number their vertices from zero, so a mesh
 * with shared vertices has its indices shifted as it is written.
 */
#include "MeshBuilder.h"

#include <OgreAnimation.h>
#include <OgreHardwareBufferManager.h>
#include <OgreLodStrategy.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgrePose.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <stdexcept>

namespace meshgen {

// Returns the new vertex's index within this part, which is what triangle() and quad() expect.
std::uint32_t tPart::add(const tVertex& v) {
  vertices.push_back(v);
  return static_cast<std::uint32_t>(vertices.size() - 1);
}

// Records the face twice: as triangle indices for the mesh buffers, and as a polygon in face_sizes
// and face_corners. The two must grow together, and the sizes must add up to the number of
// corners.
void tPart::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  indices.insert(indices.end(), {a, b, c});
  face_sizes.push_back(3);
  face_corners.insert(face_corners.end(), {a, b, c});
}

// Corners go round the outline in order, since the split runs along a-c: corners 0, 1, 2, 3 give
// the triangles 0, 1, 2 and 0, 2, 3. The polygon lists keep the face as one quad with four
// corners.
void tPart::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  indices.insert(indices.end(), {a, b, c, a, c, d});
  face_sizes.push_back(4);
  face_corners.insert(face_corners.end(), {a, b, c, d});
}

// Finds a part by name or appends an empty one. The material counts only on creation: asking again
// for an existing name with another material returns the part unchanged.
tPart& tMesh::part(const std::string& part_name, const std::string& material) {
  for (tPart& p : parts)
    if (p.name == part_name) return p;
  tPart p;
  p.name = part_name;
  p.material = material;
  parts.push_back(p);
  return parts.back();
}

std::size_t tMesh::triangles() const {
  std::size_t n = 0;
  for (const tPart& p : parts) n += p.triangles();
  return n;
}

// Level 0 is the full mesh and level n reads lods[n - 1], three indices to a triangle. A part
// without that level makes at() throw instead of being counted as empty.
std::size_t tMesh::triangles(std::size_t lod) const {
  if (lod == 0) return triangles();
  std::size_t n = 0;
  for (const tPart& p : parts) n += p.lods.at(lod - 1).size() / 3;
  return n;
}

namespace {

// Positions and normals in buffer 0, which software skinning and poses
// rewrite, UVs in buffer 1, which they leave alone; with `offsets` a second
// UV set in buffer 1 holds each vertex's own x and y.
Ogre::VertexData* make_vertex_data(const std::vector<tVertex>& vertices,
                                   Ogre::AxisAlignedBox& bounds, float& radius, bool offsets) {
  auto* data = new Ogre::VertexData();
  data->vertexCount = vertices.size();
  Ogre::VertexDeclaration* decl = data->vertexDeclaration;
  decl->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
  decl->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
  decl->addElement(1, 0, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
  if (offsets) decl->addElement(1, 8, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 1);
  // Counted in floats: buffer 1 has a stride of 8 bytes with one UV set and 16 with two, which is
  // why the second set starts at byte 8.
  const std::size_t uv_floats = offsets ? 4 : 2;
  std::vector<float> shape, uvs;
  shape.reserve(vertices.size() * 6);
  uvs.reserve(vertices.size() * uv_floats);
  for (const tVertex& v : vertices) {
    shape.insert(shape.end(),
                 {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z});
    uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
    if (offsets) uvs.insert(uvs.end(), {v.position.x, v.position.y});
    // Both grow across calls, so parts with their own vertices still end up in one box and one
    // radius for the whole mesh. The radius is measured from the mesh's origin, not from the
    // centre of the box.
    bounds.merge(v.position);
    radius = std::max(radius, v.position.length());
  }
  Ogre::HardwareBufferManager& manager = Ogre::HardwareBufferManager::getSingleton();
  // 24 bytes are the six floats of position and normal. The last argument asks for a shadow copy
  // in system memory, from which the tangent builder and the serializer can read a write-only
  // buffer.
  auto a = manager.createVertexBuffer(24, vertices.size(),
                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
  a->writeData(0, a->getSizeInBytes(), shape.data(), true);
  auto b = manager.createVertexBuffer(uv_floats * sizeof(float), vertices.size(),
                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
  b->writeData(0, b->getSizeInBytes(), uvs.data(), true);
  data->vertexBufferBinding->setBinding(0, a);
  data->vertexBufferBinding->setBinding(1, b);
  return data;
}

Ogre::IndexData* make_index_data(const std::vector<std::uint32_t>& indices,
                                 std::size_t vertex_count) {
  auto* data = new Ogre::IndexData();
  // Depends on the vertices addressed, not on the number of indices: 65535 vertices have 65534 as
  // their highest index and stay at 16 bits, one more vertex switches to 32.
  const bool wide = vertex_count > 65535;
  data->indexCount = indices.size();
  data->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
      wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT,
      indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
  if (wide) {
    data->indexBuffer->writeData(0, data->indexBuffer->getSizeInBytes(), indices.data(), true);
  } else {
    std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
    data->indexBuffer->writeData(0, data->indexBuffer->getSizeInBytes(), narrow.data(), true);
  }
  return data;
}

// The vertex's four influences, zero weights included.
template <class Owner>
void assign(const tVertex& v, std::size_t index, Owner& owner) {
  for (int k = 0; k < 4; ++k) {
    Ogre::VertexBoneAssignment a;
    // Counts within the owner's own vertex data: the pooled vertices when the owner is the mesh,
    // the part's when it is a sub-mesh.
    a.vertexIndex = static_cast<unsigned int>(index);
    a.boneIndex = v.bones[std::size_t(k)];
    a.weight = v.weights[std::size_t(k)];
    owner.addBoneAssignment(a);
  }
}

}  // namespace

// Exports the description to path and returns the triangles of the full mesh, levels of detail not
// included. Ogre's mesh, material and hardware buffer managers must exist already. The mesh is
// registered under desc.name in the group only while this runs.
std::size_t write_mesh(const tMesh& desc, const std::string& group, const std::string& path) {
  Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(desc.name, group);
  Ogre::AxisAlignedBox bounds;
  float radius = 0.0f;
  std::vector<std::uint32_t> base(desc.parts.size(), 0);
  if (desc.shared) {
    std::vector<tVertex> pooled;
    for (std::size_t i = 0; i < desc.parts.size(); ++i) {
      // Where the part starts in the pool: after a first part of 100 vertices the second has base
      // 100, and its index 5 becomes 105.
      base[i] = static_cast<std::uint32_t>(pooled.size());
      pooled.insert(pooled.end(), desc.parts[i].vertices.begin(), desc.parts[i].vertices.end());
    }
    mesh->sharedVertexData = make_vertex_data(pooled, bounds, radius, desc.offset_uvs);
    if (desc.skinned)
      for (std::size_t i = 0; i < pooled.size(); ++i) assign(pooled[i], i, *mesh);
  }
  for (std::size_t i = 0; i < desc.parts.size(); ++i) {
    const tPart& part = desc.parts[i];
    Ogre::SubMesh* sub = mesh->createSubMesh(part.name);
    // The sub-mesh keeps a material, not a name: give it a stand-in of that
    // name so the serializer writes the name.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(part.material, group))
      Ogre::MaterialManager::getSingleton().create(part.material, group);
    sub->setMaterialName(part.material, group);
    sub->useSharedVertices = desc.shared;
    std::vector<std::uint32_t> indices = part.indices;
    delete sub->indexData;  // the empty one the sub-mesh starts with
    if (desc.shared) {
      for (auto& index : indices) index += base[i];
      sub->indexData = make_index_data(indices, mesh->sharedVertexData->vertexCount);
    } else {
      sub->vertexData = make_vertex_data(part.vertices, bounds, radius, desc.offset_uvs);
      sub->indexData = make_index_data(indices, part.vertices.size());
      if (desc.skinned)
        for (std::size_t v = 0; v < part.vertices.size(); ++v) assign(part.vertices[v], v, *sub);
    }
  }
  if (!desc.lod_distances.empty()) {
    // Ogre counts the full mesh as level 0, so two distances make three levels; level 1 takes
    // lod_distances[0] and each part's lods[0]. The sub-meshes must exist by now, because
    // _setLodInfo also sizes their face lists.
    const auto levels = static_cast<unsigned short>(desc.lod_distances.size() + 1);
    mesh->_setLodInfo(levels);
    for (unsigned short level = 1; level < levels; ++level) {
      Ogre::MeshLodUsage usage;
      usage.userValue = desc.lod_distances[level - 1U];
      usage.value = mesh->getLodStrategy()->transformUserValue(usage.userValue);
      mesh->_setLodUsage(level, usage);
      for (std::size_t i = 0; i < desc.parts.size(); ++i) {
        std::vector<std::uint32_t> indices = desc.parts[i].lods.at(level - 1U);
        // The reduced levels index the same vertices as the full mesh, so they need the same index
        // width and the same shift by base.
        const std::size_t count =
            desc.shared ? mesh->sharedVertexData->vertexCount : desc.parts[i].vertices.size();
        if (desc.shared)
          for (auto& index : indices) index += base[i];
        mesh->_setSubMeshLodFaceList(static_cast<unsigned short>(i), level,
                                     make_index_data(indices, count));
      }
    }
  }
  // Both split flags are off so that no vertices are added, which would upset the numbering used
  // by the poses below. The last flag stores the handedness in the tangent's w, for mirrored UVs.
  if (desc.tangents) mesh->buildTangentVectors(Ogre::VES_TANGENT, 0, 0, false, false, true);
  if (!desc.skeleton.empty()) mesh->setSkeletonName(desc.skeleton);
  for (const tPose& p : desc.poses) {
    if (!desc.shared) throw std::runtime_error(desc.name + ": poses need shared vertices");
    // Target 0 is the shared geometry. The offsets' indices are used as they are, without base, so
    // they must already count through the pooled vertices of all parts.
    Ogre::Pose* pose = mesh->createPose(0, p.name);
    for (const auto& [index, offset] : p.offsets) pose->addVertex(index, offset);
  }
  // Taken from the vertices at rest: pose offsets do not widen the box or the radius.
  mesh->_setBounds(bounds, false);
  mesh->_setBoundingSphereRadius(radius);
  Ogre::MeshSerializer().exportMesh(mesh.get(), path);
  std::size_t tris = desc.triangles();
  // A manual mesh that was never loaded frees nothing when it goes: free
  // its parts here.
  mesh->removeAllPoses();
  while (mesh->getNumSubMeshes() > 0) mesh->destroySubMesh(0);
  delete mesh->sharedVertexData;
  // Cleared so that the mesh, still held here, does not point at freed data.
  mesh->sharedVertexData = nullptr;
  Ogre::MeshManager::getSingleton().remove(mesh);
  return tris;
}

// Drops the manager's reference and the caller's, leaving the argument null. The skeleton itself
// goes with its last reference.
void release_manual(Ogre::SkeletonPtr& skeleton) {
  skeleton->load();  // manual: only marks it loaded, so that unloading frees the bones
  Ogre::SkeletonManager::getSingleton().remove(skeleton);
  skeleton.reset();
}

// Needs lo below hi on each axis, or the faces turn inside out. Uses 24 vertices rather than 8,
// since each corner needs a different normal and UV on each of its three faces. Every face shows
// the whole rectangle from uv0 to uv1.
void add_box(tPart& part, const Ogre::Vector3& lo, const Ogre::Vector3& hi,
             const Ogre::Vector2& uv0, const Ogre::Vector2& uv1) {
  const Ogre::Vector3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                              {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                              {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // Each face's corners counter-clockwise seen from outside.
  const int faces[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6},
                           {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}};
  // In the same order as the rows of faces.
  const Ogre::Vector3 normals[6] = {Ogre::Vector3::UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_Z,
                                    Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_X,
                                    Ogre::Vector3::UNIT_Y, Ogre::Vector3::NEGATIVE_UNIT_Y};
  // Matches the corner order of faces, starting at the lower left; uv0 therefore lies at the upper
  // left, with v running down.
  const Ogre::Vector2 uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
  for (int f = 0; f < 6; ++f) {
    std::uint32_t i[4];
    for (int k = 0; k < 4; ++k) {
      tVertex v;
      v.position = c[faces[f][k]];
      v.normal = normals[f];
      v.uv = uv[k];
      i[k] = part.add(v);
    }
    part.quad(i[0], i[1], i[2], i[3]);
  }
}

// An ellipsoid of rings from the +Y pole down to the -Y pole. Needs around above zero, at least
// two rings to give any triangles, and no zero radius, as the normals divide by the radii.
void add_sphere(tPart& part, const Ogre::Vector3& centre, const Ogre::Vector3& radii, int around,
                int rings, const Ogre::Vector2& uv0, const Ogre::Vector2& uv1) {
  const std::uint32_t first = static_cast<std::uint32_t>(part.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    const float lat = Ogre::Math::PI * float(r) / float(rings);
    // One column more than around: the last repeats the first's position but carries uv1.x, so the
    // texture closes without running backwards across the seam.
    for (int a = 0; a <= around; ++a) {
      const float lon = Ogre::Math::TWO_PI * float(a) / float(around);
      const Ogre::Vector3 unit(std::sin(lat) * std::sin(lon), std::cos(lat),
                               std::sin(lat) * std::cos(lon));
      tVertex v;
      v.position = centre + unit * radii;
      // Dividing by the radii keeps the normal square to a stretched surface. With radii (2, 1, 1)
      // the direction (0.71, 0.71, 0) gives (0.45, 0.89, 0), leaning towards the flatter side.
      Ogre::Vector3 n = unit / radii;
      v.normal = n.normalisedCopy();
      v.uv = {uv0.x + (uv1.x - uv0.x) * float(a) / float(around),
              uv0.y + (uv1.y - uv0.y) * float(r) / float(rings)};
      part.add(v);
    }
  }
  const auto at = [&](int r, int a) { return first + std::uint32_t(r * (around + 1) + a); };
  for (int r = 0; r < rings; ++r)
    for (int a = 0; a < around; ++a) {
      // At each pole a whole row shares one point, so one triangle of each cell would have no area
      // and is left out. With 8 around and 4 rings that leaves 8 + 16 + 16 + 8 = 48 triangles.
      if (r > 0) part.triangle(at(r, a), at(r + 1, a), at(r, a + 1));
      if (r + 1 < rings) part.triangle(at(r, a + 1), at(r + 1, a), at(r + 1, a + 1));
    }
}

// A closed cylinder from a to b, which must differ to give an axis. The side and the caps have
// separate vertices, so the rims stay sharp.
void add_cylinder(tPart& part, const Ogre::Vector3& a, const Ogre::Vector3& b, float r, int around,
                  const Ogre::Vector2& uv0, const Ogre::Vector2& uv1) {
  const Ogre::Vector3 axis = (b - a).normalisedCopy();
  const Ogre::Vector3 u = axis.perpendicular().normalisedCopy();
  // Completes a right-handed frame, so angles run counter-clockwise seen from beyond b. The
  // winding of the side and the caps relies on this.
  const Ogre::Vector3 w = axis.crossProduct(u);
  const std::uint32_t first = static_cast<std::uint32_t>(part.vertices.size());
  for (int end = 0; end < 2; ++end)
    for (int i = 0; i <= around; ++i) {
      const float angle = Ogre::Math::TWO_PI * float(i) / float(around);
      const Ogre::Vector3 n = u * std::cos(angle) + w * std::sin(angle);
      tVertex v;
      v.position = (end ? b : a) + n * r;
      v.normal = n;
      v.uv = {uv0.x + (uv1.x - uv0.x) * float(i) / float(around), end ? uv0.y : uv1.y};
      part.add(v);
    }
  for (int i = 0; i < around; ++i) {
    const std::uint32_t p = first + std::uint32_t(i), q = p + 1;
    const std::uint32_t s = p + std::uint32_t(around + 1), t = s + 1;
    part.quad(p, q, t, s);
  }
  for (int end = 0; end < 2; ++end) {
    const Ogre::Vector3 n = end ? axis : -axis;
    tVertex c;
    c.position = end ? b : a;
    c.normal = n;
    c.uv = (uv0 + uv1) * 0.5f;
    const std::uint32_t centre = part.add(c);
    // Taken after the centre is added, so it is the index of the first rim vertex that follows.
    std::uint32_t ring = static_cast<std::uint32_t>(part.vertices.size());
    for (int i = 0; i < around; ++i) {
      // A copy, not a reference, because add() may move the vertices. It keeps the side's position
      // and UV and changes only the normal.
      tVertex v = part.vertices[first + std::uint32_t(end * (around + 1) + i)];
      v.normal = n;
      part.add(v);
    }
    for (int i = 0; i < around; ++i) {
      // The cap's rim has no repeated vertex, so the last triangle wraps round to the first.
      const std::uint32_t p = ring + std::uint32_t(i), q = ring + std::uint32_t((i + 1) % around);
      // The cap at a faces the other way, so its triangles are wound in reverse.
      if (end)
        part.triangle(centre, p, q);
      else
        part.triangle(centre, q, p);
    }
  }
}

}  // namespace meshgen
