// The tactical data as outside input: the load-time checks name what would
// fail or hang at play time, drop it and keep the rest; damaged or missing
// files give no situations and never throw.
#include "MatchScene.h"
#include "ai/SituationData.h"
#include "bind/BindingManager.h"
#include "engine/BasicGame.h"
#include "engine/CourtZones.h"
#include "engine/Field.h"
#include "match/MatchModel.h"

#include "LogCapture.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ov::ai;

// The order counts: these two entries take indexes 0 and 1, so a meta-role that a case appends
// gets index 2. The second entry asks the same query as the first and turns it round with "not:
// true", so between them they split a team into the ball holder and the others.
const char* const META_ROLES = R"(
roles { name: "Ballfuehrer" conditions { first_binding { name: "IHaveTheBall" } } }
roles { name: "Mitspieler" conditions { first_binding { name: "IHaveTheBall" } not: true } }
)";

// A situation "S" with a ball holder W and a team-mate M in the back court,
// plus whatever the case adds to its body.
std::string situation(const std::string& body) {
  // The case's body comes after one condition and two roles that are already sound. An added
  // condition is therefore reported as "condition 2", and an added role named "M" for "Mitspieler"
  // collides with the earlier one. Text format lets repeated fields such as conditions and roles
  // appear again later in the message, so the body may hold either, or moves.
  return R"(situations { name: "S"
  conditions { first_binding { name: "MyTeamHasBall" } }
  roles { name: "W" meta_role_name: "Ballfuehrer" position { type: T_ZONE zone_ids: "24" } }
  roles { name: "M" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" } }
  )" + body +
         "}\n";
}

// The fixed name "Z" is what the expected messages quote as move "Z". The chains are pasted in as
// text and may be several in a row.
std::string moves_of(const std::string& chains) {
  return "moves { name: \"Z\" chance: 1 " + chains + " }";
}

// The key joins a role's meta-role name and its own name with " : ", so the role M of "Mitspieler"
// is addressed as "Mitspieler : M". Orders must already be complete "orders { ... }" text; an
// empty string gives a chain without orders, which suffices where the fault lies in the key.
std::string chain(const std::string& key, const std::string& orders) {
  return "agent_orders { bound_role_name: \"" + key + "\" " + orders + " }";
}

// Puts one message on a line, so that a failed count shows which problems were found and not just
// how many.
std::string all_messages(const std::vector<tDataProblem>& problems) {
  std::string text;
  for (const auto& p : problems) text += p.message + "\n";
  return text;
}

// GoogleTest constructs the fixture anew for each test, so the catalogue and the court carry
// nothing over from one test to the next.
class SituationDataTest : public ::testing::Test {
 protected:
  // Zone ids in the test data are checked against this layout, so ids such as "24" or "28" in the
  // cases are right or wrong with respect to it.
  SituationDataTest() : court_(ov::Field::read_layout("test.sit")) {}

  // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. A typo in a
  // case therefore marks the test as failed, yet the test goes on with whatever was parsed. The
  // text parser also refuses a message that lacks a required field.
  proto::nDataModel parse(const std::string& text) {
    proto::nDataModel data;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &data)) << text;
    return data;
  }

  // Validation alone: the problems are listed and nothing is dropped or logged by this helper. The
  // load tests further down go through load_situations instead.
  std::vector<tDataProblem> problems_of(const std::string& text) {
    return validate_situations(parse(text), catalogue_, court_);
  }

  ov::bind::BindingManager catalogue_;
  ov::CourtZones court_;
};

