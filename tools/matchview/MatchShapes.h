#pragma once
// The first pictures of a match: players and ball as simple moving shapes,
// the court's lines on a floor, and a fixed overview camera. The views
// interpolate between the last two ticks like every 3D view.

#include "scripting/CameraState.h"

namespace Ogre {
class SceneManager;
}

namespace ov {
class MVCRendererOgre3D;
}

namespace matchview {

// Player and ball views of this program, for the view space's models.
void register_match_shapes(ov::MVCRendererOgre3D& space);
// The floor and the court's lines (40 x 20 m, goals at z = -20 and 20).
void build_court(Ogre::SceneManager& scene);
void destroy_court(Ogre::SceneManager& scene);
// The camera standing beside the court's long side, seeing all of it.
ov::tCameraState overview_camera(float aspect_ratio);

}  // namespace matchview
