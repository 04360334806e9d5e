// The formation generator: complete line-ups, the coin toss, modes and the
// teams it cannot fill.

#include "DataBuilders.h"
#include "data/FormationGenerator.h"

#include <OgreException.h>

#include <gtest/gtest.h>

namespace {

using ov::FormationGenerator;
using ov::MetaTeamFormation;
using vtest::Definition;

// Raises only the defence attributes of a player.
void make_defender(Definition& player, int value) {
  // Attack attributes stay as they were, so a raised player can win a defence slot without
  // displacing the regular attacker of his lane.
  auto& s = *player.mutable_status_values();
  s.set_block(value);
  s.set_hold(value);
  s.set_pass_interception(value);
  s.set_interrupt(value);
}

class Generator : public ::testing::Test {
 protected:
  // Only the defence system varies between callers. The slots get their positions here; the
  // players are left for the generator.
  MetaTeamFormation line_up_for(const std::string& defence = "6:0") const {
    MetaTeamFormation line_up;
    MetaTeamFormation::apply_formation(line_up.attack_slots, vtest::attack_formation());
    MetaTeamFormation::apply_formation(line_up.defence_slots, vtest::defence_formation(defence));
    return line_up;
  }

  // The callable returns the same value however often it is asked. It copies the pointer, not the
  // counter, so the counter must outlive the callable; with null nothing is counted.
  static FormationGenerator::tCoinToss toss(int value, int* calls = nullptr) {
    return [value, calls]() {
      if (calls) {
        ++*calls;
      }
      return value;
    };
  }

  // The loop proves that both places of each slot are taken. The count then catches wrong players:
  // 24 slot places and two keepers must come down to 14 different people, because attack and
  // defence share the same twelve.
  static void expect_complete(const MetaTeamFormation& line_up) {
    for (const auto* slots : {&line_up.attack_slots, &line_up.defence_slots}) {
      for (const auto& slot : *slots) {
        EXPECT_NE(slot.first, nullptr) << slot.identifier;
        EXPECT_NE(slot.second, nullptr) << slot.identifier;
      }
    }
    EXPECT_EQ(line_up.count_players(), 14);
    EXPECT_EQ(line_up.validate(), ov::LC_VALID);
  }

