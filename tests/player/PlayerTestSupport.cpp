/*
 * Starts OGRE with the staged folder and measures how close a straight path comes to a player's
 * posed body. The measurement places the collision body from the player's current pose, position
 * and scale, then keeps the smallest distance between points on the path and the body's triangles.
 */
#include "PlayerTestSupport.h"

#include "MovementTestSupport.h"
#include "TestPaths.h"
#include "player/PlayerCollision.h"
#include "player/PlayerModel.h"
#include "player/SweptSphere.h"

#include <algorithm>

namespace vtest {

// OGRE and the motion data are the movement tests' (one Root per process,
// released in their order); the collision body's resources are added.
void start_bodies() {
  ensure_ogre();
  scene::start_headless_ogre(vtest::stage_dir().string());
}

const ov::movement::tMovementParametrics& animated_bodies() {
  start_bodies();
  return staged_parametrics();
}

float nearest_to_body(ov::PlayerCollision& body, ov::PlayerModel& player, const Ogre::Vector3& from,
                      const Ogre::Vector3& to) {
  const qomgal::tPose& pose = player.get_motion().get_pose();
  const float s = player.get_scale();
  body.place(pose, player.get_position(), pose.root_orientation, Ogre::Vector3(s, s, s));
  body.set_placed_for(-1, 0);
  const std::vector<Ogre::Vector3>& v = body.get_positions();
  const std::vector<std::uint32_t>& index = body.get_indices();
  // The added 1 keeps the divisor above zero when both ends coincide; a way of 0.005 gives 2 + 1 =
  // 3 steps.
  const int steps = 1 + static_cast<int>(from.distance(to) / 0.002f);
  float nearest = 1e9f;
  for (int i = 0; i <= steps; ++i) {
    const Ogre::Vector3 p = from + (to - from) * (static_cast<float>(i) / steps);
    // With no triangles the result stays 1e9.
    for (std::size_t k = 0; k + 2 < index.size(); k += 3)
      nearest = std::min(nearest, p.distance(ov::closest_on_triangle(
                                      p, v[index[k]], v[index[k + 1]], v[index[k + 2]])));
  }
  return nearest;
}

}  // namespace vtest
