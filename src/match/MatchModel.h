#pragma once
// The referee and timekeeper of one running match. It copies the match
// set-up, creates the other models of the match (stadium with the field,
// ball, crowd, both teams) and both team controllers, owns the nine match
// states and switches between them at the start of its update, runs the
// clock through the periods and extra time, counts goals and statistics in
// the match status record, turns fouls into whistles, punishments and set
// pieces, keeps the time-penalty list, whistles passive play, and tells its
// listeners about punishments, tactic changes and the end of the match.

#include "action/ActionMatch.h"
#include "ball/BallListener.h"
#include "engine/Fadeable.h"
#include "engine/Model.h"
#include "match/MatchClock.h"
#include "match/MatchListener.h"
#include "match/MatchServices.h"
#include "match/MatchSetup.h"
#include "match/MatchStatus.h"
#include "match/MatchTactics.h"
#include "match/TimePenaltyList.h"
#include "player/TeamMatch.h"

#include <qapf/GenericListenerRegistrar.h>
#include <qapf/SmartPtr.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace proto {
class nDataModel;
}

namespace ov {

namespace db {
class TeamEntry;
}
namespace bind {
class BindingManager;
}

class BallModel;
class FansModel;
class IGameController;
class MatchState;
class MatchStateFreeThrow;
class PlayerModel;
class StadiumModel;
class TeamModel;

class MatchModel : public Model,
                   public BallListener,
                   public ITeamMatch,
                   public IActionMatch,
                   public qapf::GenericListenerRegistrar<MatchListener> {
  QAPF_TYPE_RECORD(MatchModel, Model)
 public:
  using PeriodCallback = std::function<void()>;

  // Creates the stadium, ball, crowd, both teams and their controllers in
  // the game. A half-time length of 0 or less raises
  // InvalidParametersException; a team that fails its checks raises too.
  MatchModel(qapf::Environment* game, const tMatchSetup& setup);
  // The class registry's: no models, the states only; deserialize restores
  // the rest.
  explicit MatchModel(qapf::Environment* game);
  ~MatchModel() override;

  // The log and display name of a state id.
  static const char* get_state_name(std::int32_t id);
  // The option "verbose": every switch of state is logged.
  static void set_verbose(bool verbose);

  // --- The tick ---
  void update(float dt) override;
  void set_active(bool active) override;
  // The status record, clock, requested state, standard-situation team and
  // the states 1 to 6.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // What the match's later ticks depend on beyond that record: the flags
  // and timers of the referee, the time-penalty list, the fade, and each
  // state's own part (see docs/architecture.md, "Determinism"). A damaged
  // value raises qapf::ArchiveException.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;

  // --- The ball ---
  void on_goal(BallModel* ball, Goal* goal) override;
  void on_get_ball(BallCollector* collector) override;

  // --- States ---
  eMatchStateId get_current_state_id() const override {
    return static_cast<eMatchStateId>(status_.state);
  }
  eMatchStateId get_requested_state_id() const override { return requested_; }
  // A pending end of the period is not replaced: a set piece asked for in
  // the tick the time ran out is dropped.
  void request_state(eMatchStateId state) override {
    if (requested_ == MS_LEAVEFIELD && status_.state != MS_LEAVEFIELD) return;
    requested_ = state;
  }
  // The state object of the current id, or null.
  MatchState* get_current_state() const;
  MatchState* get_state(std::int32_t id) const;
  // Deletes every state object (also done by the destructor).
  void delete_states();

  // --- Set pieces ---
  // Designates the team (null: none); a team attacks, its opponent defends.
  void set_standard_situation_team(IBallTeam* team) override;
  void set_standard_situation_team(TeamModel* team);
  IBallTeam* get_standard_situation_team() const override;
  TeamModel* get_standard_team() const { return standard_team_; }
  // Whether a team was designated since the last set piece began.
  bool is_designated() const { return designated_; }
  void set_designated(bool designated) { designated_ = designated; }
  // The team is dropped and the designation counts as done.
  void drop_standard_team();
  void set_throwin_spot(const Ogre::Vector2& spot) override;
  void set_free_throw(const Ogre::Vector2& spot, bool passive_award) override;

  // --- Fouls and punishments ---
  // A foul reported by the hold-and-be-held action.
  void on_foul(const tFoulParams& foul);
  // Judges the foul `delay` seconds later, through a scheduled call that
  // snapshots keep (a seek into the delay judges it as the live match did).
  void judge_foul_later(const tFoulParams& foul, float delay) override;
  // The difficulty of the set-up.
  int get_level() const override;
  // Adds 1 to the team's counter in the status record.
  void count_for_team(const TeamModel& team, eTeamCounter counter) override;
  static constexpr std::int32_t CALL_FOUL = 1;
  void on_scheduled_call(std::int32_t kind, const std::string& data) override;
  void punish_player(PlayerModel& player, bool serious);
  void add_time_penalty(PlayerModel& player);
  bool is_serving_time_penalty(const PlayerModel& player) const override;
  int count_time_penalties(const TeamModel& team) const override;
  const TimePenaltyList& get_time_penalties() const { return penalties_; }
  TimePenaltyList& get_time_penalties() { return penalties_; }

  // --- Passive play ---
  void reset_passive_timer(TeamModel& team) override;
  float get_passive_time_left() const override { return status_.passive_time_left; }
  float get_passive_play_time() const override { return setup_.passive_play_time; }
  // passive_time_left := the set-up's passive-play time.
  void reset_passive_timer();

  // --- Teams and the set-up ---
  TeamModel* get_home_team() const override { return home_.get(); }
  TeamModel* get_visitor_team() const override { return visitor_.get(); }
  TeamModel* get_opponent(const TeamModel* team) const;
  void on_defense_tactic_changed(TeamModel& team) override;
  // A changed set-up when the match resumes: passive time, reassigned
  // humans and the teams' strengths for the difficulty.
  void apply_match_setup(const tMatchSetup& setup);
  // The teams' strength level for a difficulty of 0 to 4.
  static float strength_for(std::int32_t difficulty, bool human_side);
  const tMatchSetup& get_setup() const { return setup_; }
  MatchServices& get_services() { return *services_; }

  // --- Status and clock ---
  const tMatchStatus& get_status() const { return status_; }
  void set_status(const tMatchStatus& status) { status_ = status; }

  bool is_clock_running() const { return clock_running_; }
  void set_clock_running(bool running) { clock_running_ = running; }
  MatchClock& get_clock() { return clock_; }
  const MatchClock& get_clock() const { return clock_; }
  std::string get_clock_text(float time) const { return clock_.get_clock_text(time); }
  static std::string format_clock(int minutes, int seconds) {
    return MatchClock::format_clock(minutes, seconds);
  }
  // The period transition at the end of a break: the next phase, its clock,
  // and the period callback (not after the last period).
  void advance_period();
  void set_period_callback(PeriodCallback callback) { period_callback_ = std::move(callback); }

  // --- Listeners ---
  // Once per match.
  void notify_match_over();
  void notify_defense_tactic_changed(TeamModel& team);

  // --- Models of the match ---
  BallModel* get_ball() const { return ball_.get(); }
  Field* get_field() const override { return field_; }
  FansModel* get_crowd() const { return crowd_.get(); }
  StadiumModel* get_stadium() const { return stadium_.get(); }
  IGameController* get_controller(const TeamModel* team) const;
  Fadeable& get_fade() { return fade_; }
  PlayerModel* get_last_scorer() const { return last_scorer_; }
  float get_goal_cooldown() const { return goal_cooldown_; }
  const proto::nDataModel& get_situations() const { return *situations_; }
  // The set-up's binding catalogue, or the match's own when it gave none;
  // the computer teams' tactical moves call their bindings through it.
  const std::shared_ptr<const bind::BindingManager>& get_binding_catalogue() const {
    return catalogue_;
  }

  // What the AI's bindings read of the match.
  bind::ITacticalMatch& get_tactical_match() { return *tactics_; }

  // Sends a whistle or the siren to the views, at the ball.
  void play_sound(std::int32_t group, bool chorus = false);

 private:
  void create_states();
  std::unique_ptr<MatchState> new_state(std::int32_t id);
  void initialize();
  void create_team(bool home);
  void switch_state();
  void clock_step(float dt);
  void count_possession(tMatchStatus& status, float game_seconds);
  void award_passive_play();
  void watch_crowd();
  void serve_time_penalties();
  TeamModel* team_of(const IBallTeam* team) const;
  MatchStateFreeThrow* free_throw_state() const;

  PeriodCallback period_callback_;
  bool designated_ = true;
  // Offence and defence flags of the possession count.
  bool home_offence_ = false;
  bool home_defence_ = false;
  bool visitor_offence_ = false;
  bool visitor_defence_ = false;
  bool clock_running_ = false;
  TimePenaltyList penalties_;
  // The match plays on its own copies of the two team entries, so that the
  // difficulty's strength never reaches the shared database; the set-up
  // points at them.
  void take_own_entries();
  std::unique_ptr<db::TeamEntry> own_entries_[2];
  tMatchSetup setup_;
  std::unique_ptr<MatchServices> services_;
  tMatchStatus status_;
  qapf::SmartPtr<BallModel> ball_;
  qapf::SmartPtr<TeamModel> home_;
  qapf::SmartPtr<TeamModel> visitor_;
  TeamModel* standard_team_ = nullptr;
  qapf::SmartPtr<StadiumModel> stadium_;
  qapf::SmartPtr<IGameController> home_controller_;
  qapf::SmartPtr<IGameController> visitor_controller_;
  eMatchStateId requested_ = MS_NONE;
  std::array<std::unique_ptr<MatchState>, 10> states_;
  // The set-up's, or none.
  std::shared_ptr<const proto::nDataModel> situations_;
  // Shared with the teams' interpreters, which may outlive the match model.
  std::shared_ptr<const bind::BindingManager> catalogue_;
  MatchClock clock_;
  qapf::SmartPtr<FansModel> crowd_;
  Field* field_ = nullptr;
  bool watch_disarmed_ = true;
  std::int32_t goals_at_arming_ = 0;
  PlayerModel* last_scorer_ = nullptr;
  float goal_cooldown_ = 0.0f;  // seconds
  Fadeable fade_;
  bool over_notified_ = false;
  bool period_siren_ = false;
  std::vector<PlayerModel*> ended_penalties_;  // kept between ticks
  std::unique_ptr<MatchTactics> tactics_;
};

}  // namespace ov
