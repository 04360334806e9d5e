#pragma once
// Actions: key poses at times, each setting a few targets; every channel is
// blended between the keys that set it and the body is solved every frame.
// Jumps add a ballistic flight to the pelvis and feet; pairs author a holder
// and a held player together; mirroring swaps left and right and solves the
// ball hand again.
//
// A key's `ease` (smooth, linear, whip, out) shapes every channel's way into
// it. Channels of a key (all optional, numbers separated by blanks):
//   root    x z yaw          root in the clip-start frame (yaw in degrees)
//   pelvis  x y z            hips offset from standing
//   hips    yaw pitch roll   pelvis rotation
//   spine   twist lean side  shoulders' yaw, forward lean, lean to the left
//   look    x y z            head look target (root frame)
//   ball    x y z            right palm (the ball) (root frame)
//   lhand   x y z            left palm (root frame)
//   lball   x y z            left palm relative to the ball (two hands on it)
//   lfoot, rfoot  x z [lift [pitch [yaw]]]  foot on the floor (clip-start frame)
//   opponent x z             the OpponentMover point (root frame)
//   grip    w                pairs: weight of the holder's hands on the held body
// An action with legs="<gait>" runs on that gait's legs: the gait gives the
// root (travelling at its velocity), the pelvis and the feet, the keys the
// rest; its spine adds to the gait's lean and twist.

#include "Motion.h"

#include <map>

namespace rig {

// How a channel moves into a key from the one before: eased at both ends,
// at an even speed, speeding up into the key (a throw's whip, cubic), or
// arriving fast and slowing down (a follow-through).
enum class eEase { SMOOTH, LINEAR, WHIP, OUT };

struct tActionKey {
  float time = 0.0f;
  eEase ease = eEase::SMOOTH;
  std::map<std::string, std::vector<float>> values;
};

struct tActionRecipe {
  std::string name;
  float length = 1.0f;
  tClipMeta meta;
  std::vector<tActionKey> keys;  // sorted by time
  std::vector<tClipEvent> events;
  bool jump = false;
  float takeoff = 0.0f, land = 0.0f;
  bool hands_ride = false;  // in a jump the hand targets rise with the body
  float contact = -1.0f;    // block clips
  // A moving gait whose legs, pelvis and root the clip takes over (the root
  // travels at the gait's velocity): the keys then set the upper body only.
  std::string legs;
};

struct tPairRecipe {
  std::string name;
  tActionRecipe holder, held;
  float reach = 1.0f;  // furthest start distance of the held player
};

// Mirror image: x and yaws negate, left and right feet swap, the ball stays
// in the right hand (solved again on the other side) with the left palm on
// the ball's left as before (lball as it is) unless `swap_hands`,
// for clips without the ball, gives each hand the other's part.
tActionRecipe mirror_recipe(const tActionRecipe& source, const std::string& name,
                            bool swap_hands = false);

tMotionClip build_action(const Body& body, const tActionRecipe& recipe);
// The clip of an action on a gait's legs (recipe.legs): legs, pelvis and root
// from the gait's clip, the root travelling at its velocity from phase 0.
tMotionClip build_action_on_legs(const Body& body, const tActionRecipe& recipe,
                                 const tMotionClip& gait, const Ogre::Vector2& velocity);

// Both clips of a pair, the holder's first; the holder's meta carries the
// held clip's name and the reach.
std::vector<tMotionClip> build_pair(const Body& body, const tPairRecipe& recipe);

}  // namespace rig
