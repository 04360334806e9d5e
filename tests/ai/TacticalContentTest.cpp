// The generated tactical data "data/new_approach.sit": it is the encoding of
// its readable source, passes the load-time checks, and plays handball: a
// catch-all attack, back-court and wing shots on both sides, pivot passes
// and crosses, every shooter inside the long-throw limit before he throws.
#include "ai/SituationData.h"
#include "bind/BindingManager.h"
#include "engine/CourtZones.h"
#include "engine/Field.h"

#include "TestPaths.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace ov::ai;
using tChain = proto::nSituation::nTacticalMove::OrderChain;
using tBoundRole = proto::nSituation::nBoundRole;

// Shots from this far or farther always fail at the highest level.
constexpr float LONG_THROW_LIMIT = 11.5f;
// Distances in these tests are measured to this point, so target positions and zone outlines are
// read as an attack towards positive y.
const Ogre::Vector2 ATTACKED_GOAL(0.0f, 20.0f);

// Reads the bytes unchanged, as the encoded file is compared byte for byte. A file that cannot be
// opened gives an empty string instead of an error, so callers need a check of their own that
// there was content.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The negation flag has to match too: a role that requires not having the ball does not count as a
// ball role. Just the first binding of a condition is looked at.
bool has_condition(const proto::nRole& role, const std::string& query, bool negated) {
  for (const auto& c : role.conditions())
    if (c.first_binding().name() == query && c.not_() == negated) return true;
  return false;
}

// The data stores zone ids as text; std::stoi throws on an id that does not start with a number.
// The set drops duplicates and makes the order irrelevant.
std::set<int> zone_ids(const tBoundRole& role) {
  std::set<int> ids;
  for (const std::string& id : role.position().zone_ids()) ids.insert(std::stoi(id));
  return ids;
}

// An empty first set is a subset of anything.
bool subset(const std::set<int>& a, const std::set<int>& b) {
  for (int x : a)
    if (!b.count(x)) return false;
  return true;
}

class TacticalContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layout_ = ov::Field::read_layout("test.sit");
    // The zones are built from the layout before the situations load, because the loader takes
    // them as an argument.
    court_ = std::make_unique<ov::CourtZones>(layout_);
    const tSituationLoad load = load_situation_file("data/new_approach.sit", catalogue_, *court_);
    // Reported without stopping, so that all the load problems show up before the assertion below
    // ends the set-up.
    for (const auto& p : load.problems) ADD_FAILURE() << p.message;
    ASSERT_EQ(load.result, SDL_OK);
    data_ = load.data;
    // The pointers lead into data_, not into the local load result, which is gone after set-up.
    // They hold as long as data_ is not assigned or its roles changed.
    for (const proto::nRole& role : data_.roles()) meta_[role.name()] = &role;
  }

  // A bound role refers to its meta role by name; at() throws if no loaded role has that name.
  const proto::nRole& meta_of(const tBoundRole& role) { return *meta_.at(role.meta_role_name()); }
  bool is_ball_role(const tBoundRole& role) {
    return has_condition(meta_of(role), "IHaveTheBall", false);
  }

  // Farthest point of the zone's outline from the attacked goal.
  float farthest_from_goal(int id) {
    float farthest = 0.0f;
    // Zone ids count from 1 and the layout's list from 0: zone 3 is entry 2.
    const auto& zone = layout_.field().zones(id - 1);
    // The outline is a list of indices into the shared points. With straight edges the farthest
    // point is a corner, so comparing the corners is enough.
    for (int index : zone.connection_list()) {
      const auto& p = layout_.field().points(index);
      farthest = std::max(farthest, ATTACKED_GOAL.distance(Ogre::Vector2(p.x(), p.y())));
    }
    return farthest;
  }

  ov::bind::BindingManager catalogue_;
  proto::DataModel layout_;
  std::unique_ptr<ov::CourtZones> court_;
  proto::nDataModel data_;
  std::map<std::string, const proto::nRole*> meta_;
};

// Encodes the readable source again and compares the bytes, so an edit to either file without the
// other fails here.
TEST_F(TacticalContentTest, FileIsTheEncodedSource) {
  proto::nDataModel source;
  const std::string text =
      read_file((vtest::source_dir() / "content/ai/new_approach.txtpb").string());
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &source));
  EXPECT_EQ(read_file("data/new_approach.sit"), source.SerializeAsString());
  // Guards the comparison above, which two empty files would also pass.
  EXPECT_GE(data_.situations_size(), 7);
}

