// The match set-up record: copies never share a line-up, a bound callback
// and the controllers' key maps go with every copy, and the plan's new
// fields reach the set-up.

#include "game/MatchBuilder.h"
#include "match/MatchSetup.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MatchSetup, CopiesOwnTheirLineUpsAndShareKeyMapsAndCallbacks) {
  const ov::sb::MatchBuilder builder;
  ov::sb::tMatchPlan plan;
  plan.violations = true;
  plan.playfield_colour = 3;
  plan.visitor_first_shirt = false;
  auto keyboard = std::make_shared<ov::tKeyMap>(ov::tKeyMap{{"pass", 57}, {"pause", 1}});
  plan.home_controllers = {{0, 4, keyboard}};
  ov::tMatchSetup setup = builder.make_setup(plan);
  EXPECT_TRUE(setup.violations);
  EXPECT_EQ(setup.stadium_parameter, 3);
  EXPECT_TRUE(setup.home.kit_flag);
  EXPECT_FALSE(setup.visitor.kit_flag);
  ASSERT_EQ(setup.home.controllers.size(), 1u);
  EXPECT_EQ(setup.home.controllers[0].marker, 4);
  EXPECT_TRUE(setup.visitor.controllers.empty());  // the computer plays

  int called = 0;
  setup.controller_callback = [&called](int pad) { called += pad; };
  const std::string defence = setup.home.line_up.defence_formation_name;
  ASSERT_FALSE(defence.empty());

  ov::tMatchSetup copy = setup;
  copy.home.line_up.defence_formation_name = "changed";
  copy.home.line_up.clear_players();
  EXPECT_EQ(setup.home.line_up.defence_formation_name, defence);
  EXPECT_GT(setup.home.line_up.count_players(), 0);
  copy.controller_callback(2);
  EXPECT_EQ(called, 2);

  // Self-assignment keeps one intact line-up.
  const ov::tMatchSetup& same = setup;
  setup = same;
  EXPECT_EQ(setup.home.line_up.defence_formation_name, defence);
  EXPECT_GT(setup.home.line_up.count_players(), 0);

  // set_formation copies: the source may change afterwards.
  ov::MetaTeamFormation other = setup.visitor.line_up;
  setup.home.set_formation(other);
  other.defence_formation_name = "later";
  EXPECT_NE(setup.home.line_up.defence_formation_name, "later");

  // A key map held by a set-up outlives the device list that made it.
  std::weak_ptr<const ov::tKeyMap> held = keyboard;
  keyboard.reset();
  plan.home_controllers.clear();
  EXPECT_FALSE(held.expired());
  EXPECT_EQ(copy.home.controllers[0].key_map->at("pass"), 57);
}

}  // namespace
