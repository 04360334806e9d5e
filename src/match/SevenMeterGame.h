#pragma once
// A seven-metre shoot-out: the teams shoot in turn, the home team first,
// five attempts each and then in pairs until a pair differs; it ends early
// once one side can no longer catch up. Each attempt is one run of a
// SevenMeter framed by a fade of the screen.
//
// It runs as a game of its own (the seven-metre mode of the menus: it
// builds its own stadium, ball, crowd and two reduced teams) or inside a
// match whose decision it is (initialised with "environment_aviable"; the
// match hands it its teams and ball). Inside a match it plays with the
// match game's players: the commands raised on it for a player of the match
// go to the match game, and its tick length is the match's.
//
// Phases: 0 before the first attempt, 1 fading in, 2 the attempt runs and
// is decided, 3 fading out before the next attempt.

#include "ball/BallListener.h"
#include "engine/Fadeable.h"
#include "engine/Game.h"
#include "match/MatchServices.h"
#include "match/MatchSetup.h"

#include <qapf/SmartPtr.h>

#include <qapf/Archive.h>
#include <array>
#include <cstdint>

#include <functional>
#include <memory>
#include <vector>

namespace ov {

class BallModel;
class FansModel;
class IFadeMaterial;
class PlayerModel;
class SevenMeter;
class StadiumModel;
class TeamModel;

// What the owner hands a shoot-out before initialize.
struct tSevenMeterSetup {
  IMatchApplication* application = nullptr;
  std::int32_t stadium_parameter = 0;
  tTeamSetup home;
  tTeamSetup visitor;
  // The match's tunables (those of the match a decision belongs to).
  tMatchTunables tunables;
};

class SevenMeterGame : public Game, public BallListener {
  QAPF_TYPE_RECORD(SevenMeterGame, Game)
 public:
  using Callback = std::function<void()>;

  static constexpr int SHOOTERS = 5;
  static constexpr int REGULAR_ATTEMPTS = 10;
  // A result cell: not taken, goal, miss.
  enum eResult : std::int32_t { RESULT_NONE = 0, RESULT_GOAL = 1, RESULT_MISS = 2 };
  enum ePhase : std::int32_t {
    PHASE_START = 0,
    PHASE_FADE_IN = 1,
    PHASE_ATTEMPT = 2,
    PHASE_FADE_OUT = 3
  };

  SevenMeterGame();
  ~SevenMeterGame() override;

  // Both rotations start at 0.
  void set_setup(const tSevenMeterSetup& setup);
  // The seams of the players' minds and the human controls (before initialize).
  void set_services(const tMatchServices& services);
  // Inside a match: the side's keeper and its first five players who are not
  // keepers, of those allowed to play (neither disqualified nor serving);
  // with fewer, they shoot in turn, and with no field player the keeper
  // shoots. A field player keeps goal when the keeper may not play.
  void set_home_team(TeamModel* team);
  void set_visitor_team(TeamModel* team);
  void set_ball(BallModel* ball);
  void set_finished_callback(Callback callback) { finished_callback_ = std::move(callback); }

  // Without "environment_aviable" the game builds its stadium, ball, crowd
  // and teams (a team entry without five field players or a keeper raises
  // InvalidParametersException).
  void initialize(const std::map<std::string, std::string>& parameters) override;
  void update(float dt) override;
  MatchModel* get_match_model() override { return nullptr; }
  BallModel* get_ball() override { return ball_.get(); }
  // A command for a model of another game (a match's player) is raised there.
  bool raise_command(qapf::SmartPtr<GameCommand>& command, bool resolve_model) override;

  // The throw's finished callback.
  void on_attempt_finished();
  void on_goal(BallModel* ball, Goal* goal) override;
  // The fade overlay transparent again.
  void reset_fade_material();

  // Decided: one side can no longer catch up within the ten regular
  // attempts, or after them a pair of attempts differs.
  static bool is_decided(int home_goals, int visitor_goals, int attempts);

