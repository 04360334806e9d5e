/*
 * Builds a fixed team and two formations in code, and drives the line-up generator with whatever
 * team and formations the caller passes. A line-up first gets its positions from the formations
 * and is then filled with players; only one that was filled without an exception is checked and
 * rated.
 */
#include "DataFuzzSupport.h"

#include "FuzzSupport.h"

#include <OgreException.h>

#include <string>

namespace vfuzz {

namespace {

using Definition = proto::TeamDefinition_PlayerDefinition;

// Positions are added in the order of the list.
proto::Formation make_formation(proto::Formation::eFormationTyp typ,
                                std::initializer_list<proto::ePosition> positions) {
  proto::Formation formation;
  formation.set_typ(typ);
  for (proto::ePosition p : positions) formation.add_positions()->set_pos(p);
  return formation;
}

}  // namespace

proto::TeamDefinition make_team() {
  static const Definition::eAttackPos attack[6] = {Definition::AP_LA, Definition::AP_RL,
                                                   Definition::AP_RM, Definition::AP_RR,
                                                   Definition::AP_RA, Definition::AP_KM};
  static const Definition::eDefensePos defence[6] = {Definition::DP_AL,  Definition::DP_HL,
                                                     Definition::DP_HMR, Definition::DP_HR,
                                                     Definition::DP_AR,  Definition::DP_HML};
  proto::TeamDefinition team;
  team.set_country_code("FUZ");
  team.set_name("Fuzz");
  for (int k = 0; k < 16; ++k) {
    Definition& player = *team.add_players();
    player.set_last_name("Player" + std::to_string(k));
    // The first two players are the keepers and get no lane.
    const bool keeper = k < 2;
    player.set_standard_task(keeper ? Definition::PT_KEEPER : Definition::PT_FIELD);
    // Field players start at k = 2, so the first one takes entry 2 of both tables, AP_RM and
    // DP_HMR. Fourteen players over six lanes leave at least two for each lane and a third for
    // entries 2 and 3.
    player.set_default_attack_pos(keeper ? Definition::AP_NONE : attack[k % 6]);
    player.set_default_defend_pos(keeper ? Definition::DP_NONE : defence[k % 6]);
    auto& s = *player.mutable_status_values();
    // One value goes through all five setters and rises with the index: player 0 gets 60, player
    // 15 gets 75.
    for (auto setter :
         {&Definition::StatusValues::set_acceleration, &Definition::StatusValues::set_block,
          &Definition::StatusValues::set_pass, &Definition::StatusValues::set_velocity,
          &Definition::StatusValues::set_stamina})
      (s.*setter)(60 + k);
  }
  return team;
}

proto::Formation default_attack() {
  return make_formation(proto::Formation::FT_ATTACK,
                        {proto::LA, proto::RL, proto::RM, proto::RR, proto::RA, proto::KM});
}

proto::Formation default_defence() {
  return make_formation(proto::Formation::FT_DEFENSE,
                        {proto::AR, proto::HR, proto::HML, proto::HMR, proto::HL, proto::AL});
}

void generate_line_ups(const ov::db::TeamEntry& team, const proto::Formation& attack,
                       const proto::Formation& defence) {
  for (int mode = 0; mode < 3; ++mode) {
    for (int toss = 0; toss < 2; ++toss) {
      // A new line-up for each of the six runs, so that no player placed in an earlier mode or
      // toss remains.
      ov::MetaTeamFormation line_up;
      ov::MetaTeamFormation::apply_formation(line_up.attack_slots, attack);
      ov::MetaTeamFormation::apply_formation(line_up.defence_slots, defence);
      // The coin is fixed to the loop's value, so both outcomes are tried in each mode instead of
      // being left to chance.
      ov::FormationGenerator generator(team, mode, [toss]() { return toss; });
      try {
        generator.generate_default_formation(line_up);
      } catch (const Ogre::InvalidStateException&) {
        // The partly filled line-up is dropped here, before the checks below that demand a player
        // in every slot.
        continue;  // a place stays empty
      } catch (const Ogre::InvalidParametersException&) {
        continue;  // the line-up lacks a position the generator asks for
      }
      VFUZZ_CHECK(line_up.count_players() <= 14);
      for (const auto* slots : {&line_up.attack_slots, &line_up.defence_slots})
        for (const ov::tFormationSlot& slot : *slots)
          VFUZZ_CHECK(slot.first != nullptr && slot.second != nullptr);
      VFUZZ_CHECK(line_up.keeper_slot.first != nullptr && line_up.keeper_slot.second != nullptr);
      // The results of these calls are not compared with anything; they are run on the finished
      // line-up outside the try block, so an exception from them leaves this function.
      line_up.validate();
      line_up.get_attack_rating();
      line_up.get_defence_rating();
      line_up.get_overall_rating();
    }
  }
}

}  // namespace vfuzz
