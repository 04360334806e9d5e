#pragma once
// Gaits: one looping step cycle whose stance foot moves back at exactly the
// root speed (foot-locked), phase 0 the left foot's touchdown and 0.5 the
// right foot's, so that every gait blends with every other.

#include "Motion.h"

namespace rig {

struct tGaitRecipe {
  std::string name;
  tClipMeta meta;     // space "locomotion" or "idle", set, velocity
  int frames = 30;    // one cycle at 30 frames a second; the mover plays it at speed / velocity
  int fps = 30;       // frames written a second (30 or 60): a short stance keeps to
                      // the floor between frames at 60
  float duty = 0.6f;  // stance share of the cycle per foot
  float step_width = 0.2f;    // between the feet's centre lines
  float foot_forward = 0.0f;  // shift of the feet's neutral point
  float swing_height = 0.1f;  // ankle lift at mid-swing
  float crouch = 0.0f;        // pelvis lowered from standing
  float bob = 0.02f;          // pelvis bob; > 0 highest at mid-stance (walk), < 0 lowest (run)
  float lean = 3.0f;          // forward lean of the trunk, degrees
  float pelvis_turn = 4.0f;   // pelvis yaw with the legs, degrees
  float arm_swing = 20.0f;    // degrees
  float elbow = 20.0f;        // elbow flexion of swinging arms
  float heel_strike = 15.0f;  // toe-up pitch at touchdown
  float toe_off = 30.0f;      // toe-down pitch at lift-off
  float toe_out = 5.0f;       // feet turned outwards
  float floor_follow =
      1.0f;  // share of the usual time a lifting or landing foot moves with the floor
  std::string arms = "swing";  // "swing", "keeper", "guard", "dribble", "ball"
  float sway = 0.0f;           // standing: side-to-side weight shift, metres
  float look_around = 0.0f;    // standing: head turns, degrees
  float arm_raise = 0.0f;      // standing: arms raise and lower, degrees
};

// The clip of the gait: frames of targets, foot events to be measured.
tMotionClip build_gait(const Body& body, const tGaitRecipe& recipe);

}  // namespace rig
