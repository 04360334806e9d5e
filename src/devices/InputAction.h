#pragma once
// The game's abstract controls: one table of the 30 actions, read by the
// key maps, the human controllers, the cameras and the options screen. A
// row holds the action's file name (the key of key-map files and the name
// of its options entry), its conflict group, whether a pad gives it as an
// axis rather than a button, what else reads it (the cameras) and its place
// on the options screen.
#include <bitset>
#include <string>
#include <vector>

namespace ov {

enum eInputAction {
  IA_NONE = -1,
  IA_UP = 0,
  IA_DOWN = 1,
  IA_LEFT = 2,
  IA_RIGHT = 3,
  IA_SELECT_PLAYER = 4,
  IA_THROW = 5,
  IA_PASS = 6,
  IA_GRAB = 7,
  IA_STEP_LEFT = 8,
  IA_STEP_RIGHT = 9,
  IA_JUMP_THROW = 10,
  IA_R_ZOOM_IN = 11,
  IA_R_ZOOM_OUT = 12,
  IA_R_YAW_NEG = 13,
  IA_R_YAW_POS = 14,
  IA_R_PITCH_NEG = 15,
  IA_R_PITCH_POS = 16,
  IA_R_NEXT_CAM = 17,
  IA_R_PREV_CAM = 18,
  IA_R_TIME = 19,
  IA_CONTINUE = 20,
  IA_CANCEL = 21,
  IA_SPRINT = 22,
  IA_CH_DTACTIC = 23,
  IA_PAUSE = 24,
  IA_BLOCK = 25,
  IA_HOLD = 26,
  IA_DEKE = 27,
  IA_ATTACKPASS = 28,
  IA_R_PLAYPAUSE = 29,
  IA_COUNT = 30
};

// Conflict groups of the actions.
enum eActionGroup { AG_ATTACK = 0, AG_DEFENCE = 1, AG_DIRECTION = 2, AG_SPRINT = 3, AG_OTHER = 4 };

// Who besides the key maps reads an action: the cameras read their keys
// and buttons (CU_BUTTON) or, on a pad, their axes (CU_AXIS).
enum eCameraUse { CU_NONE = 0, CU_BUTTON = 1, CU_AXIS = 2 };

// The actions one key, button or axis stands for.
using tActionSet = std::bitset<IA_COUNT>;

// The file name of an action; raises Ogre::ItemIdentityException for an id
// outside 0..29.
const std::string& get_action_name(int id);
// The id of a file name, -1 for a name not in the table.
int get_action_id(const std::string& name);
// The group of an action; AG_OTHER for every id outside the first four groups.
int get_action_group(int id);
// Whether binding an action of `bound_group` takes the code from an action of
// `other_group`.
bool groups_conflict(int bound_group, int other_group);
// Whether a pad gives the action as an axis (the four directions and the
// replay camera's turns) rather than a button; false outside 0..29.
bool is_pad_axis(int id);
// How the cameras read an action; CU_NONE outside 0..29.
eCameraUse get_camera_use(int id);
// The camera actions in id order: all, or those of one use.
const std::vector<int>& camera_actions();
const std::vector<int>& camera_actions(eCameraUse use);
// The actions the options screen lets the player bind, in the screen's
// order ("left", "right", "up", "down", "pass", ...).
const std::vector<int>& options_actions();

// The actions an event's code stands for. `code_of` gives an action's code
// (-1: unbound); a pad's button (`button` set) never stands for an action
// the pad gives as an axis.
template <class CodeOf>
tActionSet actions_of_code(int code, bool button, const CodeOf& code_of) {
  tActionSet actions;
  if (code < 0) return actions;
  for (int id = 0; id < IA_COUNT; ++id)
    if ((!button || !is_pad_axis(id)) && code_of(id) == code)
      actions.set(static_cast<std::size_t>(id));
  return actions;
}

}  // namespace ov
