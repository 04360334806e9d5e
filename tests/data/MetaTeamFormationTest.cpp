// Line-ups: slots, lookups, validation codes and ratings.

#include "DataBuilders.h"
#include "data/MetaTeamFormation.h"
#include "data/TeamEntry.h"

#include <OgreException.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using ov::MetaTeamFormation;
using ov::tFormationSlot;

// Checks a line-up of six attack slots, six defence slots and a keeper slot, each with a first and
// a second place. The fixture builds one team and names the slots by applying the two formations;
// the places stay empty until fill() or the test itself puts players there. The tests then look
// slots up, place and count players, and read validation codes and ratings. Ratings come from the
// player entries, which read the definition, so a test can change the definition halfway and see
// the result through the same entries.
class LineUp : public ::testing::Test {
 public:
  LineUp() : definition(vtest::make_team("GER", 2, 14)), team(definition) {
    MetaTeamFormation::apply_formation(line_up.attack_slots, vtest::attack_formation());
    MetaTeamFormation::apply_formation(line_up.defence_slots, vtest::defence_formation());
  }

  const ov::db::PlayerEntry* keeper(int i) const {
    return team.get_players()[static_cast<std::size_t>(i)];
  }
  // Field players follow the two keepers in the team, so field(12) is entry 14 and the first field
  // player that fill() leaves out.
  const ov::db::PlayerEntry* field(int i) const {
    return team.get_players()[static_cast<std::size_t>(2 + i)];
  }

  // 14 players: field 0..5 first and 6..11 second in both halves, two keepers.
  void fill() {
    // Every place is written, so a further call also undoes whatever players a test has moved or
    // removed. Changed slot identifiers are not restored.
    for (int i = 0; i < 6; ++i) {
      for (auto* slots : {&line_up.attack_slots, &line_up.defence_slots}) {
        (*slots)[static_cast<std::size_t>(i)].first = field(i);
        (*slots)[static_cast<std::size_t>(i)].second = field(i + 6);
      }
    }
    line_up.keeper_slot.first = keeper(0);
    line_up.keeper_slot.second = keeper(1);
  }

  // Must stay declared before team: members are built in declaration order, and team is built from
  // this definition.
  proto::TeamDefinition definition;
  ov::db::TeamEntry team;
  MetaTeamFormation line_up;
};

TEST(MetaTeamFormation, NewLineUpHasOnlyTheKeeperSlot) {
  MetaTeamFormation line_up;
  // The attack slots start as TH too, so this holds because the lookup takes the keeper slot ahead
  // of them.
  EXPECT_EQ(&line_up.get_position(proto::TH), &line_up.keeper_slot);
  EXPECT_EQ(line_up.count_players(), 0);
  ASSERT_EQ(line_up.attack_slots.size(), 6u);
  for (const tFormationSlot& slot : line_up.attack_slots) {
    EXPECT_EQ(slot.identifier, proto::TH);
  }
  EXPECT_EQ(line_up.keeper_slot.identifier, proto::TH);
  EXPECT_EQ(line_up.attack_second_priority,
            (std::vector<std::int32_t>{proto::RM, proto::HML, proto::KM, proto::HMR, proto::RR,
                                       proto::RL}));
  EXPECT_EQ(line_up.defence_second_priority,
            (std::vector<std::int32_t>{proto::HML, proto::HMR, proto::KM, proto::RM, proto::HL,
                                       proto::HR}));
  try {
    line_up.get_position(proto::RA);
    FAIL() << "a missing position must raise";
  } catch (const Ogre::InvalidParametersException& e) {
    // 128 is the code of RA. Both texts are compared letter by letter, so their spelling is part
    // of what is pinned.
    EXPECT_EQ(e.getDescription(), "Cant find the position_identifier: 128");
    EXPECT_EQ(e.getSource(), "MeteTeamFormation::get_position()");
  }
}

