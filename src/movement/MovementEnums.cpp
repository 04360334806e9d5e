/*
 * Turns event names into their numbers and sorts the bearing of a target into the direction
 * enumerations. classify_direction works in radians with wrap_angle, then compares degrees against
 * two separate sets of limits.
 */
#include "movement/MovementEnums.h"

#include <cmath>

namespace ov {
namespace movement {

namespace {

constexpr float PI = 3.14159265358979f;

}  // namespace

int get_animation_event_id(const std::string& name) {
  // Built once, on the first call.
  static const std::map<std::string, int> ids = {{"CATCH_BALL", CATCH_BALL},
                                                 {"DETACH_BALL", DETACH_BALL},
                                                 {"LEFT_FOOT", LEFT_FOOT},
                                                 {"RIGHT_FOOT", RIGHT_FOOT},
                                                 {"KEEPER_BLOCK_BALL", KEEPER_BLOCK_BALL},
                                                 {"DROP_BALL", DROP_BALL},
                                                 {"THROW_BALL", THROW_BALL},
                                                 {"LAND_ON_FEET", LAND_ON_FEET},
                                                 {"GROAN", GROAN},
                                                 {"ANNOUNCE_THROW", ANNOUNCE_THROW}};
  auto it = ids.find(name);
  return it == ids.end() ? -1 : it->second;
}

float wrap_angle(float a) {
  if (a > PI) return a - 2.0f * PI;
  if (a < -PI) return a + 2.0f * PI;
  return a;
}

tDirectionInfo classify_direction(float target_x, float target_z, float own_x, float own_z,
                                  float own_yaw) {
  tDirectionInfo info;
  float vx = target_x - own_x, vz = target_z - own_z;
  const float length = std::sqrt(vx * vx + vz * vz);
  if (length > 0.0f) {
    vx /= length;
    vz /= length;
  }
  // With both points equal, vx and vz are 0 and atan2 gives 0, so the target counts as lying along
  // +x.
  info.target_angle = wrap_angle(std::atan2(vz, vx));
  info.facing_angle = wrap_angle(PI * 0.5f - own_yaw);
  // For a yaw in [-pi, pi] both angles are wrapped, so their difference stays within 2 pi and one
  // more wrap suffices. Yaw 0 faces pi/2; a target along +x has angle 0, which gives +90 degrees,
  // to the left.
  info.difference = wrap_angle(info.facing_angle - info.target_angle);
  const float d = info.difference * 180.0f / PI;
  // A target straight behind (difference +-pi) counts as 180 degrees.
  const float a = std::fabs(d) > 179.9999f ? 180.0f : std::fabs(d);
  const bool left = d > 0.0f;
  // The limits are exclusive upper bounds and differ from those of the second chain: 111 degrees
  // to the left gives MDC_LEFT_135 here but MD_LEFT_90 there.
  if (a < 10.0f)
    info.direction_change = MDC_NONE;
  else if (a < 30.0f)
    info.direction_change = left ? MDC_LEFT_20 : MDC_RIGHT_20;
  else if (a < 60.0f)
    info.direction_change = left ? MDC_LEFT_45 : MDC_RIGHT_45;
  else if (a < 110.0f)
    info.direction_change = left ? MDC_LEFT_90 : MDC_RIGHT_90;
  else if (a < 140.0f)
    info.direction_change = left ? MDC_LEFT_135 : MDC_RIGHT_135;
  else if (a < 180.0f)
    info.direction_change = left ? MDC_LEFT_180 : MDC_RIGHT_180;
  else
    info.direction_change = MDC_NONE;
  if (a < 22.5f)
    info.direction = MD_FRONT;
  else if (a < 67.5f)
    info.direction = left ? MD_LEFT_45 : MD_RIGHT_45;
  else if (a < 112.5f)
    info.direction = left ? MD_LEFT_90 : MD_RIGHT_90;
  else if (a < 157.5f)
    info.direction = left ? MD_LEFT_135 : MD_RIGHT_135;
  else if (a < 180.0f)
    info.direction = MD_BACK;
  else
    info.direction = MD_NONE;
  return info;
}

}  // namespace movement
}  // namespace ov
