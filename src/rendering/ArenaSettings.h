#pragma once
// What the arena's looks depend on, as the options set them.

namespace ov {

// Each detail is in [0, 1].
struct tArenaSettings {
  bool field_mirror = true;
  float mirror_detail = 0.5f;
  float fan_detail = 0.75f;  // about 1,000 fans
  bool verbose = false;
};

}  // namespace ov