TEST_F(SituationDataTest, CourtHasTheGeneratedZones) {
  // The cases below lean on this count: with 27 zones, id "28" is the first one past the end, and
  // "0" is refused as well because ids start at 1.
  ASSERT_EQ(court_.size(), 27u);
  // Goal areas lie at both ends of the long axis, so the positive and the negative side are
  // probed, then a point in front of one of them that must stay outside.
  EXPECT_TRUE(court_.in_goal_area({0.0f, 18.0f}));
  EXPECT_TRUE(court_.in_goal_area({0.0f, -18.0f}));
  EXPECT_FALSE(court_.in_goal_area({0.0f, 13.0f}));
  // Zone 24 is where the situation helper places the ball holder, so this ties the id used in the
  // data to a point on the court.
  EXPECT_EQ(court_.find_zone_id({0.0f, 8.0f}), 24);
  EXPECT_EQ(court_.find_zone_id({-5.0f, -10.0f}), 27);
}

TEST_F(SituationDataTest, SoundDataHasNoProblems) {
  // The baseline for the fault cases: the same helpers with valid orders for both roles, including
  // "Wait" with its optional second parameter. If this text had a problem, the fault cases could
  // not count on finding exactly one.
  const std::string text =
      META_ROLES +
      situation(moves_of(chain("Ballfuehrer : W",
                               R"(orders { name: "Wait" parameters: "0.5" parameters: "0.2" }
                              orders { name: "PassBall" parameters: "Mitspieler : M" })") +
                         chain("Mitspieler : M", R"(orders { name: "MoveTo" parameters: "4 11" }
                              orders { name: "ThrowBall" parameters: "2" })")));
  const auto problems = problems_of(text);
  // One failure per problem, so an unexpected message is printed in full.
  for (const auto& p : problems) ADD_FAILURE() << p.message;
}

// Each case plants a single fault in an otherwise sound situation and expects one message that
// names the place and the cause. The cases cover conditions first, then roles, then chains and
// their orders, and last the chance of a move.
TEST_F(SituationDataTest, EachFaultIsNamed) {
  struct tCase {
    std::string body;      // added to situation "S"
    std::string expected;  // part of the one message
  };
  // The holder's chain key. His chain is the usual carrier for a faulty order, and giving it twice
  // in one move is a fault of its own.
  const std::string W = "Ballfuehrer : W";
  const tCase cases[] = {
      {R"(conditions { first_binding { name: "MyTeamHasBal" } })",
       "situation \"S\", condition 2: unknown binding \"MyTeamHasBal\""},
      {R"(conditions { first_binding { name: "IHaveTheBall" } })",
       "situation \"S\", condition 2 (IHaveTheBall): asks about a player"},
      {R"(conditions { first_binding { name: "EnemyGetBall" } })",
       "EnemyGetBall fails while the match is playing"},
      {R"(conditions { first_binding { name: "MyTeamHasBall" } second_binding { name: "TeamIsAttacking" } })",
       "condition 2 (MyTeamHasBall): compares with a second binding (TeamIsAttacking)"},
      {R"(conditions { first_binding { name: "TimeToPlay" } value: "60" })",
       "condition 2 (TimeToPlay): compares with \"60\" without an operator"},
      {R"(conditions { first_binding { name: "MyTeamHasBall" } value: "true" op: LESSER })",
       "bool values compare only by == and <>"},
      {R"(conditions { first_binding { name: "MyTeamHasBall" } value: "WAHR" op: EQUAL })",
       "the value \"WAHR\" is neither true nor false"},
      {R"(conditions { first_binding { name: "TimeToPlay" } value: "sechzig" op: LESSER })",
       "the value \"sechzig\" is no whole number"},
      {R"(conditions { first_binding { name: "GetPassivePlayTimer" } value: "8,5" op: LESSER })",
       "the value \"8,5\" is no number"},
      {R"(conditions { first_binding { name: "TimeToPlay" } })",
       "(TimeToPlay): returns int and needs a value to compare with"},
      {R"(conditions { first_binding { name: "Wait" parameters: "1" } })",
       "(Wait): an order cannot be a condition"},
      {R"(conditions { })", "situation \"S\", condition 2: no binding"},
      {R"(conditions { first_binding { name: "BallInGoalArea" } })",
       "(BallInGoalArea): takes 1 to 1 parameters, 0 given"},
      {R"(roles { name: "X" meta_role_name: "Niemand" position { type: T_ZONE zone_ids: "3" } })",
       "role \"Niemand : X\": names no meta-role \"Niemand\""},
      {R"(roles { name: "X" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "28" } })",
       "role \"Mitspieler : X\": zone id \"28\" names no zone of the court"},
      {R"(roles { name: "X" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "0" } })",
       "zone id \"0\" names no zone of the court"},
      {R"(roles { name: "X" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "3a" } })",
       "zone id \"3a\" names no zone of the court"},
      {R"(roles { name: "X" meta_role_name: "Mitspieler" position { type: T_ZONE } })",
       "role \"Mitspieler : X\": a zone role without zones"},
      {R"(roles { name: "X" meta_role_name: "Mitspieler" })",
       "role \"Mitspieler : X\": no place (neither zones nor a circle), it never binds"},
      {R"(roles { name: "X" meta_role_name: "Mitspieler" position { type: T_CIRCLE playfield_position { x: 0 y: 10 } } })",
       "a circle role needs a radius above 0"},
      {R"(roles { name: "X" meta_role_name: "Mitspieler" position { type: T_CIRCLE playfield_position { x: 0 y: 30 } tolerance: 2 } })",
       "the circle's centre is off the court"},
      {R"(roles { name: "M" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "25" } })",
       "role \"Mitspieler : M\": the key is used by an earlier role"},
      {moves_of(chain("Kreis : KM", "")), "move \"Z\", chain \"Kreis : KM\": names no role"},
      {moves_of(chain(W, "") + chain(W, "")),
       "chain \"Ballfuehrer : W\": the role already has a chain in this move"},
      {moves_of(chain(W, R"(orders { name: "PassBall" parameters: "Ballfuehrer : W" })")),
       "chain \"Ballfuehrer : W\", order 1 (PassBall): passes to its own role"},
      {moves_of(chain(W, R"(orders { name: "PassBall" parameters: "Kreis : KM" })")),
       "order 1 (PassBall): the receiver \"Kreis : KM\" names no role of the situation"},
      {moves_of(chain(W, R"(orders { name: "Wait" parameters: "1" }
                        orders { name: "MoveTo" parameters: "0 18" })")),
       "chain \"Ballfuehrer : W\", order 2 (MoveTo): the target 0 18 lies in a goal area"},
      {moves_of(chain(W, R"(orders { name: "MoveTo" parameters: "2 -17.5" })")),
       "(MoveTo): the target 2 -17.5 lies in a goal area"},
      {moves_of(chain(W, R"(orders { name: "MoveTo" parameters: "0 25" })")),
       "(MoveTo): the target 0 25 is off the court"},
      {moves_of(chain(W, R"(orders { name: "MoveTo" parameters: "10" })")),
       "(MoveTo): parameter Position \"10\" is not two numbers \"x z\""},
      {moves_of(chain(W, R"(orders { name: "MoveTo" parameters: "1 10" parameters: "3" })")),
       "parameter Bewegungsart \"3\" is no movement kind"},
      {moves_of(chain(W, R"(orders { name: "Wait" parameters: "kurz" })")),
       "(Wait): parameter time \"kurz\" is no number"},
      {moves_of(
           chain(W, R"(orders { name: "Wait" parameters: "1" parameters: "1" parameters: "1" })")),
       "(Wait): takes 1 to 2 parameters, 3 given"},
      {moves_of(chain(W, R"(orders { name: "ThrowBall" parameters: "zwei" })")),
       "(ThrowBall): parameter Wurf-Art \"zwei\" is no throw kind (0, 1 or 2)"},
      {moves_of(chain(W, R"(orders { name: "ThrowBall" parameters: "7" })")),
       "(ThrowBall): parameter Wurf-Art \"7\" is no throw kind (0, 1 or 2)"},
      {moves_of(chain(W, R"(orders { name: "IHaveTheBall" })")),
       "order 1 (IHaveTheBall): a query cannot be an order"},
      {moves_of(chain(W, R"(orders { name: "Schiessen" parameters: "2" })")),
       "order 1: unknown binding \"Schiessen\""},
      {R"(moves { name: "Z" chance: -0.5 })", "move \"Z\": the chance is negative or no number"},
      {R"(moves { name: "Z" chance: nan })", "move \"Z\": the chance is negative or no number"},
  };
  for (const tCase& c : cases) {
    // The cases share the same assertion lines, so the trace is what tells which body failed.
    SCOPED_TRACE(c.body);
    const auto problems = problems_of(META_ROLES + situation(c.body));
    // Exactly one: zero means the fault was missed, two or more that it was reported again as a
    // follow-on. ASSERT is needed because problems[0] is read next; it also ends the test, so
    // later cases do not run after a wrong count.
    ASSERT_EQ(problems.size(), 1u) << all_messages(problems);
    EXPECT_EQ(problems[0].situation, 0);
    // A problem carries an index for either a situation or a meta-role; -1 marks the one that does
    // not apply.
    EXPECT_EQ(problems[0].meta_role, -1);
    // A substring is enough, so a case may quote just the part of the message that tells its fault
    // from the others.
    EXPECT_NE(problems[0].message.find(c.expected), std::string::npos) << problems[0].message;
  }
}

// Meta-roles are checked without a situation around them, so the text is just the two sound ones
// plus the case's own.
TEST_F(SituationDataTest, MetaRoleFaults) {
  struct tCase {
    std::string role;
    std::string expected;
  };
  const tCase cases[] = {
      {R"(roles { name: "Kreis" conditions { first_binding { name: "IAmNextToBall" parameters: "WAHR" parameters: "FALSCH" parameters: "1" } } })",
       "meta-role \"Kreis\", condition 1 (IAmNextToBall): takes 4 to 4 parameters, 3 given"},
      {R"(roles { name: "Kreis" conditions { first_binding { name: "IAmNextToBall" parameters: "WAHR" parameters: "ja" parameters: "1" parameters: "WAHR" } } })",
       "(IAmNextToBall): parameter Keeper \"ja\" is neither WAHR nor FALSCH"},
      {R"(roles { name: "Kreis" conditions { first_binding { name: "IAmNearestToEnemyGoal" parameters: "WAHR" parameters: "weit" } } })",
       "parameter Distance \"weit\" is neither empty nor a number"},
      {R"(roles { name: "Mitspieler" })",
       "meta-role \"Mitspieler\": the name is used by an earlier meta-role"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.role);
    const auto problems = problems_of(META_ROLES + c.role);
    ASSERT_EQ(problems.size(), 1u);
    // Index 2 is the appended entry. For the repeated name "Mitspieler" this also settles who is
    // blamed: the later entry, not the one at index 1 that had the name first.
    EXPECT_EQ(problems[0].meta_role, 2);
    EXPECT_NE(problems[0].message.find(c.expected), std::string::npos) << problems[0].message;
  }
  // Agent queries belong in meta-roles: no problem there.
  EXPECT_TRUE(problems_of(META_ROLES).empty());
  // An empty Distance is allowed, while "weit" in the same place is a fault above. The std::string
  // around META_ROLES is needed because two plain character pointers cannot be joined with +.
  EXPECT_TRUE(problems_of(std::string(META_ROLES) + R"(roles { name: "Kreis" conditions {
      first_binding { name: "IAmNearestToEnemyGoal" parameters: "WAHR" parameters: "" } } })")
                  .empty());
}

// The limit check is separate from the load-time validation: a shot from too far away is sound
// data, so find_far_shots has to report it by itself.
TEST_F(SituationDataTest, ShotsFromBeyondTheLongThrowLimitAreFound) {
  struct tCase {
    std::string role;    // the shooter "Mitspieler : S", added to situation "S"
    std::string orders;  // his chain
    bool far;
  };
  // The two places share zone 17 and differ in the other zone, so one zone beyond the limit is
  // enough to make a shot without a run count as far.
  const std::string near_zones = R"(position { type: T_ZONE zone_ids: "7" zone_ids: "17" })";
  const std::string back_court = R"(position { type: T_ZONE zone_ids: "17" zone_ids: "24" })";
  const std::string shot = R"(orders { name: "ThrowBall" parameters: "2" })";
  // Distances are measured to the goal line at 20, so a run to "0 9.1" ends at 20 - 9.1 = 10.9 m:
  // near enough for the jump throw, too far for the standing one. The run to "0 5" ends 15 m out
  // although the shooter's zones are near. A circle at 12 has its centre 8 m away: tolerance 2
  // reaches out to 10 m and passes, tolerance 4 reaches 12 m and does not.
  const tCase cases[] = {
      // A jump throw carries the shooter in: its run may end just inside the
      // limit (9.5 m, 10.5 m, 10.9 m), not at 11 m or beyond; a standing
      // throw keeps the wide margin (its run ends inside 10 m).
      {back_court, R"(orders { name: "MoveTo" parameters: "0 10.5" })" + shot, false},
      {back_court, R"(orders { name: "MoveTo" parameters: "0 9.5" })" + shot, false},
      {back_court, R"(orders { name: "MoveTo" parameters: "0 9.1" })" + shot, false},
      {back_court, R"(orders { name: "MoveTo" parameters: "0 9" })" + shot, true},
      {back_court, R"(orders { name: "MoveTo" parameters: "0 8.9" })" + shot, true},
      {back_court,
       R"(orders { name: "MoveTo" parameters: "0 9.1" } orders { name: "ThrowBall" parameters: "0" })",
       true},
      {back_court,
       R"(orders { name: "MoveTo" parameters: "0 10.5" } orders { name: "ThrowBall" parameters: "0" })",
       false},
      // The last run counts, not the first.
      {near_zones,
       R"(orders { name: "MoveTo" parameters: "0 12" } orders { name: "MoveTo" parameters: "0 5" })" +
           shot,
       true},
      // Without a run: the whole place must lie inside the limit.
      {near_zones, shot, false},
      {back_court, shot, true},
      {R"(position { type: T_CIRCLE playfield_position { x: 0 y: 12 } tolerance: 2 })", shot,
       false},
      {R"(position { type: T_CIRCLE playfield_position { x: 0 y: 12 } tolerance: 4 })", shot, true},
      // A run after the throw does not help it.
      {back_court, shot + R"(orders { name: "MoveTo" parameters: "0 12" })", true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.role + " / " + c.orders);
    // The shooter is a third role beside W and M and the sole one with a chain, so at most one far
    // shot can be found.
    const std::string text =
        META_ROLES + situation(R"(roles { name: "S" meta_role_name: "Mitspieler" )" + c.role +
                               " }" + moves_of(chain("Mitspieler : S", c.orders)));
    // Parsed once, so that both checks judge the same message.
    const proto::nDataModel data = parse(text);
    EXPECT_TRUE(validate_situations(data, catalogue_, court_).empty()) << "a sound load";
    const auto far = find_far_shots(data, court_);
    // The count is asserted before far[0] is read; for a near case the list must be empty.
    ASSERT_EQ(far.size(), c.far ? 1u : 0u) << all_messages(far);
    if (c.far) {
      EXPECT_EQ(far[0].situation, 0);
      EXPECT_NE(far[0].message.find("situation \"S\", move \"Z\", chain \"Mitspieler : S\""),
                std::string::npos)
          << far[0].message;
    }
  }
}

TEST_F(SituationDataTest, LoadDropsWhatIsAtFaultAndKeepsTheRest) {
  // Has to exist before the load, since the messages checked at the end are written during it.
  vtest::LogCapture log;
  // The faults spread by reference. "Mitspieler" falls because its binding is unknown, and
  // "Braucht Mitspieler" falls with it because one of its roles uses that meta-role. "Schlecht"
  // falls through its own condition. "Gut" needs just "Ballfuehrer" and stays, which gives one
  // meta-role and two situations dropped.
  const std::string text =
      R"(roles { name: "Ballfuehrer" conditions { first_binding { name: "IHaveTheBall" } } }
         roles { name: "Mitspieler" conditions { first_binding { name: "Unbekannt" } } }
         situations { name: "Gut"
           roles { name: "W" meta_role_name: "Ballfuehrer" position { type: T_ZONE zone_ids: "24" } } }
         situations { name: "Braucht Mitspieler"
           roles { name: "W" meta_role_name: "Ballfuehrer" position { type: T_ZONE zone_ids: "24" } }
           roles { name: "M" meta_role_name: "Mitspieler" position { type: T_ZONE zone_ids: "23" } } }
         situations { name: "Schlecht" conditions { first_binding { name: "EnemyGetBall" } } })";
  // load_situations takes the binary form, so the readable text is turned into the bytes a file
  // would hold.
  const std::string bytes = parse(text).SerializeAsString();
  const tSituationLoad load = load_situations(bytes, catalogue_, court_);
  // Partial tells a caller that something was dropped although usable data remains.
  EXPECT_EQ(load.result, SDL_PARTIAL);
  // Counts are asserted first because reading element 0 of an empty repeated field is not allowed.
  ASSERT_EQ(load.data.roles_size(), 1);
  EXPECT_EQ(load.data.roles(0).name(), "Ballfuehrer");
  ASSERT_EQ(load.data.situations_size(), 1);
  EXPECT_EQ(load.data.situations(0).name(), "Gut");
  EXPECT_TRUE(
      log.contains("situation \"Braucht Mitspieler\", role \"Mitspieler : M\": its "
                   "meta-role \"Mitspieler\" is at fault"));
  EXPECT_TRUE(log.contains("dropped 1 meta-roles and 2 situations"));
}

