#pragma once
// The game's abstract controls: 30 actions, their file names (the keys of
// key-map files and the names of the options entries) and their conflict
// groups.
#include <string>

namespace ov {

enum eInputAction {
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

}  // namespace ov
