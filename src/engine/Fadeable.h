#pragma once
// A screen fade timer: after an optional delay the level runs from clear (0)
// to dark (1) for a fade-out, or back for a fade-in, over the duration. The
// owner starts a fade by writing the fields.

namespace ov {

class Fadeable {
 public:
  enum eMode : int { FM_IDLE = 0, FM_IN = 1, FM_OUT = 2 };

  virtual ~Fadeable() = default;
  // dt in seconds: the delay first, then the fade; at its end the level is
  // exactly 0 or 1 and the mode idle.
  virtual void update(float dt);

  int mode = FM_IDLE;
  float elapsed = 0.0f;   // seconds
  float duration = 0.0f;  // seconds
  float level = 0.0f;     // 0 clear .. 1 dark
  float delay = 0.0f;     // seconds
};

}  // namespace ov