TEST_F(TacticalContentTest, EverySituationBindsTheBallHolderAndGivesHimOrders) {
  for (const proto::nRole& role : data_.roles()) {
    // The sandbox hands the ball to roles whose label holds a B or an H.
    const bool ball = has_condition(role, "IHaveTheBall", false);
    // Checked both ways: a B or H without the ball condition fails, and so does the condition
    // without either letter.
    EXPECT_EQ(role.name().find_first_of("BH") != std::string::npos, ball) << role.name();
  }
  for (const auto& s : data_.situations()) {
    SCOPED_TRACE(s.name());
    std::string holder;
    for (const auto& role : s.roles()) {
      if (is_ball_role(role)) {
        EXPECT_TRUE(holder.empty()) << "two ball holders";
        // Orders address a bound role by this joined key, meta role name, " : " and bound name, so
        // the spacing has to match exactly.
        holder = role.meta_role_name() + " : " + role.name();
      } else {
        // The loop above checked the meta role names; the label given within the situation must
        // not suggest the ball either.
        EXPECT_EQ(role.name().find_first_of("BH"), std::string::npos) << role.name();
      }
    }
    ASSERT_FALSE(holder.empty());
    ASSERT_GT(s.moves_size(), 0);
    float total = 0.0f;
    for (const auto& move : s.moves()) {
      total += move.chance();
      bool driven = false;
      for (const tChain& chain : move.agent_orders())
        driven |= chain.bound_role_name() == holder && chain.orders_size() > 0;
      EXPECT_TRUE(driven) << move.name();
    }
    // The sum has to be positive, so a single move may still have chance 0.
    EXPECT_GT(total, 0.0f);
  }
}

