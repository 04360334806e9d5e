// The movement vocabulary: event numbering and the direction classification.

#include "movement/MovementEnums.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ov::movement;

TEST(MovementEnums, EventNamesMapToTheirNumbersExactly) {
  const struct {
    const char* name;
    int id;
  } cases[] = {{"CATCH_BALL", 0},     {"DETACH_BALL", 1},       {"LEFT_FOOT", 2},
               {"RIGHT_FOOT", 3},     {"KEEPER_BLOCK_BALL", 4}, {"DROP_BALL", 5},
               {"THROW_BALL", 6},     {"LAND_ON_FEET", 7},      {"GROAN", 8},
               {"ANNOUNCE_THROW", 9}, {"throw_ball", -1},       {"", -1},
               {"THROW_BALL ", -1}};
  for (const auto& c : cases) EXPECT_EQ(get_animation_event_id(c.name), c.id) << c.name;
}

TEST(MovementEnums, TablesNameEveryValue) {
  EXPECT_EQ(direction_change_names().size(), 11u);
  EXPECT_EQ(locomotion_type_names().at(MLT_GUARD_WALK), "MLT_GUARD_WALK");
  EXPECT_EQ(special_animation_names().size(), 24u);
  EXPECT_EQ(special_animation_names().at(MSA_KEEPER_BLOCK_BL), "MSA_KEEPER_BLOCK_BL");
  EXPECT_EQ(direction_names().at(MD_RIGHT_135), "MD_RIGHT_135");
}

// A body of yaw y faces the court angle pi/2 - y; a target at court angle a
// lies d = facing - a away; positive d is the body's left.
TEST(MovementEnums, ClassifiesTargetsAroundTheFacing) {
  const float deg = 3.14159265f / 180.0f;
  const struct {
    float offset;  // degrees, target angle = facing - offset
    eDirection direction;
    eDirectionChange change;
  } cases[] = {{0, MD_FRONT, MDC_NONE},
               {9.9f, MD_FRONT, MDC_NONE},
               {10.01f, MD_FRONT, MDC_LEFT_20},
               {-10.01f, MD_FRONT, MDC_RIGHT_20},
               {22.51f, MD_LEFT_45, MDC_LEFT_20},
               {45, MD_LEFT_45, MDC_LEFT_45},
               {-45, MD_RIGHT_45, MDC_RIGHT_45},
               {90, MD_LEFT_90, MDC_LEFT_90},
               {-120, MD_RIGHT_135, MDC_RIGHT_135},
               {170, MD_BACK, MDC_LEFT_180},
               {180, MD_NONE, MDC_NONE}};
  for (float yaw : {0.0f, 0.7f, -2.5f}) {
    const float facing = 3.14159265f * 0.5f - yaw;
    for (const auto& c : cases) {
      const float a = facing - c.offset * deg;
      const tDirectionInfo info = classify_direction(3.0f + 5.0f * std::cos(a),
                                                     -2.0f + 5.0f * std::sin(a), 3.0f, -2.0f, yaw);
      EXPECT_EQ(info.direction, c.direction) << c.offset << " yaw " << yaw;
      EXPECT_EQ(info.direction_change, c.change) << c.offset << " yaw " << yaw;
      if (c.offset < 180) {
        EXPECT_NEAR(info.difference, c.offset * deg, 1e-4f);
      }
    }
  }
}
