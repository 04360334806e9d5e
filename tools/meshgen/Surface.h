#pragma once
// Smooth surfaces from low-poly cages (Catmull-Clark subdivision by
// OpenSubdiv) and their levels of detail and vertex order (meshoptimizer).

#include "MeshBuilder.h"

#include <utility>
#include <vector>

namespace meshgen {

// One influence list, normalised and padded to exactly four.
struct tWeights {
  std::vector<std::pair<unsigned short, float>> list;
  tWeights& add(unsigned short bone, float w);
  void apply(tVertex& v) const;
};

// The part's cage (its quads and triangles) subdivided `levels` times:
// positions on the limit surface, normals from the refined faces, skin
// weights blended as the positions are, UVs face-varying so that seams stay
// apart. Faces are first turned to face along their vertex normals.
tPart subdivide(const tPart& cage, int levels);

// Appends one coarser index list per share (of the part's triangles, each
// smaller than the one before) to part.lods, within `error` of the surface
// (a share of the part's size) where the simplifier can; a list keeps a
// few triangles at least.
void add_lods(tPart& part, const std::vector<float>& shares, float error = 0.05f);

// Orders every index list for the vertex cache; with reorder_vertices also
// the vertices for fetching (not for parts whose vertex numbers poses use).
void optimise_order(tPart& part, bool reorder_vertices);

// Turns every triangle (from the given index on) so that it faces along
// its vertex normals.
void orient(tPart& part, std::size_t from_index = 0);

// Smooth normals over the part's faces, shared by vertices at one place.
void smooth_normals(tPart& part);

}  // namespace meshgen