TEST_F(TacticalContentTest, ACatchAllCoversEveryZoneOutsideTheGoalAreas) {
  std::set<int> all;
  // Ids 1 and 2 are left out as the goal areas.
  for (int id = 3; id <= static_cast<int>(court_->size()); ++id) all.insert(id);
  bool found = false;
  for (const auto& s : data_.situations()) {
    // A second role could fail to find a player, so a catch-all binds the ball holder alone.
    if (s.roles_size() != 1 || !is_ball_role(s.roles(0))) continue;
    if (!subset(all, zone_ids(s.roles(0)))) continue;
    for (const auto& c : s.conditions())
      EXPECT_NE(catalogue_.find_binding(c.first_binding().name())->get_needed_context(),
                ov::bind::BC_AGENT);
    found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(TacticalContentTest, EveryShooterIsInsideTheLongThrowLimitFirst) {
  int shots = 0;
  for (const auto& s : data_.situations()) {
    std::map<std::string, const tBoundRole*> roles;
    for (const auto& role : s.roles()) roles[role.meta_role_name() + " : " + role.name()] = &role;
    for (const auto& move : s.moves()) {
      for (const tChain& chain : move.agent_orders()) {
        SCOPED_TRACE(s.name() + " / " + move.name() + " / " + chain.bound_role_name());
        // Starts afresh for each chain, so a shot is judged by the latest run of the same player
        // before it.
        const proto::ConcreteEngineBinding* last_move = nullptr;
        for (const auto& order : chain.orders()) {
          if (order.name() == "MoveTo") last_move = &order;
          if (order.name() != "ThrowBall") continue;
          ++shots;
          if (last_move) {
            // The first parameter holds the target as text, x and then y, separated by white
            // space.
            std::istringstream in(last_move->parameters(0));
            Ogre::Vector2 target;
            in >> target.x >> target.y;
            // The jump carries the shooter in; a standing throw needs more room.
            const bool jump = order.parameters_size() > 0 && order.parameters(0) == "2";
            // The limit is 11.0 m for a jump and 10.0 m for a standing throw. A run to "0 9.5"
            // ends 10.5 m from the goal: near enough for a jump, too far for a standing throw.
            EXPECT_LT(ATTACKED_GOAL.distance(target), LONG_THROW_LIMIT - (jump ? 0.5f : 1.5f))
                << last_move->parameters(0);
          } else {
            // Shooting from where he was bound: all of his zones are close.
            for (int id : zone_ids(*roles.at(chain.bound_role_name())))
              EXPECT_LT(farthest_from_goal(id), LONG_THROW_LIMIT) << "zone " << id;
          }
        }
      }
    }
  }
  // Without a minimum the test would pass on data that holds no shots.
  EXPECT_GE(shots, 10);
}

TEST_F(TacticalContentTest, BackCourtPlayersAlsoShootFromDistance) {
  // Runs before a jump shot that end beyond 10 m from the goal, by a
  // player bound in the back court, on the left, in the middle and on the right.
  std::set<int> sides;
  for (const auto& s : data_.situations()) {
    std::map<std::string, const tBoundRole*> roles;
    for (const auto& role : s.roles()) roles[role.meta_role_name() + " : " + role.name()] = &role;
    for (const auto& move : s.moves()) {
      for (const tChain& chain : move.agent_orders()) {
        const proto::ConcreteEngineBinding* last_move = nullptr;
        for (const auto& order : chain.orders()) {
          if (order.name() == "MoveTo") last_move = &order;
          if (order.name() != "ThrowBall" || !last_move) continue;
          std::istringstream in(last_move->parameters(0));
          Ogre::Vector2 target;
          in >> target.x >> target.y;
          // The shooter test allows a standing throw only below 10 m, so what is left here has to
          // be a jump shot, from a run ending between 10 and 11 m out.
          if (ATTACKED_GOAL.distance(target) <= 10.0f) continue;
          for (int id : zone_ids(*roles.at(chain.bound_role_name())))
            if (id >= 23 && id <= 25) sides.insert(id);
        }
      }
    }
  }
  // Nothing but 23 to 25 is ever inserted, so equality means that each of the three zones has a
  // distant shot. A role bound to several of them counts for each.
  EXPECT_EQ(sides, (std::set<int>{23, 24, 25}));
}

TEST_F(TacticalContentTest, PassesLeadToShotsOfEveryKind) {
  const std::set<int> back_court = {23, 24, 25};
  const std::set<int> wing_plus_x = {12, 22};  // left wing, facing the goal
  const std::set<int> wing_minus_x = {3, 13};  // right wing
  int back_shots = 0, left_wing_shots = 0, right_wing_shots = 0, pivot_shots = 0, crosses = 0;
  for (const auto& s : data_.situations()) {
    std::map<std::string, const tBoundRole*> roles;
    for (const auto& role : s.roles()) roles[role.meta_role_name() + " : " + role.name()] = &role;
    for (const auto& move : s.moves()) {
      std::map<std::string, const tChain*> chains;
      // Lets a pass find its receiver's orders within the same move, by the key the pass names.
      for (const tChain& chain : move.agent_orders()) chains[chain.bound_role_name()] = &chain;
      for (const tChain& chain : move.agent_orders()) {
        for (const auto& order : chain.orders()) {
          if (order.name() != "PassBall") continue;
          SCOPED_TRACE(s.name() + " / " + move.name());
          // The pass has to come from the role bound with the ball.
          EXPECT_TRUE(is_ball_role(*roles.at(chain.bound_role_name())));
          const std::string& key = order.parameters(0);
          // The receiver waits for the ball and shoots with it, or only
          // waits for it and keeps it (the ball moved on early in an attack).
          ASSERT_TRUE(chains.count(key)) << key;
          const tChain& receiver = *chains.at(key);
          // Needed before the check below, since all_of is true for an empty list and would take a
          // receiver without orders for one who keeps the ball.
          ASSERT_GT(receiver.orders_size(), 0);
          const bool keeps = std::all_of(receiver.orders().begin(), receiver.orders().end(),
                                         [](const auto& o) { return o.name() == "Wait"; });
          if (keeps) continue;
          EXPECT_EQ(receiver.orders(receiver.orders_size() - 1).name(), "ThrowBall");
          const tBoundRole& role = *roles.at(key);
          const std::set<int> ids = zone_ids(role);
          // The counts are independent: a pivot bound in a wing zone would add to both. A role
          // counts for an area only if all of its zones lie in it, so one bound to 12 and 13 is on
          // neither wing.
          if (has_condition(meta_of(role), "IAmPivot", false)) ++pivot_shots;
          if (subset(ids, back_court)) ++back_shots;
          if (subset(ids, wing_plus_x)) ++left_wing_shots;
          if (subset(ids, wing_minus_x)) ++right_wing_shots;
          // A cross is taken to be a move with orders for at least three players in which the
          // passer runs before anything else.
          if (move.agent_orders_size() >= 3 && chain.orders(0).name() == "MoveTo") ++crosses;
        }
      }
    }
  }
  // Lower bounds, so that moves can be added to the data without touching the test.
  EXPECT_GE(back_shots, 2);
  EXPECT_GE(left_wing_shots, 1);
  EXPECT_GE(right_wing_shots, 1);
  EXPECT_GE(pivot_shots, 1);
  EXPECT_GE(crosses, 2);
}

}  // namespace
