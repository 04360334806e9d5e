#pragma once
// One team in a running game: the players created from a team of the team
// database, the six of them on court (the field players), the keeper, the
// team's formations, the side of the court it defends, whether it attacks or
// defends, its defence tactic and its team AI; and the queries the AI, the
// actions and the controllers ask of a team, and the substitution.

#include "ball/BallParties.h"
#include "data/MetaTeamFormation.h"
#include "engine/GameCommand.h"
#include "engine/MatchTypes.h"
#include "engine/Model.h"
#include "player/PlayerAgent.h"
#include "player/PlayerTweaks.h"
#include "player/TacticalTeam.h"
#include "player/TeamFormation.h"

#include <qapf/Notification.h>

#include <OgreVector.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace proto {
class FormationList;
}

namespace qapf {
class ClassRegistry;
}

namespace ov {

namespace db {
class PlayerEntry;
class TeamEntry;
}  // namespace db
namespace movement {
struct tMovementParametrics;
}

class BallModel;
class Goal;
class ITeamMatch;
class PlayerModel;
class TeamModel;

enum eDefenseTactic : std::int32_t { DT_6_0 = 0, DT_5_1 = 1, DT_3_2_1 = 2 };

// The display name of a defence tactic, also the name of its formation
// preset: "6:0", "5:1", "3:2:1".
const char* get_defense_tactic_name(eDefenseTactic tactic);

// What a team is built from.
struct tTeamModelSetup {
  // The formation presets ("data/formations.for"); not owned, may be null.
  const proto::FormationList* formation_list = nullptr;
  // The field players wear the home shirts.
  bool kit_flag = true;
  // The team's database entry; not owned, outlives the team.
  const db::TeamEntry* team_entry = nullptr;
  // Copied into the team.
  MetaTeamFormation line_up;
  BallModel* ball = nullptr;
  eFieldSide side = FS_RIGHT;
  ITeamMatch* match = nullptr;
  // The home team starts attacking, the visitor defending.
  bool home = true;
  // Creates the team AI and the players' agents; null gives null agents.
  IAgentFactory* agents = nullptr;
  // The match's tunables, which the team's players read.
  tMatchTunables tunables;
};

// Told to the team's views: kind 0, the team's new state.
struct tTeamModelViewParameter : public qapf::tNotifyViewParameter {
  tTeamModelViewParameter(std::int32_t state, TeamModel* team)
      : new_team_state(state), team(team) {}
  std::int32_t kind = 0;
  std::int32_t new_team_state;
  TeamModel* team;
};

class TeamModel : public Model, public IBallTeam {
  QAPF_TYPE_RECORD(TeamModel, Model)
 public:
  using PlayerList = std::vector<PlayerModel*>;

  // Orders of get_player_list.
  enum ePlayerListOrder : int {
    PL_UNSORTED = 0,
    PL_BY_BALL_DISTANCE = 1,
    PL_BY_POINT_DISTANCE = 2
  };
  // Kinds of get_formation_position.
  enum eFormationKind : int { FK_ATTACK = 1, FK_DEFENCE = 2, FK_ADOPTED = 3 };

  // Changes the team's defence tactic when dispatched.
  class ChangeDefenseTacticCommando : public GameCommand {
    QAPF_TYPE_RECORD(ChangeDefenseTacticCommando, GameCommand)
   public:
    ChangeDefenseTacticCommando() = default;
    ChangeDefenseTacticCommando(TeamModel* team, eDefenseTactic tactic, float delay)
        : GameCommand(team, delay), tactic(tactic) {}
    void Dispatch(Model* model) override;
    // The command record, then the tactic (int32).
    void serialize(qapf::tArchive& archive) override;
    bool deserialize(qapf::tArchive& archive) override;

    eDefenseTactic tactic = DT_6_0;
  };

  TeamModel(qapf::Environment* game, const tTeamModelSetup& setup,
            const movement::tMovementParametrics* motion_parameters = nullptr);
  // The class registry's, for a team read back from a replay: no players,
  // no references; named "DONT USE THIS CONSTRUCTOR" until read.
  explicit TeamModel(qapf::Environment* game);
  ~TeamModel() override;

