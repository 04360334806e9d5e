/*
 * Answers questions about the game's actions from one constant table whose row index is the action
 * id. Simple lookups check the id and read the row, while the name index and the id lists are
 * built from the table on first use and then kept. Callers can therefore hold the returned
 * references for the life of the process. The conflict rule between groups stands apart from the
 * table and works on group values alone.
 */
#include "devices/InputAction.h"
#include <OgreException.h>
#include <map>

namespace ov {
namespace {
// A row's position is its id, so rows must keep the order of eInputAction. A row left out at the
// end would be zero-filled, and its null name cannot become a std::string.
struct tActionRow {
  const char* name;
  eActionGroup group;
  bool pad_axis;
  eCameraUse camera;
  // Place on the options screen; -1: no entry there.
  int options_slot;
};

constexpr bool AXIS = true;
constexpr bool BUTTON = false;

// The one table of the actions, in id order.
const tActionRow ACTIONS[IA_COUNT] = {
    {"up", AG_DIRECTION, AXIS, CU_NONE, 2},
    {"down", AG_DIRECTION, AXIS, CU_NONE, 3},
    {"left", AG_DIRECTION, AXIS, CU_NONE, 0},
    {"right", AG_DIRECTION, AXIS, CU_NONE, 1},
    {"select_player", AG_DEFENCE, BUTTON, CU_NONE, 8},
    {"throw", AG_ATTACK, BUTTON, CU_NONE, 7},
    {"pass", AG_ATTACK, BUTTON, CU_NONE, 4},
    {"grab", AG_DEFENCE, BUTTON, CU_NONE, 10},
    {"step_left", AG_OTHER, BUTTON, CU_NONE, -1},
    {"step_right", AG_OTHER, BUTTON, CU_NONE, -1},
    {"jump_throw", AG_ATTACK, BUTTON, CU_NONE, 6},
    {"r_zoom_in", AG_OTHER, BUTTON, CU_BUTTON, -1},
    {"r_zoom_out", AG_OTHER, BUTTON, CU_BUTTON, -1},
    {"r_yaw_neg", AG_OTHER, AXIS, CU_AXIS, -1},
    {"r_yaw_pos", AG_OTHER, AXIS, CU_AXIS, -1},
    {"r_pitch_neg", AG_OTHER, AXIS, CU_AXIS, -1},
    {"r_pitch_pos", AG_OTHER, AXIS, CU_AXIS, -1},
    {"r_next_cam", AG_OTHER, BUTTON, CU_BUTTON, -1},
    {"r_prev_cam", AG_OTHER, BUTTON, CU_BUTTON, -1},
    {"r_time", AG_OTHER, BUTTON, CU_NONE, -1},
    {"continue", AG_OTHER, BUTTON, CU_NONE, 13},
    {"cancel", AG_OTHER, BUTTON, CU_NONE, 15},
    {"sprint", AG_SPRINT, BUTTON, CU_NONE, 16},
    {"ch_dtactic", AG_OTHER, BUTTON, CU_NONE, -1},
    {"pause", AG_OTHER, BUTTON, CU_NONE, 14},
    {"block", AG_DEFENCE, BUTTON, CU_NONE, 12},
    {"hold", AG_DEFENCE, BUTTON, CU_NONE, 11},
    {"deke", AG_ATTACK, BUTTON, CU_NONE, 9},
    {"attackpass", AG_ATTACK, BUTTON, CU_NONE, 5},
    {"r_playpause", AG_OTHER, BUTTON, CU_NONE, -1},
};

// Also turns away IA_NONE, so callers may pass the -1 of a failed name lookup to the group, axis
// and camera queries.
bool in_table(int id) {
  return id >= 0 && id < IA_COUNT;
}

// The ids of the rows that pass, in id order.
template <class Pass>
std::vector<int> ids_where(const Pass& pass) {
  std::vector<int> ids;
  for (int i = 0; i < IA_COUNT; ++i)
    if (pass(ACTIONS[i])) ids.push_back(i);
  return ids;
}

// File name -> id, built on first use and kept for the process.
const std::map<std::string, int>& name_table() {
  static const std::map<std::string, int> table = [] {
    std::map<std::string, int> t;
    for (int i = 0; i < IA_COUNT; ++i) t.emplace(ACTIONS[i].name, i);
    return t;
  }();
  return table;
}

// Holds the names as std::string objects so that get_action_name can return a reference instead of
// a temporary.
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

// The match is exact, including case: "pass" gives 6, "Pass" gives -1.
int get_action_id(const std::string& name) {
  const auto& table = name_table();
  const auto it = table.find(name);
  return it == table.end() ? -1 : it->second;
}

int get_action_group(int id) {
  return in_table(id) ? ACTIONS[id].group : AG_OTHER;
}

// Axis indices and button numbers overlap on a pad, so actions_of_code uses this to keep button 1
// from triggering a direction bound to axis 1.
bool is_pad_axis(int id) {
  return in_table(id) && ACTIONS[id].pad_axis;
}

eCameraUse get_camera_use(int id) {
  return in_table(id) ? ACTIONS[id].camera : CU_NONE;
}

const std::vector<int>& camera_actions() {
  static const std::vector<int> all =
      ids_where([](const tActionRow& r) { return r.camera != CU_NONE; });
  return all;
}

// Buttons are ids 11, 12, 17 and 18, axes 13 to 16. CU_NONE gives an empty list, not the actions
// without a camera use.
const std::vector<int>& camera_actions(eCameraUse use) {
  static const std::vector<int> buttons =
      ids_where([](const tActionRow& r) { return r.camera == CU_BUTTON; });
  static const std::vector<int> axes =
      ids_where([](const tActionRow& r) { return r.camera == CU_AXIS; });
  static const std::vector<int> none;
  return use == CU_BUTTON ? buttons : use == CU_AXIS ? axes : none;
}

const std::vector<int>& options_actions() {
  static const std::vector<int> ids = [] {
    std::vector<int> slots;
    for (int i = 0; i < IA_COUNT; ++i)
      if (ACTIONS[i].options_slot >= 0) {
        const auto slot = static_cast<std::size_t>(ACTIONS[i].options_slot);
        // Rows come in id order, not slot order, so the list grows as needed: "up" with slot 2
        // comes first and makes three entries, two of them IA_NONE until "left" and "right" fill
        // them. Slots must stay unique and without gaps, or an action is overwritten or an IA_NONE
        // remains.
        if (slots.size() <= slot) slots.resize(slot + 1, IA_NONE);
        slots[slot] = i;
      }
    return slots;
  }();
  return ids;
}

// Attack and defence may share a code, so one button can serve both "pass" and "grab". Sprint
// conflicts with both, so binding "sprint" to that button takes it from the two of them.
// Directions and the remaining actions conflict only within their own group.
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
