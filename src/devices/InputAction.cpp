#include "devices/InputAction.h"
#include <OgreException.h>
#include <map>

namespace ov {
namespace {
struct tActionRow {
  const char* name;
  eActionGroup group;
};

const tActionRow ACTIONS[IA_COUNT] = {
    {"up", AG_DIRECTION},      {"down", AG_DIRECTION},        {"left", AG_DIRECTION},
    {"right", AG_DIRECTION},   {"select_player", AG_DEFENCE}, {"throw", AG_ATTACK},
    {"pass", AG_ATTACK},       {"grab", AG_DEFENCE},          {"step_left", AG_OTHER},
    {"step_right", AG_OTHER},  {"jump_throw", AG_ATTACK},     {"r_zoom_in", AG_OTHER},
    {"r_zoom_out", AG_OTHER},  {"r_yaw_neg", AG_OTHER},       {"r_yaw_pos", AG_OTHER},
    {"r_pitch_neg", AG_OTHER}, {"r_pitch_pos", AG_OTHER},     {"r_next_cam", AG_OTHER},
    {"r_prev_cam", AG_OTHER},  {"r_time", AG_OTHER},          {"continue", AG_OTHER},
    {"cancel", AG_OTHER},      {"sprint", AG_SPRINT},         {"ch_dtactic", AG_OTHER},
    {"pause", AG_OTHER},       {"block", AG_DEFENCE},         {"hold", AG_DEFENCE},
    {"deke", AG_ATTACK},       {"attackpass", AG_ATTACK},     {"r_playpause", AG_OTHER},
};

// File name -> id, built on first use and kept for the process.
const std::map<std::string, int>& name_table() {
  static const std::map<std::string, int> table = [] {
    std::map<std::string, int> t;
    for (int i = 0; i < IA_COUNT; ++i) t.emplace(ACTIONS[i].name, i);
    return t;
  }();
  return table;
}

const std::string* action_names() {
  static const std::string* names = [] {
    static std::string n[IA_COUNT];
    for (int i = 0; i < IA_COUNT; ++i) n[i] = ACTIONS[i].name;
    return n;
  }();
  return names;
}
}  // namespace

const std::string& get_action_name(int id) {
  if (id < 0 || id >= IA_COUNT) {
    OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                "Cant find the String for action with ID " + std::to_string(id), "DeviceMap");
  }
  return action_names()[id];
}

int get_action_id(const std::string& name) {
  const auto& table = name_table();
  const auto it = table.find(name);
  return it == table.end() ? -1 : it->second;
}

int get_action_group(int id) {
  if (id < 0 || id >= IA_COUNT) return AG_OTHER;
  return ACTIONS[id].group;
}

bool groups_conflict(int bound_group, int other_group) {
  switch (bound_group) {
    case AG_ATTACK:
      return other_group == AG_ATTACK || other_group == AG_SPRINT;
    case AG_DEFENCE:
      return other_group == AG_DEFENCE || other_group == AG_SPRINT;
    case AG_SPRINT:
      return other_group == AG_ATTACK || other_group == AG_DEFENCE || other_group == AG_SPRINT;
    case AG_DIRECTION:
      return other_group == AG_DIRECTION;
    default:
      return other_group == AG_OTHER;
  }
}

}  // namespace ov
