#pragma once
// A generated clip before it is written: the solver's targets per frame, the
// events the recipe places, and what the parametrics file needs to know of it.

#include "ClipDescription.h"
#include "Solver.h"

#include <map>
#include <string>
#include <vector>

namespace rig {

// Where a clip goes in the parametrics file and the recipe's numbers for it.
struct tClipMeta {
  std::string space;            // "locomotion", "idle", "throwing", "catching", "def-blocking",
                                // "blocking", "holding", "string_select", "free_kick_throw", ""
  std::string set = "running";  // locomotion set
  Ogre::Vector2 velocity = Ogre::Vector2::ZERO;  // locomotion: body frame (left, forward)
  float stand_speed = 0.0f;  // distance per cycle given for a clip standing still
  // Locomotion: a stance foot held this far above the floor (metres). A fast
  // gait's legs swing far in a frame, and between two frames the ankle's arc
  // about the hip dips below the line joining their positions.
  float stance_lift = 0.0f;
  float chance = 0.5f, cooldown = 4.0f;                       // idle variations
  bool pass = false, jump = false;                            // throwing
  float distance = 0.0f;                                      // throwing: throw distance
  int catch_class = 0;                                        // catching, def-blocking
  Ogre::Vector3 reach = Ogre::Vector3(0.4f, 0.4f, 0.4f);      // catch box half size
  float window = 0.12f;                                       // catch window half width, seconds
  bool try_block = false, for_keeper = true, centre = false;  // blocking
  std::string partner;  // holding: the held clip of a holder clip
  std::string foul = "none";
  float position_tolerance = 30.0f, orientation_tolerance = 30.0f;
  std::string state;  // free kick
  bool lifted = false;
  bool holder = false;
};

struct tMotionClip {
  std::string name;
  bool loop = false;
  std::vector<tBodyTargets> frames;
  std::vector<tClipEvent> events;  // recipe events (seconds)
  bool foot_events = false;        // LEFT_FOOT / RIGHT_FOOT from the solved contacts
  float contact_time = -1.0f;      // block clips: when the hands meet the ball
  tClipMeta meta;
  float fps = 30.0f;  // frames a second

  float length() const { return static_cast<float>(frames.size()) / fps; }
};

// The middle of the tick that ends at or after `t` (the tick leading up to a
// key on a tick boundary), in seconds; at least half a tick.
float half_tick(float t);

}  // namespace rig
