// Conditions over queries: kinds, operators, negation, their errors and
// their text.
#include "bind/BindingManager.h"
#include "bind/Conditions.h"
#include "engine/Field.h"

#include "TacticalFakes.h"

#include <OgreException.h>
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "protofileformats.pb.h"

#include <stdexcept>

namespace {

using namespace ov::bind;

// The context holds plain pointers to the fixture's fakes, so a test changes what a binding reads
// by setting fields of match_. zones_ has to be declared before match_, which is built from it,
// since members are initialized in the order of their declaration.
class ConditionsTest : public ::testing::Test {
 protected:
  ConditionsTest() : zones_(ov::Field::read_layout("test.sit")), match_(zones_) {
    Context& c = catalogue_.get_context();
    c.match = &match_;
    c.team = &team_;
  }
  // The destructor body runs before the members are destroyed, so the context drops its pointers
  // while match_ and team_ still exist.
  ~ConditionsTest() override { catalogue_.get_context().clear(); }

  // Builds a condition from protobuf text. A parse error is recorded with the text but does not
  // stop the test, as the ASSERT macros cannot be used in a function that returns a value.
  std::unique_ptr<AtomicCondition> condition(const std::string& text) {
    proto::Condition data;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &data)) << text;
    return std::make_unique<AtomicCondition>(data, catalogue_);
  }

  BindingManager catalogue_;
  ov::CourtZones zones_;
  vtest::FakeMatch match_;
  vtest::FakeTeam team_;
};

TEST_F(ConditionsTest, ResultsByMatchValues) {
  struct tCase {
    const char* text;
    int state;
    float remaining, passive;
    bool expected;
  };
  // With state 3 IsInPlayingState is false, so the negated condition holds. The passive timer at
  // exactly 10 meets LESSEQUAL 10, while 9.5 misses GREATEREQUAL 10.
  const tCase cases[] = {
      {R"(first_binding { name: "IsInPlayingState" } not: true)", 1, 600, 25, false},
      {R"(first_binding { name: "IsInPlayingState" } not: true)", 3, 600, 25, true},
      {R"(first_binding { name: "IsInPlayingState" })", 1, 600, 25, true},
      {R"(first_binding { name: "TimeToPlay" } value: "60" op: LESSER)", 1, 59.9f, 25, true},
      {R"(first_binding { name: "TimeToPlay" } value: "60" op: LESSER)", 1, 61, 25, false},
      // not is ignored when comparing with a value
      {R"(first_binding { name: "TimeToPlay" } value: "60" op: GREATER not: true)", 1, 61, 25,
       true},
      {R"(first_binding { name: "GetPassivePlayTimer" } value: "10" op: LESSEQUAL)", 1, 600, 10,
       true},
      {R"(first_binding { name: "GetPassivePlayTimer" } value: "10" op: GREATEREQUAL)", 1, 600,
       9.5f, false},
      {R"(first_binding { name: "IsInPlayingState" } value: "true" op: EQUAL)", 1, 600, 25, true},
      {R"(first_binding { name: "IsInPlayingState" } value: "true" op: NOTEQUAL)", 1, 600, 25,
       false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.text);
    // All three values are set for every row, because match_ is shared by the loop and would
    // otherwise keep those of the row before.
    match_.state = c.state;
    match_.remaining = c.remaining;
    match_.passive = c.passive;
    EXPECT_EQ(condition(c.text)->evaluate(), c.expected);
  }
}

TEST_F(ConditionsTest, ErrorsOfConditionsThatCannotBeEvaluated) {
  // A value without an operator is accepted when the condition is built; only evaluate raises.
  // Building it outside the try block keeps the two apart.
  auto no_operator = condition(R"(first_binding { name: "TimeToPlay" } value: "60")");
  try {
    no_operator->evaluate();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Vergleichsoperator ist nicht definiert");
  }
  // Two bindings are recognised as a kind of their own, yet evaluating that kind is refused.
  auto two = condition(
      R"(first_binding { name: "MyTeamHasBall" } second_binding { name: "IHaveTheBall" })");
  EXPECT_EQ(two->get_kind(), AtomicCondition::CK_BINDINGS);
  try {
    two->evaluate();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Condition typ nicht unterstützt");
  }
  // The operator itself is valid, but the comparison rejects it for bools, and that exception
  // reaches the caller of evaluate.
  auto bool_order =
      condition(R"(first_binding { name: "MyTeamHasBall" } value: "true" op: LESSER)");
  EXPECT_THROW(bool_order->evaluate(), BindingCompareException);
  // Without a value to compare with, the binding's own result has to be a bool; the remaining time
  // is a number.
  auto not_bool = condition(R"(first_binding { name: "TimeToPlay" })");
  EXPECT_THROW(not_bool->evaluate(), BindingCompareException);
}

TEST_F(ConditionsTest, CollectionsAndTheirText) {
  proto::nRole role;
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
      R"(conditions { first_binding { name: "IsInPlayingState" } }
         conditions { first_binding { name: "TimeToPlay" } value: "60" op: NOTEQUAL }
         conditions { first_binding { name: "EnemyGetBall" } })",
      &role));
  ConditionHolder holder;
  holder.build_conditions(role.conditions(), catalogue_);
  EXPECT_EQ(holder.get_conditions().to_string(),
            "IsInPlayingState AND TimeToPlay <> 60 AND EnemyGetBall");
  // The first false condition ends the evaluation: EnemyGetBall, which
  // raises while playing, is never asked.
  match_.state = 1;
  // At 60 the second condition, TimeToPlay <> 60, is false and the result is false. At 61 it
  // holds, so the third is asked and its exception comes out of check_conditions.
  match_.remaining = 60.0f;
  EXPECT_FALSE(holder.check_conditions());
  match_.remaining = 61.0f;
  EXPECT_THROW(holder.check_conditions(), Ogre::InvalidStateException);
  ConditionHolder empty;
  // No conditions count as fulfilled, but there is no text for them: to_string raises.
  EXPECT_TRUE(empty.check_conditions());
  EXPECT_THROW(empty.get_conditions().to_string(), Ogre::InvalidStateException);
}

}  // namespace
