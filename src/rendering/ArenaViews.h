#pragma once
// The views of a match's ball, arena, crowd, court and claim record, for the
// 3D view space: ball, stadium, fans, free ground, throw helper and match.
// A stadium view takes the space's arena settings as they are when it is
// made, so a changed option reaches the next match.

#include "rendering/StadiumViews.h"

namespace ov {

class MVCRendererOgre3D;

void register_arena_views(MVCRendererOgre3D& space);

}  // namespace ov