TEST(MetaTeamFormation, ApplyFormationWritesIdentifiersInOrder) {
  MetaTeamFormation line_up;
  proto::Formation short_formation;
  short_formation.add_positions()->set_pos(proto::LA);
  short_formation.add_positions();  // no pos: reads as AR
  MetaTeamFormation::apply_formation(line_up.attack_slots, short_formation);
  EXPECT_EQ(line_up.attack_slots[0].identifier, proto::LA);
  EXPECT_EQ(line_up.attack_slots[1].identifier, proto::AR);
  EXPECT_EQ(line_up.attack_slots[2].identifier, proto::TH)
      << "slots beyond the formation keep theirs";

  proto::Formation long_formation = vtest::attack_formation();
  // A seventh position finds no slot and is dropped: the list keeps its six slots, and the last
  // one holds the sixth position, KM.
  long_formation.add_positions()->set_pos(proto::AL);
  MetaTeamFormation::apply_formation(line_up.defence_slots, long_formation);
  EXPECT_EQ(line_up.defence_slots.size(), 6u);
  EXPECT_EQ(line_up.defence_slots[5].identifier, proto::KM);
}

TEST_F(LineUp, PositionsAreFoundInAttackBeforeDefence) {
  // RA now stands in both halves, in attack slot 4 and defence slot 2, so the order of the search
  // decides which one is returned.
  line_up.defence_slots[2].identifier = proto::RA;
  EXPECT_EQ(&line_up.get_position(proto::RA), &line_up.attack_slots[4]);
  EXPECT_EQ(&line_up.get_position(proto::HMR), &line_up.defence_slots[3]);
  const MetaTeamFormation& constant = line_up;
  EXPECT_EQ(&constant.get_position(proto::KM), &line_up.attack_slots[5]);
}

TEST_F(LineUp, PlacesByKind) {
  fill();
  // Kinds 0 and 2 ask for first places, 1 and 3 for second places, 4 and 5 for the two keeper
  // places. field(5) and field(11) stand in the last slot, so the search has to reach the end of a
  // half.
  const std::pair<int, const ov::db::PlayerEntry*> present[] = {
      {0, field(0)}, {1, field(6)}, {2, field(5)}, {3, field(11)}, {4, keeper(0)}, {5, keeper(1)}};
  for (const auto& p : present) {
    EXPECT_TRUE(line_up.is_player_at(p.first, p.second)) << p.first;
  }
  // field(6) is in the line-up, but on second places.
  EXPECT_FALSE(line_up.is_player_at(0, field(6)));
  EXPECT_FALSE(line_up.is_player_at(4, keeper(1)));
  EXPECT_FALSE(line_up.is_player_at(6, field(0))) << "unknown kinds hold nobody";
  EXPECT_TRUE(line_up.contains_player(keeper(1)));
  EXPECT_FALSE(line_up.contains_player(field(12)));
}

TEST_F(LineUp, CountsEachPlayerOnce) {
  line_up.attack_slots[0].first = field(0);
  line_up.attack_slots[0].second = field(0);
  line_up.defence_slots[5].first = field(0);
  EXPECT_EQ(line_up.count_players(), 1);
  fill();
  // The twelve field players stand in both halves and the keepers once: 26 places, 14 different
  // players.
  EXPECT_EQ(line_up.count_players(), 14);
}

TEST_F(LineUp, SetPlayerFillsEverySlotOfTheIdentifier) {
  // With a second slot called TH, one call has to write to both the keeper slot and this one.
  line_up.attack_slots[3].identifier = proto::TH;
  line_up.set_player(proto::TH, keeper(1), false);
  EXPECT_EQ(line_up.keeper_slot.second, keeper(1));
  EXPECT_EQ(line_up.attack_slots[3].second, keeper(1));
  // The last argument picks the place: true writes first and leaves second as it was, here empty.
  line_up.set_player(proto::HL, field(3), true);
  EXPECT_EQ(line_up.defence_slots[4].first, field(3));
  EXPECT_EQ(line_up.defence_slots[4].second, nullptr);
}

