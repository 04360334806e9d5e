/*
 * Maps position enums onto one another by fixed switches, without state. The two to_position
 * overloads bring a player's stored default positions into proto::ePosition, where the counterpart
 * and attack tests then work. TH is the common fallback, so callers can't tell an unset position
 * from an unknown one by the result. A new position has to be added to each switch it concerns, or
 * it silently falls through to that default.
 */
#include "data/PositionMapping.h"

namespace ov {

// Each pair is written out twice, once a direction: HML gives KM and KM gives HML. Change both
// cases together, or applying the function twice no longer leads back.
proto::ePosition get_counterpart_position(proto::ePosition position) {
  switch (position) {
    case proto::AR:
      return proto::RA;
    case proto::HR:
      return proto::RR;
    case proto::HML:
      return proto::KM;
    case proto::HMR:
      return proto::RM;
    case proto::HL:
      return proto::RL;
    case proto::AL:
      return proto::LA;
    case proto::RA:
      return proto::AR;
    case proto::RR:
      return proto::HR;
    case proto::KM:
      return proto::HML;
    case proto::RM:
      return proto::HMR;
    case proto::RL:
      return proto::HL;
    case proto::LA:
      return proto::AL;
    default:
      return proto::TH;
  }
}

bool is_attack_position(proto::ePosition position) {
  switch (position) {
    case proto::RA:
    case proto::RR:
    case proto::RM:
    case proto::RL:
    case proto::LA:
    case proto::KM:
      return true;
    default:
      return false;
  }
}

namespace db {

using Definition = proto::TeamDefinition_PlayerDefinition;

proto::ePosition to_position(Definition::eAttackPos position) {
  switch (position) {
    case Definition::AP_LA:
      return proto::LA;
    case Definition::AP_RL:
      return proto::RL;
    case Definition::AP_RM:
      return proto::RM;
    case Definition::AP_RR:
      return proto::RR;
    case Definition::AP_RA:
      return proto::RA;
    case Definition::AP_KM:
      return proto::KM;
    default:
      return proto::TH;
  }
}

proto::ePosition to_position(Definition::eDefensePos position) {
  switch (position) {
    case Definition::DP_AR:
      return proto::AR;
    case Definition::DP_HR:
      return proto::HR;
    case Definition::DP_HMR:
      return proto::HMR;
    case Definition::DP_HML:
      return proto::HML;
    case Definition::DP_HL:
      return proto::HL;
    case Definition::DP_AL:
      return proto::AL;
    default:
      return proto::TH;
  }
}

bool has_defence_position(Definition::eDefensePos position) {
  // The range test relies on the six DP_ values from DP_AR to DP_AL being numbered without foreign
  // values between them.
  return position >= Definition::DP_AR && position <= Definition::DP_AL;
}

}  // namespace db
}  // namespace ov
