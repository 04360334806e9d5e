#pragma once
// The rendering tests share one window and one renderer for the whole run
// (OGRE has one root per process): an SDL window with OGRE drawing into it,
// under the virtual X server the test command starts.

#include "rendering/Ogre3DRenderer.h"
#include "rendering/SdlWindow.h"

namespace vtest {

ov::SdlWindow& test_window();
ov::Ogre3DRenderer& test_renderer();
// Draws one frame into the window.
void render_frame();

}  // namespace vtest
