#pragma once
// The rendering tests share one window and one renderer for the whole run
// (OGRE has one root per process): an SDL window with OGRE drawing into it,
// under the virtual X server the test command starts.

#include "rendering/Ogre3DRenderer.h"
#include "rendering/SdlWindow.h"

#include <OgreTexture.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Ogre {
class Camera;
}
namespace ov {
class Sound;
}

namespace vtest {

ov::SdlWindow& test_window();
ov::Ogre3DRenderer& test_renderer();
// The sound the tests' view spaces play on (OpenAL Soft's null output),
// made after the renderer's root.
ov::Sound& test_sound();
// Draws one frame into the window.
void render_frame();

// A picture of `camera`'s view, width x height RGBA, off the window: no
// overlays, skies or shadows, a black background.
Ogre::TexturePtr make_picture_target(const std::string& name, Ogre::Camera* camera, int width,
                                     int height);
// Draws the target and reads it back as RGBA rows from the top.
std::vector<std::uint8_t> draw_picture(const Ogre::TexturePtr& target);
// Lets go of a target that make_picture_target made.
void release_picture_target(Ogre::TexturePtr& target);

}  // namespace vtest