TEST_F(LineUp, ValidationCodes) {
  struct tCase {
    const char* name;
    // Takes the fixture by its base type, which works because the members of LineUp are public;
    // protected ones could not be reached through a LineUp reference from inside the test.
    std::function<void(LineUp&)> change;
    int code;
  };
  const tCase cases[] = {
      {"complete", [](LineUp&) {}, 7},
      {"fifteen players", [](LineUp& t) { t.line_up.attack_slots[0].second = t.field(12); }, 0},
      {"defence first twice before attack first twice",
       [](LineUp& t) {
         // field(0) now stands first in slots 0 and 1 of both halves. Code 3 rather than 1 shows
         // that the defence is searched before the attack.
         t.line_up.defence_slots[1].first = t.field(0);
         t.line_up.attack_slots[1].first = t.field(0);
       },
       3},
      {"defence second twice", [](LineUp& t) { t.line_up.defence_slots[4].second = t.field(6); },
       4},
      {"the first pair found decides",
       [](LineUp& t) {
         // Slots 2 and 3 now share a first player, slots 0 and 1 a second player. The pair 0 and 1
         // comes up earlier, so the answer is 4 and not 3.
         t.line_up.defence_slots[3].first = t.field(2);
         t.line_up.defence_slots[1].second = t.field(6);
       },
       4},
      {"attack first twice", [](LineUp& t) { t.line_up.attack_slots[5].first = t.field(1); }, 1},
      {"attack second twice", [](LineUp& t) { t.line_up.attack_slots[2].second = t.field(7); }, 2},
      {"wing covering his slot alone",
       [](LineUp& t) { t.line_up.attack_slots[0].second = t.field(0); }, 7},
      {"keeper on a field place", [](LineUp& t) { t.line_up.attack_slots[2].second = t.keeper(0); },
       5},
      {"field player as second keeper",
       [](LineUp& t) { t.line_up.keeper_slot.second = t.field(0); }, 6},
      {"field player as first keeper", [](LineUp& t) { t.line_up.keeper_slot.first = t.field(3); },
       6},
      {"empty field place", [](LineUp& t) { t.line_up.defence_slots[5].second = nullptr; }, 5},
      {"empty keeper place", [](LineUp& t) { t.line_up.keeper_slot.second = nullptr; }, 6},
  };
  for (const tCase& c : cases) {
    // Each case starts from the complete line-up again, so no change leaks into the next row.
    fill();
    c.change(*this);
    EXPECT_EQ(line_up.validate(), c.code) << c.name;
  }
  MetaTeamFormation empty;
  // Empty places are not taken for the same player standing twice, and the field places are judged
  // before the keeper's.
  EXPECT_EQ(empty.validate(), ov::LC_KEEPER_ON_FIELD);
}

TEST_F(LineUp, RatingsDivideEachPlayerBeforeSumming) {
  fill();
  EXPECT_EQ(line_up.get_attack_rating(), 70);
  EXPECT_EQ(line_up.get_defence_rating(), 70);
  EXPECT_EQ(line_up.get_overall_rating(), 70);

  // One player with attack rating 699 contributes 69, not 69.9.
  definition.mutable_players(2)->mutable_status_values()->set_velocity(69);
  EXPECT_EQ(field(0)->get_attack_rating(), 699);
  // 69 + 770 is 839, and 839 / 12 truncates to 69.
  EXPECT_EQ(line_up.get_attack_rating(), (69 + 70 * 11) / 12);

  line_up.clear_players();
  EXPECT_EQ(line_up.get_attack_rating(), 0) << "empty places add nothing";
  EXPECT_EQ(line_up.get_overall_rating(), 0);

  // Ratings near the 32-bit limit on every place sum without overflow.
  constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
  for (int i = 0; i < definition.players_size(); ++i) {
    vtest::set_all_skills(*definition.mutable_players(i), MAX);
  }
  fill();
  // Each player's rating is already capped at MAX, so each adds MAX / 10 = 214748364. Twelve of
  // these make 2576980368, more than 32 bits signed can hold, before the division by twelve brings
  // it back.
  EXPECT_EQ(line_up.get_attack_rating(), MAX / 10);
  EXPECT_EQ(line_up.get_defence_rating(), MAX / 9);
  // The 26 places are two keepers, rated on nine attributes, and 24 field places, rated on
  // fourteen. A player standing in both halves counts twice here, unlike in count_players().
  EXPECT_EQ(line_up.get_overall_rating(),
            (2 * std::int64_t{MAX / 9} + 24 * std::int64_t{MAX / 14}) / 26);
}

}  // namespace