  // Expected players are compared by address, so the team passed in must be the very entry the
  // line-up was generated from.
  const ov::db::PlayerEntry* player(const ov::db::TeamEntry& team,
                                    const std::string& last_name) const {
    return team.get_player(last_name);
  }
};

// Two keepers and twelve field players are exactly the 14 a line-up names, so nobody may be left
// out. Three modes with two toss results make six line-ups.
TEST_F(Generator, TwelveFieldPlayersAreAllUsed) {
  const proto::TeamDefinition definition = vtest::make_team("AUT", 2, 12);
  const ov::db::TeamEntry team(definition);
  for (int mode : {0, 1, 2}) {
    for (int coin : {0, 1}) {
      MetaTeamFormation line_up = line_up_for();
      FormationGenerator(team, mode, toss(coin)).generate_default_formation(line_up);
      expect_complete(line_up);
      for (const auto* p : team.get_players()) {
        EXPECT_TRUE(line_up.contains_player(p)) << p->get_short_name() << " mode " << mode;
      }
    }
  }
}

TEST_F(Generator, LargerSquadsNameFourteenPlayersInEveryDefence) {
  proto::TeamDefinition definition = vtest::make_team("HUN", 3, 17);
  for (int i = 0; i < definition.players_size(); ++i) {
    // 7 and 30 share no factor, so values from 55 to 84 do not repeat within the squad: player 4
    // gets 55 + 28 = 83, player 5 wraps to 55 + 5 = 60.
    vtest::set_all_skills(*definition.mutable_players(i), 55 + (i * 7) % 30);
  }
  const ov::db::TeamEntry team(definition);
  for (const char* defence : {"6:0", "5:1", "3:2:1"}) {
    MetaTeamFormation line_up = line_up_for(defence);
    FormationGenerator(team, 1, toss(4)).generate_default_formation(line_up);
    expect_complete(line_up);
  }
}

TEST_F(Generator, KeepersByOverallRatingTiesKeepDatabaseOrder) {
  // No keepers come from the builder, so the three added below are the only ones. The weakest
  // stands first, so taking keepers in plain list order would fail, and so would swapping the tied
  // pair.
  proto::TeamDefinition definition = vtest::make_team("POL", 0, 12);
  vtest::add_player(definition, "Low", Definition::PT_KEEPER, Definition::AP_NONE,
                    Definition::DP_NONE, 60);
  vtest::add_player(definition, "TieA", Definition::PT_KEEPER, Definition::AP_NONE,
                    Definition::DP_NONE, 80);
  vtest::add_player(definition, "TieB", Definition::PT_KEEPER, Definition::AP_NONE,
                    Definition::DP_NONE, 80);
  const ov::db::TeamEntry team(definition);
  MetaTeamFormation line_up = line_up_for();
  FormationGenerator(team, 1, toss(0)).generate_default_formation(line_up);
  EXPECT_EQ(line_up.keeper_slot.first, player(team, "TieA"));
  EXPECT_EQ(line_up.keeper_slot.second, player(team, "TieB"));
}

TEST_F(Generator, CoinTossDecidesWhetherTheRightBackDefendsHisLane) {
  // Field8 (RM/HMR) and Field9 (RR/HR) are the better defenders.
  proto::TeamDefinition definition = vtest::make_team("ISL", 2, 12);
  // The two keepers come first in the player list, which puts Field8 at index 10 and Field9 at 11.
  make_defender(*definition.mutable_players(2 + 8), 95);
  make_defender(*definition.mutable_players(2 + 9), 95);
  const ov::db::TeamEntry team(definition);

  // Both values are non-zero yet must lead to different players, so testing the toss for zero is
  // not enough. With 2, Field3 attacks at RR and also defends HR; with 7, the stronger defender
  // Field9 takes HR.
  struct tCase {
    int coin;
    const char* hr;
  } cases[] = {{2, "Field3"}, {7, "Field9"}};
  for (const auto& c : cases) {
    int calls = 0;
    MetaTeamFormation line_up = line_up_for();
    FormationGenerator(team, 1, toss(c.coin, &calls)).generate_default_formation(line_up);
    // One generation asks the coin exactly once, although several lanes are filled.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(line_up.get_position(proto::RR).first, player(team, "Field3"));
    EXPECT_EQ(line_up.get_position(proto::HR).first, player(team, c.hr)) << "toss " << c.coin;
    EXPECT_EQ(line_up.get_position(proto::RM).first, player(team, "Field2"));
    EXPECT_EQ(line_up.get_position(proto::HMR).first, player(team, "Field8"))
        << "the centre back never copies";
    // Every other lane: the attacker defends his counterpart.
    EXPECT_EQ(line_up.get_position(proto::AL).first, player(team, "Field0"));
    EXPECT_EQ(line_up.get_position(proto::HML).first, player(team, "Field5"));
    expect_complete(line_up);
  }
}

TEST_F(Generator, WingsCoverTheirSlotAloneInTheHalfFilledFirst) {
  const proto::TeamDefinition definition = vtest::make_team("SLO", 2, 12);
  const ov::db::TeamEntry team(definition);
  struct tCase {
    int mode;
    // Mode 1 doubles the wings in attack, mode 2 in defence; such a slot holds the same player as
    // first and second.
    proto::ePosition wings[2];
  } cases[] = {{1, {proto::LA, proto::RA}}, {2, {proto::AL, proto::AR}}};
  for (const auto& c : cases) {
    MetaTeamFormation line_up = line_up_for();
    FormationGenerator(team, c.mode, toss(1)).generate_default_formation(line_up);
    for (auto position : c.wings) {
      const auto& slot = line_up.get_position(position);
      EXPECT_EQ(slot.first, slot.second) << "mode " << c.mode << " position " << position;
    }
  }
}

TEST_F(Generator, ModeTwoFillsTheDefenceFirst) {
  proto::TeamDefinition definition = vtest::make_team("CZE", 2, 12);
  // With the defence filled first, Field8 holds HMR whatever the coin says, and the toss moves to
  // the attack: 0 lets him play RM as well, 1 gives RM to Field2. In mode 1 the centre lane
  // ignores the toss.
  make_defender(*definition.mutable_players(2 + 8), 95);
  const ov::db::TeamEntry team(definition);
  struct tCase {
    int coin;
    const char* rm;
  } cases[] = {{0, "Field8"}, {1, "Field2"}};
  for (const auto& c : cases) {
    MetaTeamFormation line_up = line_up_for();
    FormationGenerator(team, 2, toss(c.coin)).generate_default_formation(line_up);
    EXPECT_EQ(line_up.get_position(proto::HMR).first, player(team, "Field8"));
    EXPECT_EQ(line_up.get_position(proto::RM).first, player(team, c.rm)) << "toss " << c.coin;
    expect_complete(line_up);
  }
}

TEST_F(Generator, ModesZeroAndOneShareFirstPlayersAndKeepers) {
  proto::TeamDefinition definition = vtest::make_team("ESP", 3, 16);
  for (int i = 0; i < definition.players_size(); ++i) {
    // Values lie between 60 and 94 and do not repeat in a squad this size: player 3 gets 93,
    // player 4 wraps to 69. Equal ratings therefore cannot blur the comparison of the modes.
    vtest::set_all_skills(*definition.mutable_players(i), 60 + (i * 11) % 35);
  }
  const ov::db::TeamEntry team(definition);
  MetaTeamFormation zero = line_up_for();
  MetaTeamFormation one = line_up_for();
  // Both runs get the same toss, because it changes who defends. Second field players are not
  // compared, only first players and keepers.
  FormationGenerator(team, 0, toss(3)).generate_default_formation(zero);
  FormationGenerator(team, 1, toss(3)).generate_default_formation(one);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(zero.attack_slots[i].first, one.attack_slots[i].first);
    EXPECT_EQ(zero.defence_slots[i].first, one.defence_slots[i].first);
  }
  EXPECT_EQ(zero.keeper_slot.first, one.keeper_slot.first);
  EXPECT_EQ(zero.keeper_slot.second, one.keeper_slot.second);
  expect_complete(zero);
  expect_complete(one);
}