TEST_F(SituationDataTest, DamagedAndMissingFilesGiveNoSituations) {
  vtest::LogCapture log;
  const std::string good = parse(std::string(META_ROLES) + situation("")).SerializeAsString();
  // Guards the cut below: if the size were under 7, the unsigned subtraction would wrap round and
  // substr would return the whole string, leaving the message undamaged.
  ASSERT_GT(good.size(), 20u);
  // Cut short inside a nested message, and bytes that are no message at all.
  for (const std::string& bytes : {good.substr(0, good.size() - 7), std::string("\xff\xff\xff", 3),
                                   std::string("\x0a\x80\x80\x80\x80\x10", 6)}) {
    // Nothing of a damaged file may be kept, not even the meta-roles that stood before the cut.
    const tSituationLoad load = load_situations(bytes, catalogue_, court_);
    EXPECT_EQ(load.result, SDL_DAMAGED);
    EXPECT_EQ(load.data.situations_size(), 0);
    EXPECT_EQ(load.data.roles_size(), 0);
  }
  EXPECT_TRUE(log.contains("is damaged"));
  // An empty file, or one without situations, is refused as loudly: with no
  // tactical moves nobody shoots.
  for (const std::string& bytes : {std::string(), parse(META_ROLES).SerializeAsString()}) {
    // Protobuf parses zero bytes as a valid empty message, so a successful parse cannot be the
    // test here; the load has to look at the number of situations. The second input shows that
    // sound meta-roles are not kept on their own either.
    const tSituationLoad empty = load_situations(bytes, catalogue_, court_);
    EXPECT_EQ(empty.result, SDL_DAMAGED);
    EXPECT_EQ(empty.data.situations_size(), 0);
    EXPECT_EQ(empty.data.roles_size(), 0);
  }
  EXPECT_TRUE(log.contains("has no situations"));
  // A file that is not there gets its own result, apart from damaged, with its path in the log.
  const tSituationLoad missing = load_situation_file("data/no_such.sit", catalogue_, court_);
  EXPECT_EQ(missing.result, SDL_MISSING);
  EXPECT_TRUE(log.contains("data/no_such.sit is missing"));
}

