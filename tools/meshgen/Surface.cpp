/*
 * Turns a coarse cage into a smooth skinned part and prepares it for drawing. subdivide() refines
 * positions, bone weights and UVs, rebuilds the normals and lets orient() settle the winding.
 * add_lods() derives coarser index lists over the same vertices, and optimise_order() sorts the
 * lists and, if asked, the vertices. Triangles must be turned before add_lods() reads
 * part.indices, and vertex reordering comes last because it renumbers the vertices and drops the
 * cage faces.
 */
#include "Surface.h"

#include <meshoptimizer.h>
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace meshgen {

// Repeated bones are summed, so apply() ranks a bone by its total weight. Dropping weights of zero
// or less keeps the divisor in apply() positive.
tWeights& tWeights::add(unsigned short bone, float w) {
  if (w <= 0) return *this;
  for (auto& [b, v] : list)
    if (b == bone) {
      v += w;
      return *this;
    }
  list.push_back({bone, w});
  return *this;
}

// Keeps the four strongest influences and rescales them to sum to 1: of 0.4, 0.3, 0.15, 0.1 and
// 0.05 the last goes and 0.4 becomes 0.4 / 0.95, about 0.42. The list needs at least one entry,
// since spare slots repeat the strongest bone.
void tWeights::apply(tVertex& v) const {
  auto l = list;
  std::sort(l.begin(), l.end(), [](auto& a, auto& b) { return a.second > b.second; });
  if (l.size() > 4) l.resize(4);
  float sum = 0;
  for (auto& e : l) sum += e.second;
  for (int k = 0; k < 4; ++k) {
    const bool has = std::size_t(k) < l.size();
    v.bones[std::size_t(k)] = has ? l[std::size_t(k)].first : l[0].first;
    v.weights[std::size_t(k)] = has ? l[std::size_t(k)].second / sum : 0.0f;
  }
}

namespace {

using Ogre::Vector2;
using Ogre::Vector3;
namespace osd = OpenSubdiv::Far;
namespace sdc = OpenSubdiv::Sdc;

constexpr std::size_t MAX_BONES = 64;

// A vertex primvar: position and the weight of every bone.
struct tPoint {
  Vector3 position{0, 0, 0};
  std::array<float, MAX_BONES> weights{};
  void Clear(void* = nullptr) {
    position = Vector3::ZERO;
    weights.fill(0.0f);
  }
  void AddWithWeight(const tPoint& src, float w) {
    position += src.position * w;
    for (std::size_t k = 0; k < MAX_BONES; ++k) weights[k] += src.weights[k] * w;
  }
};

// Target of the limit step, which reads tPoints but needs only their positions; the weights stay
// those of the last refined level.
struct tPlace {
  Vector3 position{0, 0, 0};
  void Clear(void* = nullptr) { position = Vector3::ZERO; }
  void AddWithWeight(const tPoint& src, float w) { position += src.position * w; }
  void AddWithWeight(const tPlace& src, float w) { position += src.position * w; }
};

struct tUv {
  Vector2 uv{0, 0};
  void Clear(void* = nullptr) { uv = Vector2::ZERO; }
  void AddWithWeight(const tUv& src, float w) { uv += src.uv * w; }
};

// Cage vertices at one place get one number.
std::vector<int> weld(const std::vector<tVertex>& vertices, int& count) {
  std::map<std::tuple<long, long, long>, int> seen;
  std::vector<int> out(vertices.size());
  // Rounding to steps of 1e-5 hides tiny float differences: 0.5 and 0.500001 both give 50000.
  const auto q = [](float f) { return std::lround(double(f) * 1e5); };
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vector3& p = vertices[i].position;
    auto [it, fresh] = seen.try_emplace({q(p.x), q(p.y), q(p.z)}, int(seen.size()));
    out[i] = it->second;
  }
  count = int(seen.size());
  return out;
}

}  // namespace

