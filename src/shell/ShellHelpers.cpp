#include "shell/ShellHelpers.h"

namespace ov {

Ogre::AxisAlignedBox get_triangle_bounding_box(const Ogre::Vector3& a, const Ogre::Vector3& b,
                                               const Ogre::Vector3& c) {
  Ogre::Vector3 low = a;
  Ogre::Vector3 high = a;
  low.makeFloor(b);
  low.makeFloor(c);
  high.makeCeil(b);
  high.makeCeil(c);
  return Ogre::AxisAlignedBox(low, high);
}

std::string return_type_to_string(proto::eReturnType type) {
  switch (type) {
    case proto::T_BOOL:
      return "bool";
    case proto::T_INT:
      return "int";
    case proto::T_REAL:
      return "real";
    case proto::T_STRING:
      return "string";
    default:
      return "CONVERSION NOT IMPLEMENTED";
  }
}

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
    case proto::RM:
      return proto::HMR;
    case proto::RL:
      return proto::HL;
    case proto::LA:
      return proto::AL;
    case proto::KM:
      return proto::HML;
    default:
      return proto::TH;
  }
}

}  // namespace ov
