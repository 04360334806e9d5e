// Seeded computer matches with the game's scripts watched tick by tick
// from the bodies' places on the floor: in open play a field player's
// velocity changes faster than his legs allow (4 m/s2 speeding up or
// turning, 6 m/s2 braking) in fewer than 0.5 % of his ticks, and while his
// mover carries him, another body pressing on him included, in fewer than
// 0.15 % (bodies running into each other too fast to stop). It prints the
// changes over 1/6 s (five ticks) beyond 14 m/s2 with no other body pushing
// him meanwhile, by what carried the body.

#include "SeededMatches.h"
#include "match/MatchModel.h"
#include "movement/MotionController.h"
#include "movement/PhysicalMover.h"
#include "movement/SpecialAnimationController.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <gtest/gtest.h>
#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationTrack.h>

#include <array>
#include <cstdint>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace body_acceleration {

// What the headless tally allows beside the limits: the floor velocity is
// measured from places, a tick apart.
constexpr float SLACK = 0.5f;

struct tWatch {
  Ogre::Vector2 last = Ogre::Vector2::ZERO;
  Ogre::Vector2 velocity = Ogre::Vector2::ZERO;
  bool placed = false;    // last tick's place counts
  bool measured = false;  // last tick's velocity counts
  bool clip = false;      // a clip carried the body last tick
  // The velocities of the last WINDOW_TICKS measured ticks (a ring), how
  // many were measured in a row, and the ticks since another body pushed.
  std::array<Ogre::Vector2, 5> window{};
  int window_count = 0;
  int unpushed = 0;
};

// A change of velocity over five ticks (1/6 s) beyond this is no run.
constexpr int WINDOW_TICKS = 5;
constexpr float WINDOW_LIMIT = 14.0f;  // m/s2

struct tCount {
  int ticks = 0;
  int over = 0;
  int on_legs = 0;  // of them, the mover carried the body this tick and the last
  float most = 0.0f;
  // Ticks over the limits by what carried the body then.
  std::map<std::string, int> by_source;
  // Over 1/6 s, unpushed: the ticks measured, those over WINDOW_LIMIT, the
  // most, and the clips (or the mover) carrying the body then.
  int window_ticks = 0;
  int window_over = 0;
  float window_most = 0.0f;
  std::map<std::string, int> window_by_source;
};

// The clip carrying the body, the one it fades from, or the mover.
std::string carrier(const ov::movement::MotionController* body) {
  if (!body) return "no body";
  auto clip = [](const ov::movement::MotionControllerModule* m) -> std::string {
    const auto* special = dynamic_cast<const ov::movement::SpecialAnimationController*>(m);
    return special && special->get_resource() ? special->get_resource()->track->name : "";
  };
  if (body->get_current() != &body->get_mover()) return clip(body->get_current());
  if (body->get_previous() && body->get_blend_weight() < 1.0f)
    return "fading from " + clip(body->get_previous());
  return "mover";
}

// A field player on court and not serving a suspension.
bool on_court(ov::MatchModel& match, ov::PlayerModel& p) {
  return p.get_presence() == ov::PlayerModel::PRESENCE_ON_COURT &&
         p.get_task() != ov::PlayerModel::PT_KEEPER && !match.is_serving_time_penalty(p);
}

