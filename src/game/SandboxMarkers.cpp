/*
 * Computes marker places, scales and arrow geometry as plain values, without touching a scene. The
 * ring reuses its markers in order and reports which index moved, so a caller can update just that
 * one; the other functions depend on their arguments alone.
 */
#include "game/SandboxMarkers.h"

#include <cmath>

namespace ov::sb {

int ArrowRing::add_point(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
  // SIZE is added first because the index is unsigned: next_ 0 gives 199, next_ 5 gives 4.
  const std::size_t last = (next_ + SIZE - 1) % SIZE;
  const Ogre::Vector3 placed(position.x, height_, position.z);
  // Compared on the trail's own height: a path is measured along the ground.
  if (markers_[last].position.distance(placed) <= MIN_STEP) return -1;
  tMarker& marker = markers_[next_];
  marker.position = placed;
  marker.orientation = orientation;
  marker.visible = true;
  const int moved = static_cast<int>(next_);
  next_ = (next_ + 1) % SIZE;
  return moved;
}

void ArrowRing::hide_all() {
  for (tMarker& marker : markers_) marker.visible = false;
}

std::size_t ArrowRing::count_visible() const {
  std::size_t n = 0;
  for (const tMarker& marker : markers_) n += marker.visible ? 1 : 0;
  return n;
}

Ogre::Vector3 sample_bar_scale(float weight) {
  // The constants keep the bar from collapsing at weight 0, where it is 0.0005 wide and 0.001
  // high; weight 1 gives 0.0015 and 0.0055.
  const float s = 0.001f * weight + 0.0005f;
  return Ogre::Vector3(s, 3.0f * s * weight + 0.001f, s);
}

Ogre::Vector3 grid_position(const Ogre::Vector3& root, float step) {
  return Ogre::Vector3(step * std::floor(root.x), -0.5f, step * std::floor(root.z));
}

int next_locomotion_set(int current) {
  return current >= 4 ? 0 : current + 1;
}

tArrowMesh arrow_mesh() {
  static const float outline[7][2] = {{0, 6}, {-5, 1}, {-2, 1}, {-2, -6}, {2, -6}, {2, 1}, {5, 1}};
  tArrowMesh mesh;
  for (int side = 0; side < 2; ++side) {
    const float y = side == 0 ? -1.0f : 1.0f;
    for (const auto& p : outline) {
      mesh.positions.emplace_back(p[0], y, p[1]);
      mesh.normals.emplace_back(0.0f, y, 0.0f);
    }
  }
  // Vertices 0 to 6 form the lower outline and 7 to 13 the upper, so i + 7 lies above i. Each face
  // is a fan from the tip, and the upper one runs backwards so that it faces up.
  const unsigned triangles[10][3] = {{0, 1, 2}, {0, 2, 3},  {0, 3, 4},   {0, 4, 5},   {0, 5, 6},
                                     {9, 8, 7}, {10, 9, 7}, {11, 10, 7}, {12, 11, 7}, {13, 12, 7}};
  for (const auto& t : triangles) mesh.indices.insert(mesh.indices.end(), {t[0], t[1], t[2]});
  const unsigned quads[7][4] = {{7, 8, 1, 0},   {8, 9, 2, 1},   {9, 10, 3, 2}, {10, 11, 4, 3},
                                {11, 12, 5, 4}, {12, 13, 6, 5}, {13, 7, 0, 6}};
  // The sides share the vertices of the faces and so their vertical normals. With the 10 triangles
  // this makes 30 + 7 * 6 = 72 indices.
  for (const auto& q : quads)
    mesh.indices.insert(mesh.indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  return mesh;
}

}  // namespace ov::sb
