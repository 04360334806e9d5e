#pragma once
// The defence systems' fixed keys beside the key maps: "1" puts the human's
// team into the 6:0 defence, "2" into the 5:1; on a pad the d-pad's left and
// right step between them.

namespace ov {

constexpr int KEY_TACTIC_6_0 = 2;
constexpr int KEY_TACTIC_5_1 = 3;

}  // namespace ov
