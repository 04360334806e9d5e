#pragma once
// The content generators; each writes its meshes, textures and data files
// into the stage and notes what it made in the report.

#include "Config.h"
#include "Stage.h"

#include <map>
#include <string>
#include <vector>

namespace Ogre {
class Skeleton;
}

namespace meshgen {

constexpr const char* GROUP = "meshgen";

struct tReport {
  std::map<std::string, std::size_t> triangles;  // mesh name -> triangles
};

// stadium_big.mesh and .skeleton (floor, goals, nets, stands, boards), the
// court textures at four colours and data/adv/.
void make_arena(const Config& court, const Config& arena, Stage& stage, tReport& report);
// The default group's textures (white, grid, shadow, ring).
void make_common(Stage& stage);
// ball.mesh, player_select.mesh, arrow.mesh and their textures.
void make_ball(const Config& ball, Stage& stage, tReport& report);
// fan_male.mesh and the fan textures.
void make_fans(const Config& fans, Stage& stage, tReport& report);
// podest.mesh and its texture.
void make_podium(const Config& podium, Stage& stage, tReport& report);
// player_head.mesh and .skeleton (head shapes and expressions as poses),
// player_eye.mesh and the hair styles, each with its levels of detail.
void make_heads(const Config& body, float to_rig, Stage& stage, tReport& report);
// Bodies, heads, eyes, hair, kits for every nation, the map files.
void make_players(const Config& body, const Config& kits, const std::vector<std::string>& codes,
                  const Ogre::Skeleton& skeleton, float rig_scale, Stage& stage, tReport& report);

}  // namespace meshgen