  int get_home_result(int i) const { return results_[i]; }
  int get_visitor_result(int i) const { return results_[6 + i]; }
  int get_home_goals() const { return home_goals_; }
  int get_visitor_goals() const { return visitor_goals_; }
  int get_attempts() const { return attempts_; }
  int get_home_shots() const { return home_shots_; }
  int get_visitor_shots() const { return visitor_shots_; }
  int get_home_rotation() const { return home_rotation_; }
  int get_visitor_rotation() const { return visitor_rotation_; }
  std::int32_t get_phase() const { return phase_; }
  bool is_finished() const { return finished_; }
  TeamModel* get_home_team() const { return home_team_; }
  TeamModel* get_visitor_team() const { return visitor_team_; }
  TeamModel* get_next_team() const { return next_team_; }
  PlayerModel* get_home_keeper() const { return home_keeper_; }
  PlayerModel* get_visitor_keeper() const { return visitor_keeper_; }
  const std::array<PlayerModel*, SHOOTERS>& get_home_shooters() const { return home_shooters_; }
  const std::array<PlayerModel*, SHOOTERS>& get_visitor_shooters() const {
    return visitor_shooters_;
  }
  SevenMeter* get_seven_meter() const { return seven_meter_.get(); }
  const Fadeable& get_fade() const { return fade_; }
  FansModel* get_crowd() const { return crowd_.get(); }
  // The shoot-out's run state for a snapshot of the match it runs in: its
  // phase, counts, results, players, fade and the current throw. Reading
  // refuses a damaged record (InvalidStateException) before changing anything
  // but the throw's own state, which checks its record as it reads it.
  void write_run_state(qapf::tArchive& archive) const;
  void read_run_state(qapf::tArchive& archive, qapf::Environment* game);
  // The human controllers of the current attempt.
  const std::vector<qapf::SmartPtr<IGameController>>& get_attempt_controllers() const {
    return attempt_controllers_;
  }

 private:
  void build_environment();
  qapf::SmartPtr<TeamModel> create_team(bool home);
  void take_players(TeamModel* team, PlayerModel*& keeper,
                    std::array<PlayerModel*, SHOOTERS>& shooters);
  void next_attempt();
  // The next attempt's players and its throw; an attempt without a thrower
  // or a keeper is recorded at once.
  void start_attempt();
  void record_attempt(bool goal);
  qapf::SmartPtr<IGameController> make_human_controller(const tTeamSetup& side, int rotation);
  void release_attempt_controllers();
  void fade_in();
  void fade_out();
  void apply_fade();

  int home_goals_ = 0;
  int visitor_goals_ = 0;
  int home_rotation_ = 0;
  int visitor_rotation_ = 0;
  int home_shots_ = 0;
  int visitor_shots_ = 0;
  std::int32_t stadium_parameter_ = 0;
  PlayerModel* home_keeper_ = nullptr;
  std::array<PlayerModel*, SHOOTERS> home_shooters_{};
  PlayerModel* visitor_keeper_ = nullptr;
  std::array<PlayerModel*, SHOOTERS> visitor_shooters_{};
  Callback finished_callback_;
  std::int32_t phase_ = PHASE_START;
  int attempts_ = 0;
  std::array<std::int32_t, 12> results_{};
  qapf::SmartPtr<BallModel> ball_;
  qapf::SmartPtr<FansModel> crowd_;
  qapf::SmartPtr<StadiumModel> stadium_;
  TeamModel* home_team_ = nullptr;
  TeamModel* visitor_team_ = nullptr;
  qapf::SmartPtr<TeamModel> own_home_;
  qapf::SmartPtr<TeamModel> own_visitor_;
  TeamModel* next_team_ = nullptr;
  tTeamSetup home_setup_;
  tTeamSetup visitor_setup_;
  tMatchTunables tunables_;
  IMatchApplication* application_ = nullptr;
  std::unique_ptr<MatchServices> services_;
  std::unique_ptr<SevenMeter> seven_meter_;
  std::unique_ptr<IFadeMaterial> fade_material_;
  Fadeable fade_;
  std::vector<qapf::SmartPtr<IGameController>> attempt_controllers_;
  bool listening_ = false;
  bool finished_ = false;
};

}  // namespace ov