void watch_match(const vtest::tSeededMatch& m, tCount& count) {
  std::map<const ov::PlayerModel*, tWatch> watched;
  vtest::play_seeded_match(m, 40, 30 * 60 * 5, [&](ov::MatchModel& match, int, float dt) {
    const bool open_play = match.get_current_state_id() == ov::MS_PLAYING;
    for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()})
      for (ov::PlayerModel* p : team->get_players()) {
        tWatch& w = watched[p];
        const Ogre::Vector2 at = p->get_position_2d();
        const bool counts = open_play && on_court(match, *p);
        if (counts && w.placed) {
          const Ogre::Vector2 velocity = (at - w.last) / dt;
          // Beyond a sprint is a placement, not running.
          if (w.measured && velocity.length() < 12.0f && w.velocity.length() < 12.0f) {
            const float change = (velocity - w.velocity).length() / dt;
            const bool speeding = velocity.squaredLength() > w.velocity.squaredLength();
            const float limit = speeding ? ov::movement::PhysicalMover::MAX_ACCELERATION
                                         : ov::movement::PhysicalMover::MAX_BRAKING;
            ++count.ticks;
            count.most = std::max(count.most, change);
            if (change > limit + SLACK) {
              ++count.over;
              const ov::movement::MotionController* body = p->get_motion_controller();
              const bool clip = body && body->get_current() != &body->get_mover();
              std::string source = !body                  ? "no body"
                                   : clip && !w.clip      ? "clip starting"
                                   : clip                 ? "clip"
                                   : w.clip               ? "mover taking over"
                                   : body->get_previous() ? "mover fading in"
                                                          : "mover";
              if (p->get_separation_push() != Ogre::Vector3::ZERO) source += ", pushed";
              source += ", action " + std::to_string(p->get_current_action_id());
              if (clip) {
                const auto* special = static_cast<const ov::movement::SpecialAnimationController*>(
                    body->get_current());
                if (special->get_resource()) source += ", " + special->get_resource()->track->name;
              }
              ++count.by_source[source];
              if (!clip && !w.clip) ++count.on_legs;
            }
          }
          w.velocity = velocity;
          w.measured = true;
          // Over 1/6 s: against the velocity five ticks before, while no
          // other body pushed him.
          const bool pushed = p->get_separation_push() != Ogre::Vector3::ZERO;
          w.unpushed = pushed ? 0 : w.unpushed + 1;
          const std::size_t slot = static_cast<std::size_t>(w.window_count % WINDOW_TICKS);
          if (w.window_count >= WINDOW_TICKS && w.unpushed > WINDOW_TICKS &&
              velocity.length() < 12.0f && w.window[slot].length() < 12.0f) {
            const float change =
                (velocity - w.window[slot]).length() / (dt * static_cast<float>(WINDOW_TICKS));
            ++count.window_ticks;
            count.window_most = std::max(count.window_most, change);
            if (change > WINDOW_LIMIT) {
              ++count.window_over;
              ++count.window_by_source[carrier(p->get_motion_controller())];
            }
          }
          w.window[slot] = velocity;
          ++w.window_count;
        } else {
          w.measured = false;
          w.window_count = 0;
        }
        w.placed = counts;
        w.last = at;
        const ov::movement::MotionController* body = p->get_motion_controller();
        w.clip = body && body->get_current() != &body->get_mover();
      }
  });
}

// Three short matches, each level of play once among them.
const tCount& watched() {
  static const tCount count = [] {
    const vtest::tSeededMatch matches[] = {
        {"DEN", "ESP", 3, 0}, {"GER", "FRA", 7, 2}, {"NOR", "SWE", 11, 4}};
    tCount c;
    for (const auto& m : matches) watch_match(m, c);
    return c;
  }();
  return count;
}

}  // namespace body_acceleration

TEST(BodyAcceleration, FieldPlayersKeepToTheirLegsLimitsInOpenPlay) {
  const body_acceleration::tCount& count = body_acceleration::watched();
  ASSERT_GT(count.ticks, 20000) << "too little open play watched";
  std::ostringstream sources;
  for (const auto& [source, n] : count.by_source) sources << "\n  " << source << ": " << n;
  std::cout << "player-ticks " << count.ticks << ", over the limits " << count.over << ", most "
            << count.most << " m/s2" << sources.str() << "\n";
  // Over 1/6 s, unpushed, for the record: clips still take a body's pace
  // over in a tick (a catch's slide, a standing pass stopping a walker).
  std::ostringstream window;
  for (const auto& [source, n] : count.window_by_source) window << "\n  " << source << ": " << n;
  std::cout << "player-ticks over 1/6 s " << count.window_ticks << ", over "
            << body_acceleration::WINDOW_LIMIT << " m/s2 " << count.window_over << ", most "
            << count.window_most << " m/s2" << window.str() << "\n";
  // Clips still carry bodies beyond the limits (a catch's slide to the
  // ball, a standing pass clip stopping a walker, a hold's pull); on its
  // legs a body goes beyond them only when it runs into another too fast
  // to stop before him.
  const double share = 100.0 * count.over / count.ticks;
  const double on_legs = 100.0 * count.on_legs / count.ticks;
  EXPECT_LT(share, 0.5) << "% of " << count.ticks
                        << " player-ticks; by what carried the body:" << sources.str();
  EXPECT_LT(on_legs, 0.15) << "% of " << count.ticks << " player-ticks on the legs alone";
}
