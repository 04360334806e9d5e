// The movement vocabulary: the clips' event numbers and the direction
// classification.

#include "MovementTestSupport.h"
#include "TestPaths.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/MovementEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

using namespace ov::movement;

// The motion recipes name their clips' events; the generator writes each
// as the number the game's clip readers look for. Every event the recipes
// name is carried by a staged clip under the number its name reads as, the
// keeper saves carry the save and the defenders' blocks the groan, and no
// clip carries a number the game does not know. Names match exactly.
TEST(MovementEnums, ClipsCarryTheEventsTheirRecipesName) {
  std::set<std::string> named;
  const std::regex event("<event type=\"([A-Za-z_]+)\"");
  for (const auto& entry :
       std::filesystem::directory_iterator(vtest::source_dir() / "content/motion/recipes")) {
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator it(text.begin(), text.end(), event), end; it != end; ++it)
      named.insert((*it)[1]);
  }
  ASSERT_GE(named.size(), 5u);

  const tMovementParametrics& p = vtest::staged_parametrics();
  std::set<const qomgal::AnimationTrack*> clips;
  for (const auto& s : p.locomotion_configuration->samples) clips.insert(s.resource->track);
  for (const auto& s : p.throwing->samples()) clips.insert(s->resource->track);
  for (const auto& s : p.keeper_block->samples()) clips.insert(s->resource->track);
  for (const auto& s : p.free_kick->samples()) clips.insert(s->resource->track);
  for (const auto& s : p.holding->samples()) {
    clips.insert(s->holder_resource->track);
    clips.insert(s->held_resource->track);
  }
  for (const auto& l : p.catching->leaves()) clips.insert(l->resource->track);
  for (const auto& l : p.defensive_blocking->leaves()) clips.insert(l->resource->track);
  auto carries = [](const qomgal::AnimationTrack& t, int type) {
    return std::any_of(t.annotations.begin(), t.annotations.end(),
                       [type](const qomgal::tAnnotation& a) { return a.type == type; });
  };
  std::set<int> carried;
  for (const qomgal::AnimationTrack* t : clips)
    for (const qomgal::tAnnotation& a : t->annotations) {
      carried.insert(a.type);
      EXPECT_TRUE(a.type >= CATCH_BALL && a.type <= ANNOUNCE_THROW) << t->name << ": " << a.type;
    }
  for (const std::string& name : named) {
    const int id = get_animation_event_id(name);
    EXPECT_GE(id, 0) << name;
    EXPECT_EQ(carried.count(id), 1u) << name << " is carried by no clip";
  }
  for (const auto& s : p.keeper_block->samples())
    EXPECT_TRUE(carries(*s->resource->track, get_animation_event_id("KEEPER_BLOCK_BALL")))
        << s->resource->track->name;
  for (const auto& l : p.defensive_blocking->leaves())
    EXPECT_TRUE(carries(*l->resource->track, get_animation_event_id("GROAN")))
        << l->resource->track->name;
  // The feet of the running clips.
  EXPECT_EQ(carried.count(get_animation_event_id("LEFT_FOOT")), 1u);
  EXPECT_EQ(carried.count(get_animation_event_id("RIGHT_FOOT")), 1u);
  for (const char* wrong : {"throw_ball", "", "THROW_BALL ", "JUMP"})
    EXPECT_EQ(get_animation_event_id(wrong), -1) << "'" << wrong << "'";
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
