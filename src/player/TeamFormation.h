#pragma once
// The formation state of one team: six attack positions, six defence
// positions and the keeper position, each a point on the court, a position
// identifier (proto::ePosition) and the players mapped onto it. The team
// builds it from two formation presets and maps its line-up onto it.

#include "protofileformats.pb.h"

#include <OgreVector.h>

#include <array>
#include <cstdint>

namespace ov {

class MetaTeamFormation;
class PlayerModel;
class TeamModel;

struct tPosition {
  Ogre::Vector2 position_2d = Ogre::Vector2::ZERO;  // (x, z) in metres
  std::int32_t identifier = proto::TH;              // a proto::ePosition value
  PlayerModel* first = nullptr;                     // the line-up's first player
  PlayerModel* second = nullptr;                    // the line-up's second player
  PlayerModel* actual = nullptr;                    // the player on it now
};

class TeamFormation {
 public:
  static constexpr int POSITION_COUNT = 6;
  using tPositionList = std::array<tPosition, POSITION_COUNT>;

  // Every position at (0, 0) with identifier TH and no players.
  TeamFormation() = default;

  // Copies both formations; mirrored negates both coordinates of the first n
  // attack and defence positions, n the attack formation's position count.
  void set_positions(const proto::Formation& attack, const proto::Formation& defence,
                     bool mirrored);
  // Copies the defence formation alone; mirrored negates its first n positions.
  void set_defence_positions(const proto::Formation& defence, bool mirrored);
  // list[j] takes position j's identifier and point; players stay; positions
  // beyond the formation's count (or beyond six) keep their values.
  static void copy_positions(tPositionList& list, const proto::Formation& formation);

  // Maps the line-up's players onto every position (first and second
  // players; the actual players are the team's to set). A slot naming no
  // player of the team raises InvalidStateException "cant find a entry", an
  // incomplete mapping "Not all positions in the formations got a player
  // mapping".
  void map_player(const MetaTeamFormation& line_up, const TeamModel& team);
  void map_list(tPositionList& list, const MetaTeamFormation& line_up, const TeamModel& team);
  // Each attack position's first player becomes its actual player, and the
  // actual player of the defence position that is its counterpart.
  void assign_first_players();
  // A disqualified first player's attack position goes to its second player
  // when he may play and fills no other position, else stays empty; the
  // defence counterpart follows.
  void replace_disqualified();
  // The attack position's actual player, and that of its defence counterpart.
  void set_actual(tPosition& attack, PlayerModel* player);

  // 64: the keeper position; else the first attack, then the first defence
  // position with the identifier. None raises InvalidStateException.
  tPosition& get_position(std::int32_t identifier);

  tPositionList attack_positions;
  tPositionList defence_positions;
  tPosition keeper_position;
  // The line-up's defence formation is named "5:1".
  bool five_one = false;
};

}  // namespace ov
