#pragma once
// The set-up of a match as the application hands it to the match game: the
// half-time length, both sides with their teams, line-ups and human
// controllers, the rules' options (passive play, overtime, difficulty) and
// the services the match uses.

#include "data/MetaTeamFormation.h"
#include "match/MatchStatus.h"
#include "player/ModelListener.h"
#include "player/PlayerTweaks.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Camera;
}
namespace qInput {
class InputManager;
}
namespace proto {
class FormationList;
class nDataModel;
}  // namespace proto

namespace ov {

namespace bind {
class BindingManager;
}
namespace db {
class TeamEntry;
}
namespace movement {
struct tMovementParametrics;
}

class IAgentFactory;
class IMatchAgents;
class IMatchApplication;
class IMatchControllerFactory;
class ISevenMeterMotion;
// The application's camera and input settings that human controllers are
// built from; defined by the human-control work.
struct tHumanControlServices;

// A device's key map: the code (key, pad button or axis) of each action,
// by action name; -1 when unbound.
using tKeyMap = std::map<std::string, std::int32_t>;

// One human on a side: the input device, its key map and the player
// marker. The key map is shared, so a map that a set-up or a running match
// holds lives on when its pad is unplugged.
struct tControllerEntry {
  tControllerEntry() = default;
  tControllerEntry(std::int32_t device_index, std::int32_t player_marker,
                   std::shared_ptr<const tKeyMap> map = nullptr)
      : device(device_index), marker(player_marker), key_map(std::move(map)) {}

  std::int32_t device = 0;
  std::int32_t marker = 0;
  std::shared_ptr<const tKeyMap> key_map;
  bool operator==(const tControllerEntry& o) const {
    return device == o.device && marker == o.marker && key_map == o.key_map;
  }
};

// One side of a match.
struct tTeamSetup {
  // The field players wear the home shirts.
  bool kit_flag = true;
  // The humans playing the side, in assignment order; empty: the computer.
  std::vector<tControllerEntry> controllers;
  // Not owned; its strength is set for the match's difficulty.
  db::TeamEntry* team_entry = nullptr;
  // The side's own line-up: copies of a set-up never share one.
  MetaTeamFormation line_up;

  void set_formation(const MetaTeamFormation& formation) { line_up = formation; }
};

// What the match uses of the application and of the work that builds the
// players' minds and the human controls. Nothing is owned; every pointer
// may be null: the match then runs headless with stand-ins.
struct tMatchServices {
  const tHumanControlServices* human_control = nullptr;
  ai::ModelListenerRegistrar* view_space = nullptr;
  const movement::tMovementParametrics* motion_parameters = nullptr;
  IMatchApplication* application = nullptr;
  // The players' agents and the team AI (null: agents that never act).
  IAgentFactory* agents = nullptr;
  // The agents' match goals (null: StandInMatchAgents).
  IMatchAgents* match_agents = nullptr;
  // Team and human controllers (null: StandInControllerFactory).
  IMatchControllerFactory* controllers = nullptr;
  // The seven-metre throw's clips (null: StandInSevenMeterMotion).
  ISevenMeterMotion* seven_meter_motion = nullptr;
  // The application's scene camera and input devices, for the human
  // controls.
  Ogre::Camera* primary_camera = nullptr;
  qInput::InputManager* input_manager = nullptr;
};

// The rules' defaults of a match.
constexpr std::int32_t DEFAULT_HALF_TIME_LENGTH = 300;  // real seconds
constexpr float DEFAULT_PASSIVE_PLAY_TIME = 25.0f;      // real seconds
constexpr std::int32_t DEFAULT_DIFFICULTY = 0;

struct tMatchSetup {
  // Real seconds of a regular half (above 0).
  std::int32_t half_time_length = DEFAULT_HALF_TIME_LENGTH;
  tTeamSetup home;
  tTeamSetup visitor;
  tMatchServices services;
  // Called by the team controllers with the gamepad a human takes or drops.
  std::function<void(int)> controller_callback;
  // Real seconds an attack may last before passive play is whistled.
  float passive_play_time = DEFAULT_PASSIVE_PLAY_TIME;
  std::int32_t difficulty = DEFAULT_DIFFICULTY;  // 0 to 4
  std::int32_t overtime_mode = OM_7M;
  // The playfield colour chosen on the set-up screens; the stadium takes it.
  std::int32_t stadium_parameter = 0;
  // The set-up screens' "violation" switch.
  bool violations = false;
  bool passive_play = true;
  // How fast the players tire, and forced goal failures; the replay carries
  // them.
  tMatchTunables tunables;
  // Not owned.
  const proto::FormationList* formation_list = nullptr;
  // The court layout the stadium reads.
  std::string layout_file = "test.sit";
  // The AI's situations, checked against the layout and the catalogue: the
  // match builder reads the file into `situations`.
  std::string situation_file = "data/new_approach.sit";
  std::shared_ptr<const proto::nDataModel> situations;
  // The application's binding catalogue; not owned; null: the match checks
  // the situations with one of its own.
  const bind::BindingManager* binding_catalogue = nullptr;
};

}  // namespace ov
