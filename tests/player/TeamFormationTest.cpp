// The formation state: positions copied and mirrored from presets, the
// line-up mapped onto them, look-up by identifier.

#include "PlayerTestSupport.h"

#include "common/Exceptions.h"
#include "player/TeamFormation.h"

#include <gtest/gtest.h>

using namespace vtest;
using ov::TeamFormation;

namespace {

// The order of the list becomes the order of the preset, and the tests index by it: entry 3 of
// ATTACK is RR, entry 2 of DEFENCE is HML.
proto::Formation formation(
    std::initializer_list<std::pair<proto::ePosition, Ogre::Vector2>> points) {
  proto::Formation f;
  for (const auto& p : points) {
    proto::Position* position = f.add_positions();
    position->set_pos(p.first);
    position->mutable_playfield_pos()->set_x(p.second.x);
    position->mutable_playfield_pos()->set_y(p.second.y);
  }
  return f;
}

const proto::Formation ATTACK = formation({{proto::LA, {9, 17}},
                                           {proto::RL, {5, 10}},
                                           {proto::RM, {0, 9}},
                                           {proto::RR, {-3, -9}},
                                           {proto::RA, {-9, 17}},
                                           {proto::KM, {0, 13}}});
const proto::Formation DEFENCE = formation({{proto::AR, {-8, -16}},
                                            {proto::HR, {-5, -13}},
                                            {proto::HML, {1, -12}},
                                            {proto::HMR, {-1, -12}},
                                            {proto::HL, {5, -13}},
                                            {proto::AL, {8, -16}}});

// Returns the description of an OGRE exception, or "no error" when the call passes, so a missing
// failure shows up as a text mismatch. Exceptions of other types are not caught and fail the test
// themselves.
std::string failure_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const Ogre::Exception& e) {
    return e.getDescription();
  }
  return "no error";
}

}  // namespace

TEST(TeamFormation, CopiesAndMirrorsThroughTheCentre) {
  TeamFormation plain;
  plain.set_positions(ATTACK, DEFENCE, false);
  EXPECT_EQ(plain.attack_positions[3].identifier, proto::RR);
  EXPECT_EQ(plain.attack_positions[3].position_2d, Ogre::Vector2(-3.0f, -9.0f));
  EXPECT_EQ(plain.defence_positions[2].identifier, proto::HML);

  TeamFormation mirrored;
  mirrored.set_positions(ATTACK, DEFENCE, true);
  // Both coordinates change sign, a half turn about the centre and not a reflection in one axis:
  // (-3, -9) becomes (3, 9).
  EXPECT_EQ(mirrored.attack_positions[3].position_2d, Ogre::Vector2(3.0f, 9.0f));
  for (int j = 0; j < 6; ++j) {
    // A zero coordinate negates to -0, which still compares equal to 0, so positions on the centre
    // line pass the exact comparison.
    EXPECT_EQ(mirrored.attack_positions[j].position_2d, -plain.attack_positions[j].position_2d);
    EXPECT_EQ(mirrored.defence_positions[j].position_2d, -plain.defence_positions[j].position_2d);
  }
}

TEST(TeamFormation, ShortDefencePresetChangesOnlyItsPositions) {
  TeamFormation state;
  state.set_positions(ATTACK, DEFENCE, false);
  const proto::Formation four = formation({{proto::AR, {-7, -15}},
                                           {proto::HR, {-4, -10}},
                                           {proto::HML, {0, -9}},
                                           {proto::HMR, {0, -13}}});
  // Only the four entries given are mirrored, so (-7, -15) lands at (7, 15). Slots 4 and 5 keep
  // the unmirrored values from the first call, such as (5, -13).
  state.set_defence_positions(four, true);
  EXPECT_EQ(state.defence_positions[0].position_2d, Ogre::Vector2(7.0f, 15.0f));
  EXPECT_EQ(state.defence_positions[3].position_2d, Ogre::Vector2(0.0f, 13.0f));
  EXPECT_EQ(state.defence_positions[4].position_2d, Ogre::Vector2(5.0f, -13.0f)) << "kept";
  EXPECT_EQ(state.defence_positions[5].position_2d, Ogre::Vector2(8.0f, -16.0f)) << "kept";

  // A preset of more than six positions fills six.
  proto::Formation seven = DEFENCE;
  *seven.add_positions() = DEFENCE.positions(0);
  // The seventh entry repeats AR, so finding AL in slot 5 shows that the surplus entry did not
  // overwrite the last slot.
  state.set_defence_positions(seven, false);
  EXPECT_EQ(state.defence_positions[5].identifier, proto::AL);
}

