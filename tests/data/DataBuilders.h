#pragma once
// Small builders of team definitions and formations for the data tests.

#include "LogCapture.h"
#include "protofileformats.pb.h"

#include <qapf/LogOutputter.h>

#include <string>
#include <vector>

namespace vtest {

using Definition = proto::TeamDefinition_PlayerDefinition;

// Every one of the nineteen skill values set to `value`.
void set_all_skills(Definition& player, int value);

// Appends a player with every skill at `skill`.
Definition& add_player(proto::TeamDefinition& team, const std::string& last_name,
                       Definition::ePlayerTask task, Definition::eAttackPos attack,
                       Definition::eDefensePos defence, int skill = 70);

// A team with `keepers` keepers and `field` field players whose positions go
// round the six lanes (LA/AL, RL/HL, RM/HMR, RR/HR, RA/AR, KM/HML).
proto::TeamDefinition make_team(const std::string& code, int keepers, int field, int skill = 70);

// The game's default formations: attack LA RL RM RR RA KM, defence 6:0.
proto::Formation attack_formation();
proto::Formation defence_formation(const std::string& name = "6:0");

}  // namespace vtest