TEST_F(SituationDataTest, ARequiredNameLeftOutIsAnUnknownBinding) {
  // ConcreteEngineBinding's name is required; a file without it still loads.
  proto::nDataModel data;
  // Put together through the message API because the text parser used by parse() would refuse a
  // binding without its name.
  data.add_situations()->set_name("S");
  // Adding a parameter makes the binding present while its name stays unset; without it the
  // condition would still hold a binding, but an entirely empty one.
  data.mutable_situations(0)->add_conditions()->mutable_first_binding()->add_parameters("x");
  // The partial form is needed to write a message with a required field missing; the plain
  // SerializeAsString expects such fields to be set.
  const tSituationLoad load = load_situations(data.SerializePartialAsString(), catalogue_, court_);
  EXPECT_EQ(load.result, SDL_PARTIAL);
  // ASSERT protects the read of problems[0] on the next line.
  ASSERT_FALSE(load.problems.empty());
  // An unset string field reads as empty, hence the empty quotes in the message.
  EXPECT_NE(load.problems[0].message.find("unknown binding \"\""), std::string::npos);
}

}  // namespace

namespace {

TEST(MatchSituationsTest, AMatchPlaysWithTheCheckedData) {
  vtest::LogCapture log;
  // No catalogue is handed over here, and the full check must still work; the call with a
  // catalogue comes at the end of the test.
  const proto::nDataModel good =
      ov::ai::load_match_situations("data/new_approach.sit", "test.sit", nullptr);
  // A lower bound, so the data file can gain situations without breaking the test.
  EXPECT_GE(good.situations_size(), 7);
  // A court without zones: every zone role is at fault, nothing is kept.
  const proto::nDataModel no_court =
      ov::ai::load_match_situations("data/new_approach.sit", "no_such_layout.sit", nullptr);
  // The same file that gave at least seven situations a moment ago, so the empty result comes from
  // the court and not from the data.
  EXPECT_EQ(no_court.situations_size(), 0);
  EXPECT_TRUE(log.contains("names no zone of the court"));
  const ov::bind::BindingManager catalogue;
  // A missing file yields an empty model to the caller, who needs no error path of his own.
  EXPECT_EQ(
      ov::ai::load_match_situations("data/missing.sit", "test.sit", &catalogue).situations_size(),
      0);
}

TEST(MatchSituationsTest, ABuiltMatchKeepsWhatPassed) {
  scene::start_headless_ogre();
  qapf::SmartPtr<ov::sb::SandboxGame> game = scene::make_match_game(scene::tMatchGameSetup());
  // A plain pointer obtained from the game, which is held in game until the test ends.
  const ov::MatchModel* match = game->get_match_model();
  const proto::nDataModel& kept = match->get_situations();
  EXPECT_GE(kept.situations_size(), 7);
  const ov::bind::BindingManager catalogue;
  const ov::CourtZones court(ov::Field::read_layout("test.sit"));
  // What was kept must pass the same check again with a fresh catalogue and court: dropping the
  // faulty entries may not leave behind anything that refers to them.
  EXPECT_TRUE(ov::ai::validate_situations(kept, catalogue, court).empty());
  // Its own catalogue, for the teams' tactical moves.
  ASSERT_NE(match->get_binding_catalogue(), nullptr);
  // Looking up one order by name shows that the match's catalogue is filled and not merely
  // present.
  EXPECT_NE(match->get_binding_catalogue()->find_binding("MoveTo"), nullptr);
}

}  // namespace
