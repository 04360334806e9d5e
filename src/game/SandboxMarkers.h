#pragma once
// The arithmetic of the sandboxes' markers, apart from the scene: a ring of
// 200 arrow places drawing a path, the size of a locomotion sample's bar,
// where the grid lies under a body, and the arrow mesh's outline.

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <array>
#include <cstddef>
#include <vector>

namespace ov::sb {

// Up to 200 markers along a path at a fixed height; a point closer than
// 0.1 to the marker placed last is ignored, else the next marker of the
// ring (the oldest once all are used) moves there.
class ArrowRing {
 public:
  static constexpr std::size_t SIZE = 200;
  static constexpr float MIN_STEP = 0.1f;

  struct tMarker {
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    bool visible = false;
  };

  explicit ArrowRing(float height) : height_(height) {}
  // The index of the marker moved, or -1 when the point was too close.
  int add_point(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
  void hide_all();
  const tMarker& get(std::size_t index) const { return markers_[index]; }
  std::size_t get_next() const { return next_; }
  std::size_t count_visible() const;
  float get_height() const { return height_; }

 private:
  float height_;
  std::size_t next_ = 0;
  std::array<tMarker, SIZE> markers_{};
};

// A locomotion sample's bar at blend weight w: width s = 0.001 w + 0.0005
// on x and z, height 3 s w + 0.001.
Ogre::Vector3 sample_bar_scale(float weight);

// Where the grid lies under a body whose root is at `root`: `step` whole
// metres (floor) on x and z, at height -0.5.
Ogre::Vector3 grid_position(const Ogre::Vector3& root, float step);

// The next locomotion set a button press asks for: current + 1, after 4 set 0.
int next_locomotion_set(int current);

// The arrow's 14 vertices (an outline at y = -1, the same at y = 1) and its
// triangles (quads split in two), counter-clockwise seen from outside.
struct tArrowMesh {
  std::vector<Ogre::Vector3> positions;
  std::vector<Ogre::Vector3> normals;
  std::vector<unsigned> indices;
};
tArrowMesh arrow_mesh();

}  // namespace ov::sb
