#pragma once
// The way back from the library's key codes to SDL's, for whoever feeds the
// SDL event queue itself (a scripted input device).

namespace qInput {
// The SDL scancode (SDL_Scancode's value) of a DirectInput scan code; 0,
// SDL's unknown key, for a code without one.
int sdl_scancode_of_key(int scan_code);

}  // namespace qInput
