#pragma once
// Counts bodies that meet badly: two players on court (keepers too) whose
// centres stay closer than CLOSE_DISTANCE for more than CLOSE_TICKS ticks,
// and bodies that pass through each other (the line between the two turns
// by more than PASS_DEGREES while they stay within NEAR_DISTANCE). Each by
// where play stood: open play, a seven-metre throw, any other set piece.
// Watches from outside and changes nothing.

#include <OgreVector.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

namespace ov {
class MatchModel;
class PlayerModel;
}  // namespace ov

namespace matchsim {

enum eBodySituation : int { BS_OPEN = 0, BS_SEVEN = 1, BS_SET = 2, BS_COUNT = 3 };

struct tBodyTally {
  std::array<std::int32_t, BS_COUNT> close_spells{};
  std::array<std::int32_t, BS_COUNT> pass_throughs{};
  std::int32_t opponent_pass_throughs = 0;
  float longest_close = 0.0f;  // seconds
};

class BodyTally {
 public:
  static constexpr float CLOSE_DISTANCE = 0.35f;
  static constexpr int CLOSE_TICKS = 2;
  static constexpr float NEAR_DISTANCE = 0.6f;
  static constexpr float PASS_DEGREES = 120.0f;

  explicit BodyTally(ov::MatchModel& match) : match_(match) {}
  // After each tick; with an events file, a line per spell and pass-through.
  void observe(float dt, float time, std::FILE* events);
  const tBodyTally& get() const { return tally_; }

 private:
  struct tPair {
    int close_ticks = 0;
    bool near = false;
    bool passed = false;                        // this spell within NEAR_DISTANCE was counted
    Ogre::Vector2 first = Ogre::Vector2::ZERO;  // the line when the spell began
    std::uint64_t seen = 0;                     // the tick last looked at
  };
  void look(ov::PlayerModel& a, ov::PlayerModel& b, bool opponents, int situation, float dt,
            float time);

  ov::MatchModel& match_;
  std::FILE* events_ = nullptr;
  tBodyTally tally_;
  std::map<std::pair<const void*, const void*>, tPair> pairs_;
  std::uint64_t tick_ = 0;
};

}  // namespace matchsim
