// Bodies against each other and the floor, at the reference body scale:
// hold pairs that keep their bodies apart, keeper saves that reach their
// sectors, and feet that hold the floor in a seeded match. Each test
// prints its worst figure for the record.

#include "MotionFiguresSupport.h"
#include "MovementTestSupport.h"
#include "TestPaths.h"
#include "ball/BallListener.h"
#include "ball/BallModel.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "match/MatchModel.h"
#include "match/ModelClasses.h"
#include "movement/BoneSelection.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"
#include "movement/MovementEnums.h"
#include "movement/PhysicalMover.h"
#include "movement/SpecialAnimationController.h"
#include "movement/ThrowingMotionSpace.h"
#include "movement/TrajectoryDependantMotionSpace.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qomgal/BoneTable.h>

#include <OgreBone.h>
#include <OgreMath.h>
#include <OgreSkeleton.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ov::movement;
namespace figures {

namespace {

struct tCapsule {
  Ogre::Vector3 a, b;
  float radius;
};

// The collision capsules of trunk and legs, against the body's root (turned
// and moved by `place`).
template <typename Place>
std::vector<tCapsule> trunk_and_legs(const qomgal::tPose& pose, Place place) {
  constexpr float RIG = 1.0f / vtest::REFERENCE_SCALE;  // display metres to rig units
  auto at = [&](int bone, const Ogre::Vector3& local = Ogre::Vector3::ZERO) {
    return place(body_point(pose, bone, local * RIG));
  };
  std::vector<tCapsule> out = {{at(1), at(1, {0, 0.12f, 0}), 0.15f},
                               {at(2), at(2, {0, 0.21f, 0}), 0.14f},
                               {at(7, {-0.06f, 0.09f, 0}), at(7, {0.06f, 0.09f, 0}), 0.17f}};
  for (int up : {LEFT_UP_LEG, RIGHT_UP_LEG}) {
    out.push_back({at(up), at(up + 1), 0.08f});
    out.push_back({at(up + 1), at(up + 2), 0.06f});
  }
  return out;
}

}  // namespace

// A holder and the player he holds, placed as the game places them (the held
// root at the holder's OpponentMover point, turned to face him), keep their
// trunks and legs apart all through the hold.
TEST(MotionFigures, HoldPairsKeepTheirBodiesApart) {
  float closest = 1.0f;
  std::string closest_clip;
  for (const auto& s : vtest::staged_parametrics().holding->samples()) {
    const qomgal::AnimationTrack& holder = *s->holder_resource->track;
    const qomgal::AnimationTrack& held = *s->held_resource->track;
    const std::size_t n = std::min(holder.frame_count(), held.frame_count());
    for (std::size_t f = 0; f < n; ++f) {
      const Ogre::Vector3 opponent = body_point(holder.poses[f], 23);
      const auto mine = trunk_and_legs(holder.poses[f], [](const Ogre::Vector3& p) { return p; });
      const auto theirs = trunk_and_legs(held.poses[f], [&](const Ogre::Vector3& p) {
        return Ogre::Vector3(opponent.x - p.x, p.y, opponent.z - p.z);
      });
      for (const tCapsule& a : mine)
        for (const tCapsule& b : theirs) {
          const float gap = segment_distance(a.a, a.b, b.a, b.b) - a.radius - b.radius;
          EXPECT_GE(gap, 0.0f) << holder.name << " frame " << f;
          if (gap < closest) {
            closest = gap;
            closest_clip = holder.name;
          }
        }
    }
  }
  std::cout << "hold pairs: bodies at least " << closest * 100.0f << " cm apart (" << closest_clip
            << ")\n";
}

// A keeper's save reaches the far edge of its sector of the 3 m x 2 m goal
// (the corner for a corner sector, the middle of the outer edge otherwise,
// the goal's middle the keeper stands at): a palm or a toe tip comes within
// 15 cm of it, across and up, at KEEPER_BLOCK_BALL.
TEST(MotionFigures, KeeperSavesReachTheirSectors) {
  constexpr float RIG = 1.0f / vtest::REFERENCE_SCALE;
  int saves = 0;
  float worst = 0.0f;
  std::string worst_clip;
  for (const auto& s : vtest::staged_parametrics().keeper_block->samples()) {
    if (!s->for_keeper || s->try_block || s->hold_direction.isZeroLength()) continue;
    ++saves;
    const qomgal::AnimationTrack& t = *s->resource->track;
    const qomgal::tAnnotation* block = first_of(t, KEEPER_BLOCK_BALL);
    ASSERT_NE(block, nullptr) << t.name;
    auto index = [](float v) { return v > 0.38f ? 1 : v < -0.38f ? -1 : 0; };
    const int ix = index(s->hold_direction.x), iy = index(s->hold_direction.y);
    const Ogre::Vector2 target(1.5f * static_cast<float>(ix), 1.0f + static_cast<float>(iy));
    qomgal::tPose pose;
    t.sample_pose(block->start, pose);
    const Ogre::Vector3 toe_tip(0.0f, 0.0f, 0.07f * RIG);
    const Ogre::Vector3 limbs[] = {
        vtest::scaled_point(pose, BALL),
        vtest::scaled_point(pose, LEFT_HAND, Ogre::Vector3(0.0f, -0.1f, 0.03f) * RIG),
        vtest::scaled_point(pose, LEFT_ANKLE_BONE + 1, toe_tip),
        vtest::scaled_point(pose, RIGHT_ANKLE_BONE + 1, toe_tip)};
    float nearest = 10.0f;
    for (const Ogre::Vector3& p : limbs)
      nearest = std::min(nearest, Ogre::Vector2(p.x, p.y).distance(target));
    EXPECT_LE(nearest, 0.15f) << t.name << " towards " << target.x << " " << target.y;
    if (nearest > worst) {
      worst = nearest;
      worst_clip = t.name;
    }
  }
  EXPECT_GE(saves, 8);
  std::cout << "keeper saves: a limb at most " << worst * 100.0f << " cm from its sector's edge ("
            << worst_clip << ")\n";
}

namespace {

// One sole point's contact with the floor: where it touched down, how far it
// has slid since, and whether the body moved on its locomotion clips alone.
struct tContact {
  bool down = false;
  bool locomotion = true;
  bool steady = true;   // the mover played one clip alone, no fade
  bool placed = false;  // the game placed the body anew during the contact
  bool fade = false;    // some of it in a fade from a special clip back to the mover
  bool guard = true;    // all of it on the guard walk's clips alone
  Ogre::Vector3 start = Ogre::Vector3::ZERO;
  float slide = 0.0f;
  std::string clip;  // the special clip it fades from, if any
};

// The special clip a ball holder plays, or "no clip".
std::string clip_of(const ov::BallCollector* holder) {
  const auto* player = dynamic_cast<const ov::PlayerModel*>(holder);
  const ov::movement::MotionController* body = player ? player->get_motion_controller() : nullptr;
  const auto* special =
      body ? dynamic_cast<const ov::movement::SpecialAnimationController*>(body->get_current())
           : nullptr;
  return special && special->get_resource() ? special->get_resource()->track->name : "no clip";
}

// Whether the free ball has met a player's body since it last left the
// hands: such a loose ball is taken only where hands meet it.
struct tBodyTouch : ov::BallListener {
  bool touched = false;
  void on_ball_event(std::int32_t kind, ov::BallCollector*) override {
    if (kind == ov::BE_PLAYER) touched = true;
  }
};

}  // namespace

// Through the game's mover in four seeded computer matches (40 s each): a
// foot on the floor stays put, also while the body turns about its root or
// changes pace, and while it passes, throws, catches, blocks or holds and
// fades into such a clip and out of it. Per ground contact of a sole point
// (heel, toe pad, toe tip; at the player's own scale) of a player on court
// the slide from where it touched down: over every contact (those the game
// placed anew aside) median at most 1 cm, 95th percentile at most 5 cm, 99th
// at most 10 cm; over those on the locomotion clips alone median at most
// 2 cm and 95th percentile at most 5 cm. It prints those and the contacts
// played at steady clip weights. While both feet are planted in a special
// clip (a standing catch, a throw, a block) the body moves at most 5 cm
// (99th percentile). A ball caught in flight is taken where its flight of
// that tick passes the hands: in them it lies at most 10 cm off that flight
// at every catch, by receivers on the move (1 m/s or more half a second
// before the catch; five or more) and standing ones alike; it prints the
// median of each, the 90th percentile and the most. Every ball taken in
// play, at every speed (rolling, bouncing and lobbed balls, balls picked
// off the floor, balls that came off a body), lies at most 10 cm off that
// flight in the hands as well (a restart's taker, picking up the ball while
// play stands, is printed); printed by the ball's speed (median, 95th and 99th
// percentiles, the most) with the clip that took the farthest. The contacts on the guard walk's
// clips alone slide at most 1 cm at the 99th percentile; those in a fade
// from a special clip back to the locomotion clips at most 5 cm at the 95th
// and 10 cm at the 99th.
TEST(MotionFigures, FeetHoldTheFloorInASeededMatch) {
  vtest::staged_parametrics();
  ov::sb::start_headless_ogre(vtest::stage_dir().string());
  ov::register_model_classes();
  static const ov::sb::MatchBuilder builder;
  std::vector<float> slides, steady_slides, every, catches, glides;
  std::vector<float> catch_glides;   // both feet planted in a catch clip
  std::vector<float> fades, guards;  // contacts in fades, on the guard walk
  float worst_fade = 0.0f;
  std::string worst_fade_clip;                // the special clip the worst faded from
  std::vector<float> taken_slow, taken_fast;  // every ball taken, by its speed
  std::vector<float> taken_loose;             // those that met a body first
  std::vector<float> taken_restart;           // a restart's ball, taken while play stops
  float worst_taken = 0.0f;
  std::string worst_taken_clip;      // the clip the farthest ball was taken with
  constexpr float FAST_BALL = 5.0f;  // m/s
  std::vector<float> catches_running, catches_standing;  // by the receiver's pace
  constexpr float RUNNING_RECEIVER = 1.0f;               // m/s
  for (unsigned seed : {2026u, 1u, 2u, 3u}) {
    ov::sb::tMatchPlan plan;
    plan.seed = seed;
    plan.half_time_length = 60;
    plan.overtime_mode = ov::OM_NONE;
    qapf::SmartPtr<ov::sb::SandboxGame> game = builder.build(plan);
    ov::MatchModel& match = *game->get_match_model();
    std::map<std::pair<const ov::PlayerModel*, int>, tContact> contacts;
    std::map<const ov::PlayerModel*, Ogre::Vector3> roots;
    std::map<const ov::PlayerModel*, std::deque<float>> recent_pace;  // the last 15 ticks' speeds
    // Where the root was when both feet came down in a special clip, and
    // how far it has gone since while they stay down.
    std::map<const ov::PlayerModel*, std::pair<Ogre::Vector3, float>> planted;
    std::map<const ov::PlayerModel*, bool> planted_in_catch;
    ov::BallModel& ball = *match.get_ball();
    tBodyTouch touch;
    ball.add_listener(&touch);
    for (int tick = 0; tick < 30 * 40; ++tick) {
      // A ball in flight taken into the hands: how far its place in them
      // lies off its flight of the tick.
      const ov::BallCollector* holder = ball.get_ball_holder();
      const Ogre::Vector3 from = ball.get_position(), velocity = ball.get_velocity();
      game->update(game->get_seconds_per_tick());
      const bool restart = match.get_current_state_id() != ov::MS_PLAYING;
      if (!holder && ball.get_ball_holder()) {
        const Ogre::Vector3 to = from + velocity * game->get_seconds_per_tick();
        const Ogre::Vector3 at = ball.get_position(), line = to - from;
        const float u =
            line.squaredLength() > 1e-9f
                ? std::clamp((at - from).dotProduct(line) / line.squaredLength(), 0.0f, 1.0f)
                : 0.0f;
        const float off = at.distance(from + line * u);
        (restart                          ? taken_restart
         : velocity.length() >= FAST_BALL ? taken_fast
                                          : taken_slow)
            .push_back(off);
        if (touch.touched && !restart) taken_loose.push_back(off);
        if (!restart && off > worst_taken) {
          worst_taken = off;
          worst_taken_clip = clip_of(ball.get_ball_holder());
        }
      }
      if (!holder && ball.get_ball_holder() && !restart && velocity.length() >= FAST_BALL) {
        catches.push_back(taken_fast.back());
        // The receiver's pace half a second before, as the pass came.
        const auto* catcher = dynamic_cast<const ov::PlayerModel*>(ball.get_ball_holder());
        const auto paces = catcher ? recent_pace.find(catcher) : recent_pace.end();
        const bool ran = paces != recent_pace.end() && paces->second.front() >= RUNNING_RECEIVER;
        (ran ? catches_running : catches_standing).push_back(catches.back());
      }
      if (ball.get_ball_holder()) touch.touched = false;
      for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()})
        for (ov::PlayerModel* p : team->get_players()) {
          ov::movement::MotionController* body = p->get_motion_controller();
          if (!body || p->get_presence() != ov::PlayerModel::PRESENCE_ON_COURT) continue;
          std::deque<float>& pace = recent_pace[p];
          pace.push_back(body->get_mover().get_velocity().length());
          if (pace.size() > 15) pace.pop_front();
          const qomgal::tPose& pose = p->get_pose();
          // A body placed by the game (a restart's positions) jumps: no step.
          const auto last = roots.find(p);
          const bool placed =
              last != roots.end() && last->second.distance(pose.root_position) > 0.4f;
          roots[p] = pose.root_position;
          bool steady = true;
          for (const auto& slot : body->get_mover().get_blend_slots())
            if (std::fabs(slot.weight - slot.target) > 0.02f) steady = false;
          const bool locomotion = body->get_current() == &body->get_mover() &&
                                  body->get_previous() == nullptr && !placed;
          const bool fading_back = body->get_current() == &body->get_mover() &&
                                   body->get_previous() != nullptr && !placed;
          const bool guard = locomotion && body->get_mover().get_locomotion_set() == LS_GUARD_WALK;
          const float scale = p->get_scale() / vtest::REFERENCE_SCALE;
          bool both = body->get_current() != &body->get_mover() && !placed;
          for (int ankle : {LEFT_ANKLE_BONE, RIGHT_ANKLE_BONE}) {
            float low = 1e9f;
            for (const Ogre::Vector3& q : vtest::sole_points(pose, ankle))
              low = std::min(low, pose.root_position.y + (q.y - pose.root_position.y) * scale);
            both = both && low < 0.01f;
          }
          const auto glide = planted.find(p);
          if (both && glide == planted.end()) {
            planted[p] = {pose.root_position, 0.0f};
            const auto* special =
                dynamic_cast<const ov::movement::SpecialAnimationController*>(body->get_current());
            planted_in_catch[p] = special && special->get_resource() &&
                                  special->get_resource()->track->name.rfind("catch", 0) == 0;
          } else if (both) {
            const Ogre::Vector3 d = pose.root_position - glide->second.first;
            glide->second.second = std::max(glide->second.second, Ogre::Vector2(d.x, d.z).length());
          } else if (glide != planted.end()) {
            glides.push_back(glide->second.second);
            if (planted_in_catch[p]) catch_glides.push_back(glide->second.second);
            planted.erase(glide);
          }
          for (int ankle : {LEFT_ANKLE_BONE, RIGHT_ANKLE_BONE}) {
            const std::array<Ogre::Vector3, 3> sole = vtest::sole_points(pose, ankle);
            for (int k = 0; k < 3; ++k) {
              const Ogre::Vector3 at = pose.root_position + (sole[k] - pose.root_position) * scale;
              tContact& c = contacts[{p, ankle * 3 + k}];
              const bool down = at.y < 0.01f;
              if (down && !c.down) {
                c = tContact{true, locomotion, steady, placed, fading_back, guard, at, 0.0f, ""};
              } else if (down) {
                c.locomotion = c.locomotion && locomotion;
                c.fade = c.fade || fading_back;
                if (fading_back && c.clip.empty())
                  if (const auto* from =
                          dynamic_cast<const ov::movement::SpecialAnimationController*>(
                              body->get_previous()))
                    if (from->get_resource()) c.clip = from->get_resource()->track->name;
                c.guard = c.guard && guard;
                c.placed = c.placed || placed;
                c.steady = c.steady && steady;
                c.slide =
                    std::max(c.slide, Ogre::Vector2(at.x - c.start.x, at.z - c.start.z).length());
              } else if (c.down) {
                c.down = false;
                if (!c.placed) every.push_back(c.slide);
                if (c.locomotion) slides.push_back(c.slide);
                if (c.locomotion && c.steady) steady_slides.push_back(c.slide);
                if (c.fade && !c.placed) {
                  fades.push_back(c.slide);
                  if (c.slide > worst_fade) {
                    worst_fade = c.slide;
                    worst_fade_clip = c.clip;
                  }
                }
                if (c.guard) guards.push_back(c.slide);
              }
            }
          }
        }
    }
  }
  ASSERT_GE(slides.size(), 4000u);
  const float median = percentile(slides, 0.5f), high = percentile(slides, 0.95f);
  EXPECT_LE(median, 0.02f);
  EXPECT_LE(high, 0.05f);
  const float all_median = percentile(every, 0.5f), all_high = percentile(every, 0.95f),
              all_top = percentile(every, 0.99f);
  EXPECT_LE(all_median, 0.01f);
  EXPECT_LE(all_high, 0.05f);
  EXPECT_LE(all_top, 0.10f);
  ASSERT_GE(glides.size(), 20u);
  EXPECT_LE(percentile(glides, 0.99f), 0.05f) << "the body glides over planted feet";
  // A catch moves the body with its feet or not at all.
  ASSERT_GE(catch_glides.size(), 10u);
  EXPECT_LE(percentile(catch_glides, 1.0f), 0.05f)
      << "the body glides over planted feet in a catch";
  std::cout << glides.size() << " times both feet planted in a special clip: the body moves "
            << percentile(glides, 0.5f) * 100.0f << " cm (median), "
            << percentile(glides, 0.99f) * 100.0f << " cm (99th), "
            << percentile(glides, 1.0f) * 100.0f << " cm at most; in " << catch_glides.size()
            << " catches at most " << percentile(catch_glides, 1.0f) * 100.0f << " cm\n";
  ASSERT_GE(catches.size(), 10u);
  EXPECT_GE(catches_running.size(), 5u);
  EXPECT_GE(catches_standing.size(), 5u);
  EXPECT_LE(percentile(catches, 1.0f), 0.10f) << "the ball jumps into the hands";
  std::cout << catches.size() << " balls caught in flight: in the hands "
            << percentile(catches, 0.5f) * 100.0f << " cm off the flight (median), "
            << percentile(catches, 0.9f) * 100.0f << " cm (90th), "
            << percentile(catches, 1.0f) * 100.0f << " cm at most; " << catches_running.size()
            << " by running receivers " << percentile(catches_running, 0.5f) * 100.0f << " cm, "
            << catches_standing.size() << " by standing ones "
            << percentile(catches_standing, 0.5f) * 100.0f << " cm (medians)\n";
  ASSERT_GE(taken_slow.size() + taken_restart.size(), 10u);
  EXPECT_LE(percentile(taken_fast, 1.0f), 0.10f) << "a fast ball jumps into the hands";
  // Slower balls too (rolling, bouncing, lying, lobbed), and those that
  // came off a body. Median, 95th and 99th percentiles and the most, in cm.
  // A restart's taker still takes the ball as it lies (printed, open).
  EXPECT_LE(percentile(taken_slow, 1.0f), 0.10f) << "a slow ball jumps into the hands";
  for (float off : taken_loose) EXPECT_LE(off, 0.10f) << "a ball off a body jumps into the hands";
  const auto spread = [](const std::vector<float>& v) {
    std::ostringstream out;
    if (v.empty()) return std::string("none");
    out << percentile(v, 0.5f) * 100.0f << " cm (median), " << percentile(v, 0.95f) * 100.0f
        << " cm (95th), " << percentile(v, 0.99f) * 100.0f << " cm (99th), "
        << percentile(v, 1.0f) * 100.0f << " cm at most";
    return out.str();
  };
  std::cout << taken_slow.size() << " balls taken slower than 5 m/s: from the hands "
            << spread(taken_slow) << "; " << taken_fast.size() << " at 5 m/s or faster "
            << spread(taken_fast) << "; " << taken_loose.size() << " after meeting a body "
            << spread(taken_loose) << "; the farthest with " << worst_taken_clip << "; "
            << taken_restart.size() << " a restart's taker picked up while play stood "
            << spread(taken_restart) << "\n";
  // The fades from a special clip back to running hold the floor as every
  // contact does.
  ASSERT_GE(fades.size(), 100u);
  EXPECT_LE(percentile(fades, 0.95f), 0.05f) << "feet slide fading back to running";
  EXPECT_LE(percentile(fades, 0.99f), 0.10f)
      << "feet slide fading back to running (the worst from " << worst_fade_clip << ")";
  ASSERT_GE(guards.size(), 100u);
  EXPECT_LE(percentile(guards, 0.99f), 0.01f) << "the guard walk's feet slide";
  std::cout << fades.size() << " contacts fading back from a special clip slide " << spread(fades)
            << " (from " << worst_fade_clip << "); " << guards.size() << " on the guard walk "
            << spread(guards) << "\n";
  std::cout << "feet in a seeded match: every contact on court (" << every.size() << ") slides "
            << all_median * 100.0f << " cm (median), " << all_high * 100.0f << " cm (95th), "
            << all_top * 100.0f << " cm (99th), " << percentile(every, 1.0f) * 100.0f
            << " cm at most; on the locomotion clips alone " << slides.size() << " contacts slide "
            << median * 100.0f << " cm (median), " << high * 100.0f << " cm (95th percentile), "
            << percentile(slides, 1.0f) * 100.0f << " cm at most; on one clip alone "
            << steady_slides.size() << " contacts slide "
            << percentile(steady_slides, 0.5f) * 100.0f << " cm (median), "
            << percentile(steady_slides, 0.95f) * 100.0f << " cm (95th percentile)\n";
}

}  // namespace figures