TEST(TeamFormation, LooksPositionsUpByIdentifier) {
  TeamFormation state;
  state.set_positions(ATTACK, DEFENCE, false);
  // An attack slot now carries the keeper's identifier as well; the look-up must still return the
  // keeper's slot. Addresses are compared because the caller gets the slot itself, not a copy.
  state.attack_positions[0].identifier = proto::TH;
  EXPECT_EQ(&state.get_position(proto::TH), &state.keeper_position);
  EXPECT_EQ(&state.get_position(proto::HML), &state.defence_positions[2]);
  EXPECT_EQ(&state.get_position(proto::RR), &state.attack_positions[3]);
  // No slot has this identifier, and the look-up must throw with the number in its text instead of
  // returning some default slot.
  EXPECT_EQ(failure_of([&] { state.get_position(1024); }),
            "Cant find position with identifier #1024");
}

TEST(TeamFormation, MapsTheLineUpOntoThePositions) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  const ov::TeamModel& team = *game->home;
  const ov::MetaTeamFormation& line_up = team.get_line_up();

  const struct {
    const char* name;
    bool five_one;
  } names[] = {{"5:1", true}, {"5:1 ", false}, {"6:0", false}, {"3:2:1", false}};
  // The name has to match exactly: "5:1 " with a trailing blank does not count as five-one. Each
  // round changes its own copy, so the team's line-up stays as it was.
  for (const auto& c : names) {
    ov::MetaTeamFormation copy = line_up;
    copy.defence_formation_name = c.name;
    TeamFormation state;
    state.set_positions(ATTACK, DEFENCE, false);
    state.map_player(copy, team);
    EXPECT_EQ(state.five_one, c.five_one) << "'" << c.name << "'";
    for (const ov::tPosition& p : state.attack_positions) {
      // This stops the test before the next line dereferences the pointer.
      ASSERT_NE(p.first, nullptr);
      // The line-up holds entries while the mapped position holds players, so the two are compared
      // through the entry in the player's statistics.
      EXPECT_EQ(p.first->get_statistics().entry, copy.get_position(p.identifier).first);
      EXPECT_EQ(p.second->get_statistics().entry, copy.get_position(p.identifier).second);
      EXPECT_EQ(p.actual, nullptr) << "the team sets the actual players";
    }
    state.keeper_position.actual = state.keeper_position.first;
    // Clearing the actual players first means that a match afterwards can only come from
    // assign_first_players.
    for (ov::tPosition& p : state.attack_positions) p.actual = nullptr;
    state.assign_first_players();
    EXPECT_EQ(state.get_position(proto::RR).actual, state.get_position(proto::RR).first);
    // RR in attack and HR in defence must end up with the same player, so the assignment has to
    // reach the defence list too.
    EXPECT_EQ(state.get_position(proto::HR).actual, state.get_position(proto::RR).actual);
  }

  // Only a second keeper: mapped without failure, no first keeper.
  ov::MetaTeamFormation second_only = line_up;
  second_only.keeper_slot.first = nullptr;
  TeamFormation state;
  state.set_positions(ATTACK, DEFENCE, false);
  state.map_player(second_only, team);
  EXPECT_EQ(state.keeper_position.first, nullptr);
  EXPECT_NE(state.keeper_position.second, nullptr);

  // No keeper at all: the mapping is incomplete.
  second_only.keeper_slot.second = nullptr;
  // A fresh state is used because the one above already holds a mapped second keeper. The line-up
  // now lacks both keepers, as the first was removed earlier.
  TeamFormation none;
  none.set_positions(ATTACK, DEFENCE, false);
  EXPECT_EQ(failure_of([&] { none.map_player(second_only, team); }),
            "Not all positions in the formations got a player mapping");

  // An empty second player fails in the list before the completeness check.
  ov::MetaTeamFormation gap = line_up;
  // The keepers are present again in this copy and only RM lacks its second player, so the
  // different message tells which of the two checks stopped the mapping.
  gap.get_position(proto::RM).second = nullptr;
  TeamFormation broken;
  broken.set_positions(ATTACK, DEFENCE, false);
  EXPECT_EQ(failure_of([&] { broken.map_player(gap, team); }), "cant find a entry");
}