tPart subdivide(const tPart& cage, int levels) {
  int welded_count = 0;
  const std::vector<int> welded = weld(cage.vertices, welded_count);
  // Faces, each turned to face along its vertex normals.
  std::vector<int> sizes, corners, values;
  std::size_t at = 0;
  for (const std::uint8_t size : cage.face_sizes) {
    std::vector<std::uint32_t> f(cage.face_corners.begin() + std::ptrdiff_t(at),
                                 cage.face_corners.begin() + std::ptrdiff_t(at + size));
    at += size;
    const Vector3& a = cage.vertices[f[0]].position;
    // The face normal is summed over a fan from the first corner, so a bent quad counts as a
    // whole. The corners are reversed if it points against the vertex normals, because
    // neighbouring faces must agree on their winding to join up.
    Vector3 n = Vector3::ZERO, along = Vector3::ZERO;
    for (std::size_t k = 1; k + 1 < f.size(); ++k)
      n += (cage.vertices[f[k]].position - a).crossProduct(cage.vertices[f[k + 1]].position - a);
    for (auto i : f) along += cage.vertices[i].normal;
    if (n.dotProduct(along) < 0) std::reverse(f.begin(), f.end());
    sizes.push_back(size);
    for (auto i : f) {
      // The welded number joins faces across UV seams, while the cage vertex's own number keeps
      // its UV apart. Cage vertices 3 and 9 at one place share a point but remain UV values 3 and
      // 9.
      corners.push_back(welded[i]);
      values.push_back(int(i));
    }
  }
  using tDescriptor = osd::TopologyDescriptor;
  tDescriptor desc;
  desc.numVertices = welded_count;
  desc.numFaces = int(sizes.size());
  // The descriptor only points at these arrays, so they must stay alive and unchanged until
  // Create() returns.
  desc.numVertsPerFace = sizes.data();
  desc.vertIndicesPerFace = corners.data();
  tDescriptor::FVarChannel channel;
  channel.numValues = int(cage.vertices.size());
  channel.valueIndices = values.data();
  desc.numFVarChannels = 1;
  desc.fvarChannels = &channel;
  sdc::Options options;
  options.SetVtxBoundaryInterpolation(sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
  options.SetFVarLinearInterpolation(sdc::Options::FVAR_LINEAR_BOUNDARIES);
  std::unique_ptr<osd::TopologyRefiner> refiner(osd::TopologyRefinerFactory<tDescriptor>::Create(
      desc, osd::TopologyRefinerFactory<tDescriptor>::Options(sdc::SCHEME_CATMARK, options)));
  osd::TopologyRefiner::UniformOptions uniform(levels);
  // Limit() needs the full topology around the last level's vertices, which uniform refinement
  // otherwise leaves out.
  uniform.fullTopologyInLastLevel = true;
  refiner->RefineUniform(uniform);

  // One buffer holds all levels back to back, and src steps through it level by level. A closed
  // cube refined twice needs 8 + 26 + 98 = 132 points.
  std::vector<tPoint> points(std::size_t(refiner->GetNumVerticesTotal()));
  // A welded point takes the first of its cage vertices' weights (they are
  // one place of one tube); padding repeats a bone with weight 0, so the
  // weights add up.
  std::vector<bool> done(std::size_t(welded_count), false);
  for (std::size_t i = 0; i < cage.vertices.size(); ++i) {
    const auto at = std::size_t(welded[i]);
    if (done[at]) continue;
    done[at] = true;
    tPoint& p = points[at];
    p.position = cage.vertices[i].position;
    p.weights.fill(0.0f);
    for (std::size_t k = 0; k < 4; ++k)
      p.weights[cage.vertices[i].bones[k] % MAX_BONES] += cage.vertices[i].weights[k];
  }
  std::vector<tUv> uvs(std::size_t(refiner->GetNumFVarValuesTotal(0)));
  for (std::size_t i = 0; i < cage.vertices.size(); ++i) uvs[i].uv = cage.vertices[i].uv;
  osd::PrimvarRefiner primvar(*refiner);
  tPoint* src = points.data();
  tUv* src_uv = uvs.data();
  for (int level = 1; level <= levels; ++level) {
    tPoint* dst = src + refiner->GetLevel(level - 1).GetNumVertices();
    tUv* dst_uv = src_uv + refiner->GetLevel(level - 1).GetNumFVarValues(0);
    primvar.Interpolate(level, src, dst);
    primvar.InterpolateFaceVarying(level, src_uv, dst_uv, 0);
    src = dst;
    src_uv = dst_uv;
  }
  const osd::TopologyLevel& last = refiner->GetLevel(levels);
  std::vector<tPlace> limit(std::size_t(last.GetNumVertices()));
  primvar.Limit(src, limit);

  tPart out;
  out.name = cage.name;
  out.material = cage.material;
  std::map<std::pair<int, int>, std::uint32_t> made;  // (vertex, uv value) -> output vertex
  std::vector<std::uint32_t> place_of;                // output vertex -> refined vertex
  // Makes one output vertex per pair of refined point and UV value. A seam point with UV values 4
  // and 11 gives two vertices at one position, and place_of leads both back to the point.
  const auto vertex = [&](int v, int value) {
    auto [it, fresh] = made.try_emplace({v, value}, std::uint32_t(out.vertices.size()));
    if (fresh) {
      tVertex tv;
      tv.position = limit[std::size_t(v)].position;
      tv.uv = src_uv[value].uv;
      tWeights w;
      for (std::size_t k = 0; k < MAX_BONES; ++k)
        if (src[v].weights[k] > 1e-4f) w.add(static_cast<unsigned short>(k), src[v].weights[k]);
      // apply() needs an entry, so a point with no weight above the cut-off hangs on bone 0.
      if (w.list.empty()) w.add(0, 1);
      w.apply(tv);
      out.vertices.push_back(tv);
      place_of.push_back(std::uint32_t(v));
    }
    return it->second;
  };
  for (int f = 0; f < last.GetNumFaces(); ++f) {
    const auto fv = last.GetFaceVertices(f);
    const auto fu = last.GetFaceFVarValues(f, 0);
    std::uint32_t q[4];
    for (int k = 0; k < fv.size() && k < 4; ++k) q[k] = vertex(fv[k], fu[k]);
    if (fv.size() == 4)
      out.quad(q[0], q[1], q[2], q[3]);
    else
      out.triangle(q[0], q[1], q[2]);
  }
  // Normals summed over the faces around each refined vertex (so the UV
  // seams get one normal).
  std::vector<Vector3> sum(limit.size(), Vector3::ZERO);
  for (std::size_t t = 0; t < out.indices.size(); t += 3) {
    const auto i0 = out.indices[t], i1 = out.indices[t + 1], i2 = out.indices[t + 2];
    // Left unnormalised, the cross product is as long as twice the triangle's area, so large faces
    // count for more than slivers.
    const Vector3 n = (out.vertices[i1].position - out.vertices[i0].position)
                          .crossProduct(out.vertices[i2].position - out.vertices[i0].position);
    for (auto i : {i0, i1, i2}) sum[place_of[i]] += n;
  }
  for (std::size_t i = 0; i < out.vertices.size(); ++i)
    out.vertices[i].normal = sum[place_of[i]].normalisedCopy();
  // Where the surface folds over (a cap on a narrow ring), a few small
  // triangles end up against their averaged normals: they turn to them.
  orient(out);
  return out;
}

// Swaps two corners where the winding disagrees with the summed corner normals. from_index counts
// indices and must be a multiple of three: triangle 10 starts at 30. The lists in part.lods are
// not turned.
void orient(tPart& part, std::size_t from_index) {
  for (std::size_t t = from_index; t < part.indices.size(); t += 3) {
    const tVertex& a = part.vertices[part.indices[t]];
    const tVertex& b = part.vertices[part.indices[t + 1]];
    const tVertex& c = part.vertices[part.indices[t + 2]];
    const Vector3 face = (b.position - a.position).crossProduct(c.position - a.position);
    if (face.dotProduct(a.normal + b.normal + c.normal) < 0)
      std::swap(part.indices[t + 1], part.indices[t + 2]);
  }
}

void smooth_normals(tPart& part) {
  int count = 0;
  const std::vector<int> welded = weld(part.vertices, count);
  std::vector<Vector3> sum(std::size_t(count), Vector3::ZERO);
  for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
    const auto i0 = part.indices[t], i1 = part.indices[t + 1], i2 = part.indices[t + 2];
    const Vector3 n = (part.vertices[i1].position - part.vertices[i0].position)
                          .crossProduct(part.vertices[i2].position - part.vertices[i0].position);
    for (auto i : {i0, i1, i2}) sum[std::size_t(welded[i])] += n;
  }
  for (std::size_t i = 0; i < part.vertices.size(); ++i) {
    // A vertex without triangles, or whose faces cancel out, keeps its old normal, as a near-zero
    // sum has no direction.
    const Vector3& n = sum[std::size_t(welded[i])];
    if (n.squaredLength() > 1e-20f) part.vertices[i].normal = n.normalisedCopy();
  }
}

