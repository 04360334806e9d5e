#pragma once
// The movement code's vocabulary: animation events (annotation types of the
// clips), locomotion types of move orders, the descriptive enumerations with
// their name tables, and the classification of a target's direction against
// a body's facing.

#include <map>
#include <string>

namespace ov {
namespace movement {

enum eAnimationEvent {
  CATCH_BALL = 0,
  DETACH_BALL = 1,
  LEFT_FOOT = 2,
  RIGHT_FOOT = 3,
  KEEPER_BLOCK_BALL = 4,
  DROP_BALL = 5,
  THROW_BALL = 6,
  LAND_ON_FEET = 7,
  GROAN = 8,
  ANNOUNCE_THROW = 9
};

enum eLocomotionType {
  MLT_IDLE = 0,
  MLT_WALK = 1,
  MLT_RUN = 2,
  MLT_RUN_DRIBBLE = 3,
  MLT_SPRINT = 4,
  MLT_GUARD_WALK = 5
};

enum eSpecialAnimation {
  MSA_NONE = 0,
  MSA_PASSING = 1,
  MSA_THROW_FRONT = 2,
  MSA_THROW_JUMP_FRONT = 3,
  MSA_THROW_JUMP_LEFT = 4,
  MSA_THROW_JUMP_RIGHT = 5,
  MSA_THROW_JUMP_HIGH = 6,
  MSA_CATCH_FRONT = 7,
  MSA_CATCH_L90 = 8,
  MSA_CATCH_R90 = 9,
  MSA_CATCH_L135 = 10,
  MSA_CATCH_R135 = 11,
  MSA_BLOCK_TOP = 12,
  MSA_FALL = 13,
  MSA_PASSING_L90 = 14,
  MSA_PASSING_R90 = 15,
  MSA_KEEPER_BLOCK_TL = 16,
  MSA_KEEPER_BLOCK_TR = 17,
  MSA_KEEPER_BLOCK_BR = 18,
  MSA_KEEPER_BLOCK_BL = 19,
  MSA_STEAL_BALL_FRONT = 20,
  MSA_GRAB_BALL = 21,
  MSA_DRIBBLE = 22,
  MSA_DROP_BALL = 23
};

enum eDirection {
  MD_NONE = 0,
  MD_FRONT = 1,
  MD_BACK = 2,
  MD_LEFT_45 = 3,
  MD_LEFT_90 = 4,
  MD_LEFT_135 = 5,
  MD_RIGHT_45 = 6,
  MD_RIGHT_90 = 7,
  MD_RIGHT_135 = 8
};

enum eDirectionChange {
  MDC_NONE = 0,
  MDC_LEFT_20 = 1,
  MDC_LEFT_45 = 2,
  MDC_LEFT_90 = 3,
  MDC_LEFT_135 = 4,
  MDC_LEFT_180 = 5,
  MDC_RIGHT_20 = 6,
  MDC_RIGHT_45 = 7,
  MDC_RIGHT_90 = 8,
  MDC_RIGHT_135 = 9,
  MDC_RIGHT_180 = 10
};

// Value of an event name ("THROW_BALL" -> 6), exact and case-sensitive; -1
// for any other text.
int get_animation_event_id(const std::string& name);

struct tDirectionInfo {
  eDirection direction = MD_NONE;
  eDirectionChange direction_change = MDC_NONE;
  float difference = 0.0f;    // radians in [-pi, pi]: facing angle minus target angle
  float target_angle = 0.0f;  // radians
  float facing_angle = 0.0f;  // radians
};

// Direction of the target point (x, z) from the own point (x, z) against a
// body of yaw `own_yaw` (radians about +Y), which faces the court angle
// pi/2 - yaw.
tDirectionInfo classify_direction(float target_x, float target_z, float own_x, float own_z,
                                  float own_yaw);

// a wrapped into [-pi, pi] by one addition or subtraction of 2 pi.
float wrap_angle(float a);

}  // namespace movement
}  // namespace ov
