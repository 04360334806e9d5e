// A motion controller with its bone table holds planted feet: through turns
// on the spot, sudden stops and starts, a sole point on the floor stays where
// it touched down, while the same motion without the hold slides it; the
// hold comes back from a stream as it was.

#include "MovementTestSupport.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

using namespace ov::movement;

namespace {

constexpr float HOLD_TICK = 1.0f / 30.0f;
constexpr int HOLD_LEFT_ANKLE = 5, HOLD_RIGHT_ANKLE = 10;

// What the body is asked at tick `tick`: move vector and look angle (court
// degrees).
struct tHoldOrder {
  Ogre::Vector2 move;
  float look;
};

struct tHoldCase {
  const char* name;
  int ticks;
  std::function<tHoldOrder(int)> order;
};

// Per contact of a sole point with the floor, the farthest it slid from
// where it touched down; the largest of all contacts.
float held_slide(const tHoldCase& c, bool hold) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  qapf::RandomNumberGenerator random;
  MotionController body(*p.locomotion_configuration, random);
  body.set_body_scale(vtest::REFERENCE_SCALE);
  if (hold) {
    EXPECT_TRUE(body.hold_feet(vtest::player_bone_table()));
  }
  std::array<bool, 6> down{};
  std::array<Ogre::Vector3, 6> start{};
  float worst = 0.0f;
  for (int tick = 0; tick < c.ticks; ++tick) {
    const tHoldOrder o = c.order(tick);
    body.get_mover().set_move_vector(o.move);
    body.get_mover().set_look_direction(direction_of_degrees(o.look));
    body.update(HOLD_TICK);
    const qomgal::tPose& pose = body.get_pose();
    for (std::size_t i = 0; i < 6; ++i) {
      const Ogre::Vector3 at =
          vtest::sole_points(pose, i < 3 ? HOLD_LEFT_ANKLE : HOLD_RIGHT_ANKLE)[i % 3];
      const bool on = at.y < 0.01f;
      if (on && !down[i]) start[i] = at;
      // Contacts from the first second on: the body sets off first.
      if (on && down[i] && tick >= 30)
        worst = std::max(worst, Ogre::Vector2(at.x - start[i].x, at.z - start[i].z).length());
      down[i] = on;
    }
  }
  return worst;
}

const tHoldCase HOLD_CASES[] = {
    {"turning on the spot at walking pace", 150,
     [](int t) {
       const float look = t < 30 ? 0.0f : std::min(180.0f, static_cast<float>(t - 30) * 6.0f);
       return tHoldOrder{direction_of_degrees(look) * 1.2f, look};
     }},
    {"turning while standing", 120,
     [](int t) {
       const float look = t < 30 ? 0.0f : std::min(180.0f, static_cast<float>(t - 30) * 4.0f);
       return tHoldOrder{Ogre::Vector2::ZERO, look};
     }},
    {"a run that stops dead", 120,
     [](int t) {
       return tHoldOrder{direction_of_degrees(0.0f) * (t < 60 ? 5.5f : 0.0f), 0.0f};
     }},
    {"a walk that breaks into a run", 120,
     [](int t) {
       return tHoldOrder{direction_of_degrees(0.0f) * (t < 60 ? 1.5f : 6.0f), 0.0f};
     }},
    {"a jog that weaves from side to side", 180,
     [](int t) {
       const float look = 40.0f * std::sin(static_cast<float>(t) * HOLD_TICK * 3.0f);
       return tHoldOrder{direction_of_degrees(look) * 3.0f, look};
     }},
};

}  // namespace

// The hold keeps every contact within 5 cm (the most the seeded matches
// allow all but one contact in twenty) where the clips alone slide a sole
// point further than that.
TEST(FootHold, PlantedFeetStayWhereTheyTouchedDown) {
  for (const tHoldCase& c : HOLD_CASES) {
    const float held = held_slide(c, true), loose = held_slide(c, false);
    EXPECT_LE(held, 0.05f) << c.name;
    EXPECT_GT(loose, 0.05f) << c.name << ": the motion must make the clips slide";
    std::cout << c.name << ": a sole point slides at most " << held * 100.0f << " cm held, "
              << loose * 100.0f << " cm without the hold\n";
  }
}

