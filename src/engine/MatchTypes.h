#pragma once
// Small shared enumerations of a match.

namespace ov {

// A team on FS_LEFT defends the goal at z = +20 and attacks z = -20.
enum eFieldSide : int {
  FS_RIGHT = 0,
  FS_LEFT = 1,
};

enum eTeamState : int {
  TS_ATTACK = 0,
  TS_DEFEND = 1,
};

enum eMatchStateId : int {
  MS_NONE = 0,
  MS_PLAYING = 1,
  MS_KICKOFF = 2,
  MS_THROWIN = 3,
  MS_GOALTHROW = 4,
  MS_LEAVEFIELD = 5,
  MS_GOTOFIELD = 6,
  MS_7MTHROW = 7,
  MS_7MDECISION = 8,
  MS_FREETHROW = 9,
};

}  // namespace ov
