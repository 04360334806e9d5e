#pragma once
// The relief of the hall's surfaces as normal maps (x along u, y along v),
// lit per pixel by the arena's programs: the sports floor's wood strips,
// the stands' concrete, the walls' cladding and the roof's panels. Each
// follows the layout of the texture it lies over, so joints and ribs meet
// the painted ones.

#include "Image.h"

namespace meshgen {

// A tiling square of sports floor `tile` metres wide: strips `strip` metres
// wide along u, boards ending at staggered joints, the grain along them.
// The alpha holds each board's tone (0.5 the mean), which the floor's
// program lays over the paint.
Image floor_normals(int size, float tile, float strip);
// In the layout of the stands' texture: the risers' formwork joints and
// tie holes, the treads' nosing and worn middle, the back walls' panels,
// and the concrete's pores over all.
Image concrete_normals();
// In the layout of the hall's walls: standing ribs of the cladding, the
// windows set back behind their mullions, the band's fascia and the
// panels' seams below.
Image wall_normals();
// In the layout of the roof: the ribs of its long panels.
Image roof_normals();

}  // namespace meshgen
