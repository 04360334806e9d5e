#pragma once
// The views of a match's ball, arena, crowd, court and claim record, for the
// 3D view space: ball, stadium, fans, free ground, throw helper and match.

#include "rendering/StadiumViews.h"

namespace ov {

class MVCRendererOgre3D;

void register_arena_views(MVCRendererOgre3D& space, const tArenaSettings& settings = {});

}  // namespace ov