// A foot the hold steps (left too far behind or turned too far in the
// held motions) leaves the floor before it moves across: in the tick a step
// begins, no sole point of that foot still within 1 cm of the floor moves
// more than 1 cm along it.
TEST(FootHold, AStepLiftsTheFootBeforeItMovesAcross) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  int steps = 0;
  float worst = 0.0f;
  for (const tHoldCase& c : HOLD_CASES) {
    qapf::RandomNumberGenerator random;
    MotionController body(*p.locomotion_configuration, random);
    body.set_body_scale(vtest::REFERENCE_SCALE);
    ASSERT_TRUE(body.hold_feet(vtest::player_bone_table()));
    std::array<std::array<Ogre::Vector3, 3>, 2> before{};
    std::array<bool, 2> stepping{};
    for (int tick = 0; tick < c.ticks; ++tick) {
      const tHoldOrder o = c.order(tick);
      body.get_mover().set_move_vector(o.move);
      body.get_mover().set_look_direction(direction_of_degrees(o.look));
      body.update(HOLD_TICK);
      for (int side = 0; side < 2; ++side) {
        const auto at =
            vtest::sole_points(body.get_pose(), side == 0 ? HOLD_LEFT_ANKLE : HOLD_RIGHT_ANKLE);
        const bool now = body.get_foot_hold().is_stepping(side);
        if (now && !stepping[static_cast<std::size_t>(side)] && tick > 0) {
          ++steps;
          for (std::size_t k = 0; k < 3; ++k) {
            const Ogre::Vector3& from = before[static_cast<std::size_t>(side)][k];
            if (at[k].y >= 0.01f) continue;
            const float across = Ogre::Vector2(at[k].x - from.x, at[k].z - from.z).length();
            EXPECT_LE(across, 0.01f) << c.name << ", tick " << tick << ", sole point " << k;
            worst = std::max(worst, across);
          }
        }
        stepping[static_cast<std::size_t>(side)] = now;
        before[static_cast<std::size_t>(side)] = at;
      }
    }
  }
  EXPECT_GE(steps, 3);
  std::cout << steps << " steps: a sole point still on the floor moves at most " << worst * 100.0f
            << " cm across as one begins\n";
}

// A controller read back from a stream mid-stride goes on with the same
// held legs as the one that wrote it.
TEST(FootHold, TheHoldComesBackFromAStream) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  qapf::RandomNumberGenerator random_a, random_b;
  MotionController a(*p.locomotion_configuration, random_a);
  MotionController b(*p.locomotion_configuration, random_b);
  for (MotionController* body : {&a, &b}) {
    body->set_body_scale(vtest::REFERENCE_SCALE);
    ASSERT_TRUE(body->hold_feet(vtest::player_bone_table()));
  }
  // Written mid-stride while one foot steps and the other is held.
  const tHoldCase& c = HOLD_CASES[0];
  int written = 0;
  for (int tick = 0; tick < c.ticks && written == 0; ++tick) {
    const tHoldOrder o = c.order(tick);
    a.get_mover().set_move_vector(o.move);
    a.get_mover().set_look_direction(direction_of_degrees(o.look));
    a.update(HOLD_TICK);
    const FootHold& hold = a.get_foot_hold();
    for (int side : {0, 1})
      if (tick >= 30 && hold.is_stepping(side) && hold.is_planted(1 - side) &&
          hold.get_shift(1 - side).length() > 0.001f)
        written = tick + 1;
  }
  ASSERT_GT(written, 0) << "a step beside a held foot was found";
  std::stringstream stream;
  {
    qapf::tArchive out(static_cast<std::ostream&>(stream));
    a.write_state(out);
  }
  {
    qapf::tArchive in(static_cast<std::istream&>(stream));
    b.read_state(in, nullptr);
  }
  for (int tick = written; tick < written + 30; ++tick) {
    const tHoldOrder o = c.order(tick);
    for (MotionController* body : {&a, &b}) {
      body->get_mover().set_move_vector(o.move);
      body->get_mover().set_look_direction(direction_of_degrees(o.look));
      body->update(HOLD_TICK);
    }
    const qomgal::tPose &pa = a.get_pose(), &pb = b.get_pose();
    for (int element : {2, 3, 4, 7, 8, 9})
      ASSERT_EQ(pa.bone_orientations[static_cast<std::size_t>(element)],
                pb.bone_orientations[static_cast<std::size_t>(element)])
          << "tick " << tick << " element " << element;
  }
}

