#include "SdlMouse.h"
#include <SDL.h>

namespace qInput
{
bool SdlMouse::initialize()
{
    tables_.resize(BUTTON_COUNT);
    return true;
}

bool SdlMouse::update()
{
    queue_.apply(tables_);
    dx_ = pending_dx_;
    dy_ = pending_dy_;
    pending_dx_ = pending_dy_ = 0;
    // Whole units go out; a remainder of a smooth wheel waits for more.
    wheel_ = static_cast<int>(pending_wheel_);
    pending_wheel_ -= static_cast<float>(wheel_);
    return true;
}

bool SdlMouse::release()
{
    queue_.clear();
    tables_.resize(0);
    return true;
}

void SdlMouse::show_cursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace qInput
