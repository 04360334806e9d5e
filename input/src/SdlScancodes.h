#pragma once

namespace qInput {
// DirectInput scan code of an SDL scancode; 255 for a key without one.
int scan_code_from_sdl(int sdl_scancode);

}  // namespace qInput