// Frames drawn between two ticks of the held motions: a toe that stays
// (within 5 mm) from one tick to the next stays within 1 cm of its place in
// every blended frame, where blending the legs' local turns alone swings it
// further; a foot that moves (ankle and toe 5 cm or more) keeps the plain
// blend, and the ticks themselves (t 0 and 1) are drawn as they are.
TEST(FootHold, FramesBetweenTicksKeepAStillFootInPlace) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  const qomgal::tBoneTable& table = vtest::player_bone_table();
  constexpr int TOES[] = {HOLD_LEFT_ANKLE + 1, HOLD_RIGHT_ANKLE + 1};
  float worst_kept = 0.0f, worst_plain = 0.0f;
  int still = 0, moving = 0;
  for (const tHoldCase& c : HOLD_CASES) {
    qapf::RandomNumberGenerator random;
    MotionController body(*p.locomotion_configuration, random);
    body.set_body_scale(vtest::REFERENCE_SCALE);
    ASSERT_TRUE(body.hold_feet(table));
    qomgal::tPose before, blended, kept;
    for (int tick = 0; tick < c.ticks; ++tick) {
      const tHoldOrder o = c.order(tick);
      body.get_mover().set_move_vector(o.move);
      body.get_mover().set_look_direction(direction_of_degrees(o.look));
      body.update(HOLD_TICK);
      const qomgal::tPose& after = body.get_pose();
      if (tick > 0) {
        for (float t : {0.0f, 1.0f}) {
          kept.assign(before);
          qomgal::interpolate_poses(kept, before, after, t);
          blended.assign(kept);
          FootHold::keep_feet_between(table, kept, before, after, t, vtest::REFERENCE_SCALE);
          for (std::uint32_t k = 0; k < qomgal::POSE_BONE_COUNT; ++k)
            ASSERT_EQ(kept.bone_orientations[k], blended.bone_orientations[k])
                << c.name << ", tick " << tick << ", t " << t;
        }
        for (int toe : TOES) {
          const Ogre::Vector3 a = vtest::scaled_point(before, toe),
                              b = vtest::scaled_point(after, toe);
          const float move = a.distance(b);
          const float ankle_move =
              vtest::scaled_point(before, toe - 1).distance(vtest::scaled_point(after, toe - 1));
          const bool stays = move < 0.005f && a.y < 0.1f;
          if (!stays && std::min(move, ankle_move) < 0.05f) continue;
          (stays ? still : moving) += 1;
          for (float t : {0.25f, 0.5f, 0.75f}) {
            blended.assign(before);
            qomgal::interpolate_poses(blended, before, after, t);
            kept.assign(blended);
            FootHold::keep_feet_between(table, kept, before, after, t, vtest::REFERENCE_SCALE);
            if (stays) {
              const float off = vtest::scaled_point(kept, toe).distance(a);
              EXPECT_LT(off, 0.01f) << c.name << ", tick " << tick << ", t " << t;
              worst_kept = std::max(worst_kept, off);
              worst_plain = std::max(worst_plain, vtest::scaled_point(blended, toe).distance(a));
            } else {
              for (int bone = toe - 3; bone <= toe; ++bone)
                ASSERT_EQ(kept.bone_orientations[static_cast<std::size_t>(bone - 1)],
                          blended.bone_orientations[static_cast<std::size_t>(bone - 1)])
                    << c.name << ", tick " << tick << ": a moving foot is drawn as blended";
            }
          }
        }
      }
      before.assign(after);
    }
  }
  EXPECT_GT(still, 100) << "still feet were found";
  EXPECT_GT(moving, 100) << "moving feet were found";
  EXPECT_LT(worst_kept, worst_plain) << "the plain blend must move a still toe more";
  std::cout << still << " still toes drift at most " << worst_kept * 100.0f
            << " cm between ticks (plain blend " << worst_plain * 100.0f << " cm); " << moving
            << " moving feet drawn as blended\n";
}