// Each level is simplified from the full list, not from the level before, so errors don't build up
// from level to level. The part must have at least one triangle.
void add_lods(tPart& part, const std::vector<float>& shares, float error) {
  const std::size_t stride = sizeof(tVertex);
  for (const float share : shares) {
    const std::vector<std::uint32_t>& from = part.indices;
    // Small parts keep a few triangles, so that no level empties them.
    const std::size_t floor = std::min<std::size_t>(from.size(), 3 * 12);
    // Scaling whole triangles keeps the target a multiple of three: 3000 indices at a share of
    // 0.25 give 750. With 120 indices the same share gives 30, and the floor of 36 wins.
    const std::size_t target = std::max(floor, std::size_t(float(from.size() / 3) * share) * 3);
    std::vector<std::uint32_t> lod(from.size());
    std::size_t n =
        meshopt_simplify(lod.data(), from.data(), from.size(), &part.vertices[0].position.x,
                         part.vertices.size(), stride, target, error, 0, nullptr);
    // Open tubes keep their borders: where that leaves too many triangles,
    // the sloppy simplifier (which ignores the topology) goes further.
    if (n > target + target / 3) {
      std::vector<std::uint32_t> sloppy(from.size());
      // With a target of 750 and n at 2000, the aims are 750 and then 1500; 3000 lies past n and
      // would gain nothing.
      std::size_t m = 0;
      // (It may take everything away below a size: then it aims higher.)
      for (std::size_t aim = target; m < 3 && aim < n; aim *= 2)
        m = meshopt_simplifySloppy(sloppy.data(), from.data(), from.size(),
                                   &part.vertices[0].position.x, part.vertices.size(), stride, aim,
                                   error, nullptr);
      if (m >= 3 && m < n) {
        lod.swap(sloppy);
        n = m;
      }
    }
    if (n < 3) {
      lod.assign(from.begin(), from.begin() + 3);
      n = 3;
    }
    lod.resize(n);
    part.lods.push_back(lod);
  }
}

