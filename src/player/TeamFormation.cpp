/*
 * Turns two formation presets and a line-up into attack, defence and keeper places, and keeps
 * track of who stands where. Points come first through set_positions, then map_player fills in the
 * first and second players, and after that assign_first_players and replace_disqualified choose
 * the actual ones. A change of an attack place goes through set_actual, which keeps the defence
 * place in step by looking up the counterpart's identifier.
 */
#include "player/TeamFormation.h"

#include "common/Exceptions.h"
#include "data/MetaTeamFormation.h"
#include "data/PositionMapping.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <algorithm>
#include <string>

namespace ov {

namespace {

// A preset with eight positions yields 6, so the copy loop stays inside the fixed array.
int count_of(const proto::Formation& formation) {
  return std::min(formation.positions_size(), TeamFormation::POSITION_COUNT);
}

void negate(TeamFormation::tPositionList& list, int n) {
  for (int j = 0; j < n && j < TeamFormation::POSITION_COUNT; ++j)
    list[j].position_2d = -list[j].position_2d;
}

}  // namespace

void TeamFormation::copy_positions(tPositionList& list, const proto::Formation& formation) {
  const int n = count_of(formation);
  // Identifiers and points are overwritten by index, so a player keeps his index in the list while
  // the position at that index changes.
  for (int j = 0; j < n; ++j) {
    const proto::Position& p = formation.positions(j);
    list[j].identifier = p.pos();
    list[j].position_2d = p.has_playfield_pos()
                              ? Ogre::Vector2(p.playfield_pos().x(), p.playfield_pos().y())
                              : Ogre::Vector2::ZERO;
  }
}

void TeamFormation::set_positions(const proto::Formation& attack, const proto::Formation& defence,
                                  bool mirrored) {
  copy_positions(attack_positions, attack);
  copy_positions(defence_positions, defence);
  if (!mirrored) return;
  const int n = count_of(attack);
  negate(attack_positions, n);
  negate(defence_positions, n);
}

void TeamFormation::set_defence_positions(const proto::Formation& defence, bool mirrored) {
  copy_positions(defence_positions, defence);
  if (mirrored) negate(defence_positions, count_of(defence));
}

void TeamFormation::map_player(const MetaTeamFormation& line_up, const TeamModel& team) {
  five_one = line_up.defence_formation_name == "5:1";
  // Either keeper lookup may find nobody without an error here; the check below asks for at least
  // one of the two.
  if (PlayerModel* keeper = team.find_player(line_up.keeper_slot.first))
    keeper_position.first = keeper;
  if (PlayerModel* keeper = team.find_player(line_up.keeper_slot.second))
    keeper_position.second = keeper;
  map_list(attack_positions, line_up, team);
  map_list(defence_positions, line_up, team);

  // map_list has already raised for a gap in either list, so what is left to catch here is a
  // line-up whose two keeper slots both find nobody.
  bool complete = keeper_position.first || keeper_position.second;
  for (const tPositionList* list : {&attack_positions, &defence_positions})
    for (const tPosition& p : *list) complete = complete && p.first && p.second;
  if (!complete)
    raise_invalid_state(__LINE__, __FILE__,
                        "Not all positions in the formations got a player mapping",
                        "TeamFormation::map_player()");
}

void TeamFormation::map_list(tPositionList& list, const MetaTeamFormation& line_up,
                             const TeamModel& team) {
  for (tPosition& position : list) {
    const tFormationSlot& slot = line_up.get_position(position.identifier);
    position.first = team.find_player(slot.first);
    if (!position.first)
      raise_invalid_state(__LINE__, __FILE__, "cant find a entry", "TeamFormation::map_list()");
    position.second = team.find_player(slot.second);
    if (!position.second)
      raise_invalid_state(__LINE__, __FILE__, "cant find a entry", "TeamFormation::map_list()");
  }
}

void TeamFormation::set_actual(tPosition& attack, PlayerModel* player) {
  attack.actual = player;
  // If no defence position carries the counterpart's identifier, only the attack position changes.
  const std::int32_t counterpart =
      get_counterpart_position(static_cast<proto::ePosition>(attack.identifier));
  for (tPosition& defence : defence_positions)
    if (defence.identifier == counterpart) {
      defence.actual = player;
      break;
    }
}

void TeamFormation::assign_first_players() {
  for (tPosition& attack : attack_positions) set_actual(attack, attack.first);
}

void TeamFormation::replace_disqualified() {
  auto disqualified = [](const PlayerModel* p) {
    return p && p->get_statistics().disqualification;
  };
  // Looks at the attack positions as changed so far: when two disqualified players share one
  // second player, the earlier position gets him and the later one stays empty.
  auto placed = [this](const PlayerModel* p) {
    for (const tPosition& position : attack_positions)
      if (position.actual == p) return true;
    return keeper_position.actual == p;
  };
  for (tPosition& attack : attack_positions) {
    if (!disqualified(attack.actual)) continue;
    PlayerModel* in = attack.second;
    set_actual(attack, in && !disqualified(in) && !placed(in) ? in : nullptr);
  }
}

tPosition& TeamFormation::get_position(std::int32_t identifier) {
  // Must come first: an attack or defence position not yet filled from a preset carries TH as
  // well.
  if (identifier == proto::TH) return keeper_position;
  for (tPositionList* list : {&attack_positions, &defence_positions})
    for (tPosition& p : *list)
      if (p.identifier == identifier) return p;
  raise_invalid_state(__LINE__, __FILE__,
                      "Cant find position with identifier #" + std::to_string(identifier), "");
}

}  // namespace ov
