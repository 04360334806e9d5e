#pragma once
// Formation positions: the players' default positions mapped onto
// proto::ePosition, and the pairing of attack and defence positions.

#include "protofileformats.pb.h"

namespace ov {

// The position the same player holds on the other side of play: AR<->RA,
// HR<->RR, HML<->KM, HMR<->RM, HL<->RL, AL<->LA. Symmetric; every other value
// (TH included) gives TH.
proto::ePosition get_counterpart_position(proto::ePosition position);

// RA, RR, RM, RL, LA and KM are attack positions; every other value counts as
// a defence position.
bool is_attack_position(proto::ePosition position);

namespace db {

// AP_LA..AP_KM onto LA..KM; AP_NONE and unknown values give TH.
proto::ePosition to_position(proto::TeamDefinition_PlayerDefinition_eAttackPos position);

// DP_AR..DP_AL onto AR..AL (note DP_HMR -> HMR 8, DP_HML -> HML 4); DP_NONE
// and unknown values give TH.
proto::ePosition to_position(proto::TeamDefinition_PlayerDefinition_eDefensePos position);

// True for DP_AR to DP_AL: a field player's default defence position.
bool has_defence_position(proto::TeamDefinition_PlayerDefinition_eDefensePos position);

}  // namespace db
}  // namespace ov
