#pragma once
// Triangle meshes built in code and written as binary OGRE meshes.

#include <OgreSkeleton.h>
#include <OgreVector.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace meshgen {

struct tVertex {
  Ogre::Vector3 position;
  Ogre::Vector3 normal;
  Ogre::Vector2 uv;
  // Exactly four influences, weights summing to 1 (skinned meshes only).
  std::array<unsigned short, 4> bones{{0, 0, 0, 0}};
  std::array<float, 4> weights{{1, 0, 0, 0}};
};

struct tPart {
  std::string name;
  std::string material;
  std::vector<tVertex> vertices;
  std::vector<std::uint32_t> indices;
  // The same surface as quads and triangles (a cage for subdivision).
  std::vector<std::uint8_t> face_sizes;
  std::vector<std::uint32_t> face_corners;
  // Coarser index lists over the same vertices, one a level of detail.
  std::vector<std::vector<std::uint32_t>> lods;

  std::uint32_t add(const tVertex& v);
  // Counter-clockwise seen from the side the normals point to.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  std::size_t triangles() const { return indices.size() / 3; }
};

// Named offsets of the shared vertices of a posed mesh.
struct tPose {
  std::string name;
  std::vector<std::pair<std::uint32_t, Ogre::Vector3>> offsets;
};

struct tMesh {
  std::string name;
  std::deque<tPart> parts;   // references stay valid as parts are added
  std::string skeleton;      // empty: not skinned
  bool skinned = false;      // write the four bone weights of every vertex
  bool shared = false;       // every part's vertices are pooled in the mesh's shared data
  std::vector<tPose> poses;  // on the shared vertices (needs shared)
  // Tangents from the UVs (with the UVs' handedness in w), for normal maps
  // in the UVs of a mesh that is not skinned.
  bool tangents = false;
  // Each vertex's own x and y as a second UV set: a figure merged into
  // static geometry (which moves positions but keeps UVs) still tells a
  // program where in the figure a vertex lies.
  bool offset_uvs = false;
  // Camera distances (metres) from which each coarser level of detail is
  // drawn; every part holds one index list a level.
  std::vector<float> lod_distances;

  tPart& part(const std::string& part_name, const std::string& material);
  std::size_t triangles() const;
  std::size_t triangles(std::size_t lod) const;  // 0: the full mesh
};

// Builds the OGRE mesh and writes it to path; returns the triangle count
// of the full level.
std::size_t write_mesh(const tMesh& mesh, const std::string& group, const std::string& path);

// Removes a skeleton made by hand from its manager and frees its bones (a
// manual resource that was never loaded frees nothing when it goes).
void release_manual(Ogre::SkeletonPtr& skeleton);

// Shapes, in the part's frame. Rings run counter-clockwise seen from +axis.

// A closed box from lo to hi, one UV square per face.
void add_box(tPart& part, const Ogre::Vector3& lo, const Ogre::Vector3& hi,
             const Ogre::Vector2& uv0 = {0, 0}, const Ogre::Vector2& uv1 = {1, 1});
// A UV sphere (centre, radii per axis); u around Y, v from top to bottom.
void add_sphere(tPart& part, const Ogre::Vector3& centre, const Ogre::Vector3& radii, int around,
                int rings, const Ogre::Vector2& uv0 = {0, 0}, const Ogre::Vector2& uv1 = {1, 1});
// A cylinder from a to b of radius r with end caps.
void add_cylinder(tPart& part, const Ogre::Vector3& a, const Ogre::Vector3& b, float r, int around,
                  const Ogre::Vector2& uv0 = {0, 0}, const Ogre::Vector2& uv1 = {1, 1});

}  // namespace meshgen
