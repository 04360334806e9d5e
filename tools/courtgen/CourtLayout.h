#pragma once
// The court's zones with whole-metre vertices (the zone test truncates
// vertices to whole metres). Together they cover the court, lines included,
// and no two overlap: with the zone test's rule for points on an edge,
// every point of the court lies in exactly one zone.
//
// Three lines around the goal at z = +20, each the whole-metre polyline that
// follows the real line best:
//   the goal-area line (6 m around the posts): within 0.19 m of it up to
//     a metre before the goal line, 0.45 m where it runs into the goal line;
//   the middle of the free-throw band (7.5 m, an unpainted divider);
//   the free-throw line (9 m): within 0.18 m of it.
// The band between them is cut into five columns a side by lines that
// run out from the posts.
//
// Zone indices (the court frame of a team attacking the goal at z = +20):
//   0        goal area of the goal at z = +20
//   1        goal area of the goal at z = -20
//   2 - 11   inner free-throw band (goal-area line to the divider), ten
//            columns from the side line at x = -10 to the one at x = +10
//   12 - 21  outer free-throw band (divider to the free-throw line), the
//            same columns
//   22       back court x from 2 to 10, from the free-throw line to z = 5
//   23       back court x from -2 to 2
//   24       back court x from -10 to -2
//   25       deep court, z from 0 to 5
//   26       the other half, z from -20 to 0, without its goal area (zone 1)

#include "protofileformats.pb.h"

namespace courtgen {

constexpr int BAND_COLUMNS = 10;

proto::DataModel build_court_layout();

}  // namespace courtgen