TEST_F(Generator, BestFreePlayerTakesASlotNobodyIsMadeFor) {
  // No pivot in the team: the best-rated free field player plays KM.
  proto::TeamDefinition definition = vtest::make_team("UKR", 2, 0);
  const Definition::eAttackPos attack[] = {Definition::AP_LA, Definition::AP_RL, Definition::AP_RM,
                                           Definition::AP_RR, Definition::AP_RA};
  const Definition::eDefensePos defence[] = {Definition::DP_AL, Definition::DP_HL,
                                             Definition::DP_HMR, Definition::DP_HR,
                                             Definition::DP_AR};
  for (int i = 0; i < 12; ++i) {
    // Lanes repeat every five players, so P1, P6 and P11 share RL with 70, 90 and 80. Once P6 has
    // taken it, P11 is the best of those left, all others having 70.
    vtest::add_player(definition, "P" + std::to_string(i), Definition::PT_FIELD, attack[i % 5],
                      defence[i % 5], i == 6 ? 90 : (i == 11 ? 80 : 70));
  }
  // P1, P6 and P11 are left backs; the best of them takes his lane.
  const ov::db::TeamEntry team(definition);
  MetaTeamFormation line_up = line_up_for();
  FormationGenerator(team, 1, toss(0)).generate_default_formation(line_up);
  EXPECT_EQ(line_up.get_position(proto::RL).first, player(team, "P6"));
  EXPECT_EQ(line_up.get_position(proto::KM).first, player(team, "P11"));
  expect_complete(line_up);
}

