#pragma once
// The rendering tests share one window and one renderer for the whole run
// (OGRE has one root per process): an SDL window with OGRE drawing into it,
// under the virtual X server the test command starts.

#include "rendering/Ogre3DRenderer.h"
#include "rendering/SdlWindow.h"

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

}  // namespace vtest