void optimise_order(tPart& part, bool reorder_vertices) {
  const auto cache = [&](std::vector<std::uint32_t>& list) {
    if (list.empty()) return;
    meshopt_optimizeVertexCache(list.data(), list.data(), list.size(), part.vertices.size());
  };
  cache(part.indices);
  for (auto& l : part.lods) cache(l);
  if (!reorder_vertices || part.vertices.empty()) return;
  std::vector<unsigned int> remap(part.vertices.size());
  // Numbers vertices by first use: a list starting 5, 2, 7 maps them to 0, 1 and 2. Unused
  // vertices get ~0u and are dropped, so the lods may only use vertices found in part.indices, as
  // those from add_lods() do.
  const std::size_t unique = meshopt_optimizeVertexFetchRemap(
      remap.data(), part.indices.data(), part.indices.size(), part.vertices.size());
  std::vector<tVertex> vertices(unique);
  for (std::size_t i = 0; i < part.vertices.size(); ++i)
    if (remap[i] != ~0u) vertices[remap[i]] = part.vertices[i];
  part.vertices.swap(vertices);
  const auto apply = [&](std::vector<std::uint32_t>& list) {
    for (auto& i : list) i = remap[i];
  };
  apply(part.indices);
  for (auto& l : part.lods) apply(l);
  // These hold the old vertex numbers, so the part can't serve as a cage for subdivide()
  // afterwards.
  part.face_sizes.clear();
  part.face_corners.clear();
}

}  // namespace meshgen