// The cases lack, in turn, both keepers, the second keeper, the sixth field player and everybody.
// A missing exception is recorded and the next case still runs; one of another type ends the test
// as failed.
TEST_F(Generator, TeamsTooSmallRaiseInsteadOfReadingPastTheirLists) {
  struct tCase {
    const char* name;
    int keepers, field;
  } cases[] = {
      {"no keeper", 0, 14}, {"one keeper", 1, 14}, {"five field players", 2, 5}, {"nobody", 0, 0}};
  for (const auto& c : cases) {
    const proto::TeamDefinition definition = vtest::make_team("XXX", c.keepers, c.field);
    const ov::db::TeamEntry team(definition);
    MetaTeamFormation line_up = line_up_for();
    try {
      FormationGenerator(team, 1, toss(0)).generate_default_formation(line_up);
      ADD_FAILURE() << c.name << ": expected an exception";
    } catch (const Ogre::InvalidStateException& e) {
      // Description and source are compared word for word, so a rewording in the generator has to
      // be matched here.
      EXPECT_EQ(e.getDescription(), "Generation Algorithm does not fill all positions") << c.name;
      EXPECT_EQ(e.getSource(), "generate_default_formation") << c.name;
    }
  }
}

TEST_F(Generator, LineUpWithoutAPriorityPositionRaises) {
  const proto::TeamDefinition definition = vtest::make_team("SRB", 2, 12);
  const ov::db::TeamEntry team(definition);
  MetaTeamFormation line_up = line_up_for();
  // AR now stands twice. Here the line-up is at fault and not the squad, hence a different
  // exception type from the one for teams that are too small.
  line_up.defence_slots[2].identifier = proto::AR;  // no HML for the pivot to defend
  EXPECT_THROW(FormationGenerator(team, 1, toss(0)).generate_default_formation(line_up),
               Ogre::InvalidParametersException);
}

TEST_F(Generator, SlotWithoutAFieldPositionNeverHandsItsPlayerToTheKeeper) {
  // A five-position attack leaves its last slot at TH; that slot has no
  // counterpart, and its player must not become the first keeper.
  const proto::TeamDefinition definition = vtest::make_team("FRA", 2, 12);
  const ov::db::TeamEntry team(definition);
  proto::Formation five;
  for (proto::ePosition p : {proto::LA, proto::RL, proto::RM, proto::RR, proto::KM}) {
    five.add_positions()->set_pos(p);
  }
  for (int coin : {0, 1}) {
    MetaTeamFormation line_up;
    MetaTeamFormation::apply_formation(line_up.attack_slots, five);
    MetaTeamFormation::apply_formation(line_up.defence_slots, vtest::defence_formation());
    // The checks below mean nothing unless the unused slot really carries TH, which is also the
    // defence position of keepers in the team data.
    ASSERT_EQ(line_up.attack_slots[5].identifier, proto::TH);
    FormationGenerator(team, 1, toss(coin)).generate_default_formation(line_up);
    EXPECT_EQ(line_up.keeper_slot.first, player(team, "Keeper0")) << "toss " << coin;
    EXPECT_EQ(line_up.keeper_slot.second, player(team, "Keeper1")) << "toss " << coin;
    // The right wing, left without his lane, takes that slot and covers it alone.
    EXPECT_EQ(line_up.attack_slots[5].first, player(team, "Field4"));
    EXPECT_EQ(line_up.attack_slots[5].second, player(team, "Field4"));
    EXPECT_EQ(line_up.validate(), ov::LC_VALID) << "toss " << coin;
  }
}

// The same line-up is filled twice without being cleared in between. Both squads use the same last
// names, so only the player entries themselves can show that nobody from the first team is left.
TEST_F(Generator, PreviousPlayersAreDiscarded) {
  const proto::TeamDefinition a = vtest::make_team("AAA", 2, 12);
  const proto::TeamDefinition b = vtest::make_team("BBB", 2, 12);
  const ov::db::TeamEntry first(a);
  const ov::db::TeamEntry second(b);
  MetaTeamFormation line_up = line_up_for();
  FormationGenerator(first, 1, toss(0)).generate_default_formation(line_up);
  FormationGenerator(second, 1, toss(0)).generate_default_formation(line_up);
  for (const auto* p : first.get_players()) {
    EXPECT_FALSE(line_up.contains_player(p));
  }
  expect_complete(line_up);
}

}  // namespace
