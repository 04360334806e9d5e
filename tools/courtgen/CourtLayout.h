#pragma once
// The court's zones, built from the court geometry with whole-metre vertices
// (the zone test truncates vertices to whole metres).
//
// Zone indices (the court frame of a team attacking the goal at z = +20):
//   0        goal area of the goal at z = +20
//   1        goal area of the goal at z = -20
//   2 - 11   free-throw band (6 m to 7.5 m) in front of the +20 goal, ten
//            columns from x = -10 to x = +10
//   12 - 21  free-throw band (7.5 m to 9 m), the same columns
//   22       back court x from 2 to 10, from the free-throw line to z = 5
//   23       back court x from -2 to 2
//   24       back court x from -10 to -2
//   25       deep court, z from 0 to 5
//   26       the other half, z from -20 to 0

#include "protofileformats.pb.h"

namespace courtgen {

constexpr int BAND_COLUMNS = 10;

proto::DataModel build_court_layout();

}  // namespace courtgen