  // The team's command class (number 888 when registered first).
  static void register_commands(qapf::ClassRegistry& registry);

  // Name, side and the ids of ball, keeper and match.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // What the match depends on beyond that record: the team state, the
  // defence tactic, the order of the field players (an interchange changes
  // it), the formation's points, identifiers and actual players, and the
  // team AI's state. A damaged value raises qapf::ArchiveException.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  // The team AI decides.
  void update(float dt) override;
  void set_active(bool active) override;

  // Creates a player for every entry of the line-up, sets the formations
  // and the initial tactic and checks the team (InvalidStateException for
  // fewer than 7 entries, not 6 field players or no keeper).
  void setup_players();
  // Rebuilds the formation state with the named defence formation and places
  // every player: the keeper in goal, everyone else beside the court.
  void set_formations(const std::string& defence_name);
  // A real change rebuilds the formations with "6:0"; the tactic stays.
  void set_side(eFieldSide side);
  void set_defense_tactic(eDefenseTactic tactic);
  void set_team_state(eTeamState state);

  // The only steps by which a player comes on court and goes to the bench.
  void put_on_field(PlayerModel& player);
  void take_off_field(PlayerModel& player);

  // Interrupts every player's running action (reason 0).
  void reset_player_actions();

  eTeamState get_actual_state() const { return state_; }
  eDefenseTactic get_defense_tactic() const { return tactic_; }
  const char* get_defense_tactic_name() const { return ov::get_defense_tactic_name(tactic_); }
  eFieldSide get_side() const override { return side_; }
  TeamModel* get_enemy_team() const override { return enemy_; }
  void set_enemy_team(TeamModel* enemy) { enemy_ = enemy; }
  ITeamMatch* get_match() const { return match_; }
  // The match's tunables (a replay's snapshot may bring others).
  const tMatchTunables& get_tunables() const { return tunables_; }
  void set_tunables(const tMatchTunables& tunables) { tunables_ = tunables; }
  BallModel* get_ball() const { return ball_; }
  PlayerModel* get_keeper() const { return keeper_; }
  const PlayerList& get_players() const { return players_; }
  const PlayerList& get_field_players() const { return field_players_; }
  // Court positions of the field players on court, keepers left out, at
  // most `capacity` of them into `out`; returns how many.
  std::size_t get_court_field_positions(Ogre::Vector2* out, std::size_t capacity) const;
  const std::string& get_name() const { return name_; }
  bool get_kit_flag() const { return kit_flag_; }
  const db::TeamEntry* get_team_entry() const { return team_entry_; }
  const MetaTeamFormation& get_line_up() const { return line_up_; }
  TeamFormation* get_formation() const { return formation_.get(); }
  // "err" without a team entry.
  std::string get_country_code() const;
  Goal* get_own_goal() const;
  Goal* get_enemy_goal() const;
  void set_goal_overrides(Goal* own, Goal* enemy);
  // The home team attacks on FS_LEFT or defends on FS_RIGHT.
  bool get_play_direction() const;
  // The field players, sorted in place (kind 1 by distance to the ball,
  // kind 2 by distance to the point, nearest first; 0 unsorted).
  const PlayerList& get_player_list(int kind, const Ogre::Vector2& point = Ogre::Vector2::ZERO);
  // The player's position in the formation (kind 3: the state he adopted);
  // the keeper's whatever the kind.
  tPosition& get_formation_position(const PlayerModel& player, int kind);
  int count_players_on_field() const;
  int count_moving_players_on_field() const;
  // A team controller of the team drives one of its players.
  bool is_human_controlled() const;
  // The team's first player with that entry; null for none.
  PlayerModel* find_player(const db::PlayerEntry* entry) const;

