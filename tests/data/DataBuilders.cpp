/*
 * Builds protobuf teams and formations in memory, so a test can start from known data without
 * reading a file. make_team appends the keepers first and then the field players through
 * add_player, which hands each new player to set_all_skills. The two formation functions pass a
 * name, a type and an ordered position list to one helper that lays the positions out along x.
 */
#include "DataBuilders.h"

#include <qapf/LogStream.h>

namespace vtest {

// Walks the message descriptor, so a skill added to the schema is set without a change here.
// SetInt32 needs int32 fields; a field of another type would end the run with a fatal protobuf
// error.
void set_all_skills(Definition& player, int value) {
  auto* skills = player.mutable_status_values();
  const auto* reflection = skills->GetReflection();
  const auto* descriptor = skills->GetDescriptor();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    reflection->SetInt32(skills, descriptor->field(i), value);
  }
}

Definition& add_player(proto::TeamDefinition& team, const std::string& last_name,
                       Definition::ePlayerTask task, Definition::eAttackPos attack,
                       Definition::eDefensePos defence, int skill) {
  Definition& player = *team.add_players();
  player.set_first_name("Tester");
  player.set_last_name(last_name);
  // The new player is already counted, so shirts start at 1: after two keepers the first field
  // player gets 3.
  player.set_trikot_number(team.players_size());
  player.set_standard_task(task);
  player.set_default_attack_pos(attack);
  player.set_default_defend_pos(defence);
  // Marks the sub-message as present although nothing in it is set.
  player.mutable_visual_definition();
  set_all_skills(player, skill);
  return player;
}

proto::TeamDefinition make_team(const std::string& code, int keepers, int field, int skill) {
  // The two tables pair up by index and must keep the same order: f = 7 takes index 1, AP_RL with
  // DP_HL.
  static const Definition::eAttackPos attack[6] = {Definition::AP_LA, Definition::AP_RL,
                                                   Definition::AP_RM, Definition::AP_RR,
                                                   Definition::AP_RA, Definition::AP_KM};
  static const Definition::eDefensePos defence[6] = {Definition::DP_AL,  Definition::DP_HL,
                                                     Definition::DP_HMR, Definition::DP_HR,
                                                     Definition::DP_AR,  Definition::DP_HML};
  proto::TeamDefinition team;
  team.set_country_code(code);
  team.set_name(code + " team");
  for (int k = 0; k < keepers; ++k) {
    add_player(team, "Keeper" + std::to_string(k), Definition::PT_KEEPER, Definition::AP_NONE,
               Definition::DP_NONE, skill);
  }
  for (int f = 0; f < field; ++f) {
    add_player(team, "Field" + std::to_string(f), Definition::PT_FIELD, attack[f % 6],
               defence[f % 6], skill);
  }
  return team;
}

namespace {

proto::Formation make_formation(const std::string& name, proto::Formation::eFormationTyp typ,
                                const std::vector<proto::ePosition>& positions) {
  proto::Formation formation;
  formation.set_name(name);
  formation.set_typ(typ);
  // Six positions end up evenly spaced from -7.5 to 7.5, centred on zero.
  float x = -7.5f;
  for (proto::ePosition p : positions) {
    auto& position = *formation.add_positions();
    position.set_pos(p);
    position.mutable_playfield_pos()->set_x(x);
    position.mutable_playfield_pos()->set_y(10.0f);
    x += 3.0f;
  }
  return formation;
}

}  // namespace

proto::Formation attack_formation() {
  return make_formation("3:3", proto::Formation::FT_ATTACK,
                        {proto::LA, proto::RL, proto::RM, proto::RR, proto::RA, proto::KM});
}

proto::Formation defence_formation(const std::string& name) {
  return make_formation(name, proto::Formation::FT_DEFENSE,
                        {proto::AR, proto::HR, proto::HML, proto::HMR, proto::HL, proto::AL});
}

}  // namespace vtest