  // --- Queries for the AI and the actions ---
  // Stable sort by |((P - position) * D / |D|) * D|^2; a key of exactly 0
  // goes after every other.
  const PlayerList& sort_field_players_along(const Ogre::Vector3& origin,
                                             const Ogre::Vector3& direction);
  // The best-rated field player other than the ball holder; null when the
  // best rating is negative (unless accepted) or nobody holds the ball.
  PlayerModel* get_best_pass_partner(bool accept_negative);
  // Whether no opponent on the court stands within a metre of the straight
  // way of a pass from the holder to the receiver, where he would touch it
  // (the last 1.5 m before the receiver left out).
  bool is_pass_lane_open(PlayerModel& holder, PlayerModel& receiver) const;
  // Whether a shot of the player at the enemy goal from where he stands has
  // a chance (ShotChoice.h): from close in, an angle and a free way past
  // the opponents on the court.
  bool is_shot_on(PlayerModel& shooter) const;
  // Whether the player (null: the ball holder) is the nearest field player
  // to the enemy goal, within the tolerance in metres.
  bool nearest_to_enemy_goal(const PlayerModel* player, float tolerance);
  // Mean floor position of the field players not serving a time penalty.
  Ogre::Vector2 get_mean_position() const;
  int count_suspended_players() const;
  int count_warned_players() const;
  int count_disqualified_players() const;
  int count_goals() const;
  int count_suspensions() const;
  int count_seven_meter_throws() const;
  // The first field player who announced a throw, or null.
  PlayerModel* find_flagged_field_player() const;
  bool has_player(const PlayerModel* player) const;
  void notify_action_started(PlayerModel* actor, std::int32_t action);
  void add_field_player(PlayerModel* player);
  // A player whose time penalty is over plays again in his position, or
  // goes to the bench when another player holds it now.
  void return_from_time_penalty(PlayerModel& player);
  // Brings on, for a disqualified player whose two minutes are over, his
  // position's other player from the bench (none when he cannot play).
  void replace_disqualified(PlayerModel& out);
  void remove_field_player(PlayerModel* player);
  // The substitution by the team's own substitution area (its side line
  // within 4.5 m of the centre line, in its own half): false while the
  // player going out is more than 1 m from its nearest exchange point.
  bool interchange(PlayerModel* goes_out, PlayerModel* comes_in);
  // The exchange point nearest to a player at `from`: just off the side
  // line by the bench (x 11), along it within the substitution area.
  static Ogre::Vector2 exchange_point(const Ogre::Vector2& from, float side_sign);
  // The substitution area reaches this far along the side line from the
  // centre line (m); an exchange point keeps EXCHANGE_MARGIN inside it.
  static constexpr float SUBSTITUTION_REACH = 4.5f;
  static constexpr float EXCHANGE_MARGIN = 0.5f;

  ITeamAI& get_team_ai() { return *team_ai_; }
  // The team as the AI's bindings see it.
  TacticalTeam& get_tactical() { return tactical_; }
  // The ball's goal-area test (BallModel::is_in_goal_area) for the side,
  // asked by every player each tick: kept while the ball stands still.
  bool is_ball_in_goal_area(int side);

 private:
  float side_sign() const { return side_ == FS_LEFT ? 1.0f : -1.0f; }
  float next_unit_draw();

  std::unique_ptr<ITeamAI> team_ai_;
  TacticalTeam tactical_{*this};
  Goal* own_goal_ = nullptr;
  Goal* enemy_goal_ = nullptr;
  bool kit_flag_ = true;
  std::string name_;
  ITeamMatch* match_ = nullptr;
  tMatchTunables tunables_;
  TeamModel* enemy_ = nullptr;
  PlayerModel* keeper_ = nullptr;
  PlayerList field_players_;
  PlayerList players_;
  BallModel* ball_ = nullptr;
  eFieldSide side_ = FS_RIGHT;
  std::unique_ptr<TeamFormation> formation_;
  const proto::FormationList* formation_list_ = nullptr;
  MetaTeamFormation line_up_;
  eTeamState state_ = TS_ATTACK;
  eDefenseTactic tactic_ = DT_6_0;
  const db::TeamEntry* team_entry_ = nullptr;
  const movement::tMovementParametrics* motion_parameters_ = nullptr;
  IAgentFactory* agents_ = nullptr;
  std::vector<float> ratings_;  // one per field player, kept between calls
  struct tBallArea {
    Ogre::Vector3 ball = Ogre::Vector3(std::numeric_limits<float>::quiet_NaN());
    bool inside = false;
  };
  tBallArea ball_area_[2];  // by side
};

}  // namespace ov
